#pragma once
// The small dialogs of the card commands: the choice between the marked cards
// and the current card, and the number input that "go to card" uses.
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

class CMarkedCardDlg : public CDialogCommon {
public:
    CMarkedCardDlg(LPCTSTR lpszTitleVerb, LPCTSTR lpszMarked, LPCTSTR lpszCurrent, CWnd* pParent);
    // IDYES (current card only) at once when nMarked is 0 or less; else the
    // dialog: 1 marked cards, IDYES current card, IDCANCEL.
    int Run(int nMarked);
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CString m_strTitleVerb, m_strMarked, m_strCurrent;
    int m_nMarked = 0;
};

class CNumInputDlg : public CDialogCommon {
public:
    explicit CNumInputDlg(LPCTSTR lpszCaption = nullptr, LPCTSTR lpszPrompt = nullptr,
                          CWnd* pParent = nullptr);
    BOOL InputValue(double& value, double min, double max, int nDecimals, LPCTSTR lpszUnit);
    BOOL InputInteger(int& value, int min, int max);
    BOOL OnInitDialog() override;
    // The range text: the bounds written as the field writes numbers.
    static CString RangeText(double min, double max, int nDecimals);
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Key(UINT nId);

    CString m_strCaption, m_strPrompt, m_strUnit;
    double m_value = 0, m_min = 0, m_max = 0;
    int m_nDecimals = 0;
    BOOL m_bResult = FALSE;
};

class CVavezDoc;

// The fifty-sound index: one button for each kana, enabled when some card's
// reading begins with it; the cards of a kana listed, one chosen.
class CIndex50Dlg : public CDialogCommon {
public:
    CIndex50Dlg(CVavezDoc* pDoc, CWnd* pParent);
    // The record number chosen, -1 for none.
    int GetResult() const { return m_nResult; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    static int ButtonCode(UINT nId);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ListCode(int nCode);
    void OnListDoubleClick(long nIndex);

    CVavezDoc* m_pDoc;
    int m_nResult = -1;
    int m_nListed = 0;
    DECLARE_EVENTSINK_MAP()
};
