/*
 * Provides a clock that can be stopped, and date types that convert between counted time and
 * calendar fields. CTime wraps a time_t and leaves the calendar to the C library. COleDateTime
 * keeps a day count with a fraction in m_dt: SetDateTime() checks and encodes the fields, Split()
 * decodes them for the getters and Format(). Arithmetic on it passes through ToLinear() and
 * FromLinear(), because the stored form is not continuous below zero. Both current-time functions
 * read Clock::Now(), so stopping the clock affects both types.
 */
#include "platform/core/Time.h"

#include <atomic>
#include <cmath>
#include <string>

namespace {

std::atomic<bool> g_clockStopped{false};
std::atomic<time_t> g_clockNow{0};

// Days between 1899-12-30 (day 0 of DATE) and 1970-01-01.
constexpr long long kDateEpochOffset = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division rounds toward zero, so negative years are shifted first to get the floor: year -1
    // belongs to era -1, which keeps yoe within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// Undoes DaysFromCivil(). Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1,
// month 1, and the year 1969 raised to 1970 because January belongs to the previous March-based
// year.
void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int((long long)yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the array; callers test the month before they call.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

CString FormatTm(const struct tm& t, LPCTSTR pFormat) {
    if (!pFormat || !*pFormat) return CString();
    std::string out(256, '\0');
    for (;;) {
        // The buffer doubles from 256 to 8192 before a 0 is accepted as an empty result, so such a
        // format costs six calls.
        size_t n = std::strftime(out.data(), out.size(), pFormat, &t);
        // strftime answers 0 both for "too small" and for an empty result.
        if (n > 0 || out.size() > 4096) {
            out.resize(n);
            return CString(out.c_str());
        }
        out.resize(out.size() * 2);
    }
}

} // namespace

namespace Clock {

time_t Now() {
    return g_clockStopped.load() ? g_clockNow.load() : std::time(nullptr);
}

void SetNow(time_t t) {
    // The time is stored before the flag, so a thread that sees the clock stopped also sees the
    // new time.
    g_clockNow.store(t);
    g_clockStopped.store(true);
}

void Reset() {
    g_clockStopped.store(false);
}

} // namespace Clock

// Parts are summed without range checks: 1 day and 25 hours give 176400 seconds. The casts widen
// each part before multiplying, where int could overflow.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_span(time_t(lDays) * 86400 + time_t(nHours) * 3600 + time_t(nMins) * 60 + nSecs) {}

CString CTimeSpan::Format(LPCTSTR pFormat) const {
    std::string out;
    for (const char* p = pFormat ? pFormat : ""; *p; ++p) {
        // A '%' at the very end is copied as text; stepping over it would move p past the
        // terminating NUL.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        char buf[32];
        switch (*++p) {
        case 'D':
            std::snprintf(buf, sizeof buf, "%lld", (long long)GetDays());
            break;
        case 'H':
            std::snprintf(buf, sizeof buf, "%02d", int(GetHours()));
            break;
        case 'M':
            std::snprintf(buf, sizeof buf, "%02d", int(GetMinutes()));
            break;
        case 'S':
            std::snprintf(buf, sizeof buf, "%02d", int(GetSeconds()));
            break;
        case '%':
            std::snprintf(buf, sizeof buf, "%%");
            break;
        default:
            // Unknown codes are kept with their percent sign, so "%Y" stays "%Y".
            std::snprintf(buf, sizeof buf, "%%%c", *p);
            break;
        }
        out += buf;
    }
    return CString(out.c_str());
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // mktime reads the fields as local time and normalises them, so 32 January becomes 1 February;
    // a time it cannot represent gives -1. Use IsValidFields() to refuse such input beforehand.
    m_time = mktime(&t);
}

CTime CTime::GetCurrentTime() {
    return CTime(Clock::Now());
}

// The order of the tests matters: the month is checked before DaysInMonth() uses it as an index.
BOOL CTime::IsValidFields(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    return nYear >= 1970 && nYear <= 3000 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
           nDay <= DaysInMonth(nYear, nMonth) && nHour >= 0 && nHour <= 23 && nMin >= 0 &&
           nMin <= 59 && nSec >= 0 && nSec <= 59;
}

// Converts anew on each call, so several getters in a row repeat the work. localtime_r fills the
// caller's struct instead of a buffer shared between threads.
struct tm CTime::Local() const {
    struct tm t = {};
    localtime_r(&m_time, &t);
    return t;
}

int CTime::GetYear() const {
    return Local().tm_year + 1900;
}
int CTime::GetMonth() const {
    return Local().tm_mon + 1;
}
int CTime::GetDay() const {
    return Local().tm_mday;
}
int CTime::GetHour() const {
    return Local().tm_hour;
}
int CTime::GetMinute() const {
    return Local().tm_min;
}
int CTime::GetSecond() const {
    return Local().tm_sec;
}
int CTime::GetDayOfWeek() const {
    // tm_wday starts at 0 for Sunday, so Sunday is 1 and Saturday 7.
    return Local().tm_wday + 1;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
    if (ptm) *ptm = Local();
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
    if (ptm) gmtime_r(&m_time, ptm);
    return ptm;
}

CString CTime::Format(LPCTSTR pFormat) const {
    return FormatTm(Local(), pFormat);
}

CString CTime::FormatGmt(LPCTSTR pFormat) const {
    struct tm t = {};
    gmtime_r(&m_time, &t);
    return FormatTm(t, pFormat);
}

// The .0 constants force floating-point division: 1 day and 12 hours give 1.5.
COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_span(lDays + (nHours * 3600.0 + nMins * 60.0 + nSecs) / 86400.0) {}

// Stores local wall-clock fields, not the instant; no time zone is kept with the value.
COleDateTime::COleDateTime(time_t t) {
    struct tm l = {};
    if (!localtime_r(&t, &l)) {
        m_status = invalid;
        return;
    }
    SetDateTime(l.tm_year + 1900, l.tm_mon + 1, l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec);
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime COleDateTime::GetCurrentTime() {
    return COleDateTime(Clock::Now());
}

// Answers 0 on success and 1 on failure, when the value is also reset and marked invalid.
// 1970-01-01 12:00 is stored as 25569.5, and 1899-12-29 06:00 as -1.25.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    if (nYear < 100 || nYear > 9999 || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 ||
        nSec < 0 || nSec > 59) {
        m_dt = 0;
        m_status = invalid;
        return 1;
    }
    const long long days =
        DaysFromCivil(nYear, unsigned(nMonth), unsigned(nDay)) + kDateEpochOffset;
    const double time = (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
    // Before day 0 the fraction still counts forward from midnight of the day.
    m_dt = days >= 0 ? double(days) + time : double(days) - time;
    m_status = valid;
    return 0;
}

bool COleDateTime::Split(Fields& f) const {
    // Tested before the cast below, because converting a NaN or a value too large for long long is
    // undefined.
    if (m_status != valid || !std::isfinite(m_dt) || m_dt < -657434.0 || m_dt > 2958465.99999)
        return false;
    long long days = (long long)m_dt; // toward zero
    // Most times of day have no exact binary fraction, so rounding recovers the second that
    // truncation could lose. For -1.25 the fraction is 0.25, giving 21600 seconds, or 06:00.
    long long secs = std::llround(std::fabs(m_dt - double(days)) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    const long long civil = days - kDateEpochOffset;
    CivilFromDays(civil, f.year, f.month, f.day);
    f.hour = int(secs / 3600);
    f.minute = int(secs / 60 % 60);
    f.second = int(secs % 60);
    // Adding 7 keeps the remainder positive for days before 1970. Day 0 gives 4 + 1 = 5, with
    // Sunday as 1.
    f.dayOfWeek = int(((civil % 7) + 7 + 4) % 7) + 1; // 1970-01-01 was a Thursday
    f.dayOfYear = int(civil - DaysFromCivil(f.year, 1, 1)) + 1;
    return true;
}

// One decoder serves all getters, each naming its member by pointer. -1 means the date is invalid
// or out of range.
int COleDateTime::Field(int Fields::*field) const {
    Fields f;
    return Split(f) ? f.*field : -1;
}

int COleDateTime::GetYear() const {
    return Field(&Fields::year);
}
int COleDateTime::GetMonth() const {
    return Field(&Fields::month);
}
int COleDateTime::GetDay() const {
    return Field(&Fields::day);
}
int COleDateTime::GetHour() const {
    return Field(&Fields::hour);
}
int COleDateTime::GetMinute() const {
    return Field(&Fields::minute);
}
int COleDateTime::GetSecond() const {
    return Field(&Fields::second);
}
int COleDateTime::GetDayOfWeek() const {
    return Field(&Fields::dayOfWeek);
}
int COleDateTime::GetDayOfYear() const {
    return Field(&Fields::dayOfYear);
}

CString COleDateTime::Format(LPCTSTR pFormat) const {
    Fields f;
    if (!Split(f)) return CString();
    struct tm t = {};
    t.tm_year = f.year - 1900;
    t.tm_mon = f.month - 1;
    t.tm_mday = f.day;
    t.tm_hour = f.hour;
    t.tm_min = f.minute;
    t.tm_sec = f.second;
    // strftime does not derive the weekday or day of the year from the date, so both are filled in
    // for codes such as %a and %j.
    t.tm_wday = f.dayOfWeek - 1;
    t.tm_yday = f.dayOfYear - 1;
    t.tm_isdst = -1;
    return FormatTm(t, pFormat);
}

namespace {
// Before day 0 a DATE counts the day backwards and the time forwards (-1.25 is
// 1899-12-29 06:00); arithmetic happens on the continuous count.
double ToLinear(DATE dt) {
    if (dt >= 0) return dt;
    double day = std::trunc(dt);
    return day + (day - dt);
}

DATE FromLinear(double x) {
    if (x >= 0) return x;
    // floor finds the midnight before x: -0.75 gives day -1 and time 0.25, written back as -1.25.
    double day = std::floor(x);
    double time = x - day;
    return time == 0 ? day : day - time;
}
} // namespace

COleDateTime COleDateTime::operator+(COleDateTimeSpan s) const {
    COleDateTime r(FromLinear(ToLinear(m_dt) + s.m_span));
    // The status is carried over, so arithmetic on an invalid date stays invalid. A result outside
    // the supported range is noticed only when Split() reads it.
    r.m_status = m_status;
    return r;
}

COleDateTime COleDateTime::operator-(COleDateTimeSpan s) const {
    COleDateTime r(FromLinear(ToLinear(m_dt) - s.m_span));
    r.m_status = m_status;
    return r;
}

// Both sides are made linear first: 1.25 minus -1.25 is 1.25 + 0.75 = 2 days, not 2.5. Neither
// status is looked at, so check validity before subtracting.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& o) const {
    return COleDateTimeSpan(ToLinear(m_dt) - ToLinear(o.m_dt));
}
