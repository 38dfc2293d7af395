/*
 * Moves address items between a candidate list and an ordered chosen list, showing the values of
 * one card beside the candidates. m_candidates and m_chosen hold item identifiers and are what
 * counts; FillLists rebuilds both list boxes from them after a change, so row i stands for element
 * i. m_names stores a chosen list under a name as the short text made by ListText, and
 * ApplyListText turns it back. Labels and candidates are set before the dialog opens, and the
 * result is read from the public members after OK.
 */
#include "address/ItemSelectDlg.h"

#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/MessageBox.h"

#include <QFileInfo>
#include <QListWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CItemSelectDlg, CDialogCommon)

namespace {
constexpr UINT kItemSelectDlg = 3085;
// Hidden outside modeText; the quote box and the separator buttons are among them, and OnOK reads
// those in that mode only.
constexpr UINT kTextOnly[] = {12742, 12714, 12711, 12712, 12713};

// Answers null both for a missing control and for one of another widget class, so callers test the
// result.
template <typename T> T* WidgetOf(const CWnd* dlg, UINT id) {
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? dynamic_cast<T*>(w->GetWidget()) : nullptr;
}
} // namespace

BEGIN_EVENTSINK_MAP(CItemSelectDlg, CDialogCommon)
ON_EVENT(CItemSelectDlg, CItemSelectDlg::idCandidates, 2, OnCandidateDoubleClick, VTS_I4)
ON_EVENT(CItemSelectDlg, CItemSelectDlg::idCard, 1, OnCardSet, VTS_R8 VTS_I4)
ON_EVENT(CItemSelectDlg, CItemSelectDlg::idCard, 2, OnCardChanged, VTS_R8)
END_EVENTSINK_MAP()

CItemSelectDlg::CItemSelectDlg(LPCTSTR lpszCaption, LPCTSTR lpszSection, CVavezDoc* pBook,
                               BOOL bMarkedOnly, int nMode, CWnd* pParent)
    : CDialogCommon(kItemSelectDlg, pParent), m_strCaption(lpszCaption ? lpszCaption : ""),
      m_pBook(pBook), m_bMarkedOnly(bMarkedOnly), m_nMode(nMode),
      m_names(lpszSection, "", nullptr, FALSE, pParent) {}

// A null text becomes an empty label. An empty second label is later replaced by the book's file
// name.
void CItemSelectDlg::SetLabels(LPCTSTR lpszSubtitle, LPCTSTR lpszSource, LPCTSTR lpszSubtitle2,
                               LPCTSTR lpszTarget) {
    const LPCTSTR texts[4] = {lpszSubtitle, lpszSource, lpszSubtitle2, lpszTarget};
    for (int i = 0; i < 4; ++i)
        m_labels[i] = texts[i] ? texts[i] : "";
}

// Takes an item number but stores the identifier. In text mode 53 is admitted without the editable
// test and 60 is kept out even if editable; the other modes ask only whether the item is
// printable.
int CItemSelectDlg::AddCandidate(int nItem) {
    const BOOL admitted = m_nMode == modeText
                              ? (nItem == 53 || (CKstAddrDB::IsEditable(nItem) && nItem != 60))
                              : CKstAddrDB::IsPrintableItem(nItem);
    if (admitted) m_candidates.push_back(CKstAddrDB::ItemNoToID(nItem));
    return int(m_candidates.size());
}

BOOL CItemSelectDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    m_nCardCount = !m_pBook ? 0 : m_bMarkedOnly ? m_pBook->GetDBInfo(3) : m_pBook->GetRecordCount();
    if (auto* card = WidgetOf<KstScrollBarCtrl>(this, idCard)) {
        // Cards count from 1 on screen and from 0 in the code. Without cards the range is still 1
        // to 1, while the suffix shows 0.
        card->SetIntRange(1, std::max(1, m_nCardCount));
        card->setSuffix(QStringLiteral(" / %1").arg(m_nCardCount));
        card->setValue(1);
    }
    // Candidates added by the caller take precedence; only without them is each item number tried.
    if (m_candidates.empty())
        for (int item = 0; item < AddrItems::itemEnd; ++item)
            AddCandidate(item);
    // The full set is kept because ApplyListText starts again from it.
    m_initial = m_candidates;
    m_chosen.clear();
    SetWindowText(m_strCaption);
    if (m_labels[1].IsEmpty() && m_pBook)
        m_labels[1] = CString(QFileInfo(m_pBook->GetPathName().q()).fileName());
    const UINT labelIds[4] = {12793, 12717, 12794, 12715};
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(int(labelIds[i]), m_labels[i]);
    if (m_nMode != modeText) ShowCtrls(kTextOnly, int(std::size(kTextOnly)), SW_HIDE);
    CheckDlgButton(idQuote, m_bQuote ? 1 : 0);
    // The three buttons have consecutive ids, so separator 0 checks idComma and 2 checks idTab;
    // values outside that range are clamped.
    CheckRadioButton(idComma, idTab, int(idComma) + std::clamp(m_nSeparator, 0, 2));
    FillLists(0);
    return TRUE;
}

