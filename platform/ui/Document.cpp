/*
 * Holds a document's path, title, modified flag and list of views, and loads, saves and closes it.
 * Loading and saving run Serialize over an archive and turn exceptions into a message and FALSE.
 * Views and frames are not owned, but the document's life hangs on them: with m_bAutoDelete set,
 * losing the last view closes and deletes it. Closing is therefore guarded against re-entry, and
 * code that removes a view or closes a document must not use the document afterwards.
 */
#include "platform/ui/Document.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QFileInfo>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views point at their document; a document deleted under its views leaves them alone.
    for (CView* v : m_viewList)
        v->m_pDocument = nullptr;
    // The virtual call also drops the document from the template's own record, so later walks do
    // not meet a dead pointer.
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    // The frames show the title, so they are refreshed at once.
    UpdateFrameCounts();
}

// Keeps the absolute path and shows only the file name: /data/a.txt gives the title "a.txt". This
// replaces any title set before.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    const QFileInfo info(QString::fromUtf8(lpszPathName ? lpszPathName : ""));
    m_strPathName = info.absoluteFilePath();
    SetTitle(CString(info.fileName()));
    if (bAddToMRU && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

// Null and a view already attached are ignored, so each view is in the list once.
void CDocument::AddView(CView* pView) {
    if (!pView || m_viewList.contains(pView)) return;
    m_viewList.append(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// May delete this document through OnChangedViewList when the last view goes. The view's pointer
// is cleared first, so it is not left pointing at a deleted document.
void CDocument::RemoveView(CView* pView) {
    if (!m_viewList.removeOne(pView)) return;
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const {
    return m_viewList.isEmpty() ? nullptr : reinterpret_cast<POSITION>(UINT_PTR(1));
}

// Positions are index plus one: with two views, position 1 returns the first and moves to 2, and
// position 2 returns the second and sets null.
CView* CDocument::GetNextView(POSITION& rPosition) const {
    const qsizetype i = qsizetype(reinterpret_cast<UINT_PTR>(rPosition)) - 1;
    if (i < 0 || i >= m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView* v = m_viewList.at(i);
    rPosition = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(UINT_PTR(i + 2)) : nullptr;
    return v;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // Walks a copy, since an OnUpdate may add or remove views; the check against the live list
    // skips a view removed meanwhile. The sender is left out because it made the change.
    const QList<CView*> views = m_viewList;
    for (CView* v : views)
        if (v != pSender && m_viewList.contains(v)) v->OnUpdate(pSender, lHint, pHint);
}

void CDocument::UpdateFrameCounts() {
    // Frames of the document are numbered ("title:1", "title:2") when there are several.
    QList<CFrameWnd*> frames;
    // Several views can share a frame, as in a split window, so each frame is counted once, in the
    // order of its first view.
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame(); f && !frames.contains(f)) frames.append(f);
    for (int i = 0; i < frames.size(); ++i) {
        // Zero stands for a lone frame without a number; two frames get 1 and 2.
        frames[i]->m_nWindow = frames.size() > 1 ? i + 1 : 0;
        frames[i]->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::OnChangedViewList() {
    // A document with m_bAutoDelete off stays alive without views, which the templates rely on
    // while they create the frame.
    if (m_viewList.isEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

// Empties the document for reuse. The title is not touched, as the template sets it before this
// call.
BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Done only once the file is open, so a file that cannot be opened leaves the present contents
    // alone.
    DeleteContents();
    SetModifiedFlag(TRUE);
    try {
        CArchive ar(&file, CArchive::load);
        // Lets Serialize code reach the document through the archive.
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        file.Abort();
        // Whatever was read before the error is thrown away, so no half-loaded document remains.
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    CFile file;
    CFileException fe;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive,
                   &fe)) {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = this;
        Serialize(ar);
        // Both closes stand inside the try, so an error raised while finishing the file counts as
        // a failed save and the modified flag stays set.
        ar.Close();
        file.Close();
    } catch (CException* e) {
        file.Abort();
        // A half-written file must not pass for the document.
        try {
            // Runs after Abort, which lets go of the file. An error from the removal is dropped so
            // that the user is told of the first one.
            CFile::Remove(lpszPathName);
        } catch (CException* removeError) {
            removeError->Delete();
        }
        ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Closes without asking; callers that must offer to save call SaveModified first.
void CDocument::OnCloseDocument() {
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE; // the frames' views going must not delete us meanwhile
    while (!m_viewList.isEmpty()) {
        CView* view = m_viewList.first();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            // Called while the frame and its views still exist.
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // Makes sure the list shrinks each round, or the loop would not end.
        m_viewList.removeOne(view); // a view that did not remove itself
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    // Must stay the last statement, as no member may be used after it.
    if (m_bAutoDelete) delete this;
}

// TRUE means the caller may go on: nothing was changed, the user chose No, or the save succeeded.
// Cancel and a failed or cancelled save answer FALSE. After No the modified flag stays set.
BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    // The question names the file, or the title while there is no path yet.
    CString name =
        m_strPathName.IsEmpty() ? m_strTitle : CString(QFileInfo(m_strPathName.q()).fileName());
    if (name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
    CString format, prompt;
    format.LoadString(AFX_IDP_ASK_TO_SAVE);
    prompt = CString(format.q().replace(QStringLiteral("%1"), name.q()));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

// Only the last frame leads to the save question, since closing it would lose the changes.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
    // Another frame still showing the document lets this one go without a question.
    for (CView* v : m_viewList)
        if (CFrameWnd* f = v->GetParentFrame(); f && f != pFrame) return TRUE;
    return SaveModified();
}

// Saves under the given name, or asks for one when it is null or empty. FALSE covers a cancelled
// dialog, a missing manager and a failed write.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString newName = lpszPathName ? lpszPathName : "";
    if (newName.IsEmpty()) {
        CDocTemplate* tmpl = GetDocTemplate();
        newName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
        // Gives the proposal an ending: the title "Doc1" with the extension ".txt" is offered as
        // "Doc1.txt", while "notes.md" already has a dot and stays.
        if (tmpl && !newName.IsEmpty() && newName.Find('.') < 0) {
            CString ext;
            if (tmpl->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) newName += ext;
        }
        CDocManager* mgr = AfxGetApp() ? AfxGetApp()->m_pDocManager : nullptr;
        if (!mgr || !mgr->DoPromptFileName(newName, AFX_IDS_SAVEFILE, 0, FALSE, tmpl)) return FALSE;
    }
    if (!OnSaveDocument(newName)) return FALSE;
    // Happens only after a successful write, so a failed save keeps the old path and title.
    // Without bReplace the file is just a copy, and the document keeps its name.
    if (bReplace) SetPathName(newName);
    return TRUE;
}

// A document never saved has no path, so it takes the route through the dialog.
BOOL CDocument::DoFileSave() {
    if (m_strPathName.IsEmpty()) return DoSave(nullptr);
    return DoSave(m_strPathName);
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL,
                                        UINT nIDPDefault) {
    CString text;
    if (e && !e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        char buffer[512] = {0};
        if (e->GetErrorMessage(buffer, sizeof buffer)) text = buffer;
    }
    // The exception had no text of its own, so the default message is used, with the path in place
    // of %1.
    if (text.IsEmpty()) {
        CString format;
        format.LoadString(nIDPDefault);
        text = CString(format.q().replace(QStringLiteral("%1"),
                                          QString::fromUtf8(lpszPathName ? lpszPathName : "")));
    }
    // A CUserException ends the operation without a message.
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
    AfxMessageBox(text, MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::Serialize(CArchive& ar) {
    CCmdTarget::Serialize(ar);
}

// The document's own handlers come first; a command they do not take goes on to the template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
    // Cancel or a failed save keeps the document open.
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    // The null name brings up the dialog even when the document already has a path, which then
    // serves as the proposal.
    DoSave(nullptr);
}
