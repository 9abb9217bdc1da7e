#pragma once

#include "intake/OleDateTime.h"

#include <string>

// Dates and times as the user writes them: the date and time formats of the user's locale
// (LC_TIME of the environment), with four-digit years; ISO 8601 ("2026-12-31 10:00",
// "2026-12-31T10:00", "2026-12-31") is read in every locale.

namespace intake::ui {

// Date and time, or empty for a value that is not valid.
std::wstring FormatDateTime(const COleDateTime& value);
// Reads "date time", a date alone (midnight) or a time alone (a value below one day: day 0
// plus the time). False, and `value` unchanged, when the text is none of these.
bool ParseDateTime(const std::wstring& text, COleDateTime& value);
// One moment in both forms ParseDateTime reads, for telling the user what is expected:
// "12/31/2026 10:00:00 or 2026-12-31 10:00" in the C locale.
std::wstring DateTimeExamples();

} // namespace intake::ui
