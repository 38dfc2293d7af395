/*
 * Ties the controls of one form to the current card of a CVavezDoc. Commands, messages and control
 * events come in through the message map, the event-sink map and the OnCommand and
 * PreTranslateMessage overrides. The handlers share the view's state: the joint-name index, the
 * remark index, the choice between home and office address, and one handler for each block of the
 * form. Other classes read that state through the small inline getters.
 */
#pragma once
// CVavezView: the card window's view. It shows the book's current card in the
// card form (template 3064), writes every edited field back into the card when
// the field loses the focus, and steps through the cards.
#include "address/BlkHandler.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FVCommon.h"
#include "support/PictureHolder.h"

// CVavezDoc, CVavezFrame and KstCtrl appear below only through pointers, so a declaration is
// enough. CBlkHandler and CPictureHolder are held by value and need their full headers.
class CVavezDoc;
class CVavezFrame;
class KstComboBoxCtrl;
class KstCtrl;

class CVavezView : public CFVCommon {
    // The framework creates the view from its runtime class, which works only while the
    // constructor takes no arguments.
    DECLARE_DYNCREATE(CVavezView)
public:
    enum { IDD = 3064 };
    // The values run from 0 to 5 and match the size of m_blocks; a further block needs a larger
    // array as well.
    enum { blockName, blockAddress, blockPersonal, blockCompany, blockSentReceived, blockRemarks };

    CVavezView();
    ~CVavezView() override;

    CVavezDoc* GetDocument() const;
    // Null until the frame has been stored in m_pFrame, so early callers must test it.
    CVavezFrame* GetCardFrame() const { return m_pFrame; }

    void ShowRecord(BOOL bRepeat);
    HWND CommitEdit(BOOL bKeepAway);
    BOOL WriteBack(int nId);
    void LayoutForm();
    void MoveCard(int nCode, BOOL bRepeat, BOOL bShow);
    BOOL OnNaviButton(UINT nId, BOOL bRepeat);
    void EnableNaviButtons();
    void FocusFirstField(BOOL bNewCard);
    void FocusNextField();
    int ItemToControlId(int nItem, BOOL bFiltered = TRUE) const;
    CWnd* ItemToControl(int nItem) const;
    int ControlIdToItem(int nId) const;
    void SetupCombo(int nId, int nItem);
    void RefillChoiceList(int nId);
    void SetAddressKind(BOOL bOffice);
    void SetJointIndex(double value, BOOL bChanged);
    void SetRemarkIndex(double value, BOOL bChanged);
    int SelectBlockPage(int nBlock);

    int GetJointIndex() const { return m_nJoint; }
    int GetRemarkIndex() const { return m_nRemark; }
    // BOOL is an int, so the address index is handed out as it is: 0 means home, nonzero means
    // office.
    BOOL IsOfficeShown() const { return m_nAddress; }
    // Hands out the view's own handler by reference, so changes made through it last. The index is
    // not checked and must lie in 0 to 5.
    CBlkHandler& Block(int n) { return m_blocks[n]; }
    KstCtrl* Control(int nId) const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void BuildPages();
    void ShowJointNames();
    void ShowRemarks();
    void RefreshAddressKind();
    void ShowCardNumber();
    void ShowAgeCaption();
    void SetControlText(int nId, const CString& text);
    CString ControlText(int nId) const;
    void OnPageChange(long nOld, long nNew);
    void DoPrintAddress(UINT nId);

    // Events of the form's controls.
    void OnFieldLeft(UINT nId);
    void OnComboDrop(UINT nId);
    void OnNameFocus();
    void OnNameReading(LPCTSTR reading);
    void OnTabChanged(long nOld, long nNew);
    void OnAddressToggle(long nIndex);
    void OnPrintFlag(long nState, long nIndex, long nFlag);
    void OnRemarkMode(long nState, long nIndex);
    void OnJointValue(double value, long nChanged);
    void OnRemarkValue(double value, long nChanged);

    void OnPrevCard();
    void OnNextCard();
    void OnShiftPrevCard();
    void OnShiftNextCard();
    void OnPrintHome();
    LRESULT OnZipLayoutChanged(WPARAM, LPARAM);
    void OnPictureClick(long nIndex);
    void OnPictureDraw(HDC hDC, RECT* pRect, LPCTSTR lpszCaption, long nFlag);
    void OnCompanyReading(LPCTSTR reading);
    void OnSenderSelect(long nIndex);
    void UpdateLookupButton();
    void OnPhoneLookupClick();
    // Address line 1 of the shown address with the caret at its end.
    void FocusAddressEnd();
    LRESULT OnSendersChanged(WPARAM, LPARAM);
    void OnZipConvert();
    void Dial(int nHomeItem);
    void OnDialTel();
    void OnDialMobile();
    void OnDialPager();
    void OnPrintOffice();
    // The data-conversion settings of the address side.
    void OnDataConversion();
    void OnUpdateAlways(CCmdUI* pCmdUI);

    CBlkHandler m_blocks[6];
    int m_nJoint = 0;
    int m_nRemark = 0;
    // Starts at -1, which differs from the 0 m_nAddress starts with.
    int m_nPrintAddress = -1;
    int m_nAddress = 0;
    BOOL m_bReady = FALSE;
    HWND m_hFocus = nullptr;
    CVavezFrame* m_pFrame = nullptr;
    BOOL m_bShowing = FALSE;
    // The card's picture as last loaded, and a path that could not be.
    CPictureHolder m_picture;
    CString m_strPictureFailed;

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
