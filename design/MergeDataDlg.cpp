/*
 * Lets the user pick one merge field, either a fixed address item or a column of a merge text
 * file. m_nMode decides what is listed, which controls show and how wide the window is, and
 * ShowMode applies all three after a change. The base class reads the file and calls back through
 * OnLoading and OnNoFile, which refill the list or fall back to address mode. OnOK keeps the
 * chosen line's text and hands the path to the layout handler. At program start the dialog also
 * registers itself as that handler's field chooser.
 */
#include "design/MergeDataDlg.h"

#include "layout/VavezHandler.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/store/KstAddrDB.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QFileInfo>
#include <QWidget>

IMPLEMENT_DYNAMIC(CMergeDataDlg, CMergeTextDlgBase)

namespace {
// Posted to the dialog itself: the mode button's click.
constexpr UINT WM_TOGGLE_MODE = WM_USER + 0x311;
// Posted once the dialog is shown: its width for the mode.
constexpr UINT WM_APPLY_WIDTH = WM_USER + 0x312;
// A divider line stands before these items.
constexpr int kGroupStarts[] = {6, 16, 19, 25, 33, 38, 48};
// Controls of the text mode.
constexpr UINT kTextControls[] = {
    CMergeTextDlgBase::IDC_SEPARATOR, CMergeTextDlgBase::IDC_PATH_LABEL,
    CMergeTextDlgBase::IDC_PATH,      CMergeTextDlgBase::IDC_CHANGE,
    CMergeTextDlgBase::IDC_RECORD,    CMergeTextDlgBase::IDC_RECORD_LABEL,
    CMergeTextDlgBase::IDC_RECORDS};
} // namespace

BEGIN_MESSAGE_MAP(CMergeDataDlg, CMergeTextDlgBase)
ON_MESSAGE(WM_TOGGLE_MODE, OnToggleMode)
ON_MESSAGE(WM_APPLY_WIDTH, OnApplyWidth)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CMergeDataDlg, CMergeTextDlgBase)
ON_EVENT(CMergeDataDlg, CMergeDataDlg::IDC_ITEMS, 1, OnItemSelected, VTS_I4)
ON_EVENT(CMergeDataDlg, CMergeDataDlg::IDC_ITEMS, 2, OnItemDoubleClicked, VTS_I4)
END_EVENTSINK_MAP()

CMergeDataDlg::CMergeDataDlg(CVavezHandler* pHandler, BOOL bPictureOnly, CWnd* pParent)
    : CMergeTextDlgBase(IDD, pHandler, pParent), m_bPictureOnly(bPictureOnly) {}

void CMergeDataDlg::DoDataExchange(CDataExchange* pDX) {
    CMergeTextDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ITEMS, m_items);
}

BOOL CMergeDataDlg::OnInitDialog() {
    CMergeTextDlgBase::OnInitDialog();
    CRect rc;
    GetWindowRect(&rc);
    // The size at creation is the text mode size; ApplyWidth narrows from it and returns to it, so
    // it must be taken before ShowMode.
    m_szFull = CSize(rc.Width(), rc.Height());
    // A merge picture takes no text column.
    EnableCtrl(IDC_MODE, !m_bPictureOnly);
    ShowMode();
    PostMessage(WM_APPLY_WIDTH);
    return TRUE;
}

void CMergeDataDlg::ShowMode() {
    const BOOL text = m_nMode == modeText;
    SetDlgItemText(IDC_MODE, text ? "≪ 住所録(&T)" : "ﾃｷｽﾄ(&T) ≫");
    for (UINT id : kTextControls)
        ShowCtrl(id, text ? SW_SHOW : SW_HIDE);
    ApplyWidth();
    FillItems();
}

void CMergeDataDlg::ApplyWidth() {
    int width = m_szFull.cx;
    if (m_nMode != modeText)
        if (CWnd* separator = GetDlgItem(IDC_SEPARATOR)) {
            CRect sep, client, window;
            separator->GetWindowRect(&sep);
            ScreenToClient(&sep);
            GetClientRect(&client);
            GetWindowRect(&window);
            // The separator's right edge is in client coordinates, so the frame's width is added:
            // an edge at 200 in a window 406 wide with a client area of 400 gives 206.
            width = sep.right + (window.Width() - client.Width());
        }
    // The dialog may be narrower than its template in this mode.
    if (QWidget* w = GetWidget()) w->setMinimumWidth(0);
    SetWindowPos(nullptr, 0, 0, width, m_szFull.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CMergeDataDlg::OnApplyWidth(WPARAM, LPARAM) {
    ApplyWidth();
    return 0;
}

void CMergeDataDlg::FillItems() {
    m_items.ResetContent();
    if (m_nMode == modeText) {
        CStringArray columns;
        // m_nRecord counts from 1, the database from 0. Without records the columns stay empty,
        // and so does the list.
        if (m_db.GetRecordCount() > 0) m_db.GetRecordColumns(m_nRecord - 1, columns);
        for (int i = 1; i <= columns.GetSize(); ++i) {
            CString line;
            line.Format("%s%d", "項目", i);
            m_items.AddString(line);
        }
    } else if (m_bPictureOnly) {
        m_items.AddString(CKstAddrDB::GetItemFixedTitle(kPictureItem));
    } else {
        for (int item = 0; item <= 60; ++item) {
            // Items skipped here never reach the divider test below, so a skipped group start
            // brings no divider. The picture item is left out because it belongs to merge
            // pictures.
            if (item == kPictureItem || !CKstAddrDB::IsZorarePutable(item)) continue;
            if (std::find(std::begin(kGroupStarts), std::end(kGroupStarts), item) !=
                    std::end(kGroupStarts) &&
                m_items.GetCount() > 0)
                m_items.AddString("-");
            m_items.AddString(CKstAddrDB::GetItemFixedTitle(item));
        }
    }
    // The refilled list may have no selection, so OK is decided again.
    UpdateOk();
}

int CMergeDataDlg::GetItemCount() {
    return int(m_items.GetCount());
}

CString CMergeDataDlg::GetItemLine(int nIndex) {
    // The control itself knows which rows are dividers, so the answer does not depend on the text
    // it keeps for them.
    auto* list = dynamic_cast<KstListBoxCtrl*>(m_items.GetWidget());
    if (list && list->IsDivider(nIndex)) return CString("-");
    return m_items.GetText(nIndex);
}

void CMergeDataDlg::ChooseItem(int nIndex) {
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_items.GetWidget())) list->Select(nIndex);
    // Called directly, so that OK is right even if the control sends no event for a selection made
    // by code.
    UpdateOk();
}

