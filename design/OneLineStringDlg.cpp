/*
 * Edits the text, font, colour, direction, placement and frame of a one-line string stroke.
 * SetStroke copies the stroke into members and ValuesToControls shows them; a user's change runs
 * ApplyNow, which calls the stroke's ApplyDialogValues or, without a stroke, just reads the
 * controls. ApplyToStroke is the way back, from controls through members to the stroke. m_bFilling
 * and blocked signals keep filling by code from passing for user input. OK and Cancel answer by
 * posting a message with the stroke to the view.
 */
#include "design/OneLineStringDlg.h"

#include "layout/AreaFontDlg.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "support/ColorPaletteHost.h"
#include "support/KstFont.h"

#include <cstring>

IMPLEMENT_DYNAMIC(COneLineStringDlg, CDialogCommon)

namespace {
constexpr const char* kSection = "PUT STRINGS";
constexpr const char* kEntry = "List";
constexpr const char* kCaption = "１行文字列";

// The row number is the stored value: "円形１" in row 2 is saved as path kind 2, so the order must
// not change.
const char* const kPlacements[] = {"矩形", "直線", "円形１", "円形２", "自由線"};
// Here too the row number is stored, as the frame kind, and row 0 means no frame.
const char* const kFrames[] = {"　なし", "一本枠", "二重枠", "   帯"};

// Gives null when the control is missing or of another class, and the callers then skip their
// work.
KstComboBoxCtrl* Combo(CWnd* pDlg, UINT nID) {
    CWnd* item = pDlg->GetDlgItem(int(nID));
    return item ? dynamic_cast<KstComboBoxCtrl*>(item->GetWidget()) : nullptr;
}

void Fill(CWnd* pDlg, UINT nID, const char* const* items, int n) {
    if (KstComboBoxCtrl* c = Combo(pDlg, nID)) {
        // Signals are blocked because clearing and adding rows could otherwise arrive as user
        // changes and be applied to the stroke.
        c->blockSignals(true);
        c->clear();
        for (int i = 0; i < n; ++i)
            c->addItem(QString::fromUtf8(items[i]));
        c->blockSignals(false);
    }
}

int Index(CWnd* pDlg, UINT nID) {
    KstComboBoxCtrl* c = Combo(pDlg, nID);
    return c ? c->currentIndex() : -1;
}

void Select(CWnd* pDlg, UINT nID, int nIndex) {
    if (KstComboBoxCtrl* c = Combo(pDlg, nID)) {
        c->blockSignals(true);
        // An index outside the list clears the selection, so a stroke value without a row shows as
        // nothing chosen.
        c->setCurrentIndex(nIndex >= 0 && nIndex < c->count() ? nIndex : -1);
        c->blockSignals(false);
    }
}
} // namespace

// These are offered while the profile holds no remembered strings.
const char* const COneLineStringDlg::kPresets[9] = {
    "速達", "重要", "返信", "親展", "至急", "要信", "年賀", "見積書在中", "請求書在中"};

BEGIN_MESSAGE_MAP(COneLineStringDlg, CDialogCommon)
ON_MESSAGE(WM_PALETTE_COLOR, OnPaletteColor)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(COneLineStringDlg, CDialogCommon)
ON_EVENT(COneLineStringDlg, COneLineStringDlg::IDC_TEXT, 5, OnTextChanged, VTS_NONE)
ON_EVENT(COneLineStringDlg, COneLineStringDlg::IDC_TEXT, 9, OnTextChosen, VTS_I4)
ON_EVENT(COneLineStringDlg, COneLineStringDlg::IDC_FACE, 9, OnFaceChosen, VTS_I4)
ON_EVENT(COneLineStringDlg, COneLineStringDlg::IDC_PLACEMENT, 9, OnPlacementChosen, VTS_I4)
ON_EVENT(COneLineStringDlg, COneLineStringDlg::IDC_FRAME, 9, OnFrameChosen, VTS_I4)
END_EVENTSINK_MAP()

COneLineStringDlg::COneLineStringDlg(CWnd* pView) : CDialogCommon(IDD, pView), m_pView(pView) {}

