/*
 * Chooses a merge text file, reads it into m_db and shows one record at a time. ChangeFile runs
 * the chooser, asks before replacing a file in use and calls LoadFile, which brackets the reading
 * with OnLoading and on success ends in ShowRecord. A failed load empties the path and the
 * database together, so an empty path stands for no file. If ChangeFile ends with such a path,
 * OnNoFile leaves the consequence to the derived dialog.
 */
#include "design/MergeTextDlgBase.h"

#include "layout/VavezHandler.h"
#include "platform/core/Exception.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNAMIC(CMergeTextDlgBase, CDialogCommon)

BEGIN_MESSAGE_MAP(CMergeTextDlgBase, CDialogCommon)
ON_MESSAGE(CMergeTextDlgBase::WM_CHOOSE_FILE, OnChooseFile)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CMergeTextDlgBase, CDialogCommon)
ON_EVENT(CMergeTextDlgBase, CMergeTextDlgBase::IDC_RECORD, 1, OnRecordSet, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CMergeTextDlgBase::CMergeTextDlgBase(UINT nIDTemplate, CVavezHandler* pHandler, CWnd* pParent)
    : CDialogCommon(nIDTemplate, pParent), m_pHandler(pHandler) {
    // The dialog works on its own copy; the handler's path changes when a derived OnOK stores this
    // one.
    if (pHandler) m_strPath = pHandler->GetMergeTextPath();
}

CMergeTextDlgBase::~CMergeTextDlgBase() = default;

void CMergeTextDlgBase::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORDS, m_records);
    DDX_Control(pDX, IDC_RECORD, m_record);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL CMergeTextDlgBase::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    ShowCtrl(IDC_PROGRESS, SW_HIDE);
    m_record.SetRange(1, 1, 0);
    m_record.SetSuffix("/ 0");
    ShowPath();
    return TRUE;
}

void CMergeTextDlgBase::ShowPath() {
    SetDlgItemText(IDC_PATH, m_strPath);
}

void CMergeTextDlgBase::ReportMissingFile() {
    CString caption;
    GetWindowText(caption);
    MessageBox(this,
               CString("以前指定した差し込み用ﾃｷｽﾄﾌｧｲﾙが存在しません\n"
                       "別のﾌｧｲﾙを指定し直してください"),
               caption, MB_OK | MB_ICONEXCLAMATION);
    // A file that is gone counts as none: the chooser's cancel leaves none.
    m_strPath.Empty();
    ShowPath();
    // Posted, not called, so that the chooser opens after the caller, possibly OnInitDialog, has
    // returned.
    PostMessage(WM_CHOOSE_FILE);
}

BOOL CMergeTextDlgBase::LoadFile() {
    OnLoading(TRUE);
    ShowCtrl(IDC_PROGRESS, SW_SHOW);
    m_progress.SetRange32(0, 100);
    m_progress.SetPos(0);
    m_db.SetProgressWindow(&m_progress);
    BOOL loaded = FALSE;
    try {
        // The previous file's records go first, so they cannot mix with the new ones.
        m_db.OnNewDocument();
        loaded = QFileInfo(m_strPath.q()).isFile() && m_db.OnOpenDocument(m_strPath);
    } catch (CException* e) {
        // A framework exception is caught by pointer and must be deleted here; the failure then
        // counts the same as a FALSE from the reader.
        e->Delete();
        loaded = FALSE;
    }
    // Success, refusal and a caught exception all pass here, so the progress window is detached
    // and OnLoading(FALSE) follows its OnLoading(TRUE).
    m_db.SetProgressWindow(nullptr);
    ShowCtrl(IDC_PROGRESS, SW_HIDE);
    OnLoading(FALSE);
    if (!loaded) {
        // Nothing of a file that cannot be read stays shown.
        m_db.OnNewDocument();
        m_strPath.Empty();
        ShowPath();
        FillRecordList();
        return FALSE;
    }
    const int n = m_db.GetRecordCount();
    // The field cannot go below 1: twelve records give 1 to 12 with "/ 12", an empty file gives 1
    // to 1 with "/ 0".
    m_record.SetRange(1, std::max(1, n), 0);
    CString suffix;
    suffix.Format("/ %d", n);
    m_record.SetSuffix(suffix);
    ShowPath();
    ShowRecord(1);
    return TRUE;
}

