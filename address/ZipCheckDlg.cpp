/*
 * Collects the cards whose home or office postal code fails the dictionary check and lets the user
 * convert or confirm them. MakeNGList fills m_entries once, and list box line n must stay entry n,
 * so every removal has to reach both or be followed by a refill. Conversion of chosen lines runs
 * between two showings of the dialog: OnCommand stores the lines and closes it, then DoModal
 * converts them and opens it again while lines remain. Confirming and converting everything happen
 * while the dialog stays open.
 */
#include "address/ZipCheckDlg.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/FaceTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"

#include <QFont>
#include <QListWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CZipCheckDlg, CDialogCommon)

namespace {

constexpr const char* kCaption = "郵便番号ﾁｪｯｸ";

// The text padded with spaces to a width in bytes, as the fixed-pitch list
// lines up its columns.
CString Padded(const CString& text, int nBytes) {
    // Width is counted in CP932 bytes, where a kanji takes two: 山田太郎 is 8 bytes, so a width of 12
    // adds four spaces. Longer text is returned uncut and pushes the later columns right.
    CString out = text;
    for (int n = Cp932::Length(text.q()); n < nBytes; ++n)
        out += " ";
    return out;
}

struct SideOfCheck {
    int zip, address, name, nameWidth;
};
// Home side first, then office. ConfirmSelected tells the sides apart by address item 39, so a
// change here must be carried over there.
constexpr SideOfCheck kSides[] = {{25, 26, 2, 12}, {38, 39, 34, 20}};

} // namespace

CZipCheckDlg::CZipCheckDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pDoc(pDoc) {}

void CZipCheckDlg::SetListFont(QWidget* pList) {
    if (!pList) return;
    // A gothic face of fixed pitch, whose half-width characters take half the
    // em, so that the columns stand under each other.
    QFont f = pList->font();
    // Qt tries the families in order, so the installed gothic face serves only when the first is
    // missing.
    QStringList families{QStringLiteral("Noto Sans Mono CJK JP")};
    const QString gothic = FaceTable::InstalledFamily(QStringLiteral("ＭＳ ゴシック"));
    if (!gothic.isEmpty()) families << gothic;
    f.setFamilies(families);
    f.setStyleHint(QFont::TypeWriter);
    pList->setFont(f);
}

int CZipCheckDlg::MakeNGList(std::vector<CString>* pCopy) {
    // The flag decides, not an empty list: FillNGList calls this whenever no lines are left, and a
    // list emptied by conversions must not be built again.
    if (!m_bBuilt && m_pDoc) {
        m_bBuilt = TRUE;
        const AddressAppServices& app = GetAddressAppServices();
        if (app.pZipSheet) {
            const BOOL seven = app.bPrZip7Dst;
            const int count = m_pDoc->GetRecordCount();
            m_pDoc->OnBeginHardWork(17, DWORD(count));
            int done = 0;
            for (int r = 0; r < count; ++r) {
                for (const SideOfCheck& s : kSides) {
                    const BOOL valid =
                        seven ? m_pDoc->IsValidZip7(r, s.zip) : m_pDoc->IsValidZip5(r, s.zip);
                    CString address;
                    m_pDoc->GetItemData(address, s.address, r);
                    // A failed code counts only when the side has an address, since there is
                    // nothing to compare it with otherwise.
                    if (valid || address.IsEmpty()) continue;
                    CString name, code, number;
                    m_pDoc->GetItemData(name, s.name, r);
                    m_pDoc->GetItemData(code, s.zip, r);
                    // Cards are counted from 0 but shown from 1: card 0 gives "[    1] ".
                    number.Format("[%5d] ", r + 1);
                    m_entries.push_back({number + Padded(name, s.nameWidth) + "  " +
                                             Padded(code, seven ? 7 : 5) + "  " + address,
                                         r, s.address});
                }
                ++done;
                // Asked after the card is finished, so done includes it: a stop at r = 9 reports
                // 10 cards. The break still reaches OnEndHardWork, which closes the progress begun
                // above.
                if (!m_pDoc->OnDuringHardWork(DWORD(r))) break;
            }
            m_pDoc->OnEndHardWork(17, DWORD(done), DWORD(count));
        }
    }
    if (pCopy) {
        pCopy->clear();
        for (const Entry& e : m_entries)
            pCopy->push_back(e.text);
    }
    return int(m_entries.size());
}

