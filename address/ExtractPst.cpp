/*
 * Leads the user through a wizard that builds one ExtractCondition. The first page chooses a
 * category and an item, or a stored form that fills the other pages; a page for text, date, number
 * or history data may follow, then the scope page while the document is in extract mode, and last
 * the confirmation. The pages hold their own values and reach each other through the sheet, which
 * owns them. CurrentCondition gathers these values for display, for saving as a form and for the
 * result, so the controls must have been read into the members before it is called.
 */
#include "address/ExtractPst.h"

#include "address/FormatNameDlg.h"
#include "address/VavezDoc.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"

#include <QComboBox>

IMPLEMENT_DYNAMIC(CExtractPage, CWizardPage)
IMPLEMENT_DYNAMIC(CExtractCategory, CExtractPage)
IMPLEMENT_DYNAMIC(CExtractString, CExtractPage)
IMPLEMENT_DYNAMIC(CExtractDate, CExtractPage)
IMPLEMENT_DYNAMIC(CExtractValue, CExtractPage)
IMPLEMENT_DYNAMIC(CExtractDeuke, CExtractPage)
IMPLEMENT_DYNAMIC(CExtractShibori, CExtractPage)
IMPLEMENT_DYNAMIC(CExtractConfirm, CExtractPage)
IMPLEMENT_DYNAMIC(CExtractPst, CWizardDialog)

namespace {
constexpr const char* kCaption = "ｶｰﾄﾞ抽出";
constexpr const char* kFinish = "実行(&X)";
constexpr const char* kSection = "Vavez Values";
// The stored inputs are keyed by the input field, not by the item, so a text typed for one item is
// offered for the others too.
constexpr const char* kHistText = "Extrct";
constexpr const char* kHistDate1 = "Extrct Date1";
constexpr const char* kHistDate2 = "Extrct Date2";
constexpr const char* kHistNumb1 = "Extrct Numb1";
constexpr const char* kHistNumb2 = "Extrct Numb2";
constexpr const char* kMarkLine = "選択ﾏｰｸｶｰﾄﾞ";
constexpr const char* kCountedAge = "(数え年)";
constexpr const char* kDataLabel = "比較データ";
constexpr const char* kZodiacLabel = "ﾁｪｯｸする年(空白:本年)";
constexpr int kHistoryMax = 30;
// The same two control ids are used on several pages; code that works with the title checks first
// that the page has it.
constexpr UINT idTitle = 12980, idList = 13104;

// Radio ids of page 0 in the order of the categories 1 to 7.
constexpr UINT kCategoryIds[7] = {12975, 12976, 12978, 12979, 12977, 12981, 13336};
// Items 48 to 52 stand in this table and in the next, so they can be tested as dates or as
// numbers. The order of a table is the order of the lines shown.
constexpr int kDateItems[] = {4, 17, 18, 37, 48, 49, 50, 51, 52};
constexpr int kNumberItems[] = {0, 5, 48, 49, 50, 51, 52};
constexpr int kHistoryItems[] = {54, 55, 56, 57, 58, 59};
constexpr int kCheckItems[] = {19, 20, 21, 22, 23, 24, 46, 47};
constexpr int kHonorifics[] = {3, 7, 9, 11, 13, 15};

bool IsOneOf(int n, const int* first, const int* last) {
    return std::find(first, last, n) != last;
}

// On failure the parts are set to 0, which also means an absent part, so a caller may use them
// without looking at the result. The parts pointer may be null.
BOOL ReadsAsDate(const CString& text, int parts[3]) {
    int y = 0, m = 0, d = 0;
    const BOOL ok = !text.IsEmpty() && GetDateFromStr(text, y, m, d, 2);
    if (parts) {
        parts[0] = ok ? y : 0;
        parts[1] = ok ? m : 0;
        parts[2] = ok ? d : 0;
    }
    return ok;
}
} // namespace

// ---------------------------------------------------------------- page base

CExtractPst* CExtractPage::Sheet() const {
    // Null when the page does not sit in a CExtractPst, which Doc and ShowItemTitle allow for.
    return dynamic_cast<CExtractPst*>(GetSheet());
}

CVavezDoc* CExtractPage::Doc() const {
    CExtractPst* s = Sheet();
    return s ? s->GetDoc() : nullptr;
}

// Null before the page has a window, or when the control is missing or of another kind. The
// helpers below then do nothing, which lets them be called early.
KstComboBoxCtrl* CExtractPage::Combo(UINT nID) const {
    CWnd* w = GetSafeHwnd() ? GetDlgItem(int(nID)) : nullptr;
    return w ? dynamic_cast<KstComboBoxCtrl*>(w->GetWidget()) : nullptr;
}

void CExtractPage::DDX_Combo(CDataExchange* pDX, UINT nID, CString& value) {
    KstComboBoxCtrl* c = Combo(nID);
    // Without the control the member keeps its value in both directions.
    if (!c) return;
    if (pDX->m_bSaveAndValidate)
        value = CString(c->Text());
    else
        c->SetText(value.q());
}

