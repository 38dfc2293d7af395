/*
 * Edits what a layout shows and how names are converted, much of it packed as bits into one flags
 * word. The dialogs work on copies of the settings and write them back on OK, through
 * ChangeConversionFlags, which stores the flags and tells the windows if something changed. The
 * layout settings dialog also keeps a row value for each slot and a state for each free item; its
 * list is rebuilt from these whenever a row changes. Tables tie control ids to bits and slots, so
 * most loops here run over a table.
 */
#include "layout/LayoutSettingsDlgs.h"

#include "address/AddressAppServices.h"
#include "address/CardDialogs.h"
#include "draw/ZaveveDoc.h"
#include "layout/SenderJointLayoutDlg.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezItemLayout.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/ui/WinApp.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CDataConvertDlg, CDialogCommon)
IMPLEMENT_DYNAMIC(CLayoutItemsDlg, CDialogCommon)

namespace {

// ------------------------------------------------------------ data conversion

// Check boxes and the bit each sets.
struct FlagCheck {
    UINT id;
    int bit;
};
// The first line holds the even bits and the second the odd ones; together they cover bits 0 to 9.
constexpr FlagCheck kFlagChecks[] = {
    {12809, 0}, {12817, 2}, {13182, 4}, {13183, 6}, {13188, 8},
    {12810, 1}, {12818, 3}, {13184, 5}, {13185, 7}, {13190, 9},
};
constexpr UINT kNoPrefecture = 13186; // on: bit 17 clear
constexpr int kPrefectureBit = 17;
constexpr UINT kCompanyModes[] = {12811, 12812, 12813}; // bits 28-31: 0, 1, 2
constexpr int kCompanyShift = 28;

// ------------------------------------------------------------ layout settings

// A row of the layout settings: the slot kind, its label and its two buttons
// (value 0, value 1).
struct Row {
    int kind;
    UINT label, first, second;
};
constexpr Row kRows[] = {
    {0, 12930, 12864, 12865}, {11, 12938, 12867, 12868}, {1, 12931, 12850, 12851},
    {2, 12932, 12852, 12853}, {3, 12933, 12858, 12861},  {4, 12934, 12856, 12857},
    {5, 12935, 12854, 12855}, {6, 13171, 12860, 12863},  {7, 13173, 12870, 12872},
};
// The position in this table is the alignment value itself, as stored in the flags and as passed
// to JointSample.
constexpr UINT kAlignButtons[] = {13168, 13169, 13170, 13178};
constexpr UINT kJointWithOffice = 13189; // bit 16
constexpr UINT kNoNameSpace = 13191;     // bit 18
// The alignment takes the four bits 24 to 27.
constexpr int kAlignShift = 24;
// The order in which the free items of a block are listed.
constexpr int kItemOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 26, 27, 11, 12, 13,
                              28, 29, 43, 44, 45, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 30,
                              31, 46, 38, 39, 40, 41, 42, 24, 25, 32, 33, 34, 35, 36, 37};

// These two slots are part of the sender's name block. Their buttons mean the reverse of the other
// rows, value 1 being shown, and they depend on the row of the sender's name.
BOOL InsideNameBlock(int kind) {
    return kind == SLOT_SENDER_TELFAX || kind == SLOT_SENDER_EMAIL;
}

