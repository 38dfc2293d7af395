#include "platform/kst/DateFuncs.h"

#include "platform/kst/StringFuncs.h"

#include "platform/core/Time.h"

#include <QDate>
#include <QDateTime>
#include <array>
#include <vector>

namespace {

struct Era {
    const char16_t* name;
    char16_t letter;
    int firstYear;
};

constexpr std::array<Era, 5> kEras{{
    {u"明治", u'M', 1868},
    {u"大正", u'T', 1912},
    {u"昭和", u'S', 1926},
    {u"平成", u'H', 1989},
    {u"令和", u'R', 2019},
}};

QDate g_today;

int DaysInMonth(int year, int month) {
    if (year <= 0) return month == 2 ? 29 : QDate(2001, month, 1).daysInMonth();
    return QDate(year, month, 1).daysInMonth();
}

struct Token {
    int value;
    int digits;
    char16_t unit; // 年, 月, 日, or the separator that followed, or 0
};

} // namespace

BOOL GetDateFromStr(const CString& text, int& year, int& month, int& day, int nMode) {
    QString s = StringToHan(text).q();
    s.remove(u' ');
    if (s.isEmpty()) return FALSE;

    int eraBase = 0;
    for (const Era& e : kEras) {
        const QStringView name(e.name);
        if (s.startsWith(name)) {
            eraBase = e.firstYear - 1;
            s = s.mid(name.size());
            break;
        }
        if (s.at(0).toUpper().unicode() == e.letter && s.size() > 1 &&
            (s.at(1).isDigit() || s.at(1) == u'元')) {
            eraBase = e.firstYear - 1;
            s = s.mid(1);
            break;
        }
    }
    if (eraBase && s.startsWith(QChar(u'元'))) s.replace(0, 1, QChar(u'1'));

    // At most three parts: no allocation for the dates of a whole book.
    std::array<Token, 4> parts{};
    size_t count = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        if (!s.at(i).isDigit()) return FALSE;
        int v = 0, n = 0;
        while (i < s.size() && s.at(i).isDigit()) {
            if (++n > 8) return FALSE;
            v = v * 10 + s.at(i).digitValue();
            ++i;
        }
        char16_t unit = 0;
        if (i < s.size()) {
            unit = s.at(i).unicode();
            if (unit != u'/' && unit != u'-' && unit != u'.' && unit != u'年' && unit != u'月' &&
                unit != u'日')
                return FALSE;
            ++i;
        }
        if (count == 3) return FALSE;
        parts[count++] = {v, n, unit};
    }
    int y = 0, m = 0, d = 0;
    if (count == 1 && parts[0].digits == 8 && !eraBase) {
        y = parts[0].value / 10000;
        m = parts[0].value / 100 % 100;
        d = parts[0].value % 100;
    } else if (count == 3) {
        y = parts[0].value;
        m = parts[1].value;
        d = parts[2].value;
        if (parts[0].digits <= 2 && !eraBase) y += y >= 30 ? 1900 : 2000;
    } else if (count == 2 || count == 1) {
        // Parts named by their unit, else year and month when the first is a
        // year (four digits or an era), else month and day.
        bool named = true;
        for (size_t k = 0; k < count; ++k)
            if (parts[k].unit != u'年' && parts[k].unit != u'月' && parts[k].unit != u'日')
                named = false;
        if (named) {
            for (size_t k = 0; k < count; ++k)
                (parts[k].unit == u'年' ? y : parts[k].unit == u'月' ? m : d) = parts[k].value;
        } else if (count == 2 && (parts[0].digits == 4 || eraBase)) {
            y = parts[0].value;
            m = parts[1].value;
        } else if (count == 2) {
            m = parts[0].value;
            d = parts[1].value;
        } else {
            return FALSE;
        }
    }
    if (y && eraBase) y += eraBase;
    if (nMode != 2 && (!y || !m || !d)) return FALSE;
    if (!y && !m && !d) return FALSE;
    if (m && (m < 1 || m > 12)) return FALSE;
    if (d && (d < 1 || d > (m ? DaysInMonth(y, m) : 31))) return FALSE;
    if (y && y > 9999) return FALSE;
    year = y;
    month = m;
    day = d;
    return TRUE;
}

int GetAge(const CString& birthday, const CString& at) {
    int by, bm, bd, ay, am, ad;
    if (!GetDateFromStr(birthday, by, bm, bd, 1) || !GetDateFromStr(at, ay, am, ad, 1)) return -1;
    int age = ay - by;
    if (am < bm || (am == bm && ad < bd)) --age;
    return age < 0 ? -1 : age;
}

CString GetEtoStr(int year) {
    static const char16_t kSigns[] = u"子丑寅卯辰巳午未申酉戌亥";
    const int k = ((year - 4) % 12 + 12) % 12;
    return CString(kSigns[k]);
}

CString GetDateOfToday() {
    if (g_today.isValid())
        return FormatString("%d/%02d/%02d", g_today.year(), g_today.month(), g_today.day());
    // The program's clock, which tests may stop. Working out the local date
    // reads the time zone, and a list asks for it once a card: the answer is
    // kept for the seconds of the day it was found in.
    struct Day {
        time_t first = 1, end = 0; // [first, end) in seconds since 1970
        CString text;
    };
    thread_local Day day;
    const time_t now = Clock::Now();
    if (now < day.first || now >= day.end) {
        const QDate d = QDateTime::fromSecsSinceEpoch(now).date();
        day.first = QDateTime(d, QTime(0, 0)).toSecsSinceEpoch();
        day.end = QDateTime(d.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        // A day that does not start at midnight (a zone change): no keeping.
        if (day.first > now || day.end <= now) day.first = 1, day.end = 0;
        day.text = FormatString("%d/%02d/%02d", d.year(), d.month(), d.day());
    }
    return day.text;
}

void SetDateOfTodayForTest(int year, int month, int day) {
    g_today = QDate(year, month, day);
}
