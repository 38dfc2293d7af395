/*
 * Finds and replaces merge references, written as a name between \[ and ], in a text.
 * ContainsMergeField and ExpandMergeFields share one walker and differ in the callbacks they pass;
 * both leave it to IsMergeFieldName whether a name counts. The values come from the source that
 * the document's layout handler supplies.
 */
#include "draw/MergeFields.h"

#include "draw/LayoutHandler.h"
#include "draw/ZaveveDoc.h"
#include "platform/gdi/DC.h"
#include "platform/store/KstAddrDB.h"

namespace {
constexpr int kLastItem = 60;

const CString& Opening() {
    static const CString s("\\[");
    return s;
}

// Walks the references of a text: visit(name) for each closed one, with
// before(text) for what lies before it; answers what is left after the last.
template <class Visit, class Before>
CString WalkReferences(const CString& text, Visit visit, Before before) {
    CString rest = text;
    while (!rest.IsEmpty()) {
        const int open = rest.Find(Opening());
        if (open < 0) break;
        before(rest.Left(open));
        rest = rest.Mid(open);
        const int close = rest.Find(u']');
        // An unclosed reference stays in rest and goes back to the caller as plain text.
        if (close < 0) break;
        // The name starts after the two opening characters: with the bracket at index 4 it is the
        // two characters at 2 and 3. A false answer ends the walk with an empty result.
        if (!visit(rest.Mid(2, close - 2), rest.Left(close + 1))) return CString();
        rest = rest.Mid(close + 1);
    }
    return rest;
}
} // namespace

CMergeFieldSource* GetMergeFieldSource(const CZaveveDoc* pDoc, const CDC* pDC) {
    if (!pDoc || !pDoc->GetVavezHandler()) return nullptr;
    if (!pDoc->IsMergeOutput() && !(pDC && pDC->IsPrinting())) return nullptr;
    return pDoc->GetVavezHandler()->GetMergeFieldSource();
}

BOOL IsMergeFieldName(const CString& name, int nKind) {
    static const CString column("項目");
    // Outside MERGE_ADDRESS this prefix settles the answer: 項目12 is a field, 項目 alone is not, and
    // only the first character after it is tested.
    if (nKind != MERGE_ADDRESS && !name.IsEmpty() && name.Left(column.GetLength()) == column) {
        if (name.GetLength() <= column.GetLength()) return FALSE;
        const char16_t c = name[column.GetLength()];
        return c >= u'0' && c <= u'9';
    }
    if (nKind == MERGE_TEXT) return FALSE;
    for (int item = 0; item <= kLastItem; ++item)
        if (CKstAddrDB::IsZorarePutable(item) && CKstAddrDB::GetItemFixedTitle(item) == name)
            return TRUE;
    return FALSE;
}

BOOL ContainsMergeField(const CString& text, int nKind) {
    BOOL found = FALSE;
    WalkReferences(
        text,
        [&](const CString& name, const CString&) {
            found = IsMergeFieldName(name, nKind);
            return !found;
        },
        [](const CString&) {});
    return found;
}

CString ExpandMergeFields(const CString& text, CMergeFieldSource* pSource) {
    CString result;
    const CString rest = WalkReferences(
        text,
        [&](const CString& name, const CString& reference) {
            if (IsMergeFieldName(name, MERGE_ANY)) {
                CString value;
                // Without a source the field expands to nothing, while an unknown name keeps its
                // brackets.
                if (pSource) pSource->GetMergeFieldText(name, value);
                result += value;
            } else {
                result += reference;
            }
            return true;
        },
        [&](const CString& before) { result += before; });
    result += rest;
    return result;
}

CMergeOutputScope::CMergeOutputScope(CZaveveDoc* pDoc, CKstAddrDB* pSrc, const CWordArray* pRecords)
    : m_pDoc(pDoc), m_bBegun(pDoc && pDoc->BeginMergeOutput(pSrc, pRecords)) {}

CMergeOutputScope::~CMergeOutputScope() {
    // Only a begun output is ended, so the document must outlive the scope.
    if (m_bBegun) m_pDoc->EndMergeOutput();
}
