#pragma once
#include "platform/core/String.h"

// One comparison rule of the utility library, applied to texts against a fixed
// right-hand side.
//   way 1  exact: the texts as they stand (-1, 0, 1)
//   way 2  numeric, way 3 date: by value; a text that is not a number or a
//          date compares as text
//   way 4  JIS code order (code-page-932 byte order)
//   way 5  50-sound order: JIS order of the text with hiragana, katakana and
//          both widths made half-width katakana (so a voiced kana follows the
//          other words of its plain kana)
//   way 6  substring: the code-page-932 byte offset of the right-hand side in
//          the text, -1 when absent
//   way 7  as way 6 on both texts made half-width, the offset counting bytes
//          of the half-width text
// Ways 1 to 5 take direction 1 (ascending) or -1 (descending, result negated);
// ways 6 and 7 direction 2 (first occurrence) or 3 (last occurrence).
class CCompare {
public:
    enum {
        wayExact = 1,
        wayNumber = 2,
        wayDate = 3,
        wayJis = 4,
        wayKana = 5,
        wayFind = 6,
        wayFindWidth = 7
    };

    // bCase: upper and lower case are distinguished.
    CCompare(int nWay, int nDirection, BOOL bCase = TRUE, int nReserved = 0);

    void SetRight(const CString& right);
    const CString& GetRight() const { return m_right; }
    int Cmp(const CString& left) const;

    // The two-text comparison of a way (ways 1 to 5), direction applied.
    int Compare(const CString& left, const CString& right) const;

    // Character index of the occurrence for ways 6 and 7 from a character
    // index on (forward) or before it (backward); -1 when absent.
    int FindIndex(const CString& left, int nFrom) const;

    // 50-sound key of a text: its bytes order the texts as way 5 does.
    static QByteArray KanaKey(const CString& text);
    // Code-page-932 bytes of a text, lower case folded when asked; a character
    // outside the code page sorts after all others.
    static QByteArray JisKey(const CString& text, BOOL bCase);
    static QByteArray JisKey(QStringView text, BOOL bCase);

private:
    int m_nWay;
    int m_nDirection;
    BOOL m_bCase;
    CString m_right;
    CString m_rightFolded;
};
