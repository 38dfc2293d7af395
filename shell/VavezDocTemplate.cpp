/*
 * Gives document templates a beginner and an advanced menu, and guards the opening of a book.
 * LoadTemplate fills both menu handles and puts the one of the set mode in the shared handle,
 * which SwitchMenu exchanges later. CVavezDocTemplate notes the document made during an open so
 * that a throw can close it, and after a successful open it may load the address layout too.
 */
#include "shell/VavezDocTemplate.h"

#include "platform/core/Exception.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "shell/PostcardApp.h"

#include <QPointer>

IMPLEMENT_DYNAMIC(CModeMenuDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CVavezDocTemplate, CModeMenuDocTemplate)
IMPLEMENT_DYNAMIC(CZorareDocTemplate, CModeMenuDocTemplate)
IMPLEMENT_DYNAMIC(CAtnImgDocTemplate, CZorareDocTemplate)

HMENU LoadModeMenus(UINT nAdvanced, UINT nBeginner, HMENU& hAdvanced, HMENU& hBeginner,
                    BOOL bBeginner) {
    auto load = [](UINT id, HMENU& handle) {
        if (handle) return;
        CMenu menu;
        // Detach hands the menu over to the handle; otherwise the local CMenu would destroy it at
        // the end of the scope.
        if (menu.LoadMenu(id)) handle = menu.Detach();
    };
    load(nAdvanced, hAdvanced);
    load(nBeginner, hBeginner);
    return bBeginner ? hBeginner : hAdvanced;
}

CModeMenuDocTemplate::CModeMenuDocTemplate(UINT nAdvancedMenu, UINT nBeginnerMenu, BOOL bBeginner,
                                           UINT nIDResource, CRuntimeClass* pDocClass,
                                           CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_nAdvancedMenu(nAdvancedMenu), m_nBeginnerMenu(nBeginnerMenu), m_bBeginner(bBeginner) {}

void CModeMenuDocTemplate::LoadTemplate() {
    HMENU menu = LoadModeMenus(m_nAdvancedMenu, m_nBeginnerMenu, m_hMenuAdvanced, m_hMenuBeginner,
                               m_bBeginner);
    // Filled before the base call, because MFC's LoadTemplate loads a menu by the resource id when
    // it finds no shared one.
    if (!m_hMenuShared) m_hMenuShared = menu;
    CMultiDocTemplate::LoadTemplate();
    m_hMenuShared = menu;
}

void CModeMenuDocTemplate::SwitchMenu(BOOL bBeginner) {
    m_hMenuShared = bBeginner ? m_hMenuBeginner : m_hMenuAdvanced;
}

CDocument* CVavezDocTemplate::CreateNewDocument() {
    CDocument* doc = CMultiDocTemplate::CreateNewDocument();
    m_pOpening = doc;
    return doc;
}

CDocument* CVavezDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* pDoc = nullptr;
    m_pOpening = nullptr;
    try {
        pDoc = CMultiDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
    } catch (CException* e) {
        e->Delete();
        // A half-opened book is no opened book: close what was made of it.
        CDocument* half = m_pOpening;
        m_pOpening = nullptr;
        // The failed open may already have destroyed the document, so the pointer is used only
        // while the template still lists it.
        if (half && m_docList.contains(half)) half->OnCloseDocument();
        return nullptr;
    }
    m_pOpening = nullptr;
    if (!pDoc) return nullptr;

    CPostcardApp* app = PostcardApp();
    if (app) app->TakePendingPathName(pDoc);
    if (m_bLoadLayoutOnOpen && app) {
        auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        CWnd* active = main ? main->MDIGetActive() : nullptr;
        const HWND hActive = active ? active->GetSafeHwnd() : nullptr;
        const BOOL restoring = app->m_bRestoring;
        app->m_bRestoring = TRUE;
        app->LoadAddressLayout(pDoc);
        app->m_bRestoring = restoring;
        // The window active before the load is looked up again by its handle, since it may have
        // gone meanwhile.
        if (main && hActive && CWnd::FromHandlePermanent(hActive))
            main->MDIActivate(CWnd::FromHandlePermanent(hActive));
    }
    return pDoc;
}
