/*
 * Answers a design's field name with text, taking numbered columns from the text record and other
 * names from the address book, where the name must equal an item title and the handler's current
 * record gives the value.
 */
#include "layout/VavezMergeSource.h"

#include "address/VavezDoc.h"
#include "layout/VavezHandler.h"

namespace {
constexpr int kLastItem = 60;
}

BOOL CVavezMergeSource::GetMergeFieldText(const CString& name, CString& text) {
    text.Empty();
    static const CString column("項目");
    if (name.Left(column.GetLength()) == column) {
        // The digits after the word, as far as they go: a 1-based column.
        const CString digits = name.Mid(column.GetLength());
        int n = 0;
        for (int i = 0; i < digits.GetLength() && digits[i] >= u'0' && digits[i] <= u'9'; ++i) {
            n = n * 10 + (digits[i] - u'0');
            // Stopping here keeps a long run of digits from overflowing n, and leaves n past the
            // end so that the check below refuses it; 項目3 reads m_textRecord[2].
            if (n > m_textRecord.GetSize()) break;
        }
        if (n < 1 || n > m_textRecord.GetSize()) return FALSE;
        text = m_textRecord[n - 1];
        return TRUE;
    }
    CVavezDoc* book = m_pHandler ? m_pHandler->GetAddressBook() : nullptr;
    if (!book) return FALSE;
    for (int item = 0; item <= kLastItem; ++item) {
        const CString title = CKstAddrDB::GetItemFixedTitle(item);
        if (title.IsEmpty()) break;
        if (title != name) continue;
        book->GetItemData(text, item, m_pHandler->GetCurrentRecord());
        if (CKstAddrDB::GetItemAttr(item) == 2) {
            // Notes keep their lines: every break becomes one CR LF.
            text.Replace("\r\n", "\n");
            text.Replace("\r", "\n");
            text.Replace("\n", "\r\n");
        }
        return TRUE;
    }
    return FALSE;
}
