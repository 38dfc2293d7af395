/*
 * Edits a private copy of a book's sort keys, three links of one CSrtInfo chain, through a single
 * set of controls that the tabs switch between. ShowKey loads one key into the controls and
 * StoreKey reads them back. Each change is stored at once, and Refresh then decides which tabs can
 * be reached. The book is touched only in OnOK, after the keys have passed the test for
 * duplicates, so leaving the dialog any other way changes nothing in it.
 */
#include "address/SortDlg.h"

#include "address/VavezDoc.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QComboBox>
#include <QTabBar>

#include <set>

IMPLEMENT_DYNAMIC(CSortDlg, CDialogCommon)

namespace {

// The widget of a standard combo box of the dialog.
QComboBox* ListOf(const CWnd* dlg, UINT id) {
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? qobject_cast<QComboBox*>(w->GetWidget()) : nullptr;
}
constexpr UINT kSortDlg = 3087;

KstTabCtrl* Tabs(const CWnd* dlg) {
    CWnd* w = dlg->GetDlgItem(int(CSortDlg::idTabs));
    return w ? dynamic_cast<KstTabCtrl*>(w->GetWidget()) : nullptr;
}
} // namespace

// The one range takes in the kind radios 12727 to 12731 and the direction radios up to 12734, so
// both groups end in OnKindClicked.
BEGIN_MESSAGE_MAP(CSortDlg, CDialogCommon)
ON_CBN_SELCHANGE(CSortDlg::idItem, OnKeyChanged)
ON_CONTROL_RANGE(BN_CLICKED, CSortDlg::idKindFirst, CSortDlg::idDescending, OnKindClicked)
ON_BN_CLICKED(CSortDlg::idClearKey, OnClearKey)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CSortDlg, CDialogCommon)
ON_EVENT(CSortDlg, CSortDlg::idTabs, 2, OnTabChanged, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CSortDlg::CSortDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(kSortDlg, pParent), m_pDoc(pDoc) {
    if (m_pDoc) m_chain = m_pDoc->GetSortInfo();
    m_chain.GetAt(2); // three keys, the missing ones with the defaults
    m_bAuto = m_pDoc && m_pDoc->GetInfo(14) != 0;
    // Remembers a first key only for a book that is kept sorted; Refresh uses it to offer "解除"
    // once that key has been emptied.
    m_nFirstAtOpen = m_bAuto ? m_chain.m_nItem : -1;
}

int CSortDlg::Run() {
    int result = int(DoModal());
    // OK with an empty first key is reported as 2, so a caller that sorts on IDOK does not sort.
    // OnOK has already stored the empty key in the book by then.
    if (result == IDOK && m_chain.m_nItem < 0) result = 2;
    if (CWnd* main = AfxGetMainWnd()) main->Invalidate(FALSE);
    return result;
}

// RadioToKind is the inverse and the two must change together. The JIS order takes two radios,
// told apart by m_nCase: 1 gives radio 1, 0 gives radio 2. An unknown kind shows as radio 0, kana.
int CSortDlg::KindToRadio(const CSrtInfo& key) {
    switch (key.m_nKind) {
    case CSrtInfo::kindJis:
        return key.m_nCase == 0 ? 2 : 1;
    case CSrtInfo::kindDate:
        return 3;
    case CSrtInfo::kindNumber:
        return 4;
    default:
        return 0;
    }
}

void CSortDlg::RadioToKind(int nRadio, CSrtInfo& key) {
    switch (nRadio) {
    case 1:
        key.m_nKind = CSrtInfo::kindJis;
        key.m_nCase = 1;
        break;
    case 2:
        key.m_nKind = CSrtInfo::kindJis;
        key.m_nCase = 0;
        break;
    case 3:
        key.m_nKind = CSrtInfo::kindDate;
        break;
    case 4:
        key.m_nKind = CSrtInfo::kindNumber;
        break;
    default:
        key.m_nKind = CSrtInfo::kindKana;
        break;
    }
}

BOOL CSortDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (auto* box = ListOf(this, idItem)) {
        box->clear();
        m_itemIds.clear();
        for (int item = 0; item < AddrItems::itemEnd; ++item) {
            // m_itemIds grows in step with the combo box: row i of the box stands for
            // m_itemIds[i]. It holds IDs from ItemNoToID, the form in which a key keeps its item,
            // and not the loop's item numbers.
            if (!CKstAddrDB::IsEditable(item) && item != 5) continue;
            box->addItem(m_pDoc ? m_pDoc->GetItemTitle(item).q() : QString());
            m_itemIds.push_back(CKstAddrDB::ItemNoToID(item));
        }
    }
    if (KstTabCtrl* tabs = Tabs(this)) {
        tabs->AddTab(QStringLiteral("設定１"), 0);
        tabs->AddTab(QStringLiteral("設定２"), 1);
        tabs->AddTab(QStringLiteral("設定３"), 2);
        tabs->Select(0);
    }
    CheckDlgButton(idAutoSort, m_bAuto ? 1 : 0);
    ShowKey(0);
    return TRUE;
}