void CMergeDataDlg::UpdateOk() {
    const long selection = m_items.GetSelIndex();
    EnableCtrl(IDOK, selection >= 0 && m_items.IsSelectable(selection));
}

void CMergeDataDlg::OnItemSelected(long) {
    UpdateOk();
}

void CMergeDataDlg::OnItemDoubleClicked(long nIndex) {
    if (nIndex >= 0 && m_items.IsSelectable(nIndex)) OnOK();
}

void CMergeDataDlg::OnRecordLineChosen() {
    // A column chosen in the record preview is the same column of the items.
    const int line = m_records.GetCurSel();
    // Preview line n and item line n both stand for column n + 1, so the index carries over
    // unchanged.
    if (m_nMode == modeText && line >= 0 && line < GetItemCount()) ChooseItem(line);
}

// Going back to address items needs no check, but text mode needs a readable file. No path leads
// to the chooser, a vanished file is reported first, and a file not yet read is loaded. If the
// chooser then leaves no path, OnNoFile returns the dialog to address mode.
void CMergeDataDlg::ToggleMode() {
    if (m_nMode == modeText) {
        m_nMode = modeBook;
        ShowMode();
        return;
    }
    m_nMode = modeText;
    ShowMode();
    if (m_strPath.IsEmpty()) {
        PostMessage(WM_CHOOSE_FILE);
    } else if (!QFileInfo(m_strPath.q()).isFile()) {
        ReportMissingFile();
    } else if (m_db.GetRecordCount() > 0 || LoadFile()) {
        FillItems();
    } else {
        // The load failed, so a second toggle is posted; it switches back to address mode after
        // this call has ended.
        PostMessage(WM_TOGGLE_MODE);
    }
}

LRESULT CMergeDataDlg::OnToggleMode(WPARAM, LPARAM) {
    ToggleMode();
    return 0;
}

void CMergeDataDlg::OnLoading(BOOL bBegin) {
    // The record preview gives the progress bar its room.
    ShowCtrl(IDC_RECORDS, bBegin ? SW_HIDE : (m_nMode == modeText ? SW_SHOW : SW_HIDE));
    // The end of loading is reported for failure too, so the items are rebuilt from whatever the
    // database holds then.
    if (!bBegin) FillItems();
}

void CMergeDataDlg::OnNoFile() {
    if (m_nMode == modeText) {
        m_nMode = modeBook;
        ShowMode();
    }
}

void CMergeDataDlg::OnOK() {
    const long selection = m_items.GetSelIndex();
    if (selection < 0 || !m_items.IsSelectable(selection)) {
        CString caption;
        GetWindowText(caption);
        MessageBox(this, CString("差込項目が選択されてません"), caption,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The line's text is itself the result, for example "項目3" for the third column.
    m_strItem = m_items.GetText(selection);
    // The handler learns of the path here, so cancelling leaves the design's path as it was.
    if (m_pHandler) m_pHandler->SetMergeTextPath(m_strPath);
    EndDialog(IDOK);
}

BOOL CMergeDataDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_MODE && code == BN_CLICKED) {
        ToggleMode();
        return TRUE;
    }
    if (id == IDC_RECORDS && code == LBN_SELCHANGE) {
        OnRecordLineChosen();
        return TRUE;
    }
    return CMergeTextDlgBase::OnCommand(wParam, lParam);
}

namespace {
// The layout handler's merge field choice is this dialog.
const bool kMergeItemChoiceInstalled = [] {
    // The constant around this lambda exists to make the registration run during static
    // initialisation. The callback touches the caller's item only after OK and reports a cancel as
    // FALSE.
    CVavezHandler::SetMergeItemChoice(
        [](CVavezHandler& handler, CString& item, BOOL bPictureOnly) -> BOOL {
            CMergeDataDlg dialog(&handler, bPictureOnly);
            if (dialog.DoModal() != IDOK) return FALSE;
            item = dialog.GetItemName();
            return TRUE;
        });
    return true;
}();
} // namespace
