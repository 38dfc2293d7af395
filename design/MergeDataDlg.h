#pragma once
// CMergeDataDlg: "差し込みﾃﾞｰﾀの選択", one merge field for a design: an address
// item by its fixed title, or (in text mode) a column of the design's merge
// text file, "項目" and its number, beside a preview of the file's records.
// A merge picture is offered the picture item only. After OK the caller
// reads the field's name; the design keeps the merge text file chosen.
#include "design/MergeTextDlgBase.h"
#include "support/KstListBox.h"

class CMergeDataDlg : public CMergeTextDlgBase {
    DECLARE_DYNAMIC(CMergeDataDlg)
public:
    enum : UINT { IDD = 3139, IDC_ITEMS = 13151, IDC_MODE = 13328 };
    enum { modeBook = 0, modeText = 1 };
    static constexpr int kPictureItem = 53;

    CMergeDataDlg(CVavezHandler* pHandler, BOOL bPictureOnly, CWnd* pParent = nullptr);

    int GetMode() const { return m_nMode; }
    // Switches between address items and text columns, as the mode button.
    void ToggleMode();
    // The lines of the item list ("-" for a divider).
    int GetItemCount();
    CString GetItemLine(int nIndex);
    void ChooseItem(int nIndex);
    // The field chosen after OK.
    const CString& GetItemName() const { return m_strItem; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLoading(BOOL bBegin) override;
    void OnNoFile() override;
    LRESULT OnToggleMode(WPARAM, LPARAM);
    LRESULT OnApplyWidth(WPARAM, LPARAM);

private:
    void ShowMode();
    // Address-book mode shows only the part left of the separator.
    void ApplyWidth();
    void FillItems();
    void UpdateOk();
    void OnItemSelected(long nIndex);
    void OnItemDoubleClicked(long nIndex);
    void OnRecordLineChosen();

    BOOL m_bPictureOnly;
    int m_nMode = modeBook;
    CSize m_szFull{0, 0};
    CString m_strItem;
    CKstListBox m_items;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
