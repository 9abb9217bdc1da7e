#pragma once

#include <string>

// The characters a process or step name and version may not hold, in the order the message
// lists them: \ / : * ? " < > | '
extern const wchar_t kInvalidNameChars[];

// Removes every forbidden character from `name`, keeping the others in order, and shows the
// three-line message when it removed any. Answers true when it did.
bool RemoveInvalidNameChars(std::wstring& name);

// "Names cannot contain any of the following\ncharacters:  \ / ... '\nPlease enter a new name."
std::wstring InvalidNameMessage();
