/*
 * Handles the input of the four conversion pages and lists what their searches find. Each page
 * hands its page number to the base class, and that number picks the engine, the edited flag and
 * the candidates in CZipCnvPst. LoadInputs copies the stored items into the fields when the dialog
 * is made; a search handler writes the cleaned input back to the items, runs the engine and ends
 * in FillCandidates or NoResult. The address page has no search button: each choice in a list
 * moves the engine's selection, and RefreshLists then brings the lists into step with it.
 */
#include "postal/ZipCnvPages.h"

#include "platform/kst/StringFuncs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "postal/ResMessageBox.h"
#include "postal/ZipCnvPst.h"
#include "postal/ZipCnvSheet.h"

namespace {

constexpr const char* kCaption = "郵便番号変換";
constexpr const char* kNotFound = "該当する住所が見つかりません";

// Converting to half width first lets digits typed in full width count too. Everything else drops
// out, so "123-4567" gives "1234567". The 0x80 test keeps characters beyond ASCII away from
// IsDigitChar.
CString DigitsOf(const CString& s) {
    QString out;
    const CString han = StringToHan(s); // kept: a range over a temporary's text dangles
    for (QChar c : han.q())
        if (c.unicode() < 0x80 && IsDigitChar(int(c.unicode()))) out += c;
    return CString(out);
}

// "<mark> <name>": the group mark only where it changes from the line before.
std::vector<CString> MarkedLines(const std::vector<CString>& names, const CString& marks) {
    // Names A, B, C with the marks "xxy" give the lines "x A", "  B" and "y C".
    std::vector<CString> lines;
    QChar previous;
    for (size_t i = 0; i < names.size(); ++i) {
        // There may be fewer marks than names; a name without one counts as marked with a blank.
        QChar mark = int(i) < marks.GetLength() ? marks.q()[qsizetype(i)] : QChar(u' ');
        CString line(mark == previous ? QChar(u' ') : mark);
        line += " " + names[i];
        previous = mark;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// ---------------------------------------------------------------- common page

IMPLEMENT_DYNAMIC(CZipCnvPage, CPageCommon)

BEGIN_MESSAGE_MAP(CZipCnvPage, CPageCommon)
ON_BN_CLICKED(CZipCnvPage::IDC_WITH_PREF, OnWithPrefecture)
ON_CONTROL_RANGE(LBN_DBLCLK, 13119, 13132, OnListDblClk)
END_MESSAGE_MAP()

CZipCnvPage::CZipCnvPage(UINT nIDTemplate, CZipCnvPst* pPst, int nPage, int nListID)
    : CPageCommon(nIDTemplate), m_pPst(pPst), m_nPage(nPage), m_nListID(nListID) {}

// The list's control ID comes from the derived page's constructor, so the base binds a different
// list for each page. Until then the list has no window, which is why the two getters below test
// GetSafeHwnd.
void CZipCnvPage::DoDataExchange(CDataExchange* pDX) {
    CPageCommon::DoDataExchange(pDX);
    DDX_Control(pDX, m_nListID, m_candidates);
}

// The base call comes first because the address page's LoadInputs works on list boxes that
// DoDataExchange must have bound by then.
BOOL CZipCnvPage::OnInitDialog() {
    CPageCommon::OnInitDialog();
    LoadInputs();
    return TRUE;
}

// m_nPage has to follow the page in front, because Convert applies the chosen candidate to the
// page it names once the sheet has closed.
BOOL CZipCnvPage::OnSetActive() {
    if (!CPageCommon::OnSetActive()) return FALSE;
    m_pPst->m_nPage = m_nPage;
    // The option is shared by the pages and may have been switched on another one, so the box is
    // set afresh each time. A page without the box is skipped.
    if (GetDlgItem(IDC_WITH_PREF)) CheckDlgButton(IDC_WITH_PREF, m_pPst->m_bWithPref ? 1 : 0);
    // Keeps the row chosen earlier and falls back to the first row when there was none.
    FillCandidates(m_candidates.GetCurSel() >= 0 ? m_candidates.GetCurSel() : 0);
    return TRUE;
}

int CZipCnvPage::GetCandidateCount() const {
    return m_candidates.GetSafeHwnd() ? m_candidates.GetCount() : 0;
}

// The item data holds the record index. The row number will not do, because FormatCandidateLines
// leaves out records whose older code is 000, and the rows after them move up.
int CZipCnvPage::GetSelectedRecord() const {
    if (!m_candidates.GetSafeHwnd()) return -1;
    const int sel = m_candidates.GetCurSel();
    return sel < 0 ? -1 : int(m_candidates.GetItemData(sel));
}

// The cast gives null when the page sits in some other kind of sheet; the list is then filled
// without touching an OK button.
void CZipCnvPage::FillCandidates(int nSel) {
    m_pPst->FillCandidateList(&m_candidates, m_nPage, nSel);
    if (auto* sheet = DYNAMIC_DOWNCAST(CZipCnvSheet, GetSheet())) sheet->UpdateOkButton(this);
}

// The engine's result is emptied as well as the list, so that candidates of an earlier search
// cannot be applied after a failed one.
void CZipCnvPage::NoResult() {
    MessageBoxes::Show(this, kNotFound, kCaption, MB_OK | MB_ICONEXCLAMATION);
    m_pPst->GetEngine(m_nPage)->GetResult()->RemoveAll();
    FillCandidates(-1);
}

// ApplyCandidate reads this flag: on an edited address page the record's town, numbers and
// building replace those split from the typed address, otherwise they mostly fill gaps.
void CZipCnvPage::MarkEdited() {
    m_pPst->m_bEdited[m_nPage] = TRUE;
}

// The prefecture is part of the text of some candidate lines, so the lines are built again. The
// selected row is kept, and -1 stays no selection.
void CZipCnvPage::OnWithPrefecture() {
    m_pPst->m_bWithPref = IsDlgButtonChecked(IDC_WITH_PREF) ? TRUE : FALSE;
    FillCandidates(m_candidates.GetCurSel());
}

// The message map sends a whole range of IDs here, and that range also takes in the four choice
// lists of the address page. The ID test lets a double click press OK from the candidate list
// alone.
void CZipCnvPage::OnListDblClk(UINT nID) {
    if (int(nID) != m_nListID || m_candidates.GetCurSel() < 0) return;
    if (GetSheet()) GetSheet()->PressButton(PSBTN_OK);
}

// ---------------------------------------------------------------- 〒⇒住所

IMPLEMENT_DYNAMIC(CZipToAdrPpg, CZipCnvPage)

BEGIN_MESSAGE_MAP(CZipToAdrPpg, CZipCnvPage)
ON_EN_CHANGE(CZipToAdrPpg::IDC_FIRST3, OnChangeFirst3)
ON_EN_CHANGE(CZipToAdrPpg::IDC_REST, OnChangeRest)
ON_BN_CLICKED(CZipToAdrPpg::IDC_CONVERT, OnConvert)
END_MESSAGE_MAP()

CZipToAdrPpg::CZipToAdrPpg(CZipCnvPst* pPst)
    : CZipCnvPage(IDD, pPst, CZipCnvPst::pageZipToAdr, IDC_LIST) {}

void CZipToAdrPpg::LoadInputs() {
    const CString digits = DigitsOf(m_pPst->m_items[CZipCnvPst::itemZip7]);
    // Seven-digit mode shows four digits after the first three. Otherwise the length of the older
    // code decides: a three-character code leaves 0, and an empty one would give -3 without the
    // lower bound.
    const int restLength =
        m_pPst->m_bSevenDigit
            ? 4
            : std::max(0, m_pPst->m_items[CZipCnvPst::itemZipOld].GetLength() - 3);
    // Setting the text of an edit control sends EN_CHANGE at once. The flag keeps the page from
    // being marked as edited by its own loading.
    m_bLoading = TRUE;
    SetDlgItemText(IDC_FIRST3, digits.Left(3));
    SetDlgItemText(IDC_REST, digits.Mid(3).Left(restLength));
    m_bLoading = FALSE;
    SetDlgItemText(IDC_PROMPT, "郵便番号を入力してください");
}

// Moves digits beyond the third into the second field. "1234" before a second field of "567"
// becomes "123" and "4567", with the caret after the 4.
void CZipToAdrPpg::OnChangeFirst3() {
    if (m_bLoading) return;
    MarkEdited();
    CString first;
    GetDlgItemText(IDC_FIRST3, first);
    if (first.GetLength() <= 3) return;
    // Typed on past the third digit: the rest goes on in the second field.
    CString rest;
    GetDlgItemText(IDC_REST, rest);
    // Both SetDlgItemText calls raise change messages; without the flag this handler would be
    // entered again from inside itself.
    m_bLoading = TRUE;
    SetDlgItemText(IDC_FIRST3, first.Left(3));
    SetDlgItemText(IDC_REST, first.Mid(3) + rest);
    m_bLoading = FALSE;
    GotoDlgCtrl(&m_rest);
    // The caret goes behind the digits carried over, so typing continues in front of what the
    // second field already held.
    m_rest.SetSel(first.GetLength() - 3, first.GetLength() - 3);
}

void CZipToAdrPpg::DoDataExchange(CDataExchange* pDX) {
    CZipCnvPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REST, m_rest);
}

void CZipToAdrPpg::OnChangeRest() {
    if (!m_bLoading) MarkEdited();
}

void CZipToAdrPpg::OnConvert() {
    CString first3, rest;
    GetDlgItemText(IDC_FIRST3, first3);
    GetDlgItemText(IDC_REST, rest);
    first3 = DigitsOf(first3);
    rest = DigitsOf(rest);
    // The item keeps the hyphen, as in "123-4567"; with an empty second field it is "123-".
    // LoadInputs strips it again through DigitsOf.
    const CString code = first3 + "-" + rest;
    if (code == m_pPst->m_items[CZipCnvPst::itemZip7]) return;
    m_pPst->m_items[CZipCnvPst::itemZip7] = code;
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    if (!e.ZipToAddress(first3, rest, IsDlgButtonChecked(IDC_FIRST3_ONLY) ? TRUE : FALSE,
                        !m_pPst->m_bSevenDigit) ||
        e.GetResult()->GetCount() == 0) {
        NoResult();
        return;
    }
    FillCandidates(0);
}

// ---------------------------------------------------------------- 住所⇒〒

IMPLEMENT_DYNAMIC(CAdrToZipPpg, CZipCnvPage)

BEGIN_MESSAGE_MAP(CAdrToZipPpg, CZipCnvPage)
ON_LBN_SELCHANGE(CAdrToZipPpg::IDC_DIVISION, OnSelDivision)
ON_LBN_SELCHANGE(CAdrToZipPpg::IDC_PREF, OnSelPref)
ON_LBN_SELCHANGE(CAdrToZipPpg::IDC_CITY, OnSelCity)
ON_LBN_SELCHANGE(CAdrToZipPpg::IDC_WORD, OnSelWord)
END_MESSAGE_MAP()

CAdrToZipPpg::CAdrToZipPpg(CZipCnvPst* pPst)
    : CZipCnvPage(IDD, pPst, CZipCnvPst::pageAdrToZip, IDC_CANDIDATES) {}

// The IDs of the four lists follow one another from IDC_DIVISION, in the order of the levels:
// division, prefecture, city, word. Renumbering one would break this loop.
void CAdrToZipPpg::DoDataExchange(CDataExchange* pDX) {
    CZipCnvPage::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i)
        DDX_Control(pDX, IDC_DIVISION + i, m_levels[i]);
}

// This page has no typed input; what it shows comes from the selection its engine already holds,
// for example from SearchAddressCascade.
void CAdrToZipPpg::LoadInputs() {
    RefreshLists();
}

// RefreshLists fills a list only while it is empty. The lists below a changed choice must
// therefore be cleared first, or they would go on showing the names of the previous choice.
void CAdrToZipPpg::EmptyFrom(int level) {
    for (int i = level; i < 4; ++i)
        m_levels[i].ResetContent();
    m_pPst->GetEngine(m_nPage)->GetResult()->RemoveAll();
    m_candidates.ResetContent();
}

// Goes down the levels and stops at the first one whose parent has no selection. Empty lists are
// filled, the engine's selection is shown in each, and then labels, lists and prompt are set by
// what is filled.
void CAdrToZipPpg::RefreshLists() {
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    const int selected[4] = {e.GetDivision(), e.GetPref(), e.GetCity(), e.GetWord()};
    for (int level = 0; level < 4; ++level) {
        CListBox& list = m_levels[level];
        if (level > 0 && selected[level - 1] < 0) break;
        if (list.GetCount() == 0) {
            std::vector<CString> lines;
            std::vector<CString> names;
            CString marks;
            if (level == 0) {
                const std::vector<CString>* divisions = nullptr;
                if (e.GetDivisionList(divisions) > 0 && divisions) lines = *divisions;
            } else {
                if (level == 1)
                    e.GetPrefList(&names, &marks);
                else if (level == 2)
                    e.GetCityList(&names, &marks);
                else
                    e.GetWordList(&names, &marks);
                lines = MarkedLines(names, marks);
            }
            for (const CString& line : lines)
                list.AddString(line);
            // A city of one word: that word is the only choice.
            if (level == 3 && names.size() == 1 && e.GetWord() < 0) e.SetWord(0);
        }
        // Read again for each level because SetWord(0) may just have chosen the word; the copy in
        // selected would still say -1.
        const int now[4] = {e.GetDivision(), e.GetPref(), e.GetCity(), e.GetWord()};
        if (list.GetCurSel() != now[level]) list.SetCurSel(now[level]);
    }
    FillCandidates(m_candidates.GetCurSel() >= 0 ? m_candidates.GetCurSel() : -1);
    static const char* const kPrompts[] = {
        "区分を選択してください", "都道府県を選択してください", "市･郡･区を選択してください",
        "区･町･村(自治体)を選択してください", "住所候補を選択してください"};
    // The deepest filled list decides the prompt. With divisions and prefectures listed it is 1,
    // which asks for a prefecture; any candidate raises it to 4.
    int deepest = 0;
    for (int level = 0; level < 4; ++level) {
        const bool filled = m_levels[level].GetCount() > 0;
        if (filled) deepest = level;
        EnableCtrl(UINT(IDC_LABEL_FIRST + level), filled);
        bool enable = filled;
        // A city whose single word has an empty name offers nothing to choose, and the word has
        // already been selected above, so the list stays disabled.
        if (level == 3 && filled) {
            std::vector<CString> words;
            if (e.GetWordList(&words, nullptr) == 1 && words[0].IsEmpty()) enable = false;
        }
        m_levels[level].EnableWindow(enable);
    }
    const bool candidates = m_candidates.GetCount() > 0;
    if (candidates) deepest = 4;
    EnableCtrl(IDC_LABEL_FIRST + 4, candidates);
    m_candidates.EnableWindow(candidates);
    SetDlgItemText(IDC_PROMPT, kPrompts[deepest]);
}

// The engine's selection changes first, since RefreshLists reads everything from the engine.
void CAdrToZipPpg::OnSelDivision() {
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    MarkEdited();
    e.SelectDivision(m_levels[0].GetCurSel());
    EmptyFrom(1);
    RefreshLists();
}

// The name goes into m_parts[1] because ApplyCandidate builds the address from the parts and, on
// this page, takes neither prefecture nor city from the record.
void CAdrToZipPpg::OnSelPref() {
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    MarkEdited();
    e.SelectPref(m_levels[1].GetCurSel());
    EmptyFrom(2);
    e.GetPrefName(m_pPst->m_parts[1]);
    RefreshLists();
}

// Stores the city in m_parts[2] for the same reason as the prefecture above; the word list alone
// is cleared among the levels.
void CAdrToZipPpg::OnSelCity() {
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    MarkEdited();
    e.SelectCity(m_levels[2].GetCurSel());
    EmptyFrom(3);
    e.GetCityName(m_pPst->m_parts[2]);
    RefreshLists();
}

// The word needs no entry in m_parts here, as ApplyCandidate asks the engine for its name.
// Emptying the result makes GetPageResult fall back to all records of the new word.
void CAdrToZipPpg::OnSelWord() {
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    MarkEdited();
    e.SelectWord(m_levels[3].GetCurSel());
    e.GetResult()->RemoveAll();
    m_candidates.ResetContent();
    RefreshLists();
}

// ---------------------------------------------------------------- 電話局番⇒〒・住所

IMPLEMENT_DYNAMIC(CTelToZipPpg, CZipCnvPage)

BEGIN_MESSAGE_MAP(CTelToZipPpg, CZipCnvPage)
ON_BN_CLICKED(CTelToZipPpg::IDC_SEARCH, OnSearch)
END_MESSAGE_MAP()

CTelToZipPpg::CTelToZipPpg(CZipCnvPst* pPst)
    : CZipCnvPage(IDD, pPst, CZipCnvPst::pageTelToZip, IDC_LIST) {}

void CTelToZipPpg::LoadInputs() {
    SetDlgItemText(IDC_AREA, StringToHan(m_pPst->m_items[CZipCnvPst::itemAreaCode]));
    SetDlgItemText(IDC_EXCHANGE, StringToHan(m_pPst->m_items[CZipCnvPst::itemExchange]));
}

// Needs both numbers. A pair equal to the stored items is left alone, since Convert searches for
// the stored pair before it opens the sheet.
void CTelToZipPpg::OnSearch() {
    CString area, exchange;
    GetDlgItemText(IDC_AREA, area);
    GetDlgItemText(IDC_EXCHANGE, exchange);
    area = DigitsOf(area);
    exchange = DigitsOf(exchange);
    // These refer to elements of m_items, so nothing that resizes the vector may come between here
    // and the assignments below.
    CString& itemArea = m_pPst->m_items[CZipCnvPst::itemAreaCode];
    CString& itemExchange = m_pPst->m_items[CZipCnvPst::itemExchange];
    if (area.IsEmpty() || exchange.IsEmpty() || (area == itemArea && exchange == itemExchange))
        return;
    itemArea = area;
    itemExchange = exchange;
    MarkEdited();
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    if (!e.TelToAddress(area, exchange) || e.GetResult()->GetCount() == 0) {
        NoResult();
        return;
    }
    FillCandidates(0);
}

// ---------------------------------------------------------------- 超大口事業所⇒郵便番号

IMPLEMENT_DYNAMIC(CBgmToZipPpg, CZipCnvPage)

BEGIN_MESSAGE_MAP(CBgmToZipPpg, CZipCnvPage)
ON_BN_CLICKED(CBgmToZipPpg::IDC_SEARCH, OnSearch)
END_MESSAGE_MAP()

CBgmToZipPpg::CBgmToZipPpg(CZipCnvPst* pPst)
    : CZipCnvPage(IDD, pPst, CZipCnvPst::pageOfficeToZip, IDC_LIST) {}

void CBgmToZipPpg::LoadInputs() {
    SetDlgItemText(IDC_NAME, m_pPst->m_items[CZipCnvPst::itemCompany]);
    SetDlgItemText(IDC_PROMPT, "事業所名を入力してください");
}

// The trimmed name becomes the company item, so LoadInputs would show it again; ApplyCandidate
// later replaces it with what the chosen record holds.
void CBgmToZipPpg::OnSearch() {
    CString name;
    GetDlgItemText(IDC_NAME, name);
    name.TrimLeft();
    name.TrimRight();
    if (name.IsEmpty()) return;
    m_pPst->m_items[CZipCnvPst::itemCompany] = name;
    MarkEdited();
    CZipCnv& e = *m_pPst->GetEngine(m_nPage);
    // This search answers with a number of offices, so zero alone means failure and the result
    // needs no second test.
    if (e.FindLargeOffice(name, &e) == 0) {
        NoResult();
        return;
    }
    FillCandidates(0);
}
