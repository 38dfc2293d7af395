/*
 * Holds four settings dialogs and the profile switch for showing the customer barcode. Each dialog
 * fills its controls in OnInitDialog and reads them back in OnOK. The continuous-marking and
 * barcode dialogs leave the result in their members for the caller, while the postal-code and
 * data-entry dialogs write it into the shared AddressAppServices and then call its settingsChanged
 * callback if one is set. In the marking dialog, Refresh keeps the visible and enabled controls in
 * step with the choices made.
 */
#include "address/SettingDialogs.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"

#include <algorithm>

namespace {
// The radio groups are addressed by their first and last id, and CZipSettingDlg also adds its
// choice to the first id, so the ids of a group must stay consecutive and in this order.
enum : UINT {
    kContMarkDlg = 3095,
    idKindCheck = 12973,
    idKindRecord = 12974,
    idCheckCombo = 12893,
    idSetCheck = 12898,
    idRecordCombo = 12897,
    idYearCombo = 12894,
    idSent = 12878,
    idReceived = 12879,
    idMark = 12881,
    idNoMark = 12882,
    idMourning = 12883,
    idRangeAll = 12899,
    idRangeNumbers = 12900,
    idRangeMarked = 12901,
    idStart = 12895,
    idEnd = 12896,
    idRangeLabel = 12902,
    idRangeTilde = 12905,

    kZipSettingDlg = 3113,
    idDst35 = 13091,
    idDst7 = 13092,
    idDst7Two = 13093,
    idSrc35 = 13094,
    idSrc7 = 13095,

    kBarcodeDlg = 3121,
    kDataInputDlg = 3131,
    idDateRenew = 12859,
    idAddCity = 12862,
    idNameFuri = 13348,
    idCorpFuri = 13349,
    idKabuFuri = 13347,
};

// ShowKind shows one of these two sets and hides the other. A control that belongs to a single
// kind has to be listed here, or it stays visible for both.
constexpr UINT kCheckKindIds[] = {12924, idCheckCombo, idSetCheck};
constexpr UINT kRecordKindIds[] = {12929,  idRecordCombo, 12925,      idYearCombo,
                                   12926,  idSent,        idReceived, 12927,
                                   idMark, idNoMark,      idMourning};
// The ids have gaps, so a size index cannot be added to the first one; index 2, for example, is
// 13280.
constexpr UINT kBarcodeSizeIds[] = {13277, 13278, 13280, 13282};

// Null when the control is missing or of another type, which is why the callers test the result.
KstComboBoxCtrl* Combo(CWnd* dlg, UINT id) {
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? dynamic_cast<KstComboBoxCtrl*>(w->GetWidget()) : nullptr;
}
KstScrollBarCtrl* Number(CWnd* dlg, UINT id) {
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? dynamic_cast<KstScrollBarCtrl*>(w->GetWidget()) : nullptr;
}
} // namespace

// ---------------------------------------------------------------- continuous marking

BEGIN_EVENTSINK_MAP(CContMarkDlg, CDialogCommon)
ON_EVENT(CContMarkDlg, idCheckCombo, 9, OnItemChosen, VTS_I4)
ON_EVENT(CContMarkDlg, idRecordCombo, 9, OnItemChosen, VTS_I4)
END_EVENTSINK_MAP()

CContMarkDlg::CContMarkDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(kContMarkDlg, pParent), m_pDoc(pDoc) {}

