/*
 * Converts between OLE day numbers, where day 0 is 1899-12-30 and the fraction is the time of day,
 * and calendar parts. Dates pass through a count of days from 1970-01-01, shifted by kEpochOffset.
 * The value is kept as one double with a status; the getters split it anew on each call, and the
 * constructor from parts joins them by the same sign rule that Split undoes.
 */
#include "intake/OleDateTime.h"

#include <cmath>
#include <ctime>

namespace intake {
namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), after H. Hinnant.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day comes last and month lengths follow one
    // formula. 1970-01-01 becomes year 1969, day 306, and the result is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The exact inverse of DaysFromCivil; the constructor from parts relies on this to recognize real
// dates.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

constexpr long long kEpochOffset = 25569; // 1970-01-01 as an OLE day number

// The days an OLE date can hold: 1 January 100 to the last second of 31 December 9999. Beyond
// them (or NaN) the calendar parts would not fit their integers.
constexpr double kFirstDay = -657435.0;
// Both bounds are exclusive. The lower one is a whole day before the first date because its time
// counts downwards: -657434.5 is noon of 1 January 100.
constexpr double kLastDay = 2958466.0;

bool InRange(double dt) {
    return dt > kFirstDay && dt < kLastDay; // false for NaN too
}

struct Parts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// OLE dates before 1899-12-30 count the day backwards and the time forwards.
Parts Split(double dt) {
    Parts p;
    if (!InRange(dt)) {
        // All parts stay 0, which is no calendar date.
        return p;
    }
    double days = std::floor(dt);
    double frac = dt - days;
    // -1.25 is 06:00 on 1899-12-29: ceil gives day -1 and fraction 0.25, where floor would give
    // day -2 and 0.75.
    if (dt < 0) {
        days = std::ceil(dt);
        frac = days - dt;
    }
    long long seconds = std::llround(frac * 86400.0);
    // Rounding can reach a full day: 0.999999 gives 86400 seconds, which becomes midnight of the
    // next day. Below zero the next day number lies further down in value, hence the -1.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += dt < 0 ? -1 : 1;
    }
    CivilFromDays(static_cast<long long>(days) - kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(seconds / 3600);
    p.minute = static_cast<int>(seconds / 60 % 60);
    p.second = static_cast<int>(seconds % 60);
    return p;
}

} // namespace

COleDateTime::COleDateTime(double days) : m_dt(days), m_status(InRange(days) ? valid : invalid) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_status = invalid;
        return;
    }
    const long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    // Catches days the month lacks: 30 February 2023 comes back as 2 March and is refused.
    if (y != year || m != month || d != day) {
        m_status = invalid;
        return;
    }
    const double time = (hour * 3600 + minute * 60 + second) / 86400.0;
    const double oleDay = static_cast<double>(days + kEpochOffset);
    // Before day 0 the time is subtracted, so 06:00 on day -1 is stored as -1.25.
    m_dt = oleDay >= 0 ? oleDay + time : oleDay - time;
}

COleDateTime COleDateTime::GetCurrentTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

COleDateTime COleDateTime::Null() {
    COleDateTime value;
    value.m_status = null;
    return value;
}

int COleDateTime::GetYear() const {
    return IsValid() ? Split(m_dt).year : 0;
}
int COleDateTime::GetMonth() const {
    return IsValid() ? Split(m_dt).month : 0;
}
int COleDateTime::GetDay() const {
    return IsValid() ? Split(m_dt).day : 0;
}
int COleDateTime::GetHour() const {
    return IsValid() ? Split(m_dt).hour : 0;
}
int COleDateTime::GetMinute() const {
    return IsValid() ? Split(m_dt).minute : 0;
}
int COleDateTime::GetSecond() const {
    return IsValid() ? Split(m_dt).second : 0;
}

// Works on the day numbers without looking at either status. A `day` out of range splits into year
// 0, which the constructor turns into an invalid result.
COleDateTime COleDateTime::WithDateOf(const COleDateTime& day) const {
    const Parts time = Split(m_dt);
    const Parts date = Split(day.m_dt);
    return COleDateTime(date.year, date.month, date.day, time.hour, time.minute, time.second);
}

} // namespace intake
