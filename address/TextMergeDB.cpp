/*
 * Reports the progress of reading a delimited text file into the store and hands out its records
 * as string arrays. The base class does the reading and calls the three overrides in the order
 * begin, one record, end. Each picks the owner's progress bar first and the application's
 * indicator otherwise.
 */
#include "address/TextMergeDB.h"

#include "address/AddressAppServices.h"
#include "platform/store/KstDBRecord.h"
#include "platform/ui/Controls.h"

namespace {
constexpr DWORD kMaxRecords = 0xFFFF;
constexpr const char* kReading = "ﾃｷｽﾄﾌｧｲﾙ読み込み中･･･";
} // namespace

CTextMergeDB::CTextMergeDB() : CKstDBase(kMaxRecords) {
    SetReadType(kindText);
}

CTextMergeDB::~CTextMergeDB() = default;

BOOL CTextMergeDB::GetRecordColumns(int nRecord, CStringArray& columns) const {
    // Emptied first, so a failed call leaves no columns of an earlier record behind.
    columns.RemoveAll();
    const CKstDBRecord* r = GetRecordObj(nRecord);
    if (nRecord < 0 || !r) return FALSE;
    for (int c = 0; c < r->GetFieldCount(); ++c)
        columns.Add(r->GetField(c));
    return TRUE;
}

void CTextMergeDB::OnBeginSerialize(int, BOOL, DWORD nTotal) {
    m_nTotal = nTotal;
    if (m_pProgress) {
        m_pProgress->SetRange(0, 100);
        m_pProgress->SetPos(0);
        return;
    }
    AddressAppServices& app = GetAddressAppServices();
    // An empty file opens no indicator.
    if (nTotal == 0 || !app.progressBegin) return;
    app.progressBegin(kReading, nTotal, FALSE);
    m_bIndicator = TRUE;
}

BOOL CTextMergeDB::OnSerializeOneRecord(int, BOOL, CKstDBRecord*, DWORD n) {
    if (m_pProgress) {
        // Record 50 of 200 sets 25. The test keeps a total of 0 out of the division.
        if (m_nTotal > 0) m_pProgress->SetPos(int(qint64(n) * 100 / m_nTotal));
    } else if (m_bIndicator && GetAddressAppServices().progressStep) {
        // No cancel is offered: the answer does not stop the read.
        GetAddressAppServices().progressStep(n);
    }
    return TRUE;
}

void CTextMergeDB::OnEndSerialize(int, BOOL, DWORD, DWORD) {
    if (m_pProgress) {
        m_pProgress->SetPos(100);
        return;
    }
    // m_bIndicator is set only where the indicator was opened, so an empty file closes nothing.
    if (m_bIndicator && GetAddressAppServices().progressEnd) GetAddressAppServices().progressEnd();
    m_bIndicator = FALSE;
}
