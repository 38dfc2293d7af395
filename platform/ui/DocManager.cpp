/*
 * Keeps the application's document templates and carries File New, File Open and the walks over
 * open documents out through them. To open a file, each template is asked how well it fits the
 * path, and the best one makes the document. A template must go through AddDocTemplate first,
 * which loads its strings, since choosing a template for a new file and building the dialog
 * filters both read them. File names come from a Qt dialog, or from a responder shared by every
 * manager when one is set.
 */
#include "platform/ui/DocManager.h"

#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QFileDialog>

IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace {
// Being a static inside the function, the responder is built on first use, so it can be set at any
// point of start-up.
CDocManager::FileDialogResponder& Responder() {
    static CDocManager::FileDialogResponder responder;
    return responder;
}
} // namespace

void CDocManager::SetFileDialogResponder(FileDialogResponder responder) {
    Responder() = std::move(responder);
}

// The manager owns its templates from AddDocTemplate on, so a template in the list must not be
// deleted elsewhere.
CDocManager::~CDocManager() {
    for (CDocTemplate* t : m_templateList)
        delete t;
}

// Null and a template already listed are ignored; a second entry would be deleted twice by the
// destructor.
void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate || m_templateList.contains(pTemplate)) return;
    pTemplate->LoadTemplate();
    m_templateList.append(pTemplate);
}

// A position is the list index plus one, which leaves null free to mean the end.
POSITION CDocManager::GetFirstDocTemplatePosition() const {
    return m_templateList.isEmpty() ? nullptr : reinterpret_cast<POSITION>(UINT_PTR(1));
}

// With three templates, position 2 gives index 1, returns the second template and moves pos to 3;
// the next call returns the third and sets pos to null. A position outside the list answers null
// and ends the walk.
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
    const qsizetype i = qsizetype(reinterpret_cast<UINT_PTR>(pos)) - 1;
    if (i < 0 || i >= m_templateList.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < m_templateList.size() ? reinterpret_cast<POSITION>(UINT_PTR(i + 2)) : nullptr;
    return m_templateList.at(i);
}

int CDocManager::GetOpenDocumentCount() {
    int n = 0;
    for (CDocTemplate* t : m_templateList)
        for (POSITION pos = t->GetFirstDocPosition(); pos; t->GetNextDoc(pos))
            ++n;
    return n;
}

void CDocManager::OnFileNew() {
    // The first template that names a new file kind makes the new document.
    for (CDocTemplate* t : m_templateList) {
        CString name;
        if (t->GetDocString(name, CDocTemplate::fileNewName)) {
            t->OpenDocumentFile(nullptr);
            return;
        }
    }
    // No template has a new file name, so the first one added serves; with no templates nothing
    // happens.
    if (!m_templateList.isEmpty()) m_templateList.first()->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
    CString name;
    // The null template offers the filters of all templates in the dialog.
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, 0, TRUE, nullptr)) return;
    if (AfxGetApp())
        AfxGetApp()->OpenDocumentFile(name);
    else
        OpenDocumentFile(name);
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszFileName) {
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* openDoc = nullptr;
    for (CDocTemplate* t : m_templateList) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
        // The comparison is strict, so on a tie the template added first wins. With templates for
        // .txt and .dat, x.dat gets maybeAttemptForeign from the first and yesAttemptNative from
        // the second, which takes over.
        if (c > bestMatch) {
            bestMatch = c;
            best = t;
        }
        if (c == CDocTemplate::yesAlreadyOpen) {
            openDoc = match;
            break;
        }
    }
    if (openDoc) {
        // An open document comes to the front instead of opening twice.
        POSITION pos = openDoc->GetFirstViewPosition();
        // A document without a view or frame is still returned, just not brought forward.
        if (CView* v = openDoc->GetNextView(pos))
            if (CFrameWnd* f = v->GetParentFrame()) f->ActivateFrame();
        return openDoc;
    }
    if (!best) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        return nullptr;
    }
    return best->OpenDocumentFile(lpszFileName);
}

// Stops at the first document that is not cleared for closing; documents saved before that stay
// saved.
BOOL CDocManager::SaveAllModified() {
    for (CDocTemplate* t : m_templateList)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* t : m_templateList)
        t->CloseAllDocuments(bEndSession);
}

// The return value tells whether a responder answered at all, bResult whether it chose a name. On
// Cancel fileName keeps the proposal.
BOOL CDocManager::AnswerByResponder(CString& fileName, BOOL bOpenFileDialog, BOOL& bResult) {
    if (!Responder()) return FALSE;
    const CString answer = Responder()(fileName, bOpenFileDialog);
    bResult = !answer.IsEmpty();
    if (bResult) fileName = answer;
    return TRUE;
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
    BOOL answered = FALSE;
    if (AnswerByResponder(fileName, bOpenFileDialog, answered)) return answered;
    CString title;
    title.LoadString(nIDSTitle);
    QStringList filters;
    for (CDocTemplate* t : m_templateList) {
        if (pTemplate && t != pTemplate) continue;
        CString filter, ext;
        // A template adds a filter only when it has both strings; the extension is just a
        // condition here, and the filter name is the text shown.
        if (t->GetDocString(filter, CDocTemplate::filterName) &&
            t->GetDocString(ext, CDocTemplate::filterExt))
            filters.append(filter.q());
    }
    filters.append(QStringLiteral("*"));
    CWnd* owner = CWnd::GetSafeOwner();
    QWidget* parent = owner ? owner->GetOuterWidget() : nullptr;
    // Qt separates filters with two semicolons, so one template named "Text (*.txt)" gives "Text
    // (*.txt);;*". Cancel comes back as an empty string and leaves fileName untouched.
    const QString chosen = bOpenFileDialog
                               ? QFileDialog::getOpenFileName(parent, title.q(), fileName.q(),
                                                              filters.join(QStringLiteral(";;")))
                               : QFileDialog::getSaveFileName(parent, title.q(), fileName.q(),
                                                              filters.join(QStringLiteral(";;")));
    if (chosen.isEmpty()) return FALSE;
    fileName = chosen;
    return TRUE;
}
