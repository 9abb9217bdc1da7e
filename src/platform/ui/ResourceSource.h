#pragma once

#include <string>

// The source of dialog templates and texts that forms are built from. A module makes its own
// source current in its context (CIntakeContext::SetResourceSource) while it shows its forms
// and restores the caller's afterwards.

namespace intake::ui {

struct CResourceSource {
    std::wstring name; // the module that owns the templates
};

} // namespace intake::ui
