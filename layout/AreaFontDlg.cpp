/*
 * Edits a working copy of a block's font beside a read-only display of the address font. Opening
 * the dialog fills the controls from both fonts, and the chosen source then decides which controls
 * can be used. OK writes the controls back into the copy and marks the result, and the caller
 * fetches the font afterwards. The static helpers take the dialog and control id as arguments, so
 * they do not depend on this dialog's own state.
 */
#include "layout/AreaFontDlg.h"

#include "layout/VavezStroke.h"
#include "platform/gdi/FontEnum.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"

IMPLEMENT_DYNAMIC(CAreaFontDlg, CDialogCommon)

namespace {
// The controls of the block's own font, off while the address font is taken.
constexpr UINT kOwnFontIds[] = {13081,
                                12758,
                                CAreaFontDlg::IDC_ITALIC,
                                CAreaFontDlg::IDC_BOLD,
                                13082,
                                CAreaFontDlg::IDC_SMALLER,
                                CAreaFontDlg::IDC_NORMAL,
                                CAreaFontDlg::IDC_LARGER};
// Size buttons in the order of the size modes (normal, smaller, larger).
constexpr UINT kSizeIds[] = {CAreaFontDlg::IDC_NORMAL, CAreaFontDlg::IDC_SMALLER,
                             CAreaFontDlg::IDC_LARGER};

int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM param) {
    // Faces starting with "@" are the vertical forms and are left out of the list; returning 1
    // keeps the enumeration going.
    if (lf->lfFaceName[0] != '@')
        reinterpret_cast<CStringArray*>(param)->Add(CString(lf->lfFaceName));
    return 1;
}

KstComboBoxCtrl* FaceCombo(CWnd* pDlg, UINT nID) {
    CWnd* item = pDlg ? pDlg->GetDlgItem(int(nID)) : nullptr;
    // Null when the dialog or the control is missing or its widget is of another type; callers
    // test for this.
    return item ? dynamic_cast<KstComboBoxCtrl*>(item->GetWidget()) : nullptr;
}
} // namespace

CAreaFontDlg::CAreaFontDlg(const CAtnFont& addressFont, const CAtnFont& ownFont,
                           const CString& title, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_address(addressFont), m_own(ownFont), m_strTitle(title) {}

CString CAreaFontDlg::TitleOf(int nKind) {
    const char* name = "";
    switch (nKind) {
    case SLOT_ADDRESSEE_ADDRESS:
        name = "宛先住所";
        break;
    case SLOT_ADDRESSEE_NAME:
        name = "宛先氏名";
        break;
    case SLOT_SENDER_ADDRESS:
        name = "差出人住所";
        break;
    case SLOT_SENDER_NAME:
        name = "差出人氏名";
        break;
    case SLOT_SENDER_TELFAX:
        name = "差出人TEL/FAX";
        break;
    case SLOT_SENDER_EMAIL:
        name = "差出人e-mail";
        break;
    default:
        break;
    }
    return CString(name) + "エリアフォント";
}

void CAreaFontDlg::FillFaces(CWnd* pDlg, UINT nID, const CString& face) {
    KstComboBoxCtrl* combo = FaceCombo(pDlg, nID);
    if (!combo) return;
    CStringArray faces;
    EnumFontFamilies(nullptr, nullptr, CollectFace, LPARAM(&faces));
    // Signals stay blocked while the list is rebuilt and the row selected, so listeners do not
    // take the refill for a choice by the user.
    combo->blockSignals(true);
    combo->clear();
    for (int i = 0; i < faces.GetSize(); ++i)
        combo->addItem(faces.GetAt(i).q());
    // An empty face starts at -1 like one not installed. The fallbacks are tried in order, each
    // only while no row is found, then the first row; with an empty list the selection stays at
    // -1.
    int row = face.IsEmpty() ? -1 : combo->findText(face.q());
    for (const char* fallback : {"ＭＳ 明朝", "ＭＳ ゴシック"})
        if (row < 0) row = combo->findText(QString::fromUtf8(fallback));
    if (row < 0 && combo->count() > 0) row = 0;
    combo->setCurrentIndex(row);
    if (row >= 0) combo->SetText(combo->itemText(row));
    combo->blockSignals(false);
}

CString CAreaFontDlg::ChosenFace(CWnd* pDlg, UINT nID) {
    KstComboBoxCtrl* combo = FaceCombo(pDlg, nID);
    return combo ? CString(combo->Text().trimmed()) : CString();
}

BOOL CAreaFontDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    SetWindowText(m_strTitle);
    FillFaces(this, IDC_FACE, m_own.GetFaceName());
    const LOGFONT& address = m_address.GetLogFont();
    SetDlgItemText(IDC_ADDRESS_FACE, m_address.GetFaceName());
    CString style;
    if (address.lfItalic) style = "ｲﾀﾘｯｸ";
    if (address.lfWeight > 400) style += "ﾎﾞｰﾙﾄﾞ";
    SetDlgItemText(IDC_ADDRESS_STYLE, style);
    const int addressSize = m_address.GetSizeMode();
    SetDlgItemText(IDC_ADDRESS_SIZE, addressSize == CAtnFont::sizeSmaller  ? "小さめ"
                                     : addressSize == CAtnFont::sizeLarger ? "大きめ"
                                                                           : "普通");
    const int size = m_own.GetSizeMode();
    // The buttons' ids do not follow the mode order, so the mode is looked up in the table; a mode
    // outside 0 to 2 selects the normal size.
    CheckRadioButton(IDC_SMALLER, IDC_LARGER,
                     int(kSizeIds[size >= 0 && size <= 2 ? size : CAtnFont::sizeNormal]));
    const LOGFONT& own = m_own.GetLogFont();
    CheckDlgButton(IDC_ITALIC, own.lfItalic ? 1 : 0);
    CheckDlgButton(IDC_BOLD, own.lfWeight > 400 ? 1 : 0);
    const int source = m_own.GetSourceMode();
    // The three source ids are consecutive, so the mode is added to the first: mode 2 checks
    // 12747. A mode out of range falls back to the first button.
    CheckRadioButton(IDC_SOURCE_ADDRESS, IDC_SOURCE_STYLE,
                     IDC_SOURCE_ADDRESS + (source >= 0 && source <= 2 ? source : 0));
    // Must follow the radio button setup above, because it reads the checked source back from the
    // buttons.
    EnableOwnFont();
    return TRUE;
}

