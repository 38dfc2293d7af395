#pragma once
// CTextMergeDB: the records of a merge text file ("差し込み用ﾃｷｽﾄﾌｧｲﾙ"), a
// delimited text file read by the store's own text reader, for designs that
// merge data from a text file instead of an address book. While the file is
// read, a progress bar set by the owner follows, or else the application's
// status-bar indicator (without cancel).
#include "platform/core/CollArrays.h"
#include "platform/store/KstDBase.h"

class CProgressCtrl;

class CTextMergeDB : public CKstDBase {
public:
    CTextMergeDB();
    ~CTextMergeDB() override;

    // A progress bar of the owner's that shows the read (percent of records).
    void SetProgressWindow(CProgressCtrl* pProgress) { m_pProgress = pProgress; }
    // The fields of record nRecord, column 1 first; FALSE past the last record.
    BOOL GetRecordColumns(int nRecord, CStringArray& columns) const;

protected:
    void OnBeginSerialize(int nKind, BOOL bLoading, DWORD nTotal) override;
    BOOL OnSerializeOneRecord(int nKind, BOOL bLoading, CKstDBRecord* pRecord, DWORD n) override;
    void OnEndSerialize(int nKind, BOOL bLoading, DWORD nDone, DWORD nTotal) override;

private:
    CProgressCtrl* m_pProgress = nullptr;
    DWORD m_nTotal = 0;
    BOOL m_bIndicator = FALSE;
};
