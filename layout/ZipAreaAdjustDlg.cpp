/*
 * Edits the position, sizes and digit form of a postal-code stroke through nine number fields and
 * three radio buttons. LoadValues turns a stroke's tenths of a millimetre into m_values and
 * ranges, ShowValues puts them into the fields, and ReadValues takes them back before a command
 * uses them or changes the view. Previewing a form and fetching the defaults run ComputeBoxes and
 * LoadValues on another stroke, so the stroke being edited changes in OnOK alone. There the digit
 * form goes to the application settings and the measures go to the stroke.
 */
#include "layout/ZipAreaAdjustDlg.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/ZipStroke.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
// The three form ids are consecutive and in the order of formFive, formSeven and formSevenTwoRows;
// the code converts between them by adding the form to idFormFive.
enum : UINT {
    idExplanation = 12822,
    idDetail = 12820,
    idDefaults = 12821,
    idZipFont = 12823,
    idFormFive = 13307,
    idFormSeven = 13308,
    idFormTwoRows = 13309,
};
// The number field of each value, in the order of the values.
constexpr UINT kFields[CZipAreaAdjustDlg::valCount] = {13125, 13126, 13127, 13133, 13134,
                                                       13138, 13135, 13136, 13137};
// The sizes and gaps with their pictures: shown in the detail view only.
constexpr UINT kDetailIds[] = {13134, 13138, 13135, 13136, 13137, 13127, 13133,
                               13140, 13141, 13142, 13143, 13144, 13145, 13146};

// Works by exclusion: the kinds not listed, including one outside the slot kinds, count as sender.
bool IsSenderKind(int kind) {
    return kind != SLOT_ADDRESSEE_ZIP && kind != SLOT_ADDRESSEE_ADDRESS &&
           kind != SLOT_ADDRESSEE_NAME && kind != SLOT_NOTES && kind != SLOT_ADDRESSEE_ZIP2 &&
           kind != SLOT_BARCODE;
}
// Tenths of a millimetre shown as millimetres, and back (truncated).
double Mm(int tenths) {
    return tenths / 10.0;
}
// The small addition, made away from zero, keeps a value that floating point left a hair below a
// whole tenth from losing it: 12.2999999999 gives 123, while 12.39 is still cut to 123.
int Tenths(double mm) {
    return int(mm * 10.0 + (mm >= 0 ? 1e-6 : -1e-6));
}
} // namespace

CZipAreaAdjustDlg::CZipAreaAdjustDlg(CZipStroke* pStroke, CVavezHandler* pHandler, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pStroke(pStroke), m_pHandler(pHandler) {
    Init();
}

// The int only selects this overload, and with it the turned template; its value is not read.
CZipAreaAdjustDlg::CZipAreaAdjustDlg(int, CZipStroke* pStroke, CVavezHandler* pHandler,
                                     CWnd* pParent)
    : CDialogCommon(IDD_TURNED, pParent), m_pStroke(pStroke), m_pHandler(pHandler),
      m_bTurned(TRUE) {
    Init();
}

void CZipAreaAdjustDlg::Init() {
    // Without a handler m_paper keeps its initial 1000 by 1480 tenths, a postcard of 100 by 148
    // mm.
    if (m_pHandler) m_pHandler->GetLayoutSize(&m_paper);
    m_bSender = m_pStroke && IsSenderKind(m_pStroke->GetSlotKind());
}

BOOL CZipAreaAdjustDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    SetWindowText(CString(m_bSender ? "差出人" : "宛先") + "郵便番号微調整");
    const AddressAppServices& a = GetAddressAppServices();
    // The form comes from the settings and not from the stroke. A sender has no two-row form, so
    // that button is hidden; for an addressee the two-row setting counts only while seven digits
    // are on.
    if (m_bSender) {
        m_nForm = a.bPrZip7Src ? formSeven : formFive;
        ShowCtrl(idFormTwoRows, SW_HIDE);
    } else {
        m_nForm = !a.bPrZip7Dst ? formFive : (a.bPrZipDst2Line ? formSevenTwoRows : formSeven);
    }
    CheckRadioButton(idFormFive, idFormTwoRows, int(idFormFive) + m_nForm);
    // One decimal is set before LoadValues fills the fields, in line with the tenths the strokes
    // store.
    for (UINT id : kFields)
        if (auto* f = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(id) ? GetDlgItem(id)->GetWidget()
                                                                     : nullptr))
            f->setDecimals(1);
    if (m_pStroke) LoadValues(*m_pStroke);
    // LoadValues has just set m_bBoxes, so these lines must follow it. A stroke without boxes has
    // a position to adjust but no sizes or defaults.
    EnableCtrl(idDetail, m_bBoxes);
    EnableCtrl(idDefaults, m_bBoxes);
    EnableCtrl(idZipFont, m_pHandler && m_pHandler->GetAddressBook());
    m_bDetail = FALSE;
    UpdateView();
    return TRUE;
}

