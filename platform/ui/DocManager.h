#pragma once
// The document manager: the application's list of templates, File New and Open,
// the file dialogs of documents, and the walks over every open document. The
// program may install a manager of its own (a derived class) in CWinApp::m_pDocManager.
#include "platform/ui/CmdTarget.h"

#include <QList>
#include <functional>

class CDocTemplate;
class CDocument;

class CDocManager : public CObject {
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager() = default;
    ~CDocManager() override;

    virtual void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetDocumentCount() { return GetOpenDocumentCount(); }
    virtual int GetOpenDocumentCount();

    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // Asks for a file name (open or save); the name given is the proposal.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                                  BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    // Tests answer the file dialogs: the responder gets the proposal and answers
    // the chosen name, or an empty string for Cancel.
    using FileDialogResponder = std::function<CString(const CString& proposal, BOOL bOpen)>;
    static void SetFileDialogResponder(FileDialogResponder responder);
    // Answers the dialog through the responder when one is set (TRUE: answered).
    static BOOL AnswerByResponder(CString& fileName, BOOL bOpenFileDialog, BOOL& bResult);

protected:
    QList<CDocTemplate*> m_templateList;
};
