#pragma once
// CMergeTextFileDlg: "差し込みﾃｷｽﾄﾌｧｲﾙの選択", the merge text file of a design
// (CSV or text) with a preview of its records. OK makes the file the
// design's merge text file; without a file the dialog ends cancelled.
#include "design/MergeTextDlgBase.h"

class CMergeTextFileDlg : public CMergeTextDlgBase {
    DECLARE_DYNAMIC(CMergeTextFileDlg)
public:
    enum : UINT { IDD = 3127, IDC_INFO = 13335 };
    CMergeTextFileDlg(CVavezHandler* pHandler, CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnLoading(BOOL bBegin) override;
    void OnNoFile() override;
    void OnRecordShown() override;
};