// The joint names of a sample card lined up as the alignment says: bars of
// three lengths, centred, at the top, at the bottom or spread over the height.
QPixmap JointSample(int nAlign, QSize size) {
    // A label without a size yet gets a 60 by 56 picture. There h is 48, the bars are 48, 32 and
    // 24 long, and they stand at x = 45, 30 and 15, from right to left like columns of vertical
    // writing.
    QPixmap pixmap(size.isEmpty() ? QSize(60, 56) : size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    const int h = pixmap.height() - 8, top = 4;
    const int lengths[] = {h, h * 2 / 3, h / 2};
    const int columns = int(std::size(lengths));
    const int step = pixmap.width() / (columns + 1);
    for (int i = 0; i < columns; ++i) {
        const int x = pixmap.width() - step * (i + 1);
        // Alignment 1 keeps these values, the bar hanging from the top. In the 60 by 56 picture
        // the second bar runs from 4 to 36; centred it runs from 12 to 44, and at the bottom from
        // 20 to 52.
        int y0 = top, y1 = top + lengths[i];
        if (nAlign == 0) {
            y0 = top + (h - lengths[i]) / 2;
            y1 = y0 + lengths[i];
        } else if (nAlign == 2) {
            y0 = top + h - lengths[i];
            y1 = top + h;
        } else if (nAlign == 3) {
            y1 = top + h;
        }
        p.setPen(QPen(i == 0 ? Qt::black : Qt::darkBlue, 3));
        if (nAlign == 3 && i > 0) {
            // Justified: the characters spread out over the whole height.
            for (int y = y0; y < y1; y += h / 4)
                p.drawLine(x, y, x, y + 3);
        } else {
            p.drawLine(x, y0, x, y1);
        }
    }
    return pixmap;
}

} // namespace

// The program's own broadcast has precedence; without it the message goes to the windows below the
// main window. With neither, nothing is sent.
void BroadcastToWindows(UINT message) {
    const AddressAppServices& a = GetAddressAppServices();
    if (a.broadcast)
        a.broadcast(message, 0, 0);
    else if (CWnd* main = AfxGetMainWnd())
        main->SendMessageToDescendants(message, 0, 0, TRUE, TRUE);
}

// Without a handler the flags are the program's address flags. The message goes out after
// everything is stored, so a window that reads the flags on receiving it gets the new ones.
void ChangeConversionFlags(CVavezHandler* pHandler, DWORD dwFlags) {
    VavezAppServices& v = GetVavezAppServices();
    const BOOL address = !pHandler || pHandler->GetKind() == CLayoutHandler::kindAddress;
    // Read before the handler is changed; afterwards the old value could no longer be compared.
    const DWORD before = pHandler ? pHandler->GetConversionFlags() : v.dwFlagsAddress;
    if (pHandler) pHandler->SetConversionFlags(dwFlags);
    // Address layouts carry no flags of their own: they take the program's.
    if (address) {
        // Both copies must already agree before the call is dropped. If the handler has the new
        // value but the program still an older one, the program's is updated and the windows are
        // told.
        if (v.dwFlagsAddress == dwFlags && before == dwFlags) return;
        v.dwFlagsAddress = dwFlags;
    } else if (before == dwFlags) {
        return;
    }
    BroadcastToWindows(WM_VAVEZ_LAYOUT_CHANGED);
}

// ------------------------------------------------------------ CDataConvertDlg

CDataConvertDlg::CDataConvertDlg(CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_dwFlags(GetVavezAppServices().dwFlagsAddress) {}

BOOL CDataConvertDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    for (const FlagCheck& c : kFlagChecks)
        CheckDlgButton(int(c.id), (m_dwFlags >> c.bit) & 1);
    // The check box says "no", the bit says "yes", so it is inverted here and again in OnOK.
    CheckDlgButton(int(kNoPrefecture), !((m_dwFlags >> kPrefectureBit) & 1));
    // The field could hold 0 to 15 but there are three buttons, so a stored 5, for example, is
    // shown as mode 2.
    const int mode = std::clamp(int((m_dwFlags >> kCompanyShift) & 0xF), 0, 2);
    CheckRadioButton(int(kCompanyModes[0]), int(kCompanyModes[2]), int(kCompanyModes[mode]));
    return TRUE;
}

// Starts from the flags as they were opened, so bits without a control here, such as the joint
// name bits 16, 18 and 24 to 27, pass through unchanged.
void CDataConvertDlg::OnOK() {
    DWORD flags = m_dwFlags;
    for (const FlagCheck& c : kFlagChecks)
        flags = IsDlgButtonChecked(int(c.id)) ? flags | (1u << c.bit) : flags & ~(1u << c.bit);
    flags = IsDlgButtonChecked(int(kNoPrefecture)) ? flags & ~(1u << kPrefectureBit)
                                                   : flags | (1u << kPrefectureBit);
    // Mode 0 also stands when no button is checked.
    DWORD mode = 0;
    for (DWORD i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(int(kCompanyModes[i]))) mode = i;
    // All four bits are cleared before the mode is put in, or an old mode would mix with the new
    // one. Mode 2 gives 0x20000000.
    flags = (flags & ~(0xFu << kCompanyShift)) | (mode << kCompanyShift);
    m_dwFlags = flags;
    ChangeConversionFlags(nullptr, flags);
    CDialogCommon::OnOK();
}

