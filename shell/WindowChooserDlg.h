#pragma once
// Switching between the window kinds of the program: a request names the
// documents offered (those of a template), the kind of view wanted and how a
// missing window is made. The chooser lists the documents that qualify; with
// one, or with the active window's document among them, it chooses at once
// without showing itself.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CDocTemplate;
class CDocument;
class CView;
struct CRuntimeClass;

struct WindowRequest {
    CDocTemplate* pListTemplate = nullptr;
    CDocTemplate* pFrameTemplate = nullptr;
    // The kind of view wanted; null: any view of the frame template's documents.
    CRuntimeClass* pViewClass = nullptr;
    BOOL bOpenMissing = FALSE;
    WORD nLabelID = 0;
    // The address window: a missing one is opened (or retargeted) for the book.
    BOOL bAddressWindow = FALSE;
};

class CWindowChooserDlg : public CDialogCommon {
public:
    static constexpr UINT IDD = 5051;
    enum : UINT { idList = 15133, idLabel = 15135 };
    CWindowChooserDlg(const WindowRequest* pRequest, CWnd* pParent);

    // The chosen document's view of the kind; null when a new window was made
    // for it (it activates itself) or nothing was chosen.
    CView* GetChosenView();

    // The first view of a document that the request wants (null when none).
    static CView* WantedView(const WindowRequest& request, CDocument* pDoc);
    // The documents offered: all but the one whose wanted view is the active view.
    static std::vector<CDocument*> Candidates(const WindowRequest& request, CView* pActive);
    // The active MDI child's active view, or null.
    static CView* ActiveView();

    int m_nChosen = -1;
    CString m_strChosen;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    const WindowRequest* m_pRequest;
    CView* m_pActiveView;
    CListBox m_wndList;
};