void CZipAreaAdjustDlg::LoadValues(const CZipStroke& stroke) {
    const CZipBoxes& z = stroke.m_zip;
    m_bBoxes = z.m_bBoxStyle;
    CPoint pos = stroke.GetBounds().TopLeft();
    if (m_bBoxes) {
        // The position shown is the corner of the first box, not of the stroke. While the boxes
        // are not laid out it is derived from the bounds plus the frame width, which OnOK
        // subtracts again.
        pos = z.m_boxes[0].IsRectEmpty()
                  ? CPoint(pos.x + z.GetFrameWidth(0), pos.y + z.GetFrameWidth(0))
                  : z.m_boxes[0].TopLeft();
        // Measures from the right edge. A turned box extends across the paper by its height, so on
        // a paper 1000 wide a box at 850 with height 80 shows 70, that is 7.0 mm.
        if (m_bTurned) pos.x = m_paper.cx - pos.x - z.m_h1;
    }
    m_values[valX] = Mm(pos.x);
    m_values[valY] = Mm(pos.y);
    m_values[valW1] = Mm(z.m_w1);
    m_values[valW2] = Mm(z.m_w2);
    m_values[valH1] = Mm(z.m_h1);
    m_values[valH2] = Mm(z.m_h2);
    m_values[valGap1] = Mm(z.m_gap1);
    m_values[valGroupGap] = Mm(z.m_groupGap);
    m_values[valGap2] = Mm(z.m_gap2);

    const int shorter = std::min(m_paper.cx, m_paper.cy), longer = std::max(m_paper.cx, m_paper.cy);
    // The position may move 5 mm either way but not below zero: 4.0 gives the range 0 to 9.0.
    for (int v : {valX, valY}) {
        m_min[v] = std::max(0.0, m_values[v] - 5.0);
        m_max[v] = m_values[v] + 5.0;
    }
    // The limits follow the paper, with whole-number division before the conversion. On 1000 by
    // 1480 the width ends at 62 tenths, 6.2 mm, and an addressee's height runs from 4.9 to 18.5
    // mm.
    for (int v : {valW1, valW2}) {
        m_min[v] = 2.5;
        m_max[v] = Mm(shorter / 16);
    }
    for (int v : {valH1, valH2}) {
        m_min[v] = Mm(longer / (m_bSender ? 40 : 30));
        m_max[v] = Mm(longer / (m_bSender ? 16 : 8));
    }
    for (int v : {valGap1, valGroupGap, valGap2}) {
        m_min[v] = 0;
        m_max[v] = Mm(shorter / 32);
    }
    ShowValues();
}

void CZipAreaAdjustDlg::ShowValues() {
    // LoadValues is public and may run before the window exists; the values are then kept without
    // being shown.
    if (!GetSafeHwnd()) return;
    for (int v = 0; v < valCount; ++v) {
        CWnd* w = GetDlgItem(kFields[v]);
        auto* f = dynamic_cast<KstScrollBarCtrl*>(w ? w->GetWidget() : nullptr);
        if (!f) continue;
        // A value of the stroke outside the usual range widens the range: it is shown as it is.
        f->SetRealRange(std::max(m_max[v], m_values[v]), std::min(m_min[v], m_values[v]), 1);
        f->setValue(m_values[v]);
    }
}

