#pragma once
// CParallelLinesDlg: "平行線の設定", the numbers of horizontal and vertical
// lines of a parallel-lines stroke, 0 to 1000 each. OK is offered only while
// at least one of them is not 0.
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

class CZorareView;

class CParallelLinesDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CParallelLinesDlg)
public:
    enum : UINT { IDD = 4108, IDC_HORIZONTAL = 14023, IDC_VERTICAL = 14024 };
    explicit CParallelLinesDlg(CWnd* pParent = nullptr);

    // The numbers before DoModal, the choice after OK.
    int m_nHorizontal = 0;
    int m_nVertical = 0;

    // The editor the parallel-lines strokes open: this dialog over the view.
    static BOOL EditLines(CZorareView* pView, int& nHorizontal, int& nVertical);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // OK follows the numbers as they stand in the fields.
    void UpdateOkButton();
    void OnCountChanged(long nValue);
    DECLARE_EVENTSINK_MAP()
};
