#pragma once
// One extraction condition of an address book and the test of a card against
// it. A condition looks at one item: its text (equal, contains, begins, ends),
// a date or a number (equal, up to, from, between), a year column of the sent
// and received history, a check item, or the selection mark. It is kept in the
// store of named conditions as a record of nine attribute words and two texts.
#include "platform/core/String.h"
#include "platform/kst/Compare.h"

#include <memory>

class CKstDBRecord;
class CVavezDoc;

struct ExtractCondition {
    enum {
        catText = 1,
        catDate = 2,
        catNumber = 3,
        catHistory = 4,
        catCheck = 5,
        catMark = 6,
        catForm = 7, // the wizard's choice of a stored condition
    };
    enum { cmpEqual = 0, cmpContains = 1, cmpBegins = 2, cmpEnds = 3 };
    enum { cmpUpTo = 1, cmpFrom = 2, cmpBetween = 3 };
    enum { markSet = 0, markNone = 1, markMourning = 2 };
    enum { scopeRestart = 0, scopeAdd = 1, scopeNarrow = 2 };
    // Item numbers with a meaning of their own here.
    enum { itemBirthday = 4, itemAge = 5, itemLayout = 60, itemCountedAge = 66, itemMarked = 255 };
    enum { attrCount = 9 };

    int category = catText;
    int item = -1;
    // Text, date and number: the comparison; history: the mark looked for.
    int comparison = 0;
    CString data1, data2;
    // Birthday only: whether the age reached in the year of data 1 (empty: this
    // year) is a zodiac year of the card's owner.
    BOOL zodiac = FALSE;
    int historyColumn = 0; // 0 to 7, the oldest year first
    int direction = 0;     // 0 sent, 1 received
    int scope = scopeRestart;
    int negate = 0;

    // The record of the condition store and back.
    void ToRecord(CKstDBRecord& record) const;
    static ExtractCondition FromRecord(const CKstDBRecord& record);
    bool operator==(const ExtractCondition&) const = default;
};

// The test of cards against one condition, with its comparers made once.
class CExtractTest {
public:
    explicit CExtractTest(const ExtractCondition& condition);
    ~CExtractTest();

    // TRUE when the card at view position nRecord is to be extracted.
    BOOL IsExtracted(CVavezDoc& doc, int nRecord) const;
    // One comparer's verdict on a card text (the date reading for dates).
    BOOL IsMatch(const CString& cardText, const CCompare& comparer, const CString& right,
                 int nExpected) const;
    // The mark code a history column holds for the condition's mark.
    static int MarkCode(int nMark);
    // The reference date of the zodiac check: the last day of the typed year,
    // or of this year when nothing or no year was typed.
    static CString ZodiacReference(const CString& data1);
    static CString ThisYearEnd();
    // The year typed for the zodiac check (a year alone or a date), 0 for none.
    static int YearOf(const CString& data1);

private:
    ExtractCondition m_c;
    std::unique_ptr<CCompare> m_first, m_second;
    int m_nWay = 0, m_nDir = 0, m_nExpected1 = 0, m_nExpected2 = -100;
    // The card's text against both data, each read once for all cards: the
    // dates as keys, the texts as folded for the search.
    BOOL MatchText(const CString& cardText) const;
    BOOL MatchDate(const CString& cardText) const;
    // Parts of data 1 (year, month, day, 0 when absent) and whether it is a date.
    int m_parts[3] = {0, 0, 0};
    BOOL m_bDate1 = FALSE;
    // The data as dates (valid when the data read as dates) and their keys.
    BOOL m_bRightDate[2] = {FALSE, FALSE};
    long m_rightKey[2] = {0, 0};
    // Data 1 as the search folds it (half-width, lower case).
    QString m_folded;
    CString m_zodiacAt, m_yearEnd;
};