int CZipCheckDlg::FillNGList(CListBox* pList) {
    if (!pList) return 0;
    pList->ResetContent();
    if (m_entries.empty()) MakeNGList();
    for (const Entry& e : m_entries)
        pList->AddString(e.text);
    // The list scrolls sideways as far as its widest line.
    if (auto* w = qobject_cast<QListWidget*>(pList->GetWidget()))
        w->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return int(m_entries.size());
}

std::vector<int> CZipCheckDlg::SelectedLines(CListBox* pList) const {
    std::vector<int> lines;
    if (!pList) return lines;
    const int n = pList->GetSelCount();
    if (n <= 0) return lines;
    lines.resize(size_t(n));
    // Shrinks the buffer to what was really copied; a negative error result becomes an empty list.
    lines.resize(size_t(std::max(0, pList->GetSelItems(n, lines.data()))));
    return lines;
}

void CZipCheckDlg::SelectEntry(int nLine) {
    // Callers may pass -1 for no selection; it is ignored here.
    if (!m_pDoc || nLine < 0 || nLine >= int(m_entries.size())) return;
    const Entry& e = m_entries[size_t(nLine)];
    m_pDoc->MoveToCard(e.nRecord, TRUE);
    m_pDoc->SetHighlight(e.nRecord, e.nItem, 0, 0);
}

void CZipCheckDlg::RemoveLine(int nLine, CListBox* pList) {
    if (nLine < 0 || nLine >= int(m_entries.size())) return;
    m_entries.erase(m_entries.begin() + nLine);
    if (pList) pList->DeleteString(UINT(nLine));
}

void CZipCheckDlg::ConvertLines(std::vector<int> lines, CListBox* pList) {
    if (!m_pDoc) return;
    // Ascending order makes the index shift below right, since a removed line then stands above
    // all those still waiting. With 2, 5 and 7 chosen, converting 2 turns the others into 4 and 6.
    // The vector is passed by value, so the caller's copy keeps its numbers.
    std::sort(lines.begin(), lines.end());
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = lines[i];
        if (line < 0 || line >= int(m_entries.size())) continue;
        const Entry e = m_entries[size_t(line)];
        SelectEntry(line);
        const int converted = m_pDoc->ConvertZipAddress(e.nItem, e.nRecord, TRUE, FALSE);
        m_pDoc->NotifyViews(HINT_ALL);
        // A line that was not converted stays listed, and the later indices remain valid.
        if (!converted) continue;
        RemoveLine(line, pList);
        // The later lines moved up by one.
        for (size_t k = i + 1; k < lines.size(); ++k)
            --lines[k];
    }
}

void CZipCheckDlg::KeepSelection(CListBox* pList) {
    const int n = int(m_entries.size());
    // Keeps the index inside the shortened list: selection 4 with three lines left becomes 2. An
    // empty list gives -1, and -1 stays -1.
    m_nSelection = n == 0 || m_nSelection < 0 ? -1 : std::min(m_nSelection, n - 1);
    if (pList && m_nSelection >= 0) {
        pList->SetSel(-1, FALSE);
        pList->SetCurSel(m_nSelection);
        pList->SetSel(m_nSelection, TRUE);
    }
}

void CZipCheckDlg::ConvertSelected(CListBox* pList) {
    ConvertLines(SelectedLines(pList), pList);
    KeepSelection(pList);
}

void CZipCheckDlg::ConfirmSelected(CListBox* pList) {
    if (!m_pDoc) return;
    const std::vector<int> lines = SelectedLines(pList);
    if (lines.empty()) return;
    // All cards are marked before the first removal, while the indices still fit m_entries.
    for (int line : lines) {
        const Entry& e = m_entries[size_t(line)];
        // The side's check state 5: the code stands as the user typed it.
        m_pDoc->SetItemData(5, e.nItem == 39 ? -99 : -100, e.nRecord, TRUE, -1, -1);
    }
    int removed = 0;
    for (int line : lines)
        RemoveLine(line - removed++, pList);
    KeepSelection(pList);
    SelectEntry(m_nSelection);
}

