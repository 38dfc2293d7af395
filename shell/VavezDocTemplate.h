#pragma once
// Templates of the window kinds. Each carries a beginner and an advanced menu;
// the mode commands switch the shared menu between the two. The card template
// also opens a book's address window when it opens the book.
#include "platform/ui/DocTemplate.h"

// A template with its two menus; the shared menu is the one of the mode.
class CModeMenuDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CModeMenuDocTemplate)
public:
    CModeMenuDocTemplate(UINT nAdvancedMenu, UINT nBeginnerMenu, BOOL bBeginner, UINT nIDResource,
                         CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                         CRuntimeClass* pViewClass);
    void LoadTemplate() override;
    // The shared menu of the mode (TRUE beginner).
    void SwitchMenu(BOOL bBeginner);

    UINT m_nAdvancedMenu;
    UINT m_nBeginnerMenu;
    BOOL m_bBeginner;
    HMENU m_hMenuAdvanced = nullptr;
    HMENU m_hMenuBeginner = nullptr;
};

class CVavezDocTemplate : public CModeMenuDocTemplate {
    DECLARE_DYNAMIC(CVavezDocTemplate)
public:
    using CModeMenuDocTemplate::CModeMenuDocTemplate;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    CDocument* CreateNewDocument() override;

    BOOL m_bLoadLayoutOnOpen = FALSE;

private:
    // The document being made by the open in progress (to close it again when
    // the open throws).
    CDocument* m_pOpening = nullptr;
};

class CZorareDocTemplate : public CModeMenuDocTemplate {
    DECLARE_DYNAMIC(CZorareDocTemplate)
public:
    using CModeMenuDocTemplate::CModeMenuDocTemplate;
};

// The address window's template: a design template told apart by its class.
class CAtnImgDocTemplate : public CZorareDocTemplate {
    DECLARE_DYNAMIC(CAtnImgDocTemplate)
public:
    using CZorareDocTemplate::CZorareDocTemplate;
};

// Loads both menus when still missing and answers the one of the mode.
HMENU LoadModeMenus(UINT nAdvanced, UINT nBeginner, HMENU& hAdvanced, HMENU& hBeginner,
                    BOOL bBeginner);