// ------------------------------------------------------------ CLayoutItemsDlg

CLayoutItemsDlg::CLayoutItemsDlg(CVavezHandler* pHandler, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pHandler(pHandler) {
    // The rows must be known before the item states below, which look at them.
    for (int kind = 0; kind < slotKinds; ++kind)
        m_rows[kind] = RowOf(kind);
    const DWORD flags = pHandler ? pHandler->GetConversionFlags() : 0;
    m_nJointAlign = std::clamp(int((flags >> kAlignShift) & 0xF), 0, 3);
    m_bJointWithOffice = (flags >> 16) & 1;
    m_bNoNameSpace = (flags >> 18) & 1;
    for (int item = 0; item < items; ++item) {
        // State 0 keeps an item out of the list, 1 lists it checked and 2 unchecked. Without a
        // handler all are 0 and the list stays empty.
        int state = pHandler ? pHandler->GetFreeItemState(item) : 0;
        const int kind = CVavezItemLayout::ItemToSlotKind(item);
        // A block laid out automatically offers its items checked, so that
        // switching it to free layout shows them.
        if (state == 2 && kind != SLOT_NOTES && kind >= 0 && kind < slotKinds && m_rows[kind] == 0)
            state = 1;
        m_itemStates[item] = state;
    }
}

// Turns a slot's state into the button it checks: -1 when the state is 0 or there is no handler,
// so the row is unusable. Shown is button 0 for ordinary slots but button 1 inside the name block.
// OnOK calls this again to find out which rows the user changed.
int CLayoutItemsDlg::RowOf(int nKind) const {
    const int state = m_pHandler ? m_pHandler->GetSlotState(nKind) : 0;
    if (state == 0) return -1;
    const BOOL shown = state == 1;
    if (InsideNameBlock(nKind)) return shown ? 1 : 0;
    return shown ? 0 : 1;
}

BOOL CLayoutItemsDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // A row of -1 gets no button checked, and EnableRows greys it.
    for (const Row& r : kRows)
        if (m_rows[r.kind] >= 0)
            CheckRadioButton(int(r.first), int(r.second),
                             int(m_rows[r.kind] == 0 ? r.first : r.second));
    CheckRadioButton(int(kAlignButtons[0]), int(kAlignButtons[3]),
                     int(kAlignButtons[m_nJointAlign]));
    CheckDlgButton(int(kJointWithOffice), m_bJointWithOffice);
    CheckDlgButton(int(kNoNameSpace), m_bNoNameSpace);
    ShowSample();
    FillList();
    EnableRows();
    return TRUE;
}

void CLayoutItemsDlg::ShowSample() {
    CWnd* w = GetDlgItem(IDC_SAMPLE);
    if (auto* label = w ? qobject_cast<QLabel*>(w->GetWidget()) : nullptr)
        label->setPixmap(JointSample(m_nJointAlign, label->size()));
}

// Copies the checks into m_itemStates, relying on list row i being m_listed[i]. Separators are -1
// and are skipped, and so is everything if the list widget is missing.
void CLayoutItemsDlg::ReadChecks() {
    CWnd* w = GetDlgItem(IDC_ITEMS);
    auto* list = w ? dynamic_cast<KstListBoxCtrl*>(w->GetWidget()) : nullptr;
    if (!list) return;
    for (size_t i = 0; i < m_listed.size() && int(i) < list->count(); ++i)
        if (m_listed[i] >= 0) m_itemStates[m_listed[i]] = list->IsChecked(int(i)) ? 1 : 2;
}

