#pragma once

#include "intake/Database.h"
#include "intake/MaterialNull.h"

#include <cstdint>
#include <string>

// How the material statements turn engine values into an entry's members and back; shared by
// the reading, writing and finding of materials.

// The sixteen property identifiers an entry holds, as an SQL list.
inline constexpr const char* kMaterialPropertyList =
    "(30, 467, 466, 4, 5, 6, 7, 8, 3, 22, 468, 13, 9, 10, 11, 12)";

// A text value (a number written as text); empty for Null.
std::wstring TakeText(intake::CDbValue&& value);
// A number; NullDouble for Null or a text.
double NumberOf(const intake::CDbValue& value);
// A 32-bit integer; NullLong for Null or a text.
int32_t LongOf(const intake::CDbValue& value);

// The member of a text property, or null for the numeric ones (467, 466, 22, 468).
template <class Fields>
auto TextMember(Fields& entry, int32_t propertyID) -> decltype(&entry.Alias) {
    switch (propertyID) {
    case 30:
        return &entry.Prop30Text;
    case 4:
        return &entry.Prop4Text;
    case 5:
        return &entry.Prop5Text;
    case 6:
        return &entry.Prop6Text;
    case 7:
        return &entry.Prop7Text;
    case 8:
        return &entry.Prop8Text;
    case 3:
        return &entry.Prop3Text;
    case 13:
        return &entry.Prop13Text;
    case 9:
        return &entry.Prop9Text;
    case 10:
        return &entry.Prop10Text;
    case 11:
        return &entry.Prop11Text;
    case 12:
        return &entry.Prop12Text;
    default:
        return nullptr;
    }
}