void CExtractPage::ShowItemTitle() {
    CExtractPst* s = Sheet();
    if (!s || !GetDlgItem(idTitle)) return;
    // ItemTitle gives an empty string for the selection mark, so its line is supplied here.
    const int item = s->m_category.GetItem();
    SetDlgItemText(idTitle, item == ExtractCondition::itemMarked
                                ? CString(kMarkLine)
                                : CExtractPst::ItemTitle(*s->GetDoc(), item));
}

void CExtractPage::LoadHistory(UINT nID, LPCTSTR lpszEntry, int nItem) {
    KstComboBoxCtrl* c = Combo(nID);
    if (!c) return;
    // Clearing the list can take the typed text with it, so the text is kept and put back at the
    // end.
    const QString keep = c->Text();
    CKsclProfile profile;
    CStringArray history;
    profile.GetProfileStrings(kSection, lpszEntry, history);
    c->clear();
    for (int i = 0; i < history.GetSize(); ++i)
        c->addItem(history[i].q());
    // The counted age is not an item of the document; the age stands in for it when asking for
    // choices.
    const int item =
        nItem == ExtractCondition::itemCountedAge ? int(ExtractCondition::itemAge) : nItem;
    // Stored inputs come first and the item's own choices after them, without those already
    // listed.
    if (Doc() && CKstAddrDB::IsComboBoxItem(item)) {
        CStringArray choices;
        Doc()->LoadChoiceList(choices, item);
        const bool honorific = IsOneOf(item, std::begin(kHonorifics), std::end(kHonorifics));
        for (int i = 0; i < choices.GetSize(); ++i) {
            const QString s = choices[i].q();
            // For honorifics the first choice and those containing なし are left out, so they are
            // not offered as data to compare with.
            if (honorific && (i == 0 || s.contains(QStringLiteral("なし")))) continue;
            if (c->findText(s, Qt::MatchExactly) < 0) c->addItem(s);
        }
    }
    c->SetText(keep);
}

// Reads the combo box itself, not the page's member. The choices that LoadHistory appended are in
// that list too, so they enter the stored history as far as the limit leaves room.
void CExtractPage::SaveHistory(UINT nID, LPCTSTR lpszEntry) {
    KstComboBoxCtrl* c = Combo(nID);
    if (!c) return;
    // The text used last comes first; the list keeps the most recent inputs.
    QStringList items;
    const QString text = c->Text();
    // An empty text is a valid input on some pages but is not worth a line in the history.
    if (!text.isEmpty()) items << text;
    // Skipping texts already taken moves a reused input to the front instead of doubling it: with
    // A, B, C listed and C typed, C, A, B is stored.
    for (int i = 0; i < c->count() && items.size() < kHistoryMax; ++i)
        if (!items.contains(c->itemText(i))) items << c->itemText(i);
    CStringArray history;
    for (const QString& s : items)
        history.Add(CString(s));
    CKsclProfile profile;
    profile.WriteProfileStrings(kSection, lpszEntry, history);
}

// ---------------------------------------------------------------- page 0

BEGIN_EVENTSINK_MAP(CExtractCategory, CExtractPage)
ON_EVENT(CExtractCategory, idList, 9, OnListSelect, VTS_I4)
END_EVENTSINK_MAP()

CExtractCategory::CExtractCategory() : CExtractPage(IDD) {}

// The order of the result matters: SetCategory turns an item into a position in it, and FillList
// shows the lines in the same order. A stored form has no items, so its category gives an empty
// list.
std::vector<int> CExtractCategory::ListItems(int nCategory) const {
    std::vector<int> items;
    auto add = [&items](int n) {
        items.push_back(n);
        // The counted age follows the age directly. The number category thus lists 0, 5, 66, 48
        // and so on, and item 48 stands at position 3, not 2.
        if (n == ExtractCondition::itemAge) items.push_back(ExtractCondition::itemCountedAge);
    };
    switch (nCategory) {
    case ExtractCondition::catText:
        // Items 53 and 60 are let in by number, whether or not they are editable.
        for (int n = 0; n <= 60; ++n)
            if (CKstAddrDB::IsEditable(n) || n == 53 || n == 60) add(n);
        break;
    case ExtractCondition::catDate:
        for (int n : kDateItems)
            add(n);
        break;
    case ExtractCondition::catNumber:
        for (int n : kNumberItems)
            add(n);
        break;
    case ExtractCondition::catHistory:
        for (int n : kHistoryItems)
            add(n);
        break;
    case ExtractCondition::catCheck:
        for (int n : kCheckItems)
            add(n);
        break;
    case ExtractCondition::catMark:
        items.push_back(ExtractCondition::itemMarked);
        break;
    default:
        break;
    }
    return items;
}

void CExtractCategory::SetCategory(int nCategory, int nItem) {
    // The member is the index of the radio button, one less than the category: a date condition,
    // category 2, is kept as 1.
    m_nCategory = nCategory - 1;
    m_nItem = nItem;
    const std::vector<int> items = ListItems(nCategory);
    const auto it = std::find(items.begin(), items.end(), nItem);
    // An item that the category does not list leaves nothing selected, and Next stays disabled.
    m_nSel = it == items.end() ? -1 : int(it - items.begin());
    if (GetSafeHwnd()) {
        // The list is filled before the exchange, because DoDataExchange selects m_nSel only when
        // the list is long enough.
        FillList();
        UpdateData(FALSE);
    }
}

