#pragma once
// CWizardDialog: the base of every wizard and print-output sheet. Pages are added
// with a next-page code (0 the following page, 1 to 254 the page of that index,
// 255 the page finishes); the sheet keeps the path of the pages really visited, so
// that Back returns along it. An optional side picture beside the pages is painted
// by the concrete wizard (DrawSidePicture); a Finish caption of its own replaces
// the standard one on a finishing page.
#include "platform/core/CollArrays.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/SheetCommon.h"

class CDC;
class CKstStatic;

class CWizardDialog : public CSheetCommon {
    DECLARE_DYNAMIC(CWizardDialog)
public:
    static constexpr BYTE kNextFollowing = 0;
    static constexpr BYTE kNextFinish = 255;
    // The id of the side picture control.
    static constexpr UINT kSidePictureId = 0xFFFE;

    CWizardDialog();
    CWizardDialog(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT nStartPage = 0,
                  BOOL bStartIsRoot = TRUE);
    ~CWizardDialog() override;

    void AddPage(CPropertyPage* pPage, BYTE nNextCode = kNextFollowing);
    // width: 0 none, below 0 that percentage of the sheet's height, above 0 dialog
    // units; heightPercent: 0 the full height, below 0 the upper, above 0 the lower
    // that-many percent. Call before DoModal.
    void SetSidePicture(int nWidth, int nHeightPercent, int nValue, BOOL bLeft);
    CWnd* GetSidePicture() const;
    // The side picture's width in pixels for a side width and the sheet's height.
    static int SidePictureWidth(int nWidth, int nSheetHeight);
    UINT GetPageID(int nIndex) const;

    // The page path: the index of the page now shown, -1 before the first; the page
    // ids Back and Next lead to (-1 stay or the following page, 0 the following page).
    int GetCurrentPageIndex() const;
    int GetBackPageID() const;
    int GetNextPageID() const;
    void TrackActivePage(CPropertyPage* pPage);
    void EnableWizardButton(UINT nID, BOOL bEnable);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // After a page became active (not for the first page shown).
    virtual void OnActivatePage(int nPrevious, int nNew);
    // Paints the side picture into the rectangle (the control's client coordinates).
    virtual void DrawSidePicture(CDC* pDC, RECT* pRect);

    // The Finish button's text on a finishing page; empty keeps the standard one.
    CString m_strFinishCaption;
    // Set by a page's Back, cleared after every page activation.
    BOOL m_bGoingBack = FALSE;

    // The visited pages, from the root to the current one (for tests and wizards).
    const CWordArray& PagePath() const { return m_path; }
    int PathPosition() const { return m_nPathPos; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnSidePictureDraw(HDC hDC, RECT* pRect, LPCTSTR lpszIgnored);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void InitWizard(UINT nStartPage, BOOL bStartIsRoot);
    BYTE CodeOf(int nIndex) const;

    CByteArray m_nextCodes;
    CWordArray m_path;
    int m_nPathPos = -1;
    CKstStatic* m_pSide = nullptr;
    int m_nSideWidth = 0;
    int m_nSideHeight = 0;
    int m_nSideValue = 0;
    BOOL m_bSideLeft = FALSE;
    int m_nStartPage = 0;
    BOOL m_bStartIsRoot = TRUE;
};