void CLayoutItemsDlg::FillList() {
    // The checks must be saved before the list is emptied, or they would be lost each time a row
    // changes. On the first call m_listed is still empty and nothing is read.
    ReadChecks();
    m_listed.clear();
    CWnd* w = GetDlgItem(IDC_ITEMS);
    auto* list = w ? dynamic_cast<KstListBoxCtrl*>(w->GetWidget()) : nullptr;
    if (list) list->clear();
    for (int kind = 0; kind < slotKinds; ++kind) {
        // Items are listed for blocks in free layout, which is row value 1. The name block's slots
        // are left out because their 1 means shown.
        if (InsideNameBlock(kind) || m_rows[kind] != 1) continue;
        BOOL first = TRUE;
        for (int item : kItemOrder) {
            if (CVavezItemLayout::ItemToSlotKind(item) != kind || m_itemStates[item] == 0) continue;
            // A separator goes before the first item of each block except the first one listed.
            // Two items of one block and one of the next give item, item, -1, item, in m_listed
            // and in the list alike.
            if (first && !m_listed.empty()) {
                m_listed.push_back(-1);
                if (list) list->InsertCheckItem(-1, QStringLiteral("-"), false, QString(), true);
            }
            first = FALSE;
            CString name;
            GetVavezItemName(item, name);
            m_listed.push_back(item);
            if (list)
                list->InsertCheckItem(-1, name.q(), m_itemStates[item] == 1, QString(), false);
        }
    }
}

// The barcode row also needs IsAddresseeZip7. Rows inside the name block are greyed while the
// sender's name is in free layout, and come back when it is not.
void CLayoutItemsDlg::EnableRows() {
    const BOOL zip7 = m_pHandler && m_pHandler->IsAddresseeZip7();
    for (const Row& r : kRows) {
        BOOL on = m_rows[r.kind] != -1;
        if (r.kind == SLOT_BARCODE) on = on && zip7;
        if (InsideNameBlock(r.kind)) on = on && m_rows[SLOT_SENDER_NAME] != 1;
        for (UINT id : {r.label, r.first, r.second})
            EnableCtrl(id, on);
    }
}