void CExtractCategory::DoDataExchange(CDataExchange* pDX) {
    CExtractPage::DoDataExchange(pDX);
    DDX_Radio(pDX, kCategoryIds[0], m_nCategory);
    if (KstComboBoxCtrl* c = Combo(idList)) {
        if (pDX->m_bSaveAndValidate)
            m_nSel = c->currentIndex();
        else if (m_nSel < c->count())
            c->setCurrentIndex(m_nSel);
    }
}

BOOL CExtractCategory::OnInitDialog() {
    CVavezDoc* doc = Doc();
    // The selection mark (12981) and the stored forms (13336) can be chosen only when there is
    // something behind them.
    EnableCtrl(12981, doc && doc->GetDBInfo(3) > 0);
    EnableCtrl(13336, Sheet() && Sheet()->GetForms().GetRecordCount() > 0);
    // Filled before the base class runs, so that a data exchange there already finds the lines it
    // has to select.
    FillList();
    CExtractPage::OnInitDialog();
    return TRUE;
}

void CExtractCategory::FillList() {
    KstComboBoxCtrl* c = Combo(idList);
    CVavezDoc* doc = Doc();
    if (!c || !doc) return;
    // Clearing and adding lines changes the current index. With the signals blocked this cannot be
    // taken for a choice of the user and overwrite m_nSel, which the last line still needs.
    QSignalBlocker block(c);
    c->clear();
    const int category = m_nCategory + 1;
    if (category == ExtractCondition::catForm) {
        CStringArray titles;
        Sheet()->GetForms().GetFormTitles(titles);
        // The position of a title is its form's index, which OnWizardNext passes to LoadForm, so
        // the lines must not be sorted or filtered. The item data of -1 is not used for them.
        for (int i = 0; i < titles.GetSize(); ++i)
            c->addItem(titles[i].q(), -1);
    } else if (category == ExtractCondition::catMark) {
        c->addItem(QString::fromUtf8(kMarkLine), int(ExtractCondition::itemMarked));
    } else {
        for (int n : ListItems(category))
            c->addItem(CExtractPst::ItemTitle(*doc, n).q(), n);
    }
    c->setCurrentIndex(m_nSel < c->count() ? m_nSel : -1);
}

BOOL CExtractCategory::OnSetActive() {
    const BOOL r = CExtractPage::OnSetActive();
    // Filled again at each showing, since LoadForm may have changed the category and the selection
    // while another page was in front.
    FillList();
    EnableWizardButton(ID_WIZNEXT, m_nSel >= 0);
    return r;
}

BOOL CExtractCategory::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED &&
        std::find(std::begin(kCategoryIds), std::end(kCategoryIds), id) != std::end(kCategoryIds)) {
        // The position in the table gives the category: 12979 is at index 3 and means category 4,
        // the history. The ids themselves are not in order.
        const int category = int(std::find(std::begin(kCategoryIds), std::end(kCategoryIds), id) -
                                 std::begin(kCategoryIds)) +
                             1;
        // A click on the button already chosen keeps the selected line.
        if (category - 1 != m_nCategory) {
            m_nCategory = category - 1;
            // The mark category has a single line, which is selected at once so that the user can
            // go on; the others start without a selection.
            m_nSel = category == ExtractCondition::catMark ? 0 : -1;
            FillList();
            EnableWizardButton(ID_WIZNEXT, m_nSel >= 0);
        }
        return TRUE;
    }
    return CExtractPage::OnCommand(wParam, lParam);
}

void CExtractCategory::OnListSelect(long nIndex) {
    m_nSel = int(nIndex);
    EnableWizardButton(ID_WIZNEXT, m_nSel >= 0);
}

LRESULT CExtractCategory::OnWizardNext() {
    // A return of -1 keeps the wizard on this page.
    if (!UpdateData(TRUE)) return -1;
    if (m_nSel < 0) return -1;
    CExtractPst* s = Sheet();
    const int category = m_nCategory + 1;
    if (category == ExtractCondition::catForm) {
        // LoadForm replaces the category and item on this page with those of the form, so the
        // later pages see an ordinary condition. Its data is complete, and the input pages are
        // skipped.
        s->LoadForm(m_nSel);
        return s->AfterConditionPageID();
    }
    KstComboBoxCtrl* c = Combo(idList);
    m_nItem = c && m_nSel < c->count() ? c->itemData(m_nSel).toInt() : -1;
    // Text, date, number and history are categories 1 to 4 and have the page of the same number.
    // Check items and the mark need no data and go straight on.
    if (category <= ExtractCondition::catHistory) return LRESULT(s->GetPageID(category));
    return s->AfterConditionPageID();
}

// ---------------------------------------------------------------- page 1

BEGIN_EVENTSINK_MAP(CExtractString, CExtractPage)
ON_EVENT(CExtractString, 13109, 5, OnDataChange, VTS_NONE)
ON_EVENT(CExtractString, 13109, 9, OnDataSelect, VTS_I4)
ON_EVENT(CExtractString, 13109, 12, OnDataChange, VTS_NONE)
END_EVENTSINK_MAP()

