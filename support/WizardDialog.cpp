/*
 * Runs a property sheet in wizard mode and keeps a list of visited page indexes with a position in
 * it. Each page reports its activation to TrackActivePage, which moves that position, sets the
 * buttons to suit the page and then calls OnActivatePage. GetBackPageID and GetNextPageID only
 * read the list and the next codes, so the list changes when a page is really activated and not
 * when a button is pressed. The side picture is set up before DoModal, created in OnInitDialog and
 * painted through an event of its control.
 */
#include "support/WizardDialog.h"

#include "platform/gdi/DC.h"
#include "platform/ui/PropertyPage.h"
#include "platform/ui/WinApp.h"
#include "support/KstStatic.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CWizardDialog, CSheetCommon)

BEGIN_MESSAGE_MAP(CWizardDialog, CSheetCommon)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CWizardDialog, CSheetCommon)
ON_EVENT(CWizardDialog, CWizardDialog::kSidePictureId, 1, OnSidePictureDraw,
         VTS_HANDLE VTS_PI4 VTS_BSTR)
END_EVENTSINK_MAP()

CWizardDialog::CWizardDialog() {
    InitWizard(0, TRUE);
}

CWizardDialog::CWizardDialog(LPCTSTR pszCaption, CWnd* pParentWnd, UINT nStartPage,
                             BOOL bStartIsRoot)
    : CSheetCommon(pszCaption, pParentWnd, nStartPage) {
    InitWizard(nStartPage, bStartIsRoot);
}

CWizardDialog::~CWizardDialog() {
    // OnClose destroys only the control's window; the object itself lives until here. Without a
    // side picture the pointer is null and delete does nothing.
    delete m_pSide;
}

// Shared by both constructors. Position -1 means that no page has been shown, so the first
// ordinary activation lands on path entry 0.
void CWizardDialog::InitWizard(UINT nStartPage, BOOL bStartIsRoot) {
    m_psh.dwFlags |= PSH_WIZARD;
    m_nPathPos = -1;
    m_strFinishCaption.Empty();
    m_nSideWidth = m_nSideHeight = m_nSideValue = 0;
    m_bSideLeft = FALSE;
    m_bGoingBack = FALSE;
    m_pSide = nullptr;
    m_nStartPage = int(nStartPage);
    m_bStartIsRoot = bStartIsRoot;
    m_bUseContext = TRUE;
}

// The code and the page are appended together, so a code's index in m_nextCodes equals its page's
// index as long as pages are added through this method.
void CWizardDialog::AddPage(CPropertyPage* pPage, BYTE nNextCode) {
    m_nextCodes.Add(nNextCode);
    CSheetCommon::AddPage(pPage);
}

void CWizardDialog::SetSidePicture(int nWidth, int nHeightPercent, int nValue, BOOL bLeft) {
    m_nSideWidth = nWidth;
    m_nSideHeight = nHeightPercent;
    m_nSideValue = nValue;
    m_bSideLeft = bLeft;
}

// With -30 and a sheet 408 high the result is 30 * (408 - 8) / 100 = 120 pixels. With 60 dialog
// units and a base unit 8 pixels wide it is 8 * 60 / 4 = 120.
int CWizardDialog::SidePictureWidth(int nWidth, int nSheetHeight) {
    if (nWidth < 0) return std::abs(nWidth) * (nSheetHeight - 8) / 100;
    return LOWORD(GetDialogBaseUnits()) * nWidth / 4;
}

CWnd* CWizardDialog::GetSidePicture() const {
    return m_pSide;
}

UINT CWizardDialog::GetPageID(int nIndex) const {
    CPropertyPage* page = GetPage(nIndex);
    return page ? page->m_nIDTemplate : 0;
}

// An index without a stored code, such as the -1 before the first page, counts as "the following
// page".
BYTE CWizardDialog::CodeOf(int nIndex) const {
    return nIndex >= 0 && nIndex < int(m_nextCodes.GetSize()) ? m_nextCodes[nIndex]
                                                              : kNextFollowing;
}

int CWizardDialog::GetCurrentPageIndex() const {
    return m_nPathPos < 0 ? -1 : int(m_path[m_nPathPos]);
}

int CWizardDialog::GetBackPageID() const {
    if (m_nPathPos <= 0) return -1;
    return int(GetPageID(int(m_path[m_nPathPos - 1])));
}

int CWizardDialog::GetNextPageID() const {
    const int current = GetCurrentPageIndex();
    if (m_nPathPos == GetPageCount() - 1 || CodeOf(current) == kNextFinish) return -1;
    const BYTE code = CodeOf(current);
    // A code of 2 gives the template id of the page at index 2. Page 0 cannot be a jump target,
    // because code 0 is taken. A code without a page yields 0 and so also reads as the following
    // page.
    return code == kNextFollowing ? 0 : int(GetPageID(code));
}