void CSortDlg::ShowKey(int nKey) {
    if (nKey < 0 || nKey > 2) return;
    // The controls still hold the key being left, so they are read before m_nKey changes. On the
    // first call m_nKey is -1 and nothing is stored.
    if (m_nKey >= 0 && m_nKey != nKey) StoreKey();
    m_nKey = nKey;
    CString text = "並べ替え条件の基本設定";
    if (nKey > 0) {
        text = nKey == 1 ? "設定１" : "設定２";
        text += "で同列に並んだカードを対象にした､並べ替え条件の設定";
    }
    SetDlgItemText(idDescription, text);
    const CSrtInfo* key = m_chain.GetAt(nKey);
    // Setting the controls can raise their change notifications. While this flag is set StoreKey
    // returns at once, so a half-filled page is not written into the key.
    m_bShowing = TRUE;
    if (auto* box = ListOf(this, idItem)) {
        int sel = -1;
        for (size_t i = 0; i < m_itemIds.size(); ++i)
            if (m_itemIds[i] == key->m_nItem) sel = int(i);
        box->setCurrentIndex(sel);
    }
    CheckRadioButton(idKindFirst, idKindLast, int(idKindFirst) + KindToRadio(*key));
    CheckRadioButton(idAscending, idDescending,
                     key->m_nDirection == -1 ? idDescending : idAscending);
    m_bShowing = FALSE;
    Refresh();
}

void CSortDlg::StoreKey() {
    if (m_nKey < 0 || m_bShowing) return;
    CSrtInfo* key = m_chain.GetAt(m_nKey);
    int radio = 0;
    for (UINT id = idKindFirst; id <= idKindLast; ++id)
        if (IsDlgButtonChecked(int(id))) radio = int(id - idKindFirst);
    RadioToKind(radio, *key);
    key->m_nDirection = IsDlgButtonChecked(idDescending) ? -1 : 1;
    auto* box = ListOf(this, idItem);
    const int sel = box ? box->currentIndex() : -1;
    // An empty box stores -1, which marks the key as unused. A stored item that the list does not
    // offer also shows as an empty box.
    key->m_nItem = sel >= 0 && sel < int(m_itemIds.size()) ? short(m_itemIds[size_t(sel)]) : -1;
    m_bAuto = IsDlgButtonChecked(idAutoSort) != 0;
}

void CSortDlg::Refresh() {
    // Each tab needs an item in every key before it: with only the first key set, the second tab
    // opens and the third stays disabled.
    const BOOL first = m_chain.GetAt(0)->m_nItem >= 0;
    const BOOL second = first && m_chain.GetAt(1)->m_nItem >= 0;
    if (KstTabCtrl* tabs = Tabs(this)) {
        tabs->Bar()->setTabEnabled(1, first);
        tabs->Bar()->setTabEnabled(2, second);
    }
    SetDlgItemText(IDOK, !first && m_nFirstAtOpen >= 0 ? "解除" : "実行");
}

void CSortDlg::OnTabChanged(long, long nNew) {
    ShowKey(int(nNew));
}

void CSortDlg::OnKeyChanged() {
    StoreKey();
    Refresh();
}

void CSortDlg::OnKindClicked(UINT) {
    StoreKey();
    Refresh();
}

void CSortDlg::OnClearKey() {
    auto* box = ListOf(this, idItem);
    if (box) box->setCurrentIndex(-1);
    CheckRadioButton(idKindFirst, idKindLast, idKindFirst);
    CheckRadioButton(idAscending, idDescending, idAscending);
    // Checking radios from code sends no click, so the reset values have to be stored here. Only
    // the key on show is cleared.
    StoreKey();
    Refresh();
}

void CSortDlg::OnOK() {
    StoreKey();
    std::set<int> seen;
    // The walk ends at the first key without an item, and keys behind it are not compared. A key
    // in use gets an empty link after it where the chain has ended, so m_pNext can be read. With
    // items 5, 25 and 5 the third insert fails and the dialog stays open.
    for (CSrtInfo* key = &m_chain; key && key->m_nItem >= 0; key = key->m_pNext) {
        if (!key->m_pNext) key->SetNext(new CSrtInfo);
        if (key->m_pNext->m_nItem < 0) key->m_dwContinue = 0;
        if (!seen.insert(key->m_nItem).second) {
            MessageBoxes::Show(this,
                               "設定１・設定２・設定３には､それぞれ別々の項目を指定してください",
                               "ｶｰﾄﾞの並べ替え", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    if (m_pDoc) {
        m_pDoc->SetSortInfo(m_chain);
        m_pDoc->SetInfo(14, m_bAuto ? 1 : 0, FALSE);
        m_pDoc->SetDataModify(TRUE);
    }
    EndDialog(IDOK);
}