CExtractString::CExtractString() : CExtractPage(IDD) {}

void CExtractString::DoDataExchange(CDataExchange* pDX) {
    CExtractPage::DoDataExchange(pDX);
    DDX_Combo(pDX, 13109, m_strData);
    DDX_Radio(pDX, 12733, m_nCompare);
}

BOOL CExtractString::OnInitDialog() {
    CExtractPage::OnInitDialog();
    if (KstComboBoxCtrl* c = Combo(13109)) c->setMaxVisibleItems(30);
    return TRUE;
}

BOOL CExtractString::OnSetActive() {
    const BOOL r = CExtractPage::OnSetActive();
    const int item = Sheet()->m_category.GetItem();
    // Title and history are rebuilt only for another item; coming back with the same one leaves
    // the page as it was.
    if (item != m_nShownItem) {
        m_nShownItem = item;
        ShowItemTitle();
        LoadHistory(13109, kHistText, item);
    }
    // Comes after the history is loaded, because the rule looks at the text then standing in the
    // combo box.
    ApplyEmptyRule();
    EnableWizardButton(ID_WIZNEXT, TRUE);
    return r;
}

BOOL CExtractString::OnKillActive() {
    // The history is stored when the page is left, so the inputs are remembered even if the wizard
    // is cancelled later.
    SaveHistory(13109, kHistText);
    return CExtractPage::OnKillActive();
}

void CExtractString::ApplyEmptyRule() {
    KstComboBoxCtrl* c = Combo(13109);
    if (!c) return;
    // An empty text can only be compared for equality (cards whose item is empty).
    const BOOL empty = c->Text().isEmpty();
    if (empty) {
        // The member and the buttons are both set; otherwise the next exchange would bring the old
        // choice back. Only the first button, equality, stays enabled.
        m_nCompare = 0;
        CheckRadioButton(12733, 12739, 12733);
    }
    for (UINT id : {12735u, 12737u, 12739u})
        EnableCtrl(id, !empty);
}

void CExtractString::OnDataChange() {
    ApplyEmptyRule();
}

void CExtractString::OnDataSelect(long) {
    ApplyEmptyRule();
}

// ---------------------------------------------------------------- page 2

BEGIN_EVENTSINK_MAP(CExtractDate, CExtractPage)
ON_EVENT(CExtractDate, 13105, 5, OnDataChange, VTS_NONE)
ON_EVENT(CExtractDate, 13105, 9, OnDataSelect, VTS_I4)
ON_EVENT(CExtractDate, 13105, 12, OnDataChange, VTS_NONE)
ON_EVENT(CExtractDate, 13106, 5, OnDataChange, VTS_NONE)
ON_EVENT(CExtractDate, 13106, 9, OnDataSelect, VTS_I4)
ON_EVENT(CExtractDate, 13106, 12, OnDataChange, VTS_NONE)
END_EVENTSINK_MAP()

CExtractDate::CExtractDate() : CExtractPage(IDD) {}

void CExtractDate::DoDataExchange(CDataExchange* pDX) {
    CExtractPage::DoDataExchange(pDX);
    DDX_Check(pDX, 12884, m_bZodiac);
    DDX_Radio(pDX, 12892, m_nCompare);
    DDX_Combo(pDX, 13105, m_strData1);
    DDX_Combo(pDX, 13106, m_strData2);
}

BOOL CExtractDate::OnInitDialog() {
    CExtractPage::OnInitDialog();
    for (UINT id : {13105u, 13106u})
        if (KstComboBoxCtrl* c = Combo(id)) c->setMaxVisibleItems(30);
    return TRUE;
}

// Needs no page, so that MakeConditionText judges a stored condition by the same rule that enables
// Next.
BOOL CExtractDate::IsComplete(BOOL bZodiac, int nCompare, const CString& data1,
                              const CString& data2) {
    int p1[3], p2[3];
    // A blank field means this year; anything else must yield a year. A field of spaces is not
    // empty and gives year 0, so it is refused.
    if (bZodiac) return data1.IsEmpty() || CExtractTest::YearOf(data1) > 0;
    if (!ReadsAsDate(data1, p1)) return FALSE;
    if (nCompare != ExtractCondition::cmpBetween) return TRUE;
    if (!ReadsAsDate(data2, p2)) return FALSE;
    // Both limits must name the same parts, since the cards are compared by the parts of data 1
    // alone: a month and day cannot be paired with a full date.
    for (int i = 0; i < 3; ++i)
        if ((p1[i] > 0) != (p2[i] > 0)) return FALSE;
    // A year and a day without a month make no usable range. Testing data 1 is enough, as the loop
    // has shown that data 2 has the same parts.
    return !(p1[0] > 0 && p1[2] > 0 && p1[1] <= 0);
}

