#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace intake {

// Hands the name of each entry of `folder` (not "." or "..") to `name`, in the order the
// file system gives them; the view lasts for the call. False when the folder cannot be read.
// Cheaper than a directory iterator: no path object is made for an entry.
bool ForEachFolderName(const std::wstring& folder,
                       const std::function<void(std::string_view name)>& name);

} // namespace intake
