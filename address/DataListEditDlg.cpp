/*
 * Edits the choice lists behind ten items of a book, one tab per list, and picks the default
 * honorific. The lists are loaded into m_lists when the dialog opens; a single list widget shows
 * one of them at a time, and TakeList copies the widget back before another is shown. The
 * document's lists and default honorific are written only in OnOK, so leaving by another way drops
 * the edits.
 */
#include "address/DataListEditDlg.h"

#include "address/VavezDoc.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"

#include <QListWidget>
#include <QTabBar>

namespace {
enum : UINT {
    kDataListDlg = 3099,
    idCaption = 12866,
    idList = 12815,
    idDelete = 12816,
    idDefault = 12827,
    idTabs = 12840,
};
constexpr const char* kTabTitles[] = {"敬称",   "会社名", "部署名", "役職名", "分類",
                                      "備考１", "備考２", "備考３", "備考４", "備考５"};
} // namespace

BEGIN_EVENTSINK_MAP(CDataListEditDlg, CDialogCommon)
ON_EVENT(CDataListEditDlg, idTabs, 2, OnTabChanged, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CDataListEditDlg::CDataListEditDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(kDataListDlg, pParent), m_pDoc(pDoc) {}

// Maps a tab number to the item whose choices it holds, in the order of kTabTitles: tab 4 is item
// 16 and tab 9 is item 52. A number out of range falls back to item 3, the honorifics.
int CDataListEditDlg::DataListToItem(int nList) {
    static const int kItems[kLists] = {3, 34, 35, 36, 16, 48, 49, 50, 51, 52};
    return nList >= 0 && nList < kLists ? kItems[nList] : 3;
}

BOOL CDataListEditDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(idList)->GetWidget()))
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (auto* tabs = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTabs)->GetWidget())) {
        for (int i = 0; i < kLists; ++i)
            tabs->AddTab(QString::fromUtf8(kTabTitles[i]), i);
        // The remarks tabs carry the book's own titles of items 48 to 52.
        for (int i = kLists - 5; i < kLists; ++i)
            tabs->Bar()->setTabText(i, m_pDoc->GetItemTitle(DataListToItem(i)).q());
        tabs->Select(0);
    }
    m_strHonorific = m_pDoc->GetDefaultHonorific();
    for (int i = 0; i < kLists; ++i)
        m_pDoc->LoadChoiceList(m_lists[i], DataListToItem(i));
    // The -1 says that no list is on screen yet. Passing a real tab here would copy the still
    // empty widget over a list just loaded.
    SelectList(-1, 0);
    return TRUE;
}

void CDataListEditDlg::OnTabChanged(long nOld, long nNew) {
    SelectList(int(nOld), int(nNew));
}

// Replaces the working copy with the widget's rows, in their order. The index has to be that of
// the list on screen, or one list would overwrite another.
void CDataListEditDlg::TakeList(int nList) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(idList)->GetWidget());
    if (!list || nList < 0 || nList >= kLists) return;
    m_lists[nList].RemoveAll();
    for (int i = 0; i < list->count(); ++i)
        m_lists[nList].Add(CString(list->item(i)->text()));
}

void CDataListEditDlg::SelectList(int nOld, int nNew) {
    if (nNew < 0 || nNew >= kLists) return;
    // Must come before the widget is cleared below, otherwise the old tab's rows would be lost.
    if (nOld >= 0) TakeList(nOld);
    m_nShown = nNew;
    GetDlgItem(idCaption)->SetWindowText(m_pDoc->GetItemTitle(DataListToItem(nNew)) +
                                         "ｺﾝﾎﾞﾎﾞｯｸｽの内容(&L)");
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(idList)->GetWidget())) {
        list->clear();
        for (int i = 0; i < m_lists[nNew].GetSize(); ++i)
            list->addItem(m_lists[nNew].GetAt(i).q());
    }
    // The default button makes sense only for the honorifics, which are list 0.
    ShowCtrl(idDefault, nNew == 0 ? SW_SHOWNA : SW_HIDE);
}

void CDataListEditDlg::OnDelete() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(idList)->GetWidget());
    if (!list || m_nShown < 0) return;
    // Runs from the end so that removing a row doesn't shift those still to be looked at.
    for (int i = list->count() - 1; i >= 0; --i) {
        if (!list->item(i)->isSelected()) continue;
        // The built-in honorifics stay, whatever the list's order.
        if (m_nShown == 0 && CVavezDoc::IsBuiltInHonorific(CString(list->item(i)->text())))
            continue;
        // takeItem hands the row over to the caller, so it has to be deleted here.
        delete list->takeItem(i);
    }
    TakeList(m_nShown);
}

void CDataListEditDlg::OnDefaultHonorific() {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(idList)->GetWidget());
    if (!list) return;
    // Counts the selected rows and remembers the first; the code goes on only with exactly one.
    int count = 0, at = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) ++count, at = (at < 0 ? i : at);
    if (count == 0 || count > 1) {
        MessageBoxes::Show(this,
                           count == 0 ? "選択されている敬称がありません" : "複数選択されています",
                           "ﾃﾞﾌｫﾙﾄ敬称の設定:ｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (at == 0) return; // the default marker itself
    const CString entry(list->item(at)->text());
    if (MessageBoxes::Show(this, "ﾃﾞﾌｫﾙﾄ敬称を\"" + entry + "\"に設定します",
                           "ﾃﾞﾌｫﾙﾄ敬称の設定:確認", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // Kept in the dialog until OnOK passes it to the document.
    if (entry != m_strHonorific) m_strHonorific = entry;
}

BOOL CDataListEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case idDelete:
        OnDelete();
        return TRUE;
    case idDefault:
        OnDefaultHonorific();
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

void CDataListEditDlg::OnOK() {
    // The visible list is taken once more, then all ten are saved, including those whose tabs were
    // never opened; these still hold what was loaded.
    TakeList(m_nShown);
    for (int i = 0; i < kLists; ++i)
        m_pDoc->SaveChoiceList(m_lists[i], DataListToItem(i));
    if (m_strHonorific != m_pDoc->GetDefaultHonorific())
        m_pDoc->SetDefaultHonorific(m_strHonorific);
    CDialogCommon::OnOK();
}
