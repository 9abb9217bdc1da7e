#pragma once

#include "intake/Export.h"

// A point in time as days since 30 December 1899 (the fraction is the time of day), with a
// status, so that "not set" and "not a date" travel with the value.

namespace intake {

class INTAKE_EXPORT COleDateTime {
public:
    enum Status { valid, invalid, null };

    COleDateTime() = default;
    // Invalid when `days` is not a number or lies outside the years 100 to 9999.
    explicit COleDateTime(double days);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    static COleDateTime GetCurrentTime();
    static COleDateTime Null();

    double m_dt = 0.0;
    Status m_status = valid;

    Status GetStatus() const { return m_status; }
    void SetStatus(Status status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }

    // Calendar parts of a valid value; 0 for an invalid or null one, or one out of range.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // The same time of day on the date of `day`.
    COleDateTime WithDateOf(const COleDateTime& day) const;

    bool operator==(const COleDateTime& other) const = default;
};

} // namespace intake
