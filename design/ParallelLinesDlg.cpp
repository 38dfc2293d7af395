/*
 * Runs a modal dialog that edits two line counts and decides from the text in the fields whether
 * OK is enabled. EditLines copies the caller's counts into a dialog, runs it and copies them back
 * only on OK, while DoDataExchange moves them between the members and the fields. The fields'
 * change events and the text signals of their line edits both end in UpdateOkButton.
 */
#include "design/ParallelLinesDlg.h"

#include "design/NumberFieldExchange.h"
#include "design/ZorareView.h"
#include "draw/ParallelLinesStroke.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"

#include <QLineEdit>

IMPLEMENT_DYNAMIC(CParallelLinesDlg, CDialogCommon)

BEGIN_EVENTSINK_MAP(CParallelLinesDlg, CDialogCommon)
ON_EVENT(CParallelLinesDlg, CParallelLinesDlg::IDC_HORIZONTAL, 2, OnCountChanged, VTS_I4)
ON_EVENT(CParallelLinesDlg, CParallelLinesDlg::IDC_VERTICAL, 2, OnCountChanged, VTS_I4)
END_EVENTSINK_MAP()

namespace {
// Null when the control is missing or its widget is of another class, so callers test the result.
KstScrollBarCtrl* Field(CWnd* pDlg, UINT nID) {
    CWnd* item = pDlg->GetDlgItem(int(nID));
    return item ? dynamic_cast<KstScrollBarCtrl*>(item->GetWidget()) : nullptr;
}

// The strokes open this dialog once the design window is linked in.
const struct InstallLinesDialog {
    InstallLinesDialog() { CParallelLinesStroke::SetLinesDialog(&CParallelLinesDlg::EditLines); }
} installLinesDialog;
} // namespace

CParallelLinesDlg::CParallelLinesDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

BOOL CParallelLinesDlg::EditLines(CZorareView* pView, int& nHorizontal, int& nVertical) {
    CParallelLinesDlg dlg(pView);
    dlg.m_nHorizontal = nHorizontal;
    dlg.m_nVertical = nVertical;
    if (dlg.DoModal() != IDOK) return FALSE;
    nHorizontal = dlg.m_nHorizontal;
    nVertical = dlg.m_nVertical;
    return TRUE;
}

BOOL CParallelLinesDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // Typing counts at once, not only when the field is left.
    for (UINT id : {IDC_HORIZONTAL, IDC_VERTICAL})
        if (KstScrollBarCtrl* field = Field(this, id))
            if (auto* edit = field->findChild<QLineEdit*>())
                QObject::connect(edit, &QLineEdit::textChanged, field,
                                 [this] { UpdateOkButton(); });
    // The signals are connected after the counts are set up, so the button's first state needs a
    // call of its own.
    UpdateOkButton();
    return TRUE;
}

void CParallelLinesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_NumberField(pDX, IDC_HORIZONTAL, m_nHorizontal);
    DDX_NumberField(pDX, IDC_VERTICAL, m_nVertical);
}

void CParallelLinesDlg::UpdateOkButton() {
    // A text that is no number yet is not 0: OK tells what is wrong with it.
    BOOL lines = FALSE;
    for (UINT id : {IDC_HORIZONTAL, IDC_VERTICAL})
        if (KstScrollBarCtrl* field = Field(this, id)) {
            bool number = false;
            const int count = field->TypedText().toInt(&number);
            // "0" in both fields disables OK; "0" and an empty text leave it enabled, because an
            // empty text is no number.
            if (!number || count != 0) lines = TRUE;
        }
    EnableCtrl(IDOK, lines);
}

void CParallelLinesDlg::OnCountChanged(long) {
    UpdateOkButton();
}