void CZipAreaAdjustDlg::ReadValues() {
    for (int v = 0; v < valCount; ++v) {
        CWnd* w = GetDlgItem(kFields[v]);
        if (auto* f = dynamic_cast<KstScrollBarCtrl*>(w ? w->GetWidget() : nullptr)) {
            // CheckTyped gets the chance to alter the value before it is kept. A value whose field
            // is absent stays unchanged.
            double value = f->value();
            f->CheckTyped(&value);
            m_values[v] = value;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(int(idFormFive) + i)) m_nForm = i;
}

void CZipAreaAdjustDlg::UpdateView() {
    ShowCtrl(13152, m_nForm == formSeven ? SW_SHOW : SW_HIDE);
    ShowCtrl(13155, m_nForm == formSeven ? SW_SHOW : SW_HIDE);
    ShowCtrl(13157, m_nForm == formSevenTwoRows ? SW_SHOW : SW_HIDE);
    ShowCtrl(13159, m_nForm == formSevenTwoRows ? SW_SHOW : SW_HIDE);
    SetDlgItemText(idExplanation, m_bDetail ? "郵便番号枠の各寸法の微調整をおこないます。"
                                            : "郵便番号位置の微調整をおこないます。");
    SetDlgItemText(idDetail, m_bDetail ? "位置(&S)" : "詳細(&S)");
    // The two position fields are not in the list, so they stay visible in both views.
    for (UINT id : kDetailIds)
        ShowCtrl(id, m_bDetail ? SW_SHOW : SW_HIDE);
}

void CZipAreaAdjustDlg::ComputeBoxes(CZipStroke& stroke, int nForm) const {
    CZipBoxes& z = stroke.m_zip;
    // An empty first box marks boxes that are not laid out. Five digits and two rows share the
    // count 5, so this test cannot tell them apart; a caller that switches between them must empty
    // the first box beforehand.
    if (z.m_nBoxCount == (nForm == formSeven ? 7 : 5) && !z.m_boxes[0].IsRectEmpty()) return;
    const bool addressee = stroke.IsAddresseeKind();
    const CZipBoxes::Count count = CZipBoxes::BoxCountFor(
        addressee, nForm != formFive, nForm == formSevenTwoRows, nForm != formFive);
    int layoutWidth = m_paper.cx;
    bool cells = false;
    // On paper divided into cells the boxes are laid out within the width of one cell, not of the
    // whole sheet.
    if (m_pHandler && m_pHandler->GetPaper().HasCells()) {
        layoutWidth = m_pHandler->GetPaper().GetCellSize().cx;
        cells = true;
    }
    z.m_boxes[0].SetRectEmpty();
    stroke.UpdateFromRecord(count, layoutWidth, cells);
}

void CZipAreaAdjustDlg::OnFormPreview() {
    // Needed first because it takes the newly chosen form from the radio buttons. The numbers it
    // reads are replaced by those of the copy in LoadValues.
    ReadValues();
    if (!m_pStroke) return;
    // The real stroke stays as it is: a copy shows the form's boxes.
    CZipStroke copy(m_pStroke->GetSlotKind());
    copy.SetDocument(m_pStroke->GetDocument());
    copy.CopyFrom(m_pStroke);
    // The copy brings the laid-out boxes along; without this, going from five digits to two rows
    // would end at the early return of ComputeBoxes.
    copy.m_zip.m_boxes[0].SetRectEmpty();
    ComputeBoxes(copy, m_nForm);
    LoadValues(copy);
    UpdateView();
}

void CZipAreaAdjustDlg::OnDefaults() {
    ReadValues();
    CString caption;
    GetWindowText(caption);
    if (!m_pHandler || !m_pStroke) return;
    // Layouts name their file without the extension. A user's layout lies in
    // the user's layout folder, a standard one beside the program.
    CString name = m_pHandler->GetLayoutPath();
    if (!IsLayoutFile(name)) name += GetLayoutFileExt();
    const CString user = GetLayoutFolder(TRUE);
    CString path = GetLayoutFolder(FALSE) + name;
    // A file in the user's folder takes precedence over a standard layout of the same name.
    if (!user.IsEmpty() && QFileInfo::exists((user + name).q())) path = user + name;
    QFile file(path.q());
    // A layout file is a design of a few kilobytes; anything far larger is no layout.
    constexpr qint64 kMaxLayoutBytes = 16 << 20;
    CZaveveDoc layout(CLayoutHandler::kindAddress);
    layout.SetInteractive(FALSE);
    CVavezHandler* handler = nullptr;
    // The size is checked before reading, so an oversized file is never taken into memory. An
    // unopened, oversized or unreadable file leaves the handler null and ends in the message
    // below, with the fields untouched.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxLayoutBytes &&
        layout.LoadFromBytes(file.readAll()))
        handler = dynamic_cast<CVavezHandler*>(layout.GetVavezHandler());
    auto* stroke =
        handler ? dynamic_cast<CZipStroke*>(handler->GetAddressStroke(m_pStroke->GetSlotKind()))
                : nullptr;
    if (!stroke) {
        MessageBoxes::Show(this, "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの読み込みに失敗しました", caption,
                           MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The stroke belongs to the local document and dies with it, so its numbers are copied into
    // m_values here. The edited stroke takes them over on OK only.
    ComputeBoxes(*stroke, m_nForm);
    LoadValues(*stroke);
    UpdateView();
}

BOOL CZipAreaAdjustDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case idDetail:
        // Keeps what was typed before the fields are hidden or shown.
        ReadValues();
        m_bDetail = !m_bDetail;
        UpdateView();
        Invalidate();
        return TRUE;
    case idDefaults:
        OnDefaults();
        return TRUE;
    case idZipFont:
        if (m_pHandler && m_pHandler->GetAddressBook())
            m_pHandler->GetAddressBook()->DoFontSetting(1);
        return TRUE;
    case idFormFive:
    case idFormSeven:
    case idFormTwoRows:
        OnFormPreview();
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

void CZipAreaAdjustDlg::OnOK() {
    ReadValues();
    AddressAppServices& a = GetAddressAppServices();
    BOOL changed = FALSE;
    // The sender has one setting, the addressee two. Views and settings are notified only when one
    // of them really changes.
    if (m_bSender) {
        if (a.bPrZip7Src != (m_nForm != formFive)) {
            a.bPrZip7Src = m_nForm != formFive;
            changed = TRUE;
        }
    } else if (a.bPrZip7Dst != (m_nForm != formFive) ||
               a.bPrZipDst2Line != (m_nForm == formSevenTwoRows)) {
        a.bPrZip7Dst = m_nForm != formFive;
        a.bPrZipDst2Line = m_nForm == formSevenTwoRows;
        // The two-row flag is held in both service records and has to be equal in them.
        GetVavezAppServices().bZip7TwoRows = a.bPrZipDst2Line;
        changed = TRUE;
    }
    if (changed) {
        if (a.settingsChanged) a.settingsChanged();
        if (m_pHandler && m_pHandler->GetAddressBook())
            m_pHandler->GetAddressBook()->NotifyViews(HINT_ALL);
    }
    if (m_pStroke) {
        CZipBoxes& z = m_pStroke->m_zip;
        const int h1 = Tenths(m_values[valH1]);
        // The reverse of LoadValues, with the new height: 1000 - 80 - 70 gives 850 again. If the
        // height is changed, the distance from the right edge stays as shown.
        const int x = m_bTurned && m_bBoxes ? m_paper.cx - h1 - Tenths(m_values[valX])
                                            : Tenths(m_values[valX]);
        const int y = Tenths(m_values[valY]);
        const int fw = m_bBoxes ? z.GetFrameWidth(0) : 0;
        CRect bounds = m_pStroke->GetBounds();
        // Moves the bounds without resizing them. The frame width is taken off because the value
        // is the corner of the first box: a box at 850 with a frame of 10 puts the left edge at
        // 840.
        bounds.OffsetRect(x - fw - bounds.left, y - fw - bounds.top);
        m_pStroke->SetBounds(bounds);
        if (m_bBoxes) {
            z.m_w1 = Tenths(m_values[valW1]);
            z.m_h1 = h1;
            z.m_w2 = Tenths(m_values[valW2]);
            z.m_h2 = Tenths(m_values[valH2]);
            z.m_gap1 = Tenths(m_values[valGap1]);
            z.m_groupGap = Tenths(m_values[valGroupGap]);
            z.m_gap2 = Tenths(m_values[valGap2]);
            // Two rows are stored with the count 5, the rule ComputeBoxes tests by.
            z.m_nBoxCount = m_nForm == formSeven ? 7 : 5;
        }
        // The stroke lays its boxes out anew.
        z.m_boxes[0].SetRectEmpty();
    }
    CDialogCommon::OnOK();
}
