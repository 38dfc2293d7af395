// The design view's commands of senders and merging: the paper set-up of a
// design, its merge text file and merge address book, and its senders.
#include "design/MergeTextFileDlg.h"
#include "design/PaperSetupDlg.h"
#include "design/ZorareView.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/ui/FrameWnd.h"

void CZorareView::OnPaperSetup() {
    CVavezHandler* handler = GetHandler();
    if (!handler || IsAddressWindow()) return;
    CPaperSetupDlg dialog(handler, GetParentFrame());
    if (dialog.DoModal() != IDOK) return;
    // A handler that has no view to tell leaves the fitting to this view.
    if (handler->GetViewMode() == 3) OnPaperChanged();
}

void CZorareView::OnUpdatePaperSetup(CCmdUI* pCmdUI) {
    OnUpdateDesignCommand(pCmdUI);
}

void CZorareView::OnUpdateDesignCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetHandler() != nullptr && !IsAddressWindow());
}

void CZorareView::OnMergeTextFile() {
    CVavezHandler* handler = GetHandler();
    if (!handler || IsAddressWindow()) return;
    const CString before = handler->GetMergeTextPath();
    CMergeTextFileDlg dialog(handler, GetParentFrame());
    if (dialog.DoModal() != IDOK) {
        handler->SetMergeTextPath(before);
        return;
    }
    // The design file keeps the path.
    if (handler->GetMergeTextPath() != before) GetDocument()->SetModifiedFlag(TRUE);
}
