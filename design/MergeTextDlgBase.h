#pragma once
// CMergeTextDlgBase: what the two merge dialogs of a design share: the merge
// text file being chosen, read into a text-merge database while a progress
// bar follows, and one of its records shown column by column ("[01] : ...")
// under a record-number field.
#include "address/TextMergeDB.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"
#include "support/KstScrollBar.h"

class CVavezHandler;

class CMergeTextDlgBase : public CDialogCommon {
    DECLARE_DYNAMIC(CMergeTextDlgBase)
public:
    enum : UINT {
        IDC_RECORDS = 13153,
        IDC_SEPARATOR = 13329,
        IDC_PATH_LABEL = 13330,
        IDC_PATH = 13331,
        IDC_CHANGE = 13332,
        IDC_RECORD = 13333,
        IDC_RECORD_LABEL = 13334,
        IDC_PROGRESS = 13350,
        // Posted to the dialog itself: choose another file.
        WM_CHOOSE_FILE = WM_USER + 0x310,
    };

    CMergeTextDlgBase(UINT nIDTemplate, CVavezHandler* pHandler, CWnd* pParent);
    ~CMergeTextDlgBase() override;

    const CString& GetPath() const { return m_strPath; }
    int GetRecordCount() const { return m_db.GetRecordCount(); }
    int GetRecord() const { return m_nRecord; }
    // Shows record n (1-based) in the record list.
    void ShowRecord(int nRecord);
    // The lines of the record list.
    int GetLineCount() const;
    CString GetLine(int nIndex) const;
    // The file chooser and what follows it, as the change button runs it.
    void ChangeFile();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChooseFile(WPARAM, LPARAM);

    // Reads the file of the path; FALSE (the path cleared when the file holds
    // no merge data) when it cannot be read.
    BOOL LoadFile();
    // The stored file is gone: says so, then offers the chooser.
    void ReportMissingFile();
    // Around the reading: the dialog makes room for the progress bar.
    virtual void OnLoading(BOOL bBegin) { (void)bBegin; }
    // After a change that left no file.
    virtual void OnNoFile() {}
    // After the file or the record changed.
    virtual void OnRecordShown() {}
    void FillRecordList();
    void ShowPath();
    void OnRecordSet(long nValue, long nFlag);

    CVavezHandler* m_pHandler;
    CTextMergeDB m_db;
    CString m_strPath;
    int m_nRecord = 1;
    CListBox m_records;
    CKstScrollBar m_record;
    CProgressCtrl m_progress;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