BOOL CLayoutItemsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    for (const Row& r : kRows) {
        // A row of -1 has no slot to change, so its buttons are passed on to the base class. For
        // the others the list comes and goes with the row value, and rows that depend on it are
        // enabled anew.
        if ((id == r.first || id == r.second) && m_rows[r.kind] >= 0) {
            m_rows[r.kind] = id == r.first ? 0 : 1;
            FillList();
            EnableRows();
            return TRUE;
        }
    }
    if (id == IDC_JOINT_LAYOUT && HIWORD(wParam) == BN_CLICKED) {
        OnSenderJointLayout();
        return TRUE;
    }
    for (int i = 0; i < 4; ++i) {
        if (id == kAlignButtons[i]) {
            m_nJointAlign = i;
            ShowSample();
            return TRUE;
        }
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void CLayoutItemsDlg::OnOK() {
    m_bJointWithOffice = IsDlgButtonChecked(int(kJointWithOffice)) ? TRUE : FALSE;
    m_bNoNameSpace = IsDlgButtonChecked(int(kNoNameSpace)) ? TRUE : FALSE;
    ReadChecks();
    if (m_pHandler) {
        for (int kind = 0; kind < slotKinds; ++kind) {
            // RowOf still gives the handler's present state, so only rows the user really changed
            // reach ShowSlot.
            if (kind == 9 || kind == 10 || m_rows[kind] < 0 || m_rows[kind] == RowOf(kind))
                continue;
            // Undoes the reversal made in RowOf: shown is row 1 inside the name block and row 0
            // elsewhere.
            m_pHandler->ShowSlot(kind,
                                 InsideNameBlock(kind) ? m_rows[kind] == 1 : m_rows[kind] == 0);
        }
        // All free items are hidden first and the checked ones in the list shown again. Items of a
        // block that went back to automatic layout are no longer listed and so stay hidden.
        for (int item = 0; item < items; ++item)
            m_pHandler->ShowFreeItem(item, FALSE);
        for (int item : m_listed)
            if (item >= 0 && m_itemStates[item] == 1) m_pHandler->ShowFreeItem(item, TRUE);
        // Comes last, so that windows reacting to the message find the slots and items already
        // set.
        ChangeConversionFlags(m_pHandler, JointFlags(m_pHandler->GetConversionFlags()));
    }
    CDialogCommon::OnOK();
}

// Replaces the alignment and bits 16 and 18 and leaves the others alone. From 0, alignment 2 with
// bit 16 on gives 0x02010000. It uses the members, so the two check boxes must be read into them
// beforehand.
DWORD CLayoutItemsDlg::JointFlags(DWORD dwFlags) const {
    dwFlags = (dwFlags & ~(0xFu << kAlignShift)) | (DWORD(m_nJointAlign) << kAlignShift);
    dwFlags = m_bJointWithOffice ? dwFlags | (1u << 16) : dwFlags & ~(1u << 16);
    return m_bNoNameSpace ? dwFlags | (1u << 18) : dwFlags & ~(1u << 18);
}

void CLayoutItemsDlg::OnSenderJointLayout() {
    if (!m_pHandler) return;
    // The senders' forms are shown with the joint names as this dialog has
    // them now; the layout gets its own flags back whatever the outcome.
    m_bJointWithOffice = IsDlgButtonChecked(int(kJointWithOffice)) ? TRUE : FALSE;
    m_bNoNameSpace = IsDlgButtonChecked(int(kNoNameSpace)) ? TRUE : FALSE;
    const DWORD before = m_pHandler->GetConversionFlags();
    const DWORD flags = JointFlags(before);
    // Set directly on the handler rather than through ChangeConversionFlags, so this passing
    // change neither reaches the program's flags nor is announced.
    m_pHandler->SetConversionFlags(flags);
    CSenderJointLayoutDlg dlg(FALSE, this);
    dlg.SetPreviewFlags(flags);
    dlg.DoModal();
    m_pHandler->SetConversionFlags(before);
}

// ------------------------------------------------------------ the handler's commands

BOOL CVavezHandler::EditDataConversion(CWnd* pParent) {
    // The dialog edits the program's flags, not this handler's, and has stored and announced them
    // by the time OK returns.
    CDataConvertDlg dlg(pParent);
    return dlg.DoModal() == IDOK;
}

BOOL CVavezHandler::EditLayoutSettings(CWnd* pParent) {
    if (m_nKind != kindAddress) return FALSE;
    CLayoutItemsDlg dlg(this, pParent);
    if (dlg.DoModal() != IDOK) return FALSE;
    // ChangeConversionFlags says nothing when the flags stay the same, so changed slots and items
    // are announced here. If the flags changed too, the message goes out twice.
    BroadcastToWindows(WM_VAVEZ_LAYOUT_CHANGED);
    return TRUE;
}

BOOL CVavezHandler::EditFlapLength(CWnd* pParent) {
    // The flap length is the high word of m_dwFlap in tenths of a millimetre: 123 is 12.3 mm.
    double length = HIWORD(m_paper.m_dwFlap) * 0.1;
    CNumInputDlg dlg("フラップ長の変更", "フラップの長さを入力してください", pParent);
    if (!dlg.InputValue(length, 0, 50, 1, "mm")) return FALSE;
    // The conversion cuts off decimals, so the small addition keeps a product that falls just
    // short of a whole number from losing a tenth.
    const WORD tenths = WORD(length * 10 + 1e-9);
    // The same length again counts as success but does not mark the document modified.
    if (tenths == HIWORD(m_paper.m_dwFlap)) return TRUE;
    // The low word is carried over untouched. OnPaperChanged runs before the views are told to
    // redraw, so they draw with the new paper.
    m_paper.m_dwFlap = MAKELONG(LOWORD(m_paper.m_dwFlap), tenths);
    OnPaperChanged();
    if (m_pOwner) {
        m_pOwner->SetModifiedFlag(TRUE);
        m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
    }
    return TRUE;
}
