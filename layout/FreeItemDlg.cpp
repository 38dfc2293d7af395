/*
 * Lets the user edit a copy of a free item's font. OnInitDialog spreads the copy over the
 * controls, and OnOK reads them back into m_font, m_bShown and m_bModified, which the caller
 * applies to the stroke after IDOK; nothing here writes to the stroke. A colour is chosen in a
 * palette that answers later by message, and m_nPaletteFor remembers which button it was opened
 * for.
 */
#include "layout/FreeItemDlg.h"

#include "layout/AreaFontDlg.h"
#include "layout/AtnFreeStroke.h"
#include "layout/VavezHandler.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "support/ColorPaletteHost.h"

#include <QComboBox>

#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CFreeItemDlg, CDialogCommon)

BEGIN_MESSAGE_MAP(CFreeItemDlg, CDialogCommon)
ON_MESSAGE(WM_PALETTE_COLOR, OnPaletteColor)
ON_MESSAGE(WM_PALETTE_TRANSPARENT, OnPaletteTransparent)
END_MESSAGE_MAP()

namespace {
// The place of a name is the decoration value stored in the font, so the order must not change.
constexpr const char* kDecorations[] = {"標準", "影付", "立体", "袋"};
// Indexed by the stored alignment, 0 to 3; OnInitDialog and ChosenAlignment both rely on this
// order.
constexpr UINT kAlignIds[] = {CFreeItemDlg::IDC_ALIGN_START, CFreeItemDlg::IDC_ALIGN_CENTRE,
                              CFreeItemDlg::IDC_ALIGN_END, CFreeItemDlg::IDC_ALIGN_SPREAD};

// Null when the control is missing or is of another type, so callers test the result and go on
// without the size field.
KstScrollBarCtrl* SizeField(CWnd* pDlg) {
    CWnd* item = pDlg->GetDlgItem(CFreeItemDlg::IDC_SIZE);
    return item ? dynamic_cast<KstScrollBarCtrl*>(item->GetWidget()) : nullptr;
}

QComboBox* DecorationCombo(CWnd* pDlg) {
    CWnd* item = pDlg->GetDlgItem(CFreeItemDlg::IDC_DECORATION);
    return item ? qobject_cast<QComboBox*>(item->GetWidget()) : nullptr;
}
} // namespace

CFreeItemDlg::CFreeItemDlg(CAtnFreeStroke* pStroke, const CAtnFont& font, const CString& itemName,
                           CWnd* pParent, BOOL bDesignItem)
    : CDialogCommon(IDD, pParent), m_font(font), m_pStroke(pStroke), m_strName(itemName),
      m_bDesignItem(bDesignItem) {}

BOOL CFreeItemDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    m_textColor.SubclassDlgItem(IDC_TEXT_COLOR, this);
    m_decorationColor.SubclassDlgItem(IDC_DECORATION_COLOR, this);
    SetDlgItemText(IDC_NAME, m_strName);
    CheckDlgButton(IDC_SHOWN, m_bShown ? 1 : 0);
    CAreaFontDlg::FillFaces(this, IDC_FACE, m_font.GetFaceName());
    const LOGFONT& lf = m_font.GetLogFont();
    CheckDlgButton(IDC_ITALIC, lf.lfItalic ? 1 : 0);
    // Any weight above 400 shows as bold, so a font of weight 500 ticks the box and is written
    // back as 700 on OK.
    CheckDlgButton(IDC_BOLD, lf.lfWeight > 400 ? 1 : 0);
    CheckDlgButton(IDC_AUTO_SIZE, m_font.IsFixedSize() ? 0 : 1);
    // The shown check lies among the alignment buttons' ids: each is set alone.
    const int align = m_font.GetAlignment();
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(int(kAlignIds[i]), i == (align >= 0 && align <= 3 ? align : 0) ? 1 : 0);
    // A font sized by its frame alone has no height: the field offers 20.
    if (KstScrollBarCtrl* size = SizeField(this))
        size->setValue(lf.lfHeight ? std::abs(int(lf.lfHeight)) : 20);
    if (QComboBox* decoration = DecorationCombo(this)) {
        for (const char* name : kDecorations)
            decoration->addItem(QString::fromUtf8(name));
        const int effect = int(m_font.GetExtraValue(CAtnFont::extraDecoration));
        // A stored value outside the four entries selects the first one.
        decoration->setCurrentIndex(effect >= 0 && effect < 4 ? effect : 0);
    }
    m_textColor.SetColor(m_font.GetExtraValue(CAtnFont::extraColor));
    m_decorationColor.SetColor(m_font.GetExtraValue(CAtnFont::extraDecorationColor));
    if (m_bDesignItem) ShowCtrl(IDC_DATA_CONVERSION, SW_SHOW);
    // Comes after the automatic size box has been set, since it reads that box to enable or
    // disable the size field.
    EnableSize();
    return TRUE;
}

void CFreeItemDlg::EnableSize() {
    EnableCtrl(IDC_SIZE, !IsDlgButtonChecked(IDC_AUTO_SIZE));
}

