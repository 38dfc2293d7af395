#pragma once
// The two guides of the exchange with other programs through the clipboard:
// taking text another program copied as cards, and copying cards for another
// program to paste (tab-separated rows beside the book's own card format).
#include "platform/ui/DialogCommon.h"

class CVavezDoc;

class CPasteOtherDataDlg : public CDialogCommon {
public:
    enum { IDD = 3111 };
    CPasteOtherDataDlg(CVavezDoc* pDoc, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // "取得" is offered while the clipboard holds text.
    void UpdateGet();

protected:
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    DECLARE_MESSAGE_MAP()

private:
    CVavezDoc* m_pDoc;
};

class CCopyToOtherDlg : public CDialogCommon {
public:
    enum { IDD = 3112 };
    enum { rangeCurrent = 0, rangeAll = 1, rangeMarked = 2 };
    CCopyToOtherDlg(CVavezDoc* pDoc, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    int m_nRange = rangeCurrent;

private:
    CVavezDoc* m_pDoc;
};
