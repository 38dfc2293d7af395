/*
 * Declares the common template and its two kinds, one for many documents and one for a single
 * document. The base supplies creation, matching and the walks for saving and closing, all written
 * against GetFirstDocPosition and GetNextDoc, so a derived kind decides only how documents are
 * stored, opened and titled.
 */
#pragma once
// Document templates: which document, frame and view classes make a window of one
// kind, with its resources (document strings, menu, accelerators of one id).
#include "platform/ui/CmdTarget.h"

#include <QList>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The values are line indexes into m_strDocStrings, so their order must stay that of the
    // resource text.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    // Ordered from weakest to strongest; the manager compares the values with >, so a new one must
    // go in at its rank.
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    ~CDocTemplate() override;

    // Reads the document strings, the shared menu and the accelerators of m_nIDResource.
    virtual void LoadTemplate();
    // FALSE means the string is missing or empty.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    // An override must call the base version, which sets the document's link back to the template.
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    // Null means no documents. A walk passes the position to GetNextDoc, which moves it on and
    // sets it to null after the last one.
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A null path asks for a new document.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // rpDocMatch is set only with yesAlreadyOpen, otherwise it is null.
    virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    void SetContainerInfo(UINT nIDOleInPlaceContainer) {
        m_nIDOleInPlaceContainer = nIDOleInPlaceContainer;
    }

    UINT m_nIDResource = 0;
    UINT m_nIDOleInPlaceContainer = 0;
    CRuntimeClass* m_pDocClass = nullptr;
    CRuntimeClass* m_pFrameClass = nullptr;
    CRuntimeClass* m_pViewClass = nullptr;
    // Empty until LoadTemplate has run, and until then every GetDocString answers FALSE.
    CString m_strDocStrings;
    // Filled by CMultiDocTemplate only; the base LoadTemplate leaves it null.
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelTable = nullptr;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
};

// Each OpenDocumentFile call makes another document with a frame of its own.
class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    void LoadTemplate() override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    // Not owned: the destructor detaches these documents without deleting them.
    QList<CDocument*> m_docList;
    // Number of untitled documents made so far; closing one does not lower it, so titles are not
    // reused.
    UINT m_nUntitledCount = 0;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

    // Null until the first document is created, and again once that document is removed.
    CDocument* m_pOnlyDoc = nullptr;
};