BOOL CContMarkDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // Rows are added in this order and ChosenItem uses the row as an index into the list: row 0
    // stands for item 19, row 6 for item 46. Reordering one without the other would mark the wrong
    // item.
    m_checkItems = {19, 20, 21, 22, 23, 24, 46, 47};
    m_recordItems = {54, 55, 56, 57, 58, 59};
    // Nothing is chosen at first.
    if (auto* c = Combo(this, idCheckCombo)) {
        for (int item : m_checkItems)
            c->addItem(m_pDoc->GetItemTitle(item).q());
        c->setCurrentIndex(-1);
    }
    if (auto* c = Combo(this, idRecordCombo)) {
        for (int item : m_recordItems)
            c->addItem(m_pDoc->GetItemTitle(item).q());
        c->setCurrentIndex(-1);
    }
    if (auto* c = Combo(this, idYearCombo)) {
        for (int i = 0; i < 8; ++i) {
            CString year;
            m_pDoc->GetDUYearText(year, i, 8);
            c->addItem(year.q());
        }
        // Row 6 of the eight is preset; OnOK falls back to the same row when there is no combo.
        c->setCurrentIndex(6);
    }
    const int count = m_pDoc->GetRecordCount();
    // An empty document still gets the valid range 1 to 1.
    for (UINT id : {idStart, idEnd})
        if (auto* n = Number(this, id)) n->SetIntRange(1, std::max(1, count));
    EnableCtrl(idRangeMarked, m_pDoc->GetDBInfo(3) > 0);
    CheckRadioButton(idKindCheck, idKindRecord, m_nKind == kindCheck ? idKindCheck : idKindRecord);
    CheckRadioButton(idSent, idReceived, idSent);
    CheckRadioButton(idMark, idMourning, idMark);
    CheckDlgButton(idSetCheck, 1);
    CheckRadioButton(idRangeAll, idRangeMarked, idRangeAll);
    ShowKind(m_nKind);
    // Ends in Refresh, so this call also sets the first enabled state of OK, the mourning choice
    // and the number fields.
    AllCards();
    return TRUE;
}

// Answers -1 while no row is chosen, which Refresh and OnOK take as not ready.
int CContMarkDlg::ChosenItem(UINT nComboId, const std::vector<int>& items) const {
    auto* c = Combo(const_cast<CContMarkDlg*>(this), nComboId);
    const int i = c ? c->currentIndex() : -1;
    return i >= 0 && i < int(items.size()) ? items[size_t(i)] : -1;
}

void CContMarkDlg::ShowKind(int nKind) {
    // Remembered so that Refresh switches the controls only when the kind has really changed.
    m_nShownKind = nKind;
    ShowCtrls(kCheckKindIds, int(std::size(kCheckKindIds)), nKind == kindCheck ? SW_SHOW : SW_HIDE);
    ShowCtrls(kRecordKindIds, int(std::size(kRecordKindIds)),
              nKind == kindRecord ? SW_SHOW : SW_HIDE);
}

// Also puts back the full span when the user returns to all cards, so numbers typed earlier do not
// stay on display. The end is at least 1, like the range set at the start.
void CContMarkDlg::AllCards() {
    if (auto* n = Number(this, idStart)) n->setValue(1);
    if (auto* n = Number(this, idEnd)) n->setValue(std::max(1, m_pDoc->GetRecordCount()));
    Refresh();
}

void CContMarkDlg::Refresh() {
    m_nKind = IsDlgButtonChecked(idKindRecord) ? kindRecord : kindCheck;
    if (m_nKind != m_nShownKind) ShowKind(m_nKind);
    if (m_nKind == kindRecord) {
        const int item = ChosenItem(idRecordCombo, m_recordItems);
        // The user can confirm only after choosing an item, since none is preset.
        EnableCtrl(IDOK, item >= 0);
        // Only item 54 offers mourning. When another item is chosen, a checked mourning button is
        // first moved to idNoMark; disabled but still checked, it would make OnOK deliver the
        // value 2.
        const BOOL mourning = item == 54;
        if (!mourning && IsDlgButtonChecked(idMourning))
            CheckRadioButton(idMark, idMourning, idNoMark);
        EnableCtrl(idMourning, mourning);
    } else {
        EnableCtrl(IDOK, ChosenItem(idCheckCombo, m_checkItems) >= 0);
    }
    // Whatever is not the number or the marked range counts as all cards, including no checked
    // button.
    const UINT checked = UINT(GetCheckedRadioButton(idRangeAll, idRangeMarked));
    m_nRange = checked == idRangeNumbers  ? rangeNumbers
               : checked == idRangeMarked ? rangeMarked
                                          : rangeAll;
    const BOOL numbers = m_nRange == rangeNumbers;
    EnableCtrls(idRangeLabel, idRangeTilde, numbers);
    EnableCtrl(idStart, numbers);
    EnableCtrl(idEnd, numbers);
}

void CContMarkDlg::OnItemChosen(long) {
    Refresh();
}

BOOL CContMarkDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case idRangeAll:
        // Resets the start and end numbers as well, and reaches Refresh through AllCards; the
        // other choices need Refresh alone.
        AllCards();
        return TRUE;
    case idRangeNumbers:
    case idRangeMarked:
    case idKindCheck:
    case idKindRecord:
    case idMark:
    case idNoMark:
    case idMourning:
        Refresh();
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