COneLineStringDlg::~COneLineStringDlg() {
    // The window goes here, while this class's members still exist for any message its destruction
    // sends.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL COneLineStringDlg::CreateFor(CWnd* pView) {
    m_pView = pView;
    if (!Create(IDD, pView)) return FALSE;
    // Creation builds and fills the controls, but the editor stays out of sight until it is shown.
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL COneLineStringDlg::IsEditorVisible() const {
    return GetSafeHwnd() && IsWindowVisible();
}

void COneLineStringDlg::ReadRememberedStrings(CStringArray& strings) {
    strings.RemoveAll();
    CKsclProfile profile;
    profile.GetProfileStrings(kSection, kEntry, strings);
}

void COneLineStringDlg::FillTexts() {
    KstComboBoxCtrl* c = Combo(this, IDC_TEXT);
    if (!c) return;
    CStringArray remembered;
    ReadRememberedStrings(remembered);
    c->blockSignals(true);
    c->clear();
    if (remembered.GetSize() > 0) {
        c->setEditText(QString());
        for (int i = 0; i < remembered.GetSize(); ++i)
            c->addItem(remembered[i].q());
    } else {
        for (const char* preset : kPresets)
            c->addItem(QString::fromUtf8(preset));
    }
    // Filling may have selected a row and copied its text into the edit field; both are cleared so
    // that no text is chosen at first.
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    c->blockSignals(false);
}

BOOL COneLineStringDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    m_color.SubclassDlgItem(IDC_COLOR, this);
    // The lists must be filled before ValuesToControls, which looks up its rows in them.
    Fill(this, IDC_PLACEMENT, kPlacements, 5);
    Fill(this, IDC_FRAME, kFrames, 4);
    CAreaFontDlg::FillFaces(this, IDC_FACE, CString());
    FillTexts();
    // Horizontal writing until the stroke says otherwise.
    CheckDlgButton(IDC_HORIZONTAL, 1);
    ShowColor();
    ValuesToControls();
    return TRUE;
}

void COneLineStringDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    // Saving takes just the placement and the face; ControlsToValues reads the rest after its
    // UpdateData call.
    if (pDX->m_bSaveAndValidate) {
        m_nPlacement = Index(this, IDC_PLACEMENT);
        // No chosen row counts as placement 0, so the member can be stored as a BYTE.
        if (m_nPlacement < 0) m_nPlacement = 0;
        KstComboBoxCtrl* face = Combo(this, IDC_FACE);
        m_strFaceName = face ? CString(face->Text().trimmed()) : CString();
        return;
    }
    Select(this, IDC_PLACEMENT, m_nPlacement);
    if (KstComboBoxCtrl* face = Combo(this, IDC_FACE)) {
        face->blockSignals(true);
        int row = face->findText(m_strFaceName.q());
        // A face that is not installed stays the stroke's face.
        if (row < 0 && !m_strFaceName.IsEmpty()) {
            face->insertItem(0, m_strFaceName.q());
            row = 0;
        }
        face->setCurrentIndex(row);
        face->blockSignals(false);
    }
}

void COneLineStringDlg::SetStroke(COneLineStringStroke* pStroke) {
    m_pStroke = pStroke;
    LoadFromStroke(pStroke);
}

// A null stroke changes no member, so the editor goes on with the values it had.
void COneLineStringDlg::LoadFromStroke(COneLineStringStroke* pStroke) {
    if (pStroke) {
        m_strText = pStroke->m_strText;
        m_nDirection = pStroke->m_nDirection;
        m_nSizeMode = pStroke->m_nSizeMode;
        m_crText = pStroke->m_crText;
        m_lf = pStroke->m_lf;
        m_nFrameKind = pStroke->m_nFrameKind;
        m_nFrameWidth = pStroke->m_nFrameWidth;
        m_nPlacement = pStroke->m_nPathKind;
    }
    // Before the window exists the values wait in the members, and OnInitDialog shows them.
    if (GetSafeHwnd()) ValuesToControls();
}

void COneLineStringDlg::ShowColor() {
    if (m_color.GetSafeHwnd()) m_color.SetColor(m_crText);
}

