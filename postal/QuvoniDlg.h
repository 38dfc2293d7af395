#pragma once
// The telephone-directory lookup: asks an outside directory product for the
// subscriber of a telephone number and can hand the answer to the postal-code
// conversion. The product does not exist on this system: its detection answers
// "not installed", so DoModal answers 7 and the caller goes on without it.
#include "platform/ui/DialogCommon.h"

class CZipCnvPst;

class CQuvoniDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CQuvoniDlg)
public:
    enum {
        IDD = 6102,
        IDC_READING = 16533,
        IDC_NAME = 16534,
        IDC_ADDRESS = 16535,
        IDC_ZIP = 16536,
        IDC_CONVERT = 16559
    };
    enum { resultNotInstalled = 7, resultNoDisc = 3, resultNoNumber = 5 };
    // The result record's answers: found, and found by a product on a hard disk.
    enum { answerFound = 0, answerNoDisc = 3, answerFoundOnDisk = 51 };
    // The library takes at most this many characters of a number.
    static constexpr int kMaxNumber = 13;

    explicit CQuvoniDlg(CWnd* pParent = nullptr);

    static BOOL IsInstQuvo();
    static BOOL IsQuvoCDInDrive();

    // 7 not installed, 3 no directory disc, 5 no number; else the dialog's result.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CString m_strReading;
    CString m_strName;
    CString m_strZip;
    CString m_strAddress;
    CString m_strTel;
    BOOL m_bLookupFailed = FALSE;

    // The conversion sheet and the digit mode of sender postal codes; the
    // with-prefecture choice is kept from one conversion to the next.
    CZipCnvPst* m_pZipCnv = nullptr;
    BOOL m_bSevenDigit = TRUE;
    static BOOL s_bWithPrefecture;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Asks the product; 0 when found, else its answer.
    int Lookup();
    void OnConvert();
    DECLARE_MESSAGE_MAP()
};