void CExtractDate::Validate() {
    if (!GetSafeHwnd()) return;
    // Called from control events, so the members are first brought up to date with what the user
    // sees.
    UpdateData(TRUE);
    // The check box counts for the birthday only, the one item for which it is shown.
    const BOOL zodiac =
        m_bZodiac && Sheet()->m_category.GetItem() == ExtractCondition::itemBirthday;
    SetDlgItemText(12890, zodiac ? kZodiacLabel : kDataLabel);
    for (UINT id : {12892u, 12869u, 12871u, 12874u})
        EnableCtrl(id, !zodiac);
    int p1[3];
    // The second field opens once the first holds a readable date and between is chosen; the
    // zodiac check uses one field.
    const BOOL data2 =
        !zodiac && m_nCompare == ExtractCondition::cmpBetween && ReadsAsDate(m_strData1, p1);
    EnableCtrl(13106, data2);
    EnableWizardButton(ID_WIZNEXT, IsComplete(zodiac, m_nCompare, m_strData1, m_strData2));
}

BOOL CExtractDate::OnSetActive() {
    const BOOL r = CExtractPage::OnSetActive();
    const int item = Sheet()->m_category.GetItem();
    if (item != m_nShownItem) {
        m_nShownItem = item;
        ShowCtrl(12884, item == ExtractCondition::itemBirthday ? SW_SHOW : SW_HIDE);
        if (item != ExtractCondition::itemBirthday) {
            // The control must be cleared along with the member, because Validate below reads the
            // controls back and would set the member again.
            m_bZodiac = FALSE;
            CheckDlgButton(12884, 0);
        }
        ShowItemTitle();
        LoadHistory(13105, kHistDate1, item);
        LoadHistory(13106, kHistDate2, item);
    }
    Validate();
    return r;
}

BOOL CExtractDate::OnKillActive() {
    SaveHistory(13105, kHistDate1);
    SaveHistory(13106, kHistDate2);
    return CExtractPage::OnKillActive();
}

BOOL CExtractDate::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // The base class sees the click first, then Validate reads the buttons and adjusts the fields
    // that depend on them.
    const BOOL r = CExtractPage::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED &&
        (id == 12884 || id == 12892 || id == 12869 || id == 12871 || id == 12874))
        Validate();
    return r;
}

void CExtractDate::OnDataChange() {
    Validate();
}

void CExtractDate::OnDataSelect(long) {
    Validate();
}

// ---------------------------------------------------------------- page 3

BEGIN_EVENTSINK_MAP(CExtractValue, CExtractPage)
ON_EVENT(CExtractValue, 13107, 5, OnDataChange, VTS_NONE)
ON_EVENT(CExtractValue, 13107, 9, OnDataSelect, VTS_I4)
ON_EVENT(CExtractValue, 13107, 12, OnDataChange, VTS_NONE)
ON_EVENT(CExtractValue, 13108, 5, OnDataChange, VTS_NONE)
ON_EVENT(CExtractValue, 13108, 9, OnDataSelect, VTS_I4)
ON_EVENT(CExtractValue, 13108, 12, OnDataChange, VTS_NONE)
END_EVENTSINK_MAP()

CExtractValue::CExtractValue() : CExtractPage(IDD) {}

void CExtractValue::DoDataExchange(CDataExchange* pDX) {
    CExtractPage::DoDataExchange(pDX);
    DDX_Radio(pDX, 12873, m_nCompare);
    DDX_Combo(pDX, 13107, m_strData1);
    DDX_Combo(pDX, 13108, m_strData2);
}

BOOL CExtractValue::OnInitDialog() {
    CExtractPage::OnInitDialog();
    for (UINT id : {13107u, 13108u})
        if (KstComboBoxCtrl* c = Combo(id)) c->setMaxVisibleItems(30);
    return TRUE;
}

void CExtractValue::Validate() {
    if (!GetSafeHwnd()) return;
    UpdateData(TRUE);
    const BOOL between = m_nCompare == ExtractCondition::cmpBetween;
    EnableCtrl(13108, between);
    // Both fields must be filled for between; for the other comparisons the first is enough, and
    // text left in the disabled second field is dropped by CurrentCondition.
    EnableWizardButton(ID_WIZNEXT, !m_strData1.IsEmpty() && (!between || !m_strData2.IsEmpty()));
}

BOOL CExtractValue::OnSetActive() {
    const BOOL r = CExtractPage::OnSetActive();
    const int item = Sheet()->m_category.GetItem();
    if (item != m_nShownItem) {
        m_nShownItem = item;
        ShowItemTitle();
        LoadHistory(13107, kHistNumb1, item);
        LoadHistory(13108, kHistNumb2, item);
    }
    Validate();
    return r;
}

BOOL CExtractValue::OnKillActive() {
    SaveHistory(13107, kHistNumb1);
    SaveHistory(13108, kHistNumb2);
    return CExtractPage::OnKillActive();
}

BOOL CExtractValue::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const BOOL r = CExtractPage::OnCommand(wParam, lParam);
    // The range covers the comparison buttons of the group that begins at 12873.
    if (HIWORD(wParam) == BN_CLICKED && id >= 12873 && id <= 12877) Validate();
    return r;
}

void CExtractValue::OnDataChange() {
    Validate();
}

void CExtractValue::OnDataSelect(long) {
    Validate();
}

