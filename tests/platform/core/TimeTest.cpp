/*
 * Checks CTime, which counts seconds, and COleDateTime, which holds a day number with a fraction,
 * together with their spans. Both take the current time from Clock, which a test can stop at a
 * chosen second. The fixture sets the time zone before each test and afterwards puts back the zone
 * and the running clock, so expected local times do not depend on the machine.
 */
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Local-time tests run in Japan's zone, which has no daylight saving.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // The value is copied because the setenv below may invalidate the pointer from getenv. The
        // flag beside it tells an unset variable from an empty one.
        m_savedTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "JST-9", 1);
        tzset();
    }
    void TearDown() override {
        // Done here so that a test which stops the clock and then ends early does not leave it
        // stopped for the next one.
        Clock::Reset();
        if (m_hadTz)
            setenv("TZ", m_savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string m_savedTz;
    bool m_hadTz = false;
};

} // namespace

TEST_F(TimeTest, CTimeFieldsAreLocal) {
    CTime t(2024, 2, 29, 23, 30, 15);
    EXPECT_EQ(t.GetTime(), 1709217015 - 0); // 2024-02-29 14:30:15 UTC
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 2);
    EXPECT_EQ(t.GetDay(), 29);
    EXPECT_EQ(t.GetHour(), 23);
    EXPECT_EQ(t.GetMinute(), 30);
    EXPECT_EQ(t.GetSecond(), 15);
    EXPECT_EQ(t.GetDayOfWeek(), 5); // Thursday
    EXPECT_EQ(t.Format("%Y/%m/%d %H:%M:%S"), "2024/02/29 23:30:15");
    EXPECT_EQ(t.FormatGmt("%H時%M分"), "14時30分");
    // CTime carries an impossible day over, so April 31 becomes May 1. COleDateTime refuses such
    // dates.
    EXPECT_EQ(CTime(2023, 4, 31, 0, 0, 0).Format("%m-%d"), "05-01");
}

TEST_F(TimeTest, SpansAndArithmetic) {
    CTimeSpan s(1, 2, 3, 4);
    // 86400 + 7200 + 180 + 4 seconds. The getters below split this into parts, while GetTotalHours
    // counts the whole length.
    EXPECT_EQ(s.GetTotalSeconds(), 93784);
    EXPECT_EQ(s.GetDays(), 1);
    EXPECT_EQ(s.GetHours(), 2);
    EXPECT_EQ(s.GetMinutes(), 3);
    EXPECT_EQ(s.GetSeconds(), 4);
    EXPECT_EQ(s.Format("%D日 %H:%M:%S %%"), "1日 02:03:04 %");
    CTime a(2024, 12, 31, 12, 0, 0);
    CTime b = a + CTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(b.GetYear(), 2025);
    EXPECT_EQ((b - a).GetTotalHours(), 24);
    EXPECT_LT(a, b);
}

TEST_F(TimeTest, ClockCanBeStopped) {
    Clock::SetNow(1700000000); // 2023-11-15 07:13:20 JST
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 1700000000);
    COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(now.GetYear(), 2023);
    EXPECT_EQ(now.GetMonth(), 11);
    EXPECT_EQ(now.GetDay(), 15);
    EXPECT_EQ(now.GetHour(), 7);
    EXPECT_EQ(now.GetMinute(), 13);
    EXPECT_EQ(now.GetSecond(), 20);
    Clock::Reset();
    EXPECT_GT(CTime::GetCurrentTime().GetTime(), 1700000000);
}

TEST_F(TimeTest, OleDateValues) {
    struct Case {
        int y, m, d, h, mi, s;
        // The whole part counts days from 1899-12-30 and the fraction is the time of day, added
        // forwards even below zero: -1.25 is day -1 at 06:00, not a quarter day before it.
        double dt;
    };
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},     {1900, 1, 1, 0, 0, 0, 2.0},
        {1899, 12, 30, 6, 0, 0, 0.25},    {1899, 12, 29, 6, 0, 0, -1.25},
        {2000, 3, 1, 18, 0, 0, 36586.75}, {9999, 12, 31, 0, 0, 0, 2958465.0},
        {100, 1, 1, 0, 0, 0, -657434.0},
    };
    for (const Case& c : cases) {
        COleDateTime t(c.y, c.m, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_DOUBLE_EQ(t.m_dt, c.dt) << c.y << "-" << c.m << "-" << c.d;
        COleDateTime back(c.dt);
        EXPECT_EQ(back.GetYear(), c.y);
        EXPECT_EQ(back.GetMonth(), c.m);
        EXPECT_EQ(back.GetDay(), c.d);
        EXPECT_EQ(back.GetHour(), c.h);
    }
    COleDateTime t(2024, 2, 29, 0, 0, 0);
    EXPECT_EQ(t.GetDayOfWeek(), 5);
    EXPECT_EQ(t.GetDayOfYear(), 60);
    EXPECT_EQ(t.Format("%Y年%m月%d日"), "2024年02月29日");
    EXPECT_EQ((t + COleDateTimeSpan(1.0)).GetMonth(), 3);
    // Across day 0 the time of day still counts forwards.
    COleDateTime before(1899, 12, 29, 18, 0, 0);
    EXPECT_DOUBLE_EQ(before.m_dt, -1.75);
    // Adding to the stored number would give -1.25, which is 06:00 on the 29th. On a continuous
    // scale -1.75 is -1 + 0.75 = -0.25, and half a day more is 0.25, 06:00 on the 30th.
    COleDateTime after = before + COleDateTimeSpan(0.5);
    EXPECT_EQ(after.GetDay(), 30);
    EXPECT_EQ(after.GetHour(), 6);
    EXPECT_DOUBLE_EQ((after - before).GetTotalDays(), 0.5);
    // Here 0 - 0.25 is -0.25 on the continuous scale, which is day -1 plus 0.75 and is stored as
    // -1.75.
    EXPECT_DOUBLE_EQ((COleDateTime(1899, 12, 30, 0, 0, 0) - COleDateTimeSpan(0.25)).m_dt, -1.75);
}

TEST_F(TimeTest, OleDateRejectsImpossibleFields) {
    COleDateTime t;
    // SetDate and SetDateTime return 0 for success and 1 for fields that form no date.
    EXPECT_EQ(t.SetDate(2023, 2, 29), 1);
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    // An invalid date answers -1 for its year and formats to nothing.
    EXPECT_EQ(t.GetYear(), -1);
    EXPECT_EQ(t.Format("%Y"), "");
    EXPECT_EQ(t.SetDate(2023, 13, 1), 1);
    EXPECT_EQ(t.SetDateTime(2023, 1, 1, 24, 0, 0), 1);
    EXPECT_EQ(t.SetDate(99, 1, 1), 1);
    // A valid date clears the invalid state left by the failures above.
    EXPECT_EQ(t.SetDate(2024, 2, 29), 0);
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
}
