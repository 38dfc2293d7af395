/*
 * Finds the window a request asks for, or has it made. The constructor notes the active view,
 * OnInitDialog fills the list and ends at once when there is nothing to ask, and GetChosenView
 * afterwards turns the chosen index into a view.
 */
#include "shell/WindowChooserDlg.h"

#include "address/VavezDoc.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "shell/PostcardApp.h"

// The request is kept by pointer and read again in GetChosenView, so it must outlive the dialog.
CWindowChooserDlg::CWindowChooserDlg(const WindowRequest* pRequest, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pRequest(pRequest), m_pActiveView(ActiveView()) {}

CView* CWindowChooserDlg::ActiveView() {
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    return child ? child->GetActiveView() : nullptr;
}

CView* CWindowChooserDlg::WantedView(const WindowRequest& request, CDocument* pDoc) {
    // A book has no address side of its own: that window belongs to its design.
    if (!pDoc || request.bAddressWindow) return nullptr;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
        CView* view = pDoc->GetNextView(pos);
        if (!request.pViewClass || view->IsKindOf(request.pViewClass)) return view;
    }
    return nullptr;
}

std::vector<CDocument*> CWindowChooserDlg::Candidates(const WindowRequest& request,
                                                      CView* pActive) {
    std::vector<CDocument*> docs;
    if (!request.pListTemplate) return docs;
    for (POSITION pos = request.pListTemplate->GetFirstDocPosition(); pos;) {
        CDocument* doc = request.pListTemplate->GetNextDoc(pos);
        // For an address window request WantedView gives null, so no document is left out while a
        // view is active.
        if (!pActive || WantedView(request, doc) != pActive) docs.push_back(doc);
    }
    return docs;
}

void CWindowChooserDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, idList, m_wndList);
    DDX_LBIndex(pDX, idList, m_nChosen);
    DDX_LBString(pDX, idList, m_strChosen);
}

BOOL CWindowChooserDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    const std::vector<CDocument*> docs = Candidates(*m_pRequest, m_pActiveView);
    CDocument* activeDoc = m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
    int activeAt = -1;
    for (size_t i = 0; i < docs.size(); ++i) {
        auto* book = dynamic_cast<CVavezDoc*>(docs[i]);
        CString name = docs[i]->GetTitle();
        if (book) book->GetBaseName(name);
        m_wndList.AddString(name);
        if (docs[i] == activeDoc) activeAt = int(i);
    }
    if (docs.empty()) {
        EndDialog(IDABORT);
        return TRUE;
    }
    if (docs.size() == 1 || activeAt >= 0) {
        // The selection has to be set before OnOK, whose data exchange copies it into m_nChosen.
        m_wndList.SetCurSel(docs.size() == 1 ? 0 : activeAt);
        OnOK();
        return TRUE;
    }
    CString label, own;
    label.LoadString(m_pRequest->nLabelID);
    GetDlgItemText(idLabel, own);
    SetDlgItemText(idLabel, label + own);
    // Nothing is preselected; an index still at -1 makes GetChosenView return null.
    m_wndList.SetCurSel(-1);
    return TRUE;
}

CView* CWindowChooserDlg::GetChosenView() {
    // The list is built afresh from the same request and view, so the index fits only if no
    // document was opened or closed since the dialog filled its list.
    const std::vector<CDocument*> docs = Candidates(*m_pRequest, m_pActiveView);
    if (m_nChosen < 0 || size_t(m_nChosen) >= docs.size()) return nullptr;
    CDocument* doc = docs[size_t(m_nChosen)];
    if (CView* view = WantedView(*m_pRequest, doc)) return view;
    if (!m_pRequest->bOpenMissing) return nullptr;
    // WantedView finds nothing for an address window, so with bOpenMissing set such a request
    // comes here even if that window is already open.
    if (m_pRequest->bAddressWindow) {
        if (CPostcardApp* app = PostcardApp()) app->LoadAddressLayout(doc);
        return nullptr;
    }
    if (CDocTemplate* t = m_pRequest->pFrameTemplate)
        if (CFrameWnd* frame = t->CreateNewFrame(doc, nullptr))
            t->InitialUpdateFrame(frame, doc, TRUE);
    return nullptr;
}