void CMergeTextDlgBase::ShowRecord(int nRecord) {
    const int n = m_db.GetRecordCount();
    // With twelve records, 0 becomes 1 and 20 becomes 12; without records the number rests at 1.
    m_nRecord = n > 0 ? std::clamp(nRecord, 1, n) : 1;
    // The field is written only if it differs, so a number that came from the field is not set
    // again.
    if (m_record.GetSafeHwnd() && m_record.GetValue() != m_nRecord) m_record.SetValue(m_nRecord);
    FillRecordList();
    OnRecordShown();
}

void CMergeTextDlgBase::FillRecordList() {
    if (!m_records.GetSafeHwnd()) return;
    // Selection and scroll position are kept, so that stepping through records stays on the same
    // column. They are restored below only if the new record has enough lines.
    const int selection = m_records.GetCurSel(), top = m_records.GetTopIndex();
    m_records.ResetContent();
    CStringArray columns;
    if (m_db.GetRecordCount() > 0 && m_db.GetRecordColumns(m_nRecord - 1, columns))
        for (int i = 0; i < columns.GetSize(); ++i) {
            CString line;
            line.Format("[%02d] : %s", i + 1, static_cast<LPCTSTR>(columns[i]));
            m_records.AddString(line);
        }
    if (selection >= 0 && selection < m_records.GetCount()) m_records.SetCurSel(selection);
    if (top > 0 && top < m_records.GetCount()) m_records.SetTopIndex(top);
}

int CMergeTextDlgBase::GetLineCount() const {
    return m_records.GetSafeHwnd() ? m_records.GetCount() : 0;
}

CString CMergeTextDlgBase::GetLine(int nIndex) const {
    CString text;
    if (m_records.GetSafeHwnd()) m_records.GetText(nIndex, text);
    return text;
}

void CMergeTextDlgBase::OnRecordSet(long nValue, long nFlag) {
    // Reports with a zero flag leave the shown record alone.
    if (nFlag) ShowRecord(int(nValue));
}

LRESULT CMergeTextDlgBase::OnChooseFile(WPARAM, LPARAM) {
    ChangeFile();
    return 0;
}

void CMergeTextDlgBase::ChangeFile() {
    CPreviewFileDialog dialog(nullptr, TRUE, "csv", nullptr,
                              OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                              "CSV形式住所録(*.csv;*.txt)|*.csv;*.txt||", this);
    dialog.m_ofn.lpstrTitle = "差し込みﾃｷｽﾄﾌｧｲﾙの指定";
    if (dialog.DoModal() == IDOK) {
        const CString old = m_strPath;
        // A path alone is not in use: until records have been read from it, it is replaced without
        // the question.
        const BOOL inUse = !old.IsEmpty() && m_db.GetRecordCount() > 0;
        if (inUse && MessageBox(this,
                                CString("この文面ﾌｧｲﾙの差し込みﾃｷｽﾄﾃﾞｰﾀﾌｧｲﾙを変更します\n"
                                        "この変更は、すべてのﾃｷｽﾄ差し込み指定に反映されます\n"
                                        "よろしいですね"),
                                nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_strPath = dialog.GetPathName();
        // LoadFile has cleared the path on failure, so the old one is put back and read anew. With
        // no file in use before, the path stays empty and OnNoFile follows.
        if (!LoadFile() && inUse) {
            // The file in use before stays in use.
            m_strPath = old;
            LoadFile();
        }
    }
    if (m_strPath.IsEmpty()) OnNoFile();
}

BOOL CMergeTextDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_CHANGE && HIWORD(wParam) == BN_CLICKED) {
        ChangeFile();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}