// Answers 0, the start alignment, when no button is checked.
int CFreeItemDlg::ChosenAlignment() {
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(int(kAlignIds[i]))) return i;
    return 0;
}

BOOL CFreeItemDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_AUTO_SIZE:
            EnableSize();
            return TRUE;
        case IDC_TEXT_COLOR:
        case IDC_DECORATION_COLOR: {
            // Must be set before the palette opens, because the palette's message carries the
            // colour but not the button it is for.
            m_nPaletteFor = LOWORD(wParam) == IDC_TEXT_COLOR ? 1 : 0;
            const CCmbButton& button = m_nPaletteFor ? m_textColor : m_decorationColor;
            ShowColorPaletteFor(this, GetDlgItem(LOWORD(wParam)), FALSE, nullptr,
                                int(button.GetColor()));
            return TRUE;
        }
        case IDC_DATA_CONVERSION:
            // The layout settings belong to the handler and not to this item, so they are edited
            // through it at once and do not wait for OK. Without a handler the click is used up
            // and does nothing.
            if (CVavezHandler* handler = m_pStroke ? m_pStroke->GetHandler() : nullptr)
                handler->EditLayoutSettings(this);
            return TRUE;
        default:
            break;
        }
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

LRESULT CFreeItemDlg::OnPaletteColor(WPARAM, LPARAM lParam) {
    (m_nPaletteFor ? m_textColor : m_decorationColor).SetColor(COLORREF(lParam));
    CloseColorPalette();
    return 0;
}

LRESULT CFreeItemDlg::OnPaletteTransparent(WPARAM, LPARAM) {
    // Goes to the decoration whichever button opened the palette; the text is never given "no
    // colour" here.
    m_decorationColor.SetColor(CCmbButton::kNoColor);
    CloseColorPalette();
    return 0;
}

void CFreeItemDlg::OnOK() {
    m_bShown = IsDlgButtonChecked(IDC_SHOWN) ? TRUE : FALSE;
    const CString face = CAreaFontDlg::ChosenFace(this, IDC_FACE);
    // The font's size stands unless the field accepts what was typed; then the value is rounded,
    // so 20.6 gives 21.
    int size = std::abs(int(m_font.GetLogFont().lfHeight));
    if (KstScrollBarCtrl* field = SizeField(this)) {
        double value = field->value();
        if (field->CheckTyped(&value)) size = int(std::lround(value));
    }
    const BOOL italic = IsDlgButtonChecked(IDC_ITALIC) ? TRUE : FALSE;
    const int weight = IsDlgButtonChecked(IDC_BOLD) ? 700 : 400;
    const BOOL fixed = IsDlgButtonChecked(IDC_AUTO_SIZE) ? FALSE : TRUE;
    const int align = ChosenAlignment();
    const COLORREF text = m_textColor.GetColor(), effectColor = m_decorationColor.GetColor();
    const QComboBox* combo = DecorationCombo(this);
    const int decoration = combo && combo->currentIndex() >= 0 ? combo->currentIndex() : 0;

    const LOGFONT& lf = m_font.GetLogFont();
    const int oldSize = std::abs(int(lf.lfHeight));
    // A font without a size shows 20, which is no change of its own.
    const bool sizeChanged = size != oldSize && !(oldSize == 0 && size == 20);
    // Compared before anything is written, while m_font still holds the old values. Slant and
    // weight are compared as yes or no, so going from 500 to 700 is no change. Edit records an
    // undo step only when this flag is set.
    if (face != m_font.GetFaceName() || sizeChanged || (lf.lfItalic != 0) != (italic != FALSE) ||
        (lf.lfWeight > 400) != (weight > 400) || m_font.IsFixedSize() != fixed ||
        m_font.GetAlignment() != align || m_font.GetExtraValue(CAtnFont::extraColor) != text ||
        m_font.GetExtraValue(CAtnFont::extraDecorationColor) != effectColor ||
        int(m_font.GetExtraValue(CAtnFont::extraDecoration)) != decoration)
        m_bModified = TRUE;

    // An empty choice keeps the old face. The face goes in before the LOGFONT is copied below;
    // otherwise SetLogFont would put the old one back.
    if (!face.IsEmpty()) m_font.SetFaceName(face, nullptr);
    LOGFONT edited = m_font.GetLogFont();
    // Width 0 lets the font choose the width that suits its height.
    edited.lfWidth = 0;
    edited.lfHeight = size;
    edited.lfItalic = italic ? 1 : 0;
    edited.lfWeight = weight;
    m_font.SetLogFont(&edited);
    // Fixed size and alignment share one extra value, and each call keeps the other's half: fixed
    // with alignment 2 is stored as 0x00010002.
    m_font.SetFixedSize(fixed ? 1 : 0);
    m_font.SetAlignment(align);
    m_font.SetExtraValue(CAtnFont::extraColor, text);
    m_font.SetExtraValue(CAtnFont::extraDecorationColor, effectColor);
    m_font.SetExtraValue(CAtnFont::extraDecoration, DWORD(decoration));
    // Ends the dialog, so it comes last, when all results are in place.
    CDialogCommon::OnOK();
}