// ---------------------------------------------------------------- page 4

CExtractDeuke::CExtractDeuke() : CExtractPage(IDD) {}

void CExtractDeuke::DoDataExchange(CDataExchange* pDX) {
    CExtractPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, 12880, m_nYear);
    DDX_Radio(pDX, 12878, m_nDirection);
    DDX_Radio(pDX, 12881, m_nMark);
}

BOOL CExtractDeuke::OnInitDialog() {
    if (auto* c = qobject_cast<QComboBox*>(GetDlgItem(12880)->GetWidget())) {
        c->clear();
        // The position in this list becomes historyColumn, so the eight lines must follow the
        // columns. MakeConditionText asks for the year with the same arguments, which keeps the
        // two texts alike.
        for (int i = 0; i < 8; ++i) {
            CString text;
            Doc()->GetDUYearText(text, i, 8);
            c->addItem(text.q());
        }
    }
    CExtractPage::OnInitDialog();
    return TRUE;
}

BOOL CExtractDeuke::OnSetActive() {
    const BOOL r = CExtractPage::OnSetActive();
    const int item = Sheet()->m_category.GetItem();
    if (item != m_nShownItem) {
        m_nShownItem = item;
        // The mourning mark belongs to the first history only.
        EnableCtrl(12883, item == 54);
        // A mourning mark chosen for another item would otherwise stay selected on a disabled
        // button and go into the condition.
        if (item != 54 && m_nMark == ExtractCondition::markMourning) {
            m_nMark = 0;
            UpdateData(FALSE);
        }
    }
    EnableWizardButton(ID_WIZNEXT, TRUE);
    return r;
}

// ---------------------------------------------------------------- page 5

CExtractShibori::CExtractShibori() : CExtractPage(IDD) {}

void CExtractShibori::DoDataExchange(CDataExchange* pDX) {
    CExtractPage::DoDataExchange(pDX);
    DDX_Radio(pDX, 12806, m_nScope);
}

BOOL CExtractShibori::OnSetActive() {
    const BOOL r = CExtractPage::OnSetActive();
    // Done at each showing without a check for a changed item, as there is no history to reload
    // here.
    ShowItemTitle();
    EnableWizardButton(ID_WIZNEXT, TRUE);
    return r;
}

// ---------------------------------------------------------------- page 6

BEGIN_MESSAGE_MAP(CExtractConfirm, CExtractPage)
ON_BN_CLICKED(13337, OnSaveForm)
END_MESSAGE_MAP()

CExtractConfirm::CExtractConfirm() : CExtractPage(IDD) {}

void CExtractConfirm::DoDataExchange(CDataExchange* pDX) {
    CExtractPage::DoDataExchange(pDX);
    DDX_Radio(pDX, 12802, m_nNegate);
}

BOOL CExtractConfirm::OnSetActive() {
    const BOOL r = CExtractPage::OnSetActive();
    CExtractPst* s = Sheet();
    // The negation has to be read from the buttons before the condition is put together.
    UpdateData(TRUE);
    const ExtractCondition c = s->CurrentCondition();
    // The call also stores the parts of both dates in the sheet. The sentence covers neither the
    // scope nor the negation.
    SetDlgItemText(12804, CExtractPst::MakeConditionText(*s->GetDoc(), c, s->m_date1, s->m_date2));
    return r;
}

BOOL CExtractConfirm::OnWizardFinish() {
    // Read again, because the negation can be changed after the page was shown. This is the only
    // place where a finished condition reaches m_condition.
    UpdateData(TRUE);
    Sheet()->m_condition = Sheet()->CurrentCondition();
    return CExtractPage::OnWizardFinish();
}

void CExtractConfirm::OnSaveForm() {
    UpdateData(TRUE);
    Sheet()->SaveForm();
}

// ---------------------------------------------------------------- the sheet

CExtractPst::CExtractPst(CVavezDoc* pDoc, CWnd* pParent)
    : CWizardDialog(kCaption, pParent, 0, TRUE), m_pDoc(pDoc) {
    m_strFinishCaption = kFinish;
    m_forms.LoadForms();
    // The condition pages share one successor: the scope page when an extraction is already in
    // force, since only then is there something to add to or narrow, else the confirmation.
    const BYTE after = pDoc && pDoc->IsExtractMode() ? BYTE(pageShibori) : BYTE(pageConfirm);
    // The order of these calls matters: the four condition pages follow page 0 in the order of
    // their categories, and OnWizardNext passes the category to GetPageID as a page number. Page 0
    // names its successor itself.
    AddPage(&m_category, 0);
    AddPage(&m_string, after);
    AddPage(&m_date, after);
    AddPage(&m_value, after);
    AddPage(&m_deuke, after);
    AddPage(&m_shibori, BYTE(pageConfirm));
    AddPage(&m_confirm, kNextFinish);
}

CExtractPst::~CExtractPst() = default;

int CExtractPst::DoWizard() {
    m_condition = ExtractCondition();
    const INT_PTR r = DoModal();
    // Any way out other than the finish button leaves item -1, so a caller can tell from the
    // condition that there is nothing to extract.
    if (r != ID_WIZFINISH) m_condition.item = -1;
    return int(r);
}