void CWizardDialog::TrackActivePage(CPropertyPage* pPage) {
    const int index = GetPageIndex(pPage);
    const int previous = GetCurrentPageIndex();
    if (m_nStartPage != 0 && !m_bStartIsRoot) {
        // Opened inside the wizard: the pages before the start lead back to the root.
        if (m_nPathPos == -1) {
            // A start at page 3 gives the path 0, 1, 2, 3 with position 3, so the first Back leads
            // to page 2.
            m_path.SetSize(m_nStartPage + 1);
            for (int i = 0; i <= m_nStartPage; ++i)
                m_path[i] = WORD(i);
            m_nPathPos = m_nStartPage;
        }
        // Cleared so that this branch runs once; later activations then take the ordinary branches
        // below.
        m_nStartPage = 0;
    } else if (m_nPathPos > 0 && m_bGoingBack) {
        // Only the position moves. The entries above it stay in the array, so the path must be
        // read together with its position.
        --m_nPathPos;
    } else {
        // Going forward overwrites what an earlier Back left behind: from the path 0, 1, 2, Back
        // to page 1 and then a jump to page 4 gives 0, 1, 4.
        ++m_nPathPos;
        if (m_nPathPos >= int(m_path.GetSize())) m_path.SetSize(m_nPathPos + 1);
        m_path[m_nPathPos] = WORD(index);
    }

    if (index == GetPageCount() - 1 || CodeOf(index) == kNextFinish) {
        SetWizardButtons((m_nPathPos == 0 ? 0 : PSWIZB_BACK) | PSWIZB_FINISH);
        if (!m_strFinishCaption.IsEmpty())
            if (CWnd* finish = GetDlgItem(ID_WIZFINISH)) finish->SetWindowText(m_strFinishCaption);
    } else if (m_nPathPos == 0 && GetPageCount() > 1) {
        SetWizardButtons(PSWIZB_NEXT);
    } else {
        SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    }
    if (previous >= 0) OnActivatePage(previous, index);
    // Left set, it would make the next forward activation step the path down instead of extending
    // it.
    m_bGoingBack = FALSE;
}

void CWizardDialog::EnableWizardButton(UINT nID, BOOL bEnable) {
    if (m_nPathPos < 0) return;
    if (nID == ID_WIZBACK && bEnable && m_nPathPos == 0) return;
    if (nID == ID_WIZNEXT && CodeOf(GetCurrentPageIndex()) == kNextFinish) return;
    CWnd* button = GetDlgItem(int(nID));
    // A hidden Next or Finish must first be brought up with SetWizardButtons. That call also
    // enables Back, so Back's state is read before it and restored after it.
    if (!button || !button->IsWindowVisible()) {
        CWnd* back = GetDlgItem(ID_WIZBACK);
        const BOOL backEnabled = back && back->IsWindowEnabled();
        if (nID == ID_WIZNEXT) SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        if (nID == ID_WIZFINISH) SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        if (back) back->EnableWindow(backEnabled);
        button = GetDlgItem(int(nID));
    }
    if (button) button->EnableWindow(bEnable);
}

INT_PTR CWizardDialog::DoModal() {
    const INT_PTR result = CSheetCommon::DoModal();
    return m_bCancelled ? IDCANCEL : result;
}

BOOL CWizardDialog::OnInitDialog() {
    const BOOL result = CSheetCommon::OnInitDialog();
    if (m_nSideWidth == 0) return result;
    CRect window;
    GetWindowRect(&window);
    // Until here the field holds the caller's setting, from here on the width in pixels.
    m_nSideWidth = SidePictureWidth(m_nSideWidth, window.Height());
    CRect r;
    if (!m_bSideLeft) {
        // The sheet grows by the picture and 8 more pixels, of which 4 stay free at the right
        // edge. A left picture leaves the sheet's width as it is.
        MoveWindow(window.left, window.top, window.Width() + m_nSideWidth + 8, window.Height(),
                   FALSE);
        GetClientRect(&r);
        r.top += 4;
        r.bottom -= 4;
        r.right -= 4;
        r.left = r.right - m_nSideWidth;
    } else {
        GetClientRect(&r);
        r.top += 4;
        r.bottom -= 4;
        r.left += 4;
        r.right = r.left + m_nSideWidth;
    }
    if (m_nSideHeight != 0) {
        // The part of the height to cut off: for -40 and a strip 300 high, 60 * 300 / 100 = 180
        // comes off the bottom and the upper 120 remain.
        const int v = (100 - std::abs(m_nSideHeight)) * r.Height() / 100;
        if (m_nSideHeight < 0)
            r.bottom -= v;
        else
            r.top += v;
    }
    auto* side = new CKstStatic;
    if (side->Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, this, kSidePictureId)) {
        side->SetPictureValue(m_nSideValue);
        side->SetDrawMode("OwnerDraw");
        // Stored only once the control exists. If its creation fails, the wizard runs without a
        // picture.
        m_pSide = side;
    } else {
        delete side;
    }
    return result;
}

int CWizardDialog::OnCreate(LPCREATESTRUCT) {
    return Default() == -1 ? -1 : 0;
}

void CWizardDialog::OnClose() {
    if (m_pSide && m_pSide->GetSafeHwnd()) m_pSide->DestroyWindow();
    // Calls the property sheet's handler directly, passing over CSheetCommon.
    CPropertySheet::OnClose();
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

void CWizardDialog::OnSidePictureDraw(HDC hDC, RECT* pRect, LPCTSTR) {
    if (!pRect) return;
    // A copy, so that a concrete wizard may change the rectangle while painting without altering
    // the caller's.
    RECT r = *pRect;
    DrawSidePicture(CDC::FromHandle(hDC), &r);
}

void CWizardDialog::OnActivatePage(int, int) {}
void CWizardDialog::DrawSidePicture(CDC*, RECT*) {}
