#pragma once

#include "intake/IntakeContext.h"

#include <cstdint>
#include <string>

// The characters a process or step name and version may not hold, in the order the message
// lists them: \ / : * ? " < > | '
extern const wchar_t kInvalidNameChars[];

// Removes every forbidden character from `name`, keeping the others in order, and shows the
// three-line message when it removed any. Answers true when it did.
bool RemoveInvalidNameChars(const intake::CIntakeContext& ctx, std::wstring& name);

// "Names cannot contain any of the following\ncharacters:  \ / ... '\nPlease enter a new name."
std::wstring InvalidNameMessage();

namespace intake::ui {
class CDataExchange;
}

// The name without blanks (white space) at either end: the form in which names are compared and
// stored, so that "Charge Butanol " and "Charge Butanol" are one name.
std::wstring TrimName(const std::wstring& name);

// Whether two names (or versions) are the same ignoring letter case and blanks at either end.
bool SameName(const std::wstring& a, const std::wstring& b);

// A name box's data exchange: a text typed differently from `value` is read without its outer
// blanks; a text left as it was keeps `value`, so a name stored with blanks is never changed.
void DDX_Name(intake::ui::CDataExchange& dx, int32_t id, std::wstring& value);

// The line added to a refusal that names the entry in use: "In use: "Charge Butanol " 1.0".
std::wstring NameClashText(const std::wstring& name, const std::wstring& version);
