// The handler's part in merge output and merge printing: the fields of the
// current record, the cards copied for a merge output and the merge text file.
#include "address/TextMergeDB.h"
#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/core/CollArrays.h"
#include "platform/core/Exception.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QFileInfo>

#include <new>

namespace {
constexpr int kLastItem = 60;
constexpr DWORD kMergeCards = 30000;
constexpr UINT IDS_OUT_OF_MEMORY = 803;
} // namespace

CString CVavezHandler::GetMergeFieldText(const CString& strField) {
    CString text;
    static const CString column("項目");
    if (strField.Left(column.GetLength()) == column) {
        // The digits after the word, as far as they go: a 1-based column of
        // the text record that goes with the current record.
        const CString digits = strField.Mid(column.GetLength());
        int n = 0;
        for (int i = 0; i < digits.GetLength() && digits[i] >= u'0' && digits[i] <= u'9'; ++i) {
            n = n * 10 + (digits[i] - u'0');
            if (n > 0xFFFF) break;
        }
        const int rows = m_pTextMerge ? m_pTextMerge->GetRecordCount() : 0;
        if (n < 1 || rows <= 0) return text;
        CStringArray columns;
        const int row = (m_nCurrentRecord % rows + rows) % rows;
        if (m_pTextMerge->GetRecordColumns(row, columns) && n <= columns.GetSize())
            text = columns[n - 1];
        return text;
    }
    if (!m_pBook) return text;
    for (int item = 0; item <= kLastItem; ++item) {
        const CString title = CKstAddrDB::GetItemFixedTitle(item);
        if (title.IsEmpty()) break;
        if (title != strField) continue;
        m_pBook->GetItemData(text, item, m_nCurrentRecord);
        if (CKstAddrDB::GetItemAttr(item) == 2) {
            // Notes keep their lines: every break becomes one CR LF.
            text.Replace("\r\n", "\n");
            text.Replace("\r", "\n");
            text.Replace("\n", "\r\n");
        }
        break;
    }
    return text;
}

BOOL CVavezHandler::GetMergeFieldText(const CString& name, CString& text) {
    text = GetMergeFieldText(name);
    return TRUE;
}

int CVavezHandler::SetCurrentRecord(int nRecord) {
    // While cards are copied for a merge output, a record of their book
    // stands for its copy.
    if (!m_recordMap.empty())
        nRecord =
            nRecord >= 0 && size_t(nRecord) < m_recordMap.size() ? m_recordMap[size_t(nRecord)] : 0;
    m_nCurrentRecord = nRecord;
    return 1;
}

BOOL CVavezHandler::CopyRecordsToMergeDB(CKstAddrDB* pSrc, const CWordArray* pRecords) {
    ReleaseMergeDBs();
    if (!pSrc) return TRUE; // text columns only: the bound book stays
    try {
        auto copy = std::make_unique<CVavezDoc>(CVavezDoc::modeAux, kMergeCards);
        copy->m_bAutoDelete = FALSE;
        if (!copy->OnNewDocument()) AfxThrowMemoryException();
        if (auto* book = dynamic_cast<CVavezDoc*>(pSrc)) copy->CopyDisplaySettings(*book);
        std::vector<int> map(size_t(std::max(0, pSrc->GetRecordCount())), 0);
        const int n = pRecords ? int(pRecords->GetSize()) : 0;
        for (int i = 0; i < n; ++i) {
            const int record = pSrc->FixRecordNo((*pRecords)[i]);
            const CKstDBRecord* from = pSrc->GetRecordObj(record);
            if (!from || record < 0 || size_t(record) >= map.size()) continue;
            CKstDBRecord* to = copy->NewRecordObject();
            *to = *from;
            if (copy->InsertRecord(to, i) != i) AfxThrowMemoryException();
            map[size_t(record)] = i;
        }
        m_pSavedBook = m_pBook;
        m_pMergeBook = std::move(copy);
        m_pBook = m_pMergeBook.get();
        m_recordMap = std::move(map);
        m_nCurrentRecord = 0;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    CString text;
    text.LoadString(IDS_OUT_OF_MEMORY);
    MessageBox(AfxGetMainWnd(), text, "ﾒｰﾙ送信", MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CVavezHandler::OpenMergeTextFile() {
    const BOOL merges = m_pOwner && m_pOwner->HasTextMerge();
    if (merges && m_strMergeText.IsEmpty()) {
        MessageBox(AfxGetMainWnd(), CString("差し込み用ﾃｷｽﾄﾌｧｲﾙが設定されてません"), "ﾃｷｽﾄ差し込み",
                   MB_ICONEXCLAMATION);
        // The merge text file's choice belongs to the design window, which
        // offers it with its text frames; here the file stays unchosen.
        return FALSE;
    }
    m_pTextMerge.reset();
    if (m_strMergeText.IsEmpty() || !merges) return TRUE;
    if (!QFileInfo(m_strMergeText.q()).isFile()) {
        // The reader reports what it cannot read; a file that is not there
        // is said here.
        MessageBox(AfxGetMainWnd(),
                   CString("差し込み用ﾃｷｽﾄﾌｧｲﾙを開けませんでした。\n") + m_strMergeText,
                   "ﾃｷｽﾄ差し込み", MB_ICONEXCLAMATION);
        return FALSE;
    }
    auto db = std::make_unique<CTextMergeDB>();
    try {
        if (!db->OnOpenDocument(m_strMergeText)) return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    m_pTextMerge = std::move(db);
    return TRUE;
}

void CVavezHandler::ReleaseMergeDBs() {
    if (m_pMergeBook) {
        m_pBook = m_pSavedBook;
        m_pSavedBook = nullptr;
        m_pMergeBook.reset();
    }
    m_recordMap.clear();
    m_pTextMerge.reset();
}

namespace {
CVavezHandler::MergeItemChoice& ItemChoice() {
    static CVavezHandler::MergeItemChoice choice;
    return choice;
}
} // namespace

void CVavezHandler::SetMergeItemChoice(MergeItemChoice choice) {
    ItemChoice() = std::move(choice);
}

BOOL CVavezHandler::SelectMergeItem(CString& rItem, BOOL bPictureOnly) {
    rItem.Empty();
    if (ItemChoice() && !ItemChoice()(*this, rItem, bPictureOnly)) rItem.Empty();
    return !rItem.IsEmpty();
}