int CZipCheckDlg::ConvertAll() {
    const AddressAppServices& app = GetAddressAppServices();
    const DWORD total = DWORD(m_entries.size());
    if (app.progressBegin) app.progressBegin("郵便番号一括変換中･･･", total, TRUE);
    DWORD visited = 0;
    BOOL cancelled = FALSE;
    // Every line is visited: a converted line leaves, and the next one takes
    // its place.
    for (size_t i = 0; i < m_entries.size();) {
        if (app.progressStep && !app.progressStep(visited + 1)) {
            cancelled = TRUE;
            break;
        }
        ++visited;
        const Entry e = m_entries[i];
        if (m_pDoc && m_pDoc->ConvertZipAddress(e.nItem, e.nRecord, FALSE, FALSE))
            m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    (void)cancelled;
    if (app.progressEnd) app.progressEnd();
    // One refresh for the whole pass, where ConvertLines refreshes after each line.
    if (m_pDoc) m_pDoc->NotifyViews(HINT_ALL);
    MessageBoxes::Show(nullptr,
                       m_entries.empty() ? "すべての郵便番号が正常に変換されました"
                                         : "自動変換できないﾃﾞｰﾀがありました\n"
                                           "手動で変換するか、確定してください",
                       kCaption, MB_OK | MB_ICONEXCLAMATION);
    return int(m_entries.size());
}

BOOL CZipCheckDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (!m_list.GetSafeHwnd()) m_list.SubclassDlgItem(IDC_LIST, this);
    SetListFont(m_list.GetWidget());
    // Entries outlive the window, so a reopened dialog shows the remaining lines without checking
    // the book again.
    if (FillNGList(&m_list) == 0) {
        MessageBoxes::Show(nullptr, "不確定な郵便番号はありません", kCaption,
                           MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    KeepSelection(&m_list);
    if (m_nSelection >= 0) SelectEntry(m_nSelection);
    UpdateButtons();
    return TRUE;
}

void CZipCheckDlg::EnableButtons(CWnd* pDlg, CListBox& list, BOOL bLines) {
    const BOOL selected = list.GetSafeHwnd() && list.GetSelCount() > 0;
    CCtrlSupport::EnableCtrl(pDlg, IDC_CONVERT, selected);
    CCtrlSupport::EnableCtrl(pDlg, IDC_CONFIRM, selected);
    CCtrlSupport::EnableCtrl(pDlg, IDC_CONVERT_ALL, bLines);
}

int CZipCheckDlg::OnSelectionChanged(CListBox& list, int nSelection) {
    const int current = list.GetCurSel();
    // Without a new current line the old index is returned and the shown card does not move.
    if (current < 0 || current == nSelection) return nSelection;
    SelectEntry(current);
    return current;
}

void CZipCheckDlg::UpdateButtons() {
    EnableButtons(this, m_list, !m_entries.empty());
}

INT_PTR CZipCheckDlg::DoModal() {
    if (!m_pDoc) return 1;
    // Read once before the loop, because selecting lines moves the current card in every showing.
    m_nCardAtOpen = m_pDoc->GetInfo(0);
    for (;;) {
        m_bConvertChosen = FALSE;
        m_chosen.clear();
        const INT_PTR result = CDialogCommon::DoModal();
        // IDOK has two meanings, and m_bConvertChosen separates them. The list box is gone by now,
        // hence the null pointer. Cancelling, or converting the last chosen line, leaves the
        // current card where it is.
        if (result == IDOK && m_bConvertChosen) {
            ConvertLines(m_chosen, nullptr);
            KeepSelection(nullptr);
            if (!m_entries.empty()) continue;
        } else if (result == IDOK) {
            // 終了: back to the card that was current at the start.
            m_pDoc->MoveToCard(m_nCardAtOpen, TRUE);
        }
        break;
    }
    return 1;
}

BOOL CZipCheckDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_LIST:
        if (code == LBN_SELCHANGE) {
            m_nSelection = OnSelectionChanged(m_list, m_nSelection);
            UpdateButtons();
        }
        return TRUE;
    case IDC_CONVERT:
        // The selection has to be read before EndDialog, as DoModal uses it after the window has
        // closed.
        m_chosen = SelectedLines(&m_list);
        if (m_chosen.empty()) return TRUE;
        m_bConvertChosen = TRUE;
        EndDialog(IDOK);
        return TRUE;
    case IDC_CONFIRM:
        if (m_nSelection >= 0) ConfirmSelected(&m_list);
        if (m_entries.empty()) {
            EndDialog(IDOK);
            return TRUE;
        }
        UpdateButtons();
        return TRUE;
    case IDC_CONVERT_ALL:
        ConvertAll();
        if (m_entries.empty()) {
            EndDialog(IDOK);
            return TRUE;
        }
        // ConvertAll erases entries without touching the list box, so the box is filled anew.
        FillNGList(&m_list);
        m_nSelection = 0;
        KeepSelection(&m_list);
        SelectEntry(0);
        UpdateButtons();
        return TRUE;
    default:
        break;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}
