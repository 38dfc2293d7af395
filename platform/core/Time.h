#pragma once
// Dates and times: CTime (seconds since 1970, local-time fields), CTimeSpan,
// COleDateTime (days since 1899-12-30 as a double) and the program's clock,
// which tests can stop at a chosen moment.
#include "platform/core/String.h"

#include <ctime>

// "Now" for the whole program. Tests set it; everyone else only reads it.
namespace Clock {
time_t Now();
// Stops the clock at t (seconds since 1970, UTC) until Reset.
void SetNow(time_t t);
void Reset();
} // namespace Clock

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

    LONGLONG GetDays() const { return m_span / 86400; }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONG GetHours() const { return LONG(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return LONG(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return LONG(m_span - GetTotalMinutes() * 60); }
    time_t GetTimeSpan() const { return m_span; }

    // %D days, %H hours, %M minutes, %S seconds (two digits), %% a percent sign.
    CString Format(LPCTSTR pFormat) const;

    CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_span + o.m_span); }
    CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_span - o.m_span); }
    CTimeSpan& operator+=(CTimeSpan o) {
        m_span += o.m_span;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan o) {
        m_span -= o.m_span;
        return *this;
    }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    time_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(time_t t) : m_time(t) {}
    // Local time; nDST -1 lets the system decide. Fields out of range are normalised
    // (31 April is 1 May).
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    static CTime GetCurrentTime();
    // Whether the fields make a date and time of the range CTime holds.
    static BOOL IsValidFields(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

    time_t GetTime() const { return m_time; }
    // Fields in local time.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday ... 7 Saturday
    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;

    // strftime codes (%Y %m %d %H %M %S %a %A %b %B %y %j %p %c %x %X %%), local time.
    CString Format(LPCTSTR pFormat) const;
    CString FormatGmt(LPCTSTR pFormat) const;

    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTimeSpan operator-(CTime t) const { return CTimeSpan(m_time - t.m_time); }
    CTime& operator+=(CTimeSpan s) {
        m_time += s.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan s) {
        m_time -= s.GetTimeSpan();
        return *this;
    }
    auto operator<=>(const CTime&) const = default;

private:
    struct tm Local() const;
    time_t m_time = 0;
};

using DATE = double;

class COleDateTimeSpan {
public:
    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);
    double GetTotalDays() const { return m_span; }
    LONG GetDays() const { return LONG(m_span); }
    double m_span = 0;
};

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(DATE dt) : m_dt(dt) {}
    COleDateTime(time_t t);
    COleDateTime(const CTime& t) : COleDateTime(t.GetTime()) {}
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

    static COleDateTime GetCurrentTime();

    // 0 on success; 1 (and status invalid) when the fields make no date of
    // 100-01-01 .. 9999-12-31 or no time of day.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    int SetDate(int nYear, int nMonth, int nDay) {
        return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
    }
    int SetTime(int nHour, int nMin, int nSec) {
        return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
    }

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    // Fields; -1 when the value is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday ... 7 Saturday
    int GetDayOfYear() const; // 1 ... 366

    // strftime codes, as CTime::Format; empty when the value is not valid.
    CString Format(LPCTSTR pFormat) const;

    operator DATE() const { return m_dt; }
    COleDateTime operator+(COleDateTimeSpan s) const;
    COleDateTime operator-(COleDateTimeSpan s) const;
    COleDateTimeSpan operator-(const COleDateTime& o) const;
    bool operator==(const COleDateTime& o) const {
        return m_status == o.m_status && m_dt == o.m_dt;
    }
    bool operator<(const COleDateTime& o) const { return m_dt < o.m_dt; }
    bool operator>(const COleDateTime& o) const { return m_dt > o.m_dt; }
    bool operator<=(const COleDateTime& o) const { return m_dt <= o.m_dt; }
    bool operator>=(const COleDateTime& o) const { return m_dt >= o.m_dt; }

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    struct Fields {
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    bool Split(Fields& f) const;
    int Field(int Fields::*field) const;
};