void COneLineStringDlg::ValuesToControls() {
    // The handlers test this flag, so nothing set below is applied back to the stroke half filled.
    m_bFilling = TRUE;
    if (KstComboBoxCtrl* c = Combo(this, IDC_TEXT)) {
        c->blockSignals(true);
        // The row is chosen first and the text set after it, so a text that is not in the list
        // still appears in the edit field.
        c->setCurrentIndex(c->findText(m_strText.q()));
        c->setEditText(m_strText.q());
        c->blockSignals(false);
    }
    // Direction 0 means the placement has none: both buttons are disabled but keep their checks,
    // ready for when a direction counts again.
    const BOOL directed = m_nDirection != 0;
    EnableCtrl(IDC_VERTICAL, directed);
    EnableCtrl(IDC_HORIZONTAL, directed);
    if (directed) {
        CheckDlgButton(IDC_HORIZONTAL, m_nDirection == 2);
        CheckDlgButton(IDC_VERTICAL, m_nDirection != 2);
    }
    CheckDlgButton(IDC_SMALL, m_nSizeMode == 0);
    // A mode other than 0 or 2 shows as normal, so one of the three buttons is checked whatever
    // the stroke holds.
    CheckDlgButton(IDC_NORMAL, m_nSizeMode != 0 && m_nSizeMode != 2);
    CheckDlgButton(IDC_LARGE, m_nSizeMode == 2);
    ShowColor();
    m_strFaceName = CString(m_lf.lfFaceName);
    // A stroke without a face takes the one CKstFont reports for an empty name.
    if (m_strFaceName.IsEmpty()) m_strFaceName = CKstFont(CString(), nullptr).GetFaceName();
    CheckDlgButton(IDC_ITALIC, m_lf.lfItalic != 0);
    CheckDlgButton(IDC_BOLD, m_lf.lfWeight == FW_BOLD);
    Select(this, IDC_FRAME, m_nFrameKind);
    CheckDlgButton(IDC_THIN, m_nFrameWidth == 0);
    CheckDlgButton(IDC_THICK, m_nFrameWidth == 1);
    CheckDlgButton(IDC_EXTRA_THICK, m_nFrameWidth != 0 && m_nFrameWidth != 1);
    EnableCtrls(IDC_THIN, IDC_EXTRA_THICK, m_nFrameKind != 0);
    EnableCtrl(IDC_THICK, m_nFrameKind != 0);
    // This runs DoDataExchange, which shows m_nPlacement and m_strFaceName, so the face must be
    // settled before it.
    UpdateData(FALSE);
    m_bFilling = FALSE;
}

void COneLineStringDlg::ControlsToValues() {
    // This comes first because it refreshes m_nPlacement and m_strFaceName, which the lines below
    // use.
    UpdateData(TRUE);
    if (KstComboBoxCtrl* c = Combo(this, IDC_TEXT)) m_strText = CString(c->currentText());
    // Placement 0 forces direction 0 whatever the buttons say; otherwise 2 is horizontal and 1
    // vertical.
    m_nDirection = m_nPlacement == 0 ? 0 : IsDlgButtonChecked(IDC_HORIZONTAL) ? 2 : 1;
    m_nSizeMode = IsDlgButtonChecked(IDC_SMALL)    ? 0
                  : IsDlgButtonChecked(IDC_NORMAL) ? 1
                  : IsDlgButtonChecked(IDC_LARGE)  ? 2
                                                   : 0;
    m_crText = m_color.GetColor();
    // Starting from zeros keeps the face name terminated, since the copy below stops one byte
    // short of the array.
    m_lf = LOGFONT{};
    const QByteArray face = m_strFaceName.q().toUtf8();
    std::strncpy(m_lf.lfFaceName, face.constData(), sizeof m_lf.lfFaceName - 1);
    m_lf.lfItalic = IsDlgButtonChecked(IDC_ITALIC) ? 1 : 0;
    m_lf.lfWeight = IsDlgButtonChecked(IDC_BOLD) ? FW_BOLD : FW_NORMAL;
    m_nFrameKind = std::max(0, Index(this, IDC_FRAME));
    m_nFrameWidth = IsDlgButtonChecked(IDC_THIN) ? 0 : IsDlgButtonChecked(IDC_THICK) ? 1 : 2;
}

// The members are refreshed even when pStroke is null; without a window nothing is read or
// written.
void COneLineStringDlg::ApplyToStroke(COneLineStringStroke* pStroke) {
    if (!GetSafeHwnd()) return;
    ControlsToValues();
    if (!pStroke) return;
    pStroke->m_strText = m_strText;
    pStroke->m_nDirection = BYTE(m_nDirection);
    pStroke->m_nPathKind = BYTE(m_nPlacement);
    pStroke->m_nSizeMode = BYTE(m_nSizeMode);
    pStroke->m_crText = m_crText;
    pStroke->m_lf = m_lf;
    pStroke->m_nFrameKind = BYTE(m_nFrameKind);
    pStroke->m_nFrameWidth = BYTE(m_nFrameWidth);
    pStroke->m_dwReserved = 0;
}

void COneLineStringDlg::ApplyNow() {
    if (m_bFilling) return;
    // With a stroke the change goes through it; without one the values are held in the members.
    if (m_pStroke)
        m_pStroke->ApplyDialogValues();
    else
        ControlsToValues();
}

void COneLineStringDlg::OnTextChanged() {
    ApplyNow();
}

void COneLineStringDlg::OnTextChosen(long) {
    ApplyNow();
}

void COneLineStringDlg::OnFaceChosen(long) {
    ApplyNow();
}

