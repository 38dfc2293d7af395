#pragma once
// CSenderEditDlg: "文面-差出人編集", what a double click on a sender block of a
// design offers: the block's font, the senders' data and the design's sender
// conversions, each through its own dialog.
#include "platform/ui/DialogCommon.h"

class CVavezStroke;

class CSenderEditDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CSenderEditDlg)
public:
    enum : UINT { IDD = 3140, IDC_FONT = 13318, IDC_SENDERS = 13164, IDC_CONVERSION = 13165 };
    CSenderEditDlg(CVavezStroke* pStroke, CWnd* pParent = nullptr);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CVavezStroke* m_pStroke;
};
