// The design view's text-frame editor: text frames open the editor through
// the view that shows their document, as new frames drawn with the text tool
// and as frames edited by a double click or the edit command.
#include "design/BunEditer.h"
#include "design/ZorareView.h"
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/ui/WinApp.h"

BOOL RunTextFrameEditor(CZorareView* pView, CZaveveDoc* pDoc, BUNATTR& attr, CString& text) {
    if (!pView) pView = CZorareView::FirstViewOf(pDoc);
    if (pView) return pView->EditTextFrame(attr, text, pDoc);
    CBunEditer editor(nullptr, &attr, text, AfxGetMainWnd());
    editor.SetDocument(pDoc);
    if (editor.DoModal() != IDOK) return FALSE;
    editor.GetEditResult(text, &attr);
    return TRUE;
}

BOOL CZorareView::EditTextFrame(BUNATTR& attr, CString& text, CZaveveDoc* pDoc) {
    CBunEditer editor(this, &attr, text, this);
    editor.SetDocument(pDoc ? pDoc : GetDocument());
    const INT_PTR result = editor.DoModal();
    // The editor stops the view's drawing as it closes with OK, so that the
    // frame is not painted before the caller has given it the result; the
    // caller does so before any paint can come, so drawing goes on here.
    EnableDraw(TRUE);
    if (result != IDOK) return FALSE;
    editor.GetEditResult(text, &attr);
    Invalidate(FALSE);
    return TRUE;
}
