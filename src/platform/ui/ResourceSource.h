#pragma once

#include <string>

// The source of dialog templates and texts that forms are built from. A module makes its own
// source current while it shows its forms and restores the caller's afterwards.

namespace intake::ui {

struct CResourceSource {
    std::wstring name; // the module that owns the templates
};

const CResourceSource* GetResourceSource();
// Makes `source` current and returns the one that was current before.
const CResourceSource* SetResourceSource(const CResourceSource* source);

} // namespace intake::ui
