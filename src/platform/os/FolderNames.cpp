/*
 * Reads a folder entry by entry and passes each name to the callback straight from the entry,
 * uncopied; the handle's owner closes the folder even when the callback throws.
 */
#include "platform/os/FolderNames.h"

#include "intake/Text.h"

#include <dirent.h>
#include <memory>

namespace intake {

bool ForEachFolderName(const std::wstring& folder,
                       const std::function<void(std::string_view name)>& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(ToUtf8(folder).c_str()), ::closedir);
    if (!dir) {
        return false;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entryName(entry->d_name);
        if (entryName != "." && entryName != "..") {
            name(entryName);
        }
    }
    return true;
}

} // namespace intake
