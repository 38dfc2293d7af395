/*
 * Builds a document with its frame and view from runtime classes, and keeps track of the documents
 * each template has open. OpenDocumentFile creates the document, then the frame around it, then
 * fills the document by OnNewDocument or OnOpenDocument, and last lets the frame do its first
 * update. The multiple kind makes a new document each time and lists them; the single kind holds
 * one and fills it again. Documents and templates point at each other, so AddDocument and
 * RemoveDocument must keep both sides in step.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QFileInfo>

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

// Can be called again: what is already loaded is kept.
void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
    if (!m_hAccelTable) m_hAccelTable = LoadAccelerators(nullptr, m_nIDResource);
}

// The strings are one text cut at line breaks, and the index picks the part. From "\nDoc\nNew
// doc", docName gives "Doc", while windowTitle is empty and filterExt lies past the end; both of
// these answer FALSE with an empty string.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    const QStringList parts = m_strDocStrings.q().split(QLatin1Char('\n'));
    rString = int(index) < parts.size() ? CString(parts.at(int(index))) : CString();
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

// The pointer is cleared only if it still names this template, so a document since given to
// another keeps its link.
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

// The caller gets a document already registered with the template, as AddDocument is virtual and
// the derived version records it.
CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* obj = m_pDocClass->CreateObject();
    auto* doc =
        obj && obj->IsKindOf(RUNTIME_CLASS(CDocument)) ? static_cast<CDocument*>(obj) : nullptr;
    // An object of the wrong class is deleted here, since nobody else holds it.
    if (!doc) {
        delete obj;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // The context carries the document and view class into LoadFrame; it is a local, so its
    // address must not be kept beyond that call.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!m_pFrameClass) return nullptr;
    CObject* obj = m_pFrameClass->CreateObject();
    auto* frame =
        obj && obj->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(obj) : nullptr;
    if (!frame) {
        delete obj;
        return nullptr;
    }
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // A frame that failed to load has deleted itself with its window.
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Ranks how well this template suits a path. An already open document beats everything, then comes
// a matching extension, and any other file gets maybeAttemptForeign, so this version never refuses
// one. The two confidence values in between are not used here.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    // SetPathName stores absolute paths, so the argument is made absolute too before the two are
    // compared.
    const QString path = QFileInfo(QString::fromUtf8(lpszPathName)).absoluteFilePath();
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* doc = GetNextDoc(pos);
        if (doc->GetPathName().q() == path) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        // The extension string may hold several endings: with ".txt;.log", /tmp/A.LOG matches the
        // second whatever its case. Empty pieces are skipped because every path ends with an empty
        // string.
        for (const QString& e : ext.q().split(QLatin1Char(';')))
            if (!e.isEmpty() && path.endsWith(e, Qt::CaseInsensitive)) return yesAttemptNative;
    }
    return maybeAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (!GetNextDoc(pos)->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Each round starts from the first position again, because a document that deletes itself on
    // closing leaves the list and shifts the positions behind it.
    while (POSITION pos = GetFirstDocPosition()) {
        CDocument* doc = GetNextDoc(pos);
        doc->OnCloseDocument();
    }
}

// ---- multiple documents ---------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                     CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// The documents are not deleted, only cut loose, so that their destructors do not call back into a
// template that is gone.
CMultiDocTemplate::~CMultiDocTemplate() {
    const QList<CDocument*> docs = m_docList;
    for (CDocument* d : docs)
        d->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::LoadTemplate() {
    CDocTemplate::LoadTemplate();
    if (!m_hMenuShared) {
        auto* menu = new CMenu;
        // Detach takes the handle out of the CMenu, so deleting the wrapper does not destroy the
        // shared menu.
        if (menu->LoadMenu(m_nIDResource)) m_hMenuShared = menu->Detach();
        delete menu;
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    if (!m_docList.contains(pDoc)) m_docList.append(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    m_docList.removeOne(pDoc);
}

// Positions are index plus one, as in the manager's template list; removing a document during a
// walk shifts those after it.
POSITION CMultiDocTemplate::GetFirstDocPosition() const {
    return m_docList.isEmpty() ? nullptr : reinterpret_cast<POSITION>(UINT_PTR(1));
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    const qsizetype i = qsizetype(reinterpret_cast<UINT_PTR>(rPos)) - 1;
    if (i < 0 || i >= m_docList.size()) {
        rPos = nullptr;
        return nullptr;
    }
    rPos = i + 1 < m_docList.size() ? reinterpret_cast<POSITION>(UINT_PTR(i + 2)) : nullptr;
    return m_docList.at(i);
}

// Null as path makes a new untitled document, anything else is loaded from that file. The answer
// is null on failure.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    const BOOL bAutoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE; // a frame that fails must not take the document with it
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = bAutoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        // Auto-delete was off while the frame was made, so the document is still here and must be
        // deleted by hand; its destructor takes it out of the list.
        delete doc;
        return nullptr;
    }
    // The handle is taken now because the frame may be destroyed while the document is being
    // filled. Looking it up later tells whether the window still exists without touching the frame
    // pointer.
    const HWND hFrame = frame->GetSafeHwnd();
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!bMakeVisible) doc->m_bEmbedded = TRUE;
        if (!doc->OnNewDocument()) {
            if (CWnd::FromHandlePermanent(hFrame)) frame->DestroyWindow();
            return nullptr;
        }
        // Counted only after success, so a failed File New does not use up a number.
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (CWnd::FromHandlePermanent(hFrame)) frame->DestroyWindow();
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    // Comes after the document is filled, so the views' first update finds its contents.
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
    CString title;
    // With a count of 0 and the name "Doc" the title is "Doc1", and after one successful File New
    // "Doc2". Opening a file does not advance the number.
    title.Format("%s%d", static_cast<LPCTSTR>(name), int(m_nUntitledCount + 1));
    pDocument->SetTitle(title);
}

// ---- single document ------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(UINT_PTR(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    // Any position that is not null stands for the one document; clearing rPos afterwards ends the
    // walk.
    CDocument* doc = rPos ? m_pOnlyDoc : nullptr;
    rPos = nullptr;
    return doc;
}

// Reuses the open document and its frame if there is one, otherwise makes both as the multiple
// kind does.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    if (doc) {
        // The contents are about to be replaced, so the user is asked about changes first; a
        // refusal leaves document and window as they were.
        if (!doc->SaveModified()) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        if (CView* v = doc->GetNextView(pos)) frame = v->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) return nullptr;
        const BOOL bAutoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = bAutoDelete;
        if (!frame) {
            delete doc;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) return nullptr;
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) return nullptr;
        doc->SetPathName(lpszPathName);
    }
    if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

// No number is added, as only one document is held at a time.
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(name);
}