// Turns a card position into a record number, or -1 if there is none. With records 2, 5 and 9
// marked, card 1 is record 5: seen goes up at marked records only, and it equals 1 when record 5
// is reached.
int CItemSelectDlg::CardRecord(int nCard) const {
    if (!m_pBook || nCard < 0 || nCard >= m_nCardCount) return -1;
    if (!m_bMarkedOnly) return nCard;
    int seen = 0;
    for (int r = 0; r < m_pBook->GetRecordCount(); ++r)
        if (m_pBook->IsMarkedRecord(r) && seen++ == nCard) return r;
    return -1;
}

void CItemSelectDlg::FillLists(int nCard) {
    m_nCard = nCard;
    const int record = CardRecord(nCard);
    auto* candidates = WidgetOf<KstListBoxCtrl>(this, idCandidates);
    auto* chosen = WidgetOf<QListWidget>(this, idChosen);
    if (!candidates || !chosen) return;
    auto title = [this](int id) { return m_pBook->GetItemTitle(CKstAddrDB::ItemIDToNo(id)); };
    {
        // Clearing the box loses the current row, so it is noted first and clamped to the new
        // length afterwards.
        const int sel = candidates->currentRow();
        candidates->setUpdatesEnabled(false);
        candidates->clear();
        for (int id : m_candidates) {
            // The width is counted in CP932 bytes, where a full-width character takes two: a title
            // of two such characters is filled up by 10 bytes to reach 14.
            CString line = Cp932::PadBytes(title(id), 14) + ":";
            if (record >= 0) {
                CString value;
                m_pBook->GetItemData(value, CKstAddrDB::ItemIDToNo(id), record, -1, -1);
                line += value;
            }
            candidates->InsertItem(-1, line.q());
        }
        if (candidates->count() > 0)
            candidates->setCurrentRow(std::clamp(sel, 0, candidates->count() - 1));
        candidates->setUpdatesEnabled(true);
    }
    {
        const int sel = chosen->currentRow();
        chosen->setUpdatesEnabled(false);
        chosen->clear();
        for (size_t i = 0; i < m_chosen.size(); ++i) {
            CString line;
            line.Format("[%02d] : ", int(i) + 1);
            chosen->addItem((line + title(m_chosen[i])).q());
        }
        chosen->addItem(QStringLiteral(" ")); // the place after the last item
        // The extra row makes m_chosen.size() a valid row: with two items chosen, row 2 is the
        // blank one.
        chosen->setCurrentRow(std::clamp(sel, 0, int(m_chosen.size())));
        chosen->setUpdatesEnabled(true);
    }
    UpdateButtons();
}

void CItemSelectDlg::UpdateButtons() {
    CStringArray titles;
    EnableCtrl(idLoad, m_names.GetTitles(titles) > 0);
    EnableCtrl(idAdd, !m_candidates.empty());
    EnableCtrl(idRemove, !m_chosen.empty());
    EnableCtrl(IDOK, !m_chosen.empty());
}

// Inserts before the current chosen row; the blank last row, or no row at all, means append.
void CItemSelectDlg::AddSelected() {
    auto* candidates = WidgetOf<KstListBoxCtrl>(this, idCandidates);
    auto* chosen = WidgetOf<QListWidget>(this, idChosen);
    if (!candidates || !chosen) return;
    const int from = candidates->currentRow();
    if (from < 0 || from >= int(m_candidates.size())) return;
    int at = chosen->currentRow();
    if (at < 0 || at > int(m_chosen.size())) at = int(m_chosen.size());
    m_chosen.insert(m_chosen.begin() + at, m_candidates[size_t(from)]);
    m_candidates.erase(m_candidates.begin() + from);
    chosen->setCurrentRow(at + 1);
    FillLists(m_nCard);
    // Set again because the row may not have existed before the refill: appending to two items
    // asks for row 3, while the old box ended at row 2. Standing behind the new item lets repeated
    // adds keep their order.
    chosen->setCurrentRow(at + 1);
}