void CContMarkDlg::OnOK() {
    // Brings m_nKind and m_nRange up to date with the controls before the rest is derived from
    // them.
    Refresh();
    auto* s = Number(this, idStart);
    auto* e = Number(this, idEnd);
    m_nStart = s ? int(s->value()) : 1;
    m_nEnd = e ? int(e->value()) : 1;
    // A range entered backwards is accepted: 20 to 5 becomes 5 to 20.
    if (m_nEnd < m_nStart) std::swap(m_nStart, m_nEnd);
    if (m_nKind == kindRecord) {
        m_nItem = ChosenItem(idRecordCombo, m_recordItems);
        auto* year = Combo(this, idYearCombo);
        // The column is the chosen row plus 8, so rows 0 to 7 give 8 to 15 and the preset row 6
        // gives 14.
        m_nYearColumn = (year ? year->currentIndex() : 6) + 8;
        m_nHalf = IsDlgButtonChecked(idReceived) ? 1 : 0;
        const UINT mark = UINT(GetCheckedRadioButton(idMark, idMourning));
        // 0 stands for no mark, 2 for mourning and 1 for an ordinary mark, which is also the
        // result when no button is checked.
        m_nValue = mark == idNoMark ? 0 : mark == idMourning ? 2 : 1;
    } else {
        m_nItem = ChosenItem(idCheckCombo, m_checkItems);
        // A check item has neither a year nor a sent or received half; -1 says so to the caller.
        m_nYearColumn = m_nHalf = -1;
        m_nValue = IsDlgButtonChecked(idSetCheck) ? 1 : 0;
    }
    // Without an item the dialog stays open.
    if (m_nItem < 0) return;
    CDialogCommon::OnOK();
}

// ---------------------------------------------------------------- postal-code layouts

CZipSettingDlg::CZipSettingDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(kZipSettingDlg, pParent), m_pDoc(pDoc) {}

BOOL CZipSettingDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    const AddressAppServices& s = GetAddressAppServices();
    // The two settings fold into one radio position: 0 for the 3/5-digit form, 1 for seven digits,
    // 2 for seven digits in two rows. OnOK unfolds it again.
    m_nAddressee = s.bPrZip7Dst ? 1 : 0;
    if (s.bPrZipDst2Line) m_nAddressee = s.bPrZip7Dst ? 2 : 1;
    m_nSender = s.bPrZip7Src ? 1 : 0;
    CheckRadioButton(idDst35, idDst7Two, int(idDst35) + m_nAddressee);
    CheckRadioButton(idSrc35, idSrc7, int(idSrc35) + m_nSender);
    return TRUE;
}

void CZipSettingDlg::OnOK() {
    m_nAddressee = GetCheckedRadioButton(idDst35, idDst7Two) - int(idDst35);
    m_nSender = GetCheckedRadioButton(idSrc35, idSrc7) - int(idSrc35);
    // With no button checked GetCheckedRadioButton answers 0, which makes the difference negative;
    // the clamp turns that into the first choice.
    m_nAddressee = std::clamp(m_nAddressee, 0, 2);
    m_nSender = std::clamp(m_nSender, 0, 1);
    AddressAppServices& s = GetAddressAppServices();
    // Position 2 sets both addressee flags, as the two-row layout is a seven-digit one.
    const BOOL dst7 = m_nAddressee != 0, src7 = m_nSender != 0, twoRows = m_nAddressee == 2;
    // Must be worked out before the settings are overwritten. Confirming without a change then
    // notifies nobody.
    const BOOL changed =
        dst7 != s.bPrZip7Dst || src7 != s.bPrZip7Src || twoRows != s.bPrZipDst2Line;
    s.bPrZip7Dst = dst7;
    s.bPrZip7Src = src7;
    s.bPrZipDst2Line = twoRows;
    if (changed) {
        // The settings already hold the new values here, so the callback and the windows told
        // below can read them. Both the callback and the document may be absent.
        if (s.settingsChanged) s.settingsChanged();
        if (m_pDoc) {
            m_pDoc->SendToWindows(WM_VAVEZ_ZIPLAYOUT, 0, 0);
            m_pDoc->NotifyViews(HINT_ALL);
        }
    }
    CDialogCommon::OnOK();
}