int CExtractPst::AfterConditionPageID() const {
    // Must make the same choice as the constructor, for the routes that skip the condition pages.
    return int(GetPageID(m_pDoc && m_pDoc->IsExtractMode() ? pageShibori : pageConfirm));
}

// Takes the members of the pages as they stand and does not read the controls. Values belonging to
// other categories are left out, so traces of a choice the user went back on do not get in.
ExtractCondition CExtractPst::CurrentCondition() const {
    ExtractCondition c;
    c.category = m_category.GetCategory();
    c.item = m_category.GetItem();
    switch (c.category) {
    case ExtractCondition::catText:
        c.comparison = m_string.m_nCompare;
        c.data1 = m_string.m_strData;
        break;
    case ExtractCondition::catDate:
        c.comparison = m_date.m_nCompare;
        c.data1 = m_date.m_strData1;
        c.data2 = m_date.m_strData2;
        c.zodiac = c.item == ExtractCondition::itemBirthday && m_date.m_bZodiac;
        // The comparison buttons are disabled for the zodiac check but keep their setting; with 0
        // here, data 2 is also dropped below.
        if (c.zodiac) c.comparison = 0;
        break;
    case ExtractCondition::catNumber:
        c.comparison = m_value.m_nCompare;
        c.data1 = m_value.m_strData1;
        c.data2 = m_value.m_strData2;
        break;
    case ExtractCondition::catHistory:
        c.comparison = m_deuke.m_nMark;
        c.historyColumn = m_deuke.m_nYear;
        c.direction = m_deuke.m_nDirection;
        break;
    default:
        break;
    }
    if (c.category != ExtractCondition::catText && c.category != ExtractCondition::catDate &&
        c.category != ExtractCondition::catNumber) {
        c.data1.Empty();
        c.data2.Empty();
    }
    // Between has the value 3, which for a text means ends with, so the text category is tested
    // apart. Example: a date with comparison 1 loses the data 2 typed earlier for between.
    if (c.comparison != ExtractCondition::cmpBetween || c.category == ExtractCondition::catText)
        c.data2.Empty();
    // Outside extract mode the scope page is not shown, and 0 starts a new extraction whatever a
    // loaded form says.
    c.scope = m_pDoc && m_pDoc->IsExtractMode() ? m_shibori.m_nScope : 0;
    c.negate = m_confirm.m_nNegate;
    return c;
}

void CExtractPst::LoadForm(int nIndex) {
    const CKstDBRecord* r = m_forms.GetForm(nIndex);
    // An index without a form changes nothing.
    if (!r) return;
    const ExtractCondition c = ExtractCondition::FromRecord(*r);
    m_category.SetCategory(c.category, c.item);
    switch (c.category) {
    case ExtractCondition::catText:
        m_string.m_nCompare = c.comparison;
        m_string.m_strData = c.data1;
        break;
    case ExtractCondition::catDate:
        m_date.m_nCompare = c.comparison;
        m_date.m_strData1 = c.data1;
        m_date.m_strData2 = c.data2;
        m_date.m_bZodiac = c.zodiac;
        break;
    case ExtractCondition::catNumber:
        m_value.m_nCompare = c.comparison;
        m_value.m_strData1 = c.data1;
        m_value.m_strData2 = c.data2;
        break;
    case ExtractCondition::catHistory:
        m_deuke.m_nMark = c.comparison;
        m_deuke.m_nYear = c.historyColumn;
        m_deuke.m_nDirection = c.direction;
        break;
    default:
        break;
    }
    m_shibori.m_nScope = c.scope;
    m_confirm.m_nNegate = c.negate;
    // The wizard goes on to one of these two pages. If its window exists, the controls must take
    // the loaded values now, as a later UpdateData(TRUE) would write the old settings over them.
    for (CPropertyPage* p :
         {static_cast<CPropertyPage*>(&m_shibori), static_cast<CPropertyPage*>(&m_confirm)})
        if (p->GetSafeHwnd()) p->UpdateData(FALSE);
}

CString CExtractPst::ItemTitle(CVavezDoc& doc, int nItem) {
    // The counted age borrows the title of the age and adds its own ending.
    if (nItem == ExtractCondition::itemCountedAge)
        return doc.GetItemTitle(ExtractCondition::itemAge) + kCountedAge;
    if (nItem == ExtractCondition::itemMarked) return CString();
    return doc.GetItemTitle(nItem);
}

