/*
 * Writes and reads dates by trying a list of format strings with the C library's locale-aware
 * functions. UserFormats builds the lists once, with the locale's own formats in front and fixed
 * ones behind. FormatDateTime uses the front entries; ParseDateTime goes through the combinations
 * in order and takes the first that reads the whole text and gives a usable value. A text that
 * fits several formats is therefore read the locale's way.
 */
#include "platform/ui/LocaleDateTime.h"

#include "intake/Text.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace intake::ui {
namespace {

struct CUserFormats {
    locale_t locale = nullptr;
    std::string dateShown; // the locale's date format with a four-digit year
    std::vector<std::string> dates;
    std::vector<std::string> times;
};

// Keeps the order of first entry and drops empty and repeated formats, so none is tried twice.
void AddOnce(std::vector<std::string>& list, const std::string& format) {
    if (format.empty()) {
        return;
    }
    for (const std::string& known : list) {
        if (known == format) {
            return;
        }
    }
    list.push_back(format);
}

std::string FourDigitYears(std::string format) {
    // The search resumes at the spot just changed; it now holds an upper-case Y and does not match
    // again.
    for (size_t at = format.find("%y"); at != std::string::npos; at = format.find("%y", at)) {
        format[at + 1] = 'Y';
    }
    return format;
}

// The user's locale is read once: it does not change while the process runs.
const CUserFormats& UserFormats() {
    static const CUserFormats formats = [] {
        CUserFormats f;
        f.locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        // An environment that names an unknown locale gives null here; the C locale takes its
        // place, so the calls below have a locale to work with.
        if (f.locale == nullptr) {
            f.locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
        }
        // Copied into strings at once, because a later call may overwrite the buffer nl_langinfo_l
        // returns.
        const std::string date = nl_langinfo_l(D_FMT, f.locale);
        const std::string time = nl_langinfo_l(T_FMT, f.locale);
        f.dateShown = FourDigitYears(date.empty() ? "%m/%d/%y" : date);
        // For a locale with %m/%d/%y the list becomes %m/%d/%Y, %m/%d/%y, %Y-%m-%d.
        AddOnce(f.dates, f.dateShown);
        AddOnce(f.dates, date);
        AddOnce(f.dates, "%Y-%m-%d");
        AddOnce(f.times, time.empty() ? "%H:%M:%S" : time);
        AddOnce(f.times, "%H:%M:%S");
        AddOnce(f.times, "%H:%M");
        AddOnce(f.times, "%I:%M:%S %p");
        AddOnce(f.times, "%I:%M %p");
        return f;
    }();
    return formats;
}

// Whether `format` reads all of `text` (blanks around it aside).
bool ReadsAll(const std::string& text, const std::string& format, std::tm& tm) {
    // Cleared for each try, since a format that fails halfway may have filled in some fields
    // already.
    tm = std::tm{};
    const char* at = text.c_str();
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    const char* end = strptime_l(at, format.c_str(), &tm, UserFormats().locale);
    // Null means the text did not fit; an unmoved pointer means nothing was read.
    if (end == nullptr || end == at) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    // Text left over is a failure. In the C locale "10:00 PM" fits %H:%M up to the blank, and the
    // rest makes the search go on to %I:%M %p.
    return *end == '\0';
}

} // namespace

std::wstring FormatDateTime(const COleDateTime& value) {
    if (!value.IsValid()) {
        return {};
    }
    std::tm tm{};
    // The C structure counts years from 1900 and months from 0, so December 2026 becomes 126 and
    // 11.
    tm.tm_year = value.GetYear() - 1900;
    tm.tm_mon = value.GetMonth() - 1;
    tm.tm_mday = value.GetDay();
    tm.tm_hour = value.GetHour();
    tm.tm_min = value.GetMinute();
    tm.tm_sec = value.GetSecond();
    const CUserFormats& formats = UserFormats();
    const std::string format = formats.dateShown + " " + formats.times.front();
    char buffer[256];
    // A result too long for the buffer gives size 0 and so an empty text.
    const size_t size = strftime_l(buffer, sizeof buffer, format.c_str(), &tm, formats.locale);
    return FromUtf8(std::string_view(buffer, size));
}

// Tries date with time, then a date alone, then a time alone. In the C locale "2026-12-31 10:00"
// fails with the slash formats and with %H:%M:%S, and is read by %Y-%m-%d with %H:%M.
bool ParseDateTime(const std::wstring& text, COleDateTime& value) {
    const std::string utf8 = ToUtf8(text);
    const CUserFormats& formats = UserFormats();
    std::tm tm{};
    for (const std::string& date : formats.dates) {
        for (const std::string& time : formats.times) {
            const bool iso = date == "%Y-%m-%d";
            if (ReadsAll(utf8, date + " " + time, tm) ||
                (iso && ReadsAll(utf8, date + "T" + time, tm))) {
                const COleDateTime read(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                        tm.tm_min, tm.tm_sec);
                // A text can fit the format and still name no real date; the search then goes on
                // with the next format.
                if (read.IsValid()) {
                    value = read;
                    return true;
                }
            }
        }
    }
    for (const std::string& date : formats.dates) {
        if (ReadsAll(utf8, date, tm)) {
            const COleDateTime read(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 0, 0, 0);
            if (read.IsValid()) {
                value = read;
                return true;
            }
        }
    }
    for (const std::string& time : formats.times) {
        // Seconds are checked because strptime accepts 60 for a leap second.
        if (ReadsAll(utf8, time, tm) && tm.tm_hour < 24 && tm.tm_min < 60 && tm.tm_sec < 60) {
            // The time becomes a fraction of a day: 06:00 is 21600 / 86400 = 0.25.
            value = COleDateTime((tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0);
            return true;
        }
    }
    return false;
}

std::wstring DateTimeExamples() {
    return FormatDateTime(COleDateTime(2026, 12, 31, 10, 0, 0)) + L" or 2026-12-31 10:00";
}

} // namespace intake::ui
