#pragma once
// Templates of the window kinds. Each carries a beginner and an advanced menu;
// the mode commands switch the shared menu between the two. The card template
// also opens a book's address window when it opens the book.
#include "platform/ui/DocTemplate.h"

class CVavezDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CVavezDocTemplate)
public:
    CVavezDocTemplate(UINT nAdvancedMenu, UINT nBeginnerMenu, BOOL bBeginner, UINT nIDResource,
                      CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    void LoadTemplate() override;
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    CDocument* CreateNewDocument() override;
    // The shared menu of the mode (TRUE beginner).
    void SwitchMenu(BOOL bBeginner);

    UINT m_nAdvancedMenu;
    UINT m_nBeginnerMenu;
    BOOL m_bBeginner;
    BOOL m_bLoadLayoutOnOpen = FALSE;
    HMENU m_hMenuAdvanced = nullptr;
    HMENU m_hMenuBeginner = nullptr;

private:
    // The document being made by the open in progress (to close it again when
    // the open throws).
    CDocument* m_pOpening = nullptr;
};

class CZorareDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CZorareDocTemplate)
public:
    CZorareDocTemplate(UINT nAdvancedMenu, UINT nBeginnerMenu, BOOL bBeginner, UINT nIDResource,
                       CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    void LoadTemplate() override;
    void SwitchMenu(BOOL bBeginner);

    UINT m_nAdvancedMenu;
    UINT m_nBeginnerMenu;
    BOOL m_bBeginner;
    HMENU m_hMenuAdvanced = nullptr;
    HMENU m_hMenuBeginner = nullptr;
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
