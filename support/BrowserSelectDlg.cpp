/*
 * Hands a picture category and a file filter to the image browser and turns the browser's
 * notifications into the result of a modal dialog. The caller sets m_nCategoryKind and m_nArea
 * before running it, because OnInitDialog reads them once to set up the shared CViewerLink. From
 * then on OnBrowserMessage decides when the dialog ends, and the destructor clears the categories
 * and releases the link.
 */
#include "support/BrowserSelectDlg.h"

#include "support/PictureHolder.h"
#include "support/ViewerLink.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CBrowserSelectDlg, CDialog)

BEGIN_MESSAGE_MAP(CBrowserSelectDlg, CDialog)
ON_REGISTERED_MESSAGE(CViewerLink::s_nNotifyMessage, OnBrowserNotify)
END_MESSAGE_MAP()

CBrowserSelectDlg::CBrowserSelectDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CBrowserSelectDlg::~CBrowserSelectDlg() {
    CViewerLink& link = CViewerLink::Instance();
    link.ClearCategories();
    link.Release();
}

// Joins a word for the kind with a suffix for the area: kind 0 with areaBackground gives 年賀背景. An
// unknown kind adds no word, so -1 with areaBackground still gives 背景; the result is empty only
// when the area adds no suffix either.
CString CBrowserSelectDlg::CategoryName(int nCategoryKind, int nArea, BOOL* pbFramesOnly) {
    const BOOL background = nArea == areaBackground;
    CString word;
    BOOL frames = FALSE;
    switch (nCategoryKind) {
    case 0:
        word = "年賀";
        break;
    case 1:
        word = "暑中";
        break;
    case 2:
        word = "ｸﾘｽﾏｽ";
        break;
    case 3:
        word = background ? "その他" : "通知";
        break;
    case 4:
        word = background ? "その他" : "案内";
        break;
    case 5:
        word = "ｶﾚﾝﾀﾞｰ";
        break;
    case kindFrame:
    case kindLabelFrame:
        word = "その他ﾌﾚｰﾑ";
        frames = TRUE;
        break;
    default:
        break;
    }
    if (pbFramesOnly) *pbFramesOnly = frames;
    if (nArea == areaLettering) word += "文字";
    if (background) word += "背景";
    return word;
}

BOOL CBrowserSelectDlg::OnInitDialog() {
    m_bFramesOnly = FALSE;
    CDialog::OnInitDialog();
    const CString category = CategoryName(m_nCategoryKind, m_nArea, &m_bFramesOnly);
    CViewerLink& link = CViewerLink::Instance();
    if (!category.IsEmpty()) {
        link.ClearCategories();
        CStringArray words;
        words.Add(category);
        link.AddCategory(words);
    }
    if (m_bFramesOnly) {
        CStringArray types;
        types.Add("bmp");
        link.SetFileTypes(types);
    }
    // The browser needs the window to notify before it opens.
    link.SetOwner(GetSafeHwnd());
    link.OpenCategories();
    // Only the browser is seen while it runs.
    if (QWidget* w = GetOuterWidget()) w->setMinimumSize(0, 0);
    // Without SWP_NOSIZE and SWP_NOMOVE this shrinks the window to nothing at the origin. The
    // widget's minimum size is lifted first, as it would otherwise hold the size up.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER);
    return TRUE;
}

LRESULT CBrowserSelectDlg::OnBrowserNotify(WPARAM wParam, LPARAM lParam) {
    // Until a browser named its message the entry stands for no message.
    if (!CViewerLink::NotifyMessage()) return 0;
    return OnBrowserMessage(wParam, lParam);
}

LRESULT CBrowserSelectDlg::OnBrowserMessage(WPARAM wParam, LPARAM) {
    CViewerLink& link = CViewerLink::Instance();
    switch (wParam) {
    case CViewerLink::notifyClosed:
    case CViewerLink::notifyGone:
        EndDialog(IDCANCEL);
        break;
    case CViewerLink::notifyChosen:
        // The path is copied out while the link still has its selection, before the dialog ends.
        m_strFileName = link.GetSelectedPath();
        EndDialog(IDOK);
        break;
    // A question, not a choice: the dialog stays open and answers through SetAcceptable. Frame
    // pictures need type 0; otherwise anything but -1 will do.
    case CViewerLink::notifyMayTake: {
        const int type = GetFileFilterType(link.GetSelectedPath());
        link.SetAcceptable(m_bFramesOnly ? type == 0 : type != -1);
        break;
    }
    default:
        break;
    }
    return 0;
}