// ---------------------------------------------------------------- customer barcode

CCustomerBarcodeDlg::CCustomerBarcodeDlg(CWnd* pParent) : CDialogCommon(kBarcodeDlg, pParent) {}

BOOL CCustomerBarcodeDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // An index outside the table checks no button, and OnOK then leaves the member as it was
    // unless the user picks one.
    if (m_nSizeIndex >= 0 && m_nSizeIndex < 4)
        CheckRadioButton(13277, 13282, int(kBarcodeSizeIds[m_nSizeIndex]));
    // These ids are consecutive, so here the index can simply be added.
    if (m_nThickness >= 0 && m_nThickness < 3) CheckRadioButton(13353, 13355, 13353 + m_nThickness);
    return TRUE;
}

void CCustomerBarcodeDlg::OnOK() {
    // The member changes only when a checked button is found.
    for (int i = 0; i < 4; ++i)
        if (IsDlgButtonChecked(int(kBarcodeSizeIds[i]))) m_nSizeIndex = i;
    for (int i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(13353 + i)) m_nThickness = i;
    CDialogCommon::OnOK();
}

BOOL LoadShowCustomerBarcode() {
    CWinApp* app = AfxGetApp();
    // The barcode is shown by default: a missing entry reads as 1, and without an application
    // object the answer is TRUE. Only a stored 0 turns it off.
    return app ? app->GetProfileInt("Vavez Values", "Dsp CsomrBar", 1) != 0 : TRUE;
}

void SaveShowCustomerBarcode(BOOL bShow) {
    // Any nonzero value is stored as 1; without an application object nothing is written.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("Vavez Values", "Dsp CsomrBar", bShow ? 1 : 0);
}

// ---------------------------------------------------------------- data entry

CDataInputDlg::CDataInputDlg(CWnd* pParent) : CDialogCommon(kDataInputDlg, pParent) {
    // The dialog works on copies, so cancelling leaves the shared settings alone.
    const AddressAppServices& s = GetAddressAppServices();
    m_bDateRenewAuto = s.bDateRenewAuto;
    m_bAddCity = s.bAddCity;
    m_bNameFuri = s.bNameFuri;
    m_bCorpFuri = s.bCorpFuri;
    m_bKabuFuri = s.bKabuFuri;
}

BOOL CDataInputDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    CheckDlgButton(idDateRenew, m_bDateRenewAuto ? 1 : 0);
    CheckDlgButton(idAddCity, m_bAddCity ? 1 : 0);
    CheckDlgButton(idNameFuri, m_bNameFuri ? 1 : 0);
    CheckDlgButton(idCorpFuri, m_bCorpFuri ? 1 : 0);
    CheckDlgButton(idKabuFuri, m_bKabuFuri ? 1 : 0);
    // This option can be set only together with idCorpFuri. OnCommand repeats the rule whenever
    // that box is clicked.
    EnableCtrl(idKabuFuri, m_bCorpFuri);
    return TRUE;
}

BOOL CDataInputDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == idCorpFuri) {
        // Only the enabling changes; the box keeps its check mark, and OnOK stores that mark even
        // while the box is disabled.
        EnableCtrl(idKabuFuri, IsDlgButtonChecked(idCorpFuri) != 0);
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void CDataInputDlg::OnOK() {
    m_bDateRenewAuto = IsDlgButtonChecked(idDateRenew) != 0;
    m_bAddCity = IsDlgButtonChecked(idAddCity) != 0;
    m_bNameFuri = IsDlgButtonChecked(idNameFuri) != 0;
    m_bCorpFuri = IsDlgButtonChecked(idCorpFuri) != 0;
    m_bKabuFuri = IsDlgButtonChecked(idKabuFuri) != 0;
    AddressAppServices& s = GetAddressAppServices();
    s.bDateRenewAuto = m_bDateRenewAuto;
    s.bAddCity = m_bAddCity;
    s.bNameFuri = m_bNameFuri;
    s.bCorpFuri = m_bCorpFuri;
    s.bKabuFuri = m_bKabuFuri;
    // Called after all five values are stored, and on every OK, without comparing them with the
    // old ones as the postal-code dialog does.
    if (s.settingsChanged) s.settingsChanged();
    CDialogCommon::OnOK();
}