CString CExtractPst::MakeConditionText(CVavezDoc& doc, const ExtractCondition& c, int parts1[3],
                                       int parts2[3]) {
    const CString head = "比較条件：";
    const CString title = ItemTitle(doc, c.item);
    CString text;
    switch (c.category) {
    case ExtractCondition::catText: {
        static const char* const lead[4] = {"が文字列", "に文字列", "の先頭部分が",
                                            "の最語尾部分が"};
        static const char* const tail[4] = {"と一致する", "が含まれる", "で始まる", "である"};
        // A comparison outside the table is worded as equality, which is also how CExtractTest
        // carries it out.
        const int k = c.comparison >= 0 && c.comparison < 4 ? c.comparison : 0;
        text = title + "の項目データ" + lead[k] + "\"" + c.data1 + "\"" + tail[k];
        break;
    }
    case ExtractCondition::catDate: {
        int p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0};
        const BOOL date1 = ReadsAsDate(c.data1, p1);
        const BOOL date2 = ReadsAsDate(c.data2, p2);
        // The parts are handed out before any of the early returns, so the caller gets them even
        // when only the heading comes back. Either pointer may be null.
        if (parts1) std::copy(p1, p1 + 3, parts1);
        if (parts2) std::copy(p2, p2 + 3, parts2);
        if (c.zodiac) {
            const int y = CExtractTest::YearOf(c.data1);
            // Text without a year gives the bare heading; blank text goes on and is worded as this
            // year.
            if (y <= 0 && !c.data1.IsEmpty()) return head;
            // 年中 follows in the sentence, so a blank field reads 今年中 and a typed 2001 reads
            // 2001年中.
            CString year = "今";
            if (y > 0) year.Format("%d", y);
            text = title + "から" + year + "年中に迎える年齢を計算した結果が年男･年女にあたる";
            break;
        }
        // A condition that the date page would not accept is shown as the heading alone.
        if (!date1) return head;
        if (c.comparison == ExtractCondition::cmpBetween &&
            !CExtractDate::IsComplete(FALSE, c.comparison, c.data1, c.data2))
            return head;
        (void)date2;
        text = title + "の項目データの";
        // The sentence names just the parts that are compared: a month and day without a year read
        // 月日が、 which tells the user that the year does not count.
        if (p1[0] > 0) text += "年";
        if (p1[1] > 0) text += "月";
        if (p1[2] > 0) text += "日";
        text += "が、";
        switch (c.comparison) {
        case 0:
            text += c.data1 + "と一致する";
            break;
        case 1:
            text += c.data1 + "以前である";
            break;
        case 2:
            text += c.data1 + "以後である";
            break;
        default:
            text += c.data1 + " ～ " + c.data2 + " である";
            break;
        }
        break;
    }
    case ExtractCondition::catNumber: {
        // The age is marked as the full age to set it apart from the counted one, whose title
        // already carries its ending.
        const CString marker = c.item == ExtractCondition::itemAge ? CString("(満年齢)")
                               : c.item == ExtractCondition::itemCountedAge
                                   ? CString()
                                   : CString("の項目データ");
        static const char* const ops[3] = {" ＝ ", " ≦ ", " ≧ "};
        // Between puts the item in the middle: data of 20 and 30 reads 20 ≦ item ≦ 30. It has to
        // be handled here, because the table of signs ends before its value 3.
        if (c.comparison == ExtractCondition::cmpBetween)
            text = c.data1 + " ≦ " + title + marker + " ≦ " + c.data2 + "である";
        else
            text = title + marker + ops[c.comparison >= 0 && c.comparison < 3 ? c.comparison : 0] +
                   c.data1 + "である";
        break;
    }
    case ExtractCondition::catHistory: {
        CString year;
        doc.GetDUYearText(year, c.historyColumn, 8);
        static const char* const marks[3] = {"ﾏｰｸ", "ﾏｰｸなし", "喪ﾏｰｸ"};
        text = title + year + ":" + (c.direction ? "受" : "出") + "が" +
               marks[c.comparison >= 0 && c.comparison < 3 ? c.comparison : 0] +
               "にセットされている";
        break;
    }
    case ExtractCondition::catCheck:
        text = title + "がチェックされている";
        break;
    case ExtractCondition::catMark:
        // Written without a title, which would be empty for the mark.
        text = "選択ｶｰﾄﾞﾏｰｸがﾏｰｸされている";
        break;
    default:
        return head;
    }
    return head + text;
}

void CExtractPst::SaveForm() {
    CKstDBRecord record(ExtractCondition::attrCount);
    CurrentCondition().ToRecord(record);
    CStringArray names;
    m_forms.GetFormTitles(names);
    CString name;
    CStringArray deleted;
    const BOOL ok = AskFormName(names, name, deleted);
    // Names deleted in the dialog are removed even when it was cancelled. This comes before the
    // new form is set, so a name deleted and then typed again survives with the new condition.
    for (int i = 0; i < deleted.GetSize(); ++i)
        m_forms.RemoveForm(deleted[i]);
    if (ok && !name.IsEmpty()) m_forms.SetForm(name, record);
    // The failure of the write is reported by the store; the forms stay in memory.
    m_forms.SaveForms();
}

BOOL CExtractPst::AskFormName(const CStringArray& names, CString& name, CStringArray& deleted) {
    CFormatNameDlg dlg("抽出条件", names, this);
    const BOOL ok = dlg.DoModal() == IDOK;
    deleted.RemoveAll();
    // The deletions are copied whatever button closed the dialog; only the name depends on OK.
    for (int i = 0; i < dlg.m_deletedNames.GetSize(); ++i)
        deleted.Add(dlg.m_deletedNames[i]);
    name = ok ? dlg.GetName() : CString();
    return ok;
}
