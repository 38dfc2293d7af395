#pragma once
// CDocument: the data of one open file, shown by its views. Path, title, modified
// flag, the views and the file life cycle (new, open, save, close) as the framework
// runs them. COleDocument stands for the container document the design side derives
// from; it holds no OLE machinery.
#include "platform/ui/CmdTarget.h"

#include <QList>

class CArchive;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // Views.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    int GetViewCount() const { return int(m_viewList.size()); }
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
    void UpdateFrameCounts();
    virtual void OnChangedViewList();

    // Life cycle.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asks whether the changes are to be saved; FALSE when the user cancels.
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame) { (void)pFrame; }
    // Saves under lpszPathName, or asks for a name when it is null or empty.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                         UINT nIDPDefault);
    virtual HMENU GetDefaultMenu() { return nullptr; }
    virtual HACCEL GetDefaultAccelerator() { return nullptr; }
    void Serialize(CArchive& ar) override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    QList<CView*> m_viewList;
    BOOL m_bModified = FALSE;

protected:
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    DECLARE_MESSAGE_MAP()
};

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument() = default;
    // No compound files here: the document is written by its own Serialize.
    void EnableCompoundFile(BOOL = TRUE) {}
    void SetContainerInfo(UINT) {}
    POSITION GetStartPosition() const { return nullptr; }
};

// Framework prompts of the string table (res/strings/ui.txt).
constexpr UINT AFX_IDP_INVALID_FILENAME = 0xF100, AFX_IDP_FAILED_TO_OPEN_DOC = 0xF101,
               AFX_IDP_FAILED_TO_SAVE_DOC = 0xF102, AFX_IDP_ASK_TO_SAVE = 0xF103,
               AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104, AFX_IDP_FAILED_TO_START_PRINT = 0xF106,
               AFX_IDP_COMMAND_FAILURE = 0xF109;
constexpr UINT AFX_IDD_PREVIEW_TOOLBAR = 30723;