void COneLineStringDlg::OnPlacementChosen(long nIndex) {
    ApplyNow();
    // Row 0, the rectangle, has no writing direction. The buttons are touched only when that row
    // is chosen or they are still disabled from it.
    const BOOL directed = nIndex != 0;
    if (!directed || !GetDlgItem(IDC_VERTICAL)->IsWindowEnabled()) {
        EnableCtrl(IDC_VERTICAL, directed);
        EnableCtrl(IDC_HORIZONTAL, directed);
    }
}

void COneLineStringDlg::OnFrameChosen(long nIndex) {
    ApplyNow();
    // The three widths mean nothing without a frame, so they follow the same pattern as the
    // direction buttons.
    const BOOL framed = nIndex != 0;
    if (!framed || !GetDlgItem(IDC_THIN)->IsWindowEnabled()) {
        EnableCtrl(IDC_THIN, framed);
        EnableCtrl(IDC_THICK, framed);
        EnableCtrl(IDC_EXTRA_THICK, framed);
    }
}

BOOL COneLineStringDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // Notifications other than clicks, and any that arrive during filling, go to the base class.
    if (code != BN_CLICKED || m_bFilling) return CDialogCommon::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_ITALIC:
    case IDC_BOLD:
        ApplyNow();
        return TRUE;
    case IDC_SMALL:
    case IDC_NORMAL:
    case IDC_LARGE: {
        const int mode = id == IDC_SMALL ? 0 : id == IDC_NORMAL ? 1 : 2;
        // The other buttons must be cleared before ApplyNow: ControlsToValues tests the small one
        // first, so a stale check there would win over a new choice of large.
        CheckRadioButton(IDC_SMALL, IDC_LARGE, int(id));
        // m_nSizeMode still holds the value from before the click, so clicking the current size
        // again applies nothing.
        if (mode != m_nSizeMode) ApplyNow();
        return TRUE;
    }
    case IDC_VERTICAL:
    case IDC_HORIZONTAL: {
        // The codes match those ControlsToValues derives from the same buttons; 0 cannot come from
        // a click.
        const int direction = id == IDC_VERTICAL ? 1 : 2;
        CheckDlgButton(IDC_VERTICAL, id == IDC_VERTICAL);
        CheckDlgButton(IDC_HORIZONTAL, id == IDC_HORIZONTAL);
        if (direction != m_nDirection) ApplyNow();
        return TRUE;
    }
    case IDC_THIN:
    case IDC_THICK:
    case IDC_EXTRA_THICK: {
        const int width = id == IDC_THIN ? 0 : id == IDC_THICK ? 1 : 2;
        CheckDlgButton(IDC_THIN, id == IDC_THIN);
        CheckDlgButton(IDC_THICK, id == IDC_THICK);
        CheckDlgButton(IDC_EXTRA_THICK, id == IDC_EXTRA_THICK);
        if (width != m_nFrameWidth) ApplyNow();
        return TRUE;
    }
    // The chosen colour comes back separately as WM_PALETTE_COLOR, handled in OnPaletteColor.
    case IDC_COLOR:
        // The common palette under the button.
        ShowColorPaletteFor(this, GetDlgItem(IDC_COLOR), FALSE, nullptr, int(m_crText));
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

LRESULT COneLineStringDlg::OnPaletteColor(WPARAM, LPARAM lParam) {
    // The button takes the colour before ApplyNow, because ControlsToValues reads it from there.
    m_color.SetColor(COLORREF(lParam));
    CloseColorPalette();
    ApplyNow();
    return 0;
}

void COneLineStringDlg::OnOK() {
    ControlsToValues();
    RECT rc{};
    // The stroke is tested for null before its bounds are asked for. An area of zero width or
    // height is refused like a missing text.
    if (m_strText.IsEmpty() || !m_pStroke || IsRectEmpty(m_pStroke->GetBoundRect(&rc))) {
        MessageBoxes::Show(this, "文字列と領域を指定してください", kCaption,
                           MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Every text of the list is remembered, in its order.
    CStringArray items;
    // The rows are saved, not the edit field. Once saved, they replace the presets the next time
    // FillTexts runs, even if they were the presets themselves.
    if (KstComboBoxCtrl* c = Combo(this, IDC_TEXT))
        for (int i = 0; i < c->count(); ++i)
            items.Add(CString(c->itemText(i)));
    CKsclProfile profile;
    profile.WriteProfileStrings(kSection, kEntry, items);
    // The view acts after this handler has returned, so the stroke must still exist when the
    // message arrives.
    if (m_pView) m_pView->PostMessage(WM_ONELINE_END, WPARAM(m_pStroke), 0);
}

void COneLineStringDlg::OnCancel() {
    // Nothing is checked or saved on cancel, and the stroke passed along may be null.
    if (m_pView) m_pView->PostMessage(WM_ONELINE_CANCEL, WPARAM(m_pStroke), 0);
}