int CAreaFontDlg::ChosenSource() const {
    auto* self = const_cast<CAreaFontDlg*>(this);
    for (int i = 0; i < 3; ++i)
        if (self->IsDlgButtonChecked(IDC_SOURCE_ADDRESS + i)) return i;
    return CAtnFont::sourceAddressFont;
}

void CAreaFontDlg::EnableOwnFont() {
    const int source = ChosenSource();
    for (UINT id : kOwnFontIds)
        EnableCtrl(id, source != CAtnFont::sourceAddressFont);
    // The face needs a stricter test than the style and size controls: it is open only for the
    // block's own font, while they are also open when just the face comes from the address font.
    EnableCtrl(IDC_FACE, source == CAtnFont::sourceOwnFont);
}

BOOL CAreaFontDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id >= IDC_SOURCE_ADDRESS && id <= IDC_SOURCE_STYLE && HIWORD(wParam) == BN_CLICKED) {
        EnableOwnFont();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void CAreaFontDlg::OnOK() {
    const CString face = ChosenFace(this, IDC_FACE);
    // With no face shown, the font keeps both its face and its size mode; style and source are
    // still stored below.
    if (!face.IsEmpty()) {
        m_own.SetFaceName(face, nullptr);
        for (int mode = 0; mode < 3; ++mode)
            if (IsDlgButtonChecked(int(kSizeIds[mode]))) m_own.SetSizeMode(mode);
    }
    // Fetched after the face and size are set, so that writing the structure back does not restore
    // the old ones.
    LOGFONT lf = m_own.GetLogFont();
    lf.lfItalic = IsDlgButtonChecked(IDC_ITALIC) ? 1 : 0;
    // Only two weights are written: a font of weight 600 shows as bold and is stored as 700.
    lf.lfWeight = IsDlgButtonChecked(IDC_BOLD) ? 700 : 400;
    m_own.SetLogFont(&lf);
    m_own.SetSourceMode(ChosenSource());
    m_nResult = 1;
    CDialogCommon::OnOK();
}

void CAreaFontDlg::OnCancel() {
    m_nResult = 2;
    CDialogCommon::OnCancel();
}

void CAreaFontDlg::GetFont(CAtnFont& out) const {
    // After a cancel the caller's font is left as it was.
    if (m_nResult == 1) out = m_own;
}