void CItemSelectDlg::RemoveSelected() {
    auto* chosen = WidgetOf<QListWidget>(this, idChosen);
    if (!chosen) return;
    const int from = chosen->currentRow();
    // The blank last row stands for no item, so there is nothing to remove there.
    if (from < 0 || from >= int(m_chosen.size())) return;
    const int id = m_chosen[size_t(from)];
    m_chosen.erase(m_chosen.begin() + from);
    // Back among the candidates in item order.
    auto at = std::find_if(m_candidates.begin(), m_candidates.end(), [id](int c) {
        return CKstAddrDB::ItemIDToNo(c) > CKstAddrDB::ItemIDToNo(id);
    });
    // Goes before the first candidate with a higher item number, or at the end: item 5 returns
    // between 3 and 7. The order is that of item numbers, hence the conversion from identifiers.
    m_candidates.insert(at, id);
    FillLists(m_nCard);
}

// Identifiers 1 and 3 give "AC". One character an item lets the whole list be stored as a single
// profile string, with the order kept.
CString CItemSelectDlg::ListText(const std::vector<int>& ids) {
    CString text;
    for (int id : ids)
        text += char16_t(0x40 + id);
    return text;
}

// Starts from the full candidate set, so the present choice is replaced and not extended. A
// repeated identifier is skipped too, as its first use has already left the candidates.
void CItemSelectDlg::ApplyListText(const CString& text) {
    m_candidates = m_initial;
    m_chosen.clear();
    for (int i = 0; i < text.GetLength(); ++i) {
        const int id = int(text[i]) - 0x40;
        auto it = std::find(m_candidates.begin(), m_candidates.end(), id);
        if (it == m_candidates.end()) continue; // no longer a candidate
        m_chosen.push_back(id);
        m_candidates.erase(it);
    }
    FillLists(m_nCard);
}

BOOL CItemSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case idAdd:
        AddSelected();
        return TRUE;
    case idRemove:
        RemoveSelected();
        return TRUE;
    case idChosen:
        if (code == LBN_DBLCLK) RemoveSelected();
        return code == LBN_DBLCLK ? TRUE : CDialogCommon::OnCommand(wParam, lParam);
    case idRegister: {
        // A separate string is needed because RegisterFormatText empties the one it is given.
        CString text = ListText(m_chosen);
        m_names.RegisterFormatText(text);
        // The register dialog can add the first name or delete the last one, which decides whether
        // loading is possible.
        UpdateButtons();
        return TRUE;
    }
    case idLoad: {
        CString text;
        if (m_names.LoadFormatText(text)) ApplyListText(text);
        return TRUE;
    }
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

// The double-clicked row is taken from the list's current row, so the argument is not needed.
void CItemSelectDlg::OnCandidateDoubleClick(long) {
    AddSelected();
}

void CItemSelectDlg::OnCardSet(double value, long flag) {
    if (flag) FillLists(int(value) - 1);
}

void CItemSelectDlg::OnCardChanged(double value) {
    FillLists(int(value) - 1);
}

void CItemSelectDlg::OnOK() {
    if (m_chosen.empty()) return;
    if (m_nMode == modeText) {
        m_bQuote = IsDlgButtonChecked(idQuote) != 0;
        // With no button checked the call gives 0 and the difference is negative; max turns that
        // into 0, the comma.
        m_nSeparator = std::max(0, GetCheckedRadioButton(idComma, idTab) - int(idComma));
    }
    EndDialog(IDOK);
}

// Only the text export asks before closing; any answer but yes keeps the dialog open.
void CItemSelectDlg::OnCancel() {
    if (m_nMode == modeText &&
        MessageBoxes::Show(this, "ﾃｷｽﾄﾌｧｲﾙでの保存を中止します", "ﾃｷｽﾄﾌｧｲﾙで保存",
                           MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    EndDialog(IDCANCEL);
}
