#pragma once

#include <cstdint>
#include <string>

namespace intake::ui {
class CComboBox;
}

// Selects a stored value in a filled list: the entry whose item value is `stored`; only when
// there is none (or nothing is stored, -1) the first entry beginning with `name`, as a selection
// by text does. Answers whether an entry is selected now.
bool SelectStored(intake::ui::CComboBox& list, int32_t stored, const std::wstring& name);
