#pragma once
// The small settings dialogs of the address book: continuous marking of many
// cards, the postal-code layouts, the customer barcode and the data entry.
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

#include <vector>

class CVavezDoc;

// Sets one check item or one sent and received record on all cards, a range
// of card numbers or the marked cards.
class CContMarkDlg : public CDialogCommon {
public:
    CContMarkDlg(CVavezDoc* pDoc, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    enum { kindCheck = 0, kindRecord = 1 };
    enum { rangeAll = 0, rangeNumbers = 1, rangeMarked = 2 };
    // The results (card numbers 1-based, start not above end).
    int m_nKind = kindCheck;
    int m_nRange = rangeAll;
    int m_nStart = 1, m_nEnd = 1;
    int m_nItem = -1;
    int m_nValue = 0;
    int m_nYearColumn = -1;
    int m_nHalf = -1;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnItemChosen(long nIndex);
    void ShowKind(int nKind);
    void Refresh();
    void AllCards();
    int ChosenItem(UINT nComboId, const std::vector<int>& items) const;

    CVavezDoc* m_pDoc;
    std::vector<int> m_checkItems, m_recordItems;
    int m_nShownKind = -1;
    DECLARE_EVENTSINK_MAP()
};

// The layouts of the addressee's and the sender's postal codes.
class CZipSettingDlg : public CDialogCommon {
public:
    CZipSettingDlg(CVavezDoc* pDoc, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 0 three/five digits, 1 seven digits, 2 seven digits in two rows.
    int m_nAddressee = 1;
    // 0 three/five digits, 1 seven digits.
    int m_nSender = 1;

protected:
    CVavezDoc* m_pDoc;
};

// The size and bar thickness of the customer barcode.
class CCustomerBarcodeDlg : public CDialogCommon {
public:
    explicit CCustomerBarcodeDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    int GetBarcodeSize() const { return m_nSizeIndex + 8; }
    void SetBarcodeSize(int nPoints) { m_nSizeIndex = nPoints - 8; }
    int m_nSizeIndex = 0;
    // 0 thin, 1 standard, 2 thick, -1 none chosen.
    int m_nThickness = -1;
};

// Whether the customer barcode is printed on the address side, kept in the
// profile (on until it is switched off).
BOOL LoadShowCustomerBarcode();
void SaveShowCustomerBarcode(BOOL bShow);

// The switches of data entry: registration date, prefecture, readings.
class CDataInputDlg : public CDialogCommon {
public:
    explicit CDataInputDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL m_bDateRenewAuto = FALSE, m_bAddCity = FALSE, m_bNameFuri = FALSE, m_bCorpFuri = FALSE,
         m_bKabuFuri = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
