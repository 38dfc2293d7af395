#pragma once
// CSenderAreaFontDlg: "文面 － 差出人ｴﾘｱﾌｫﾝﾄ設定", the font of a design's
// sender block: face, italic, bold and one of three sizes, for the block
// alone or for every block of the same sender. OK gives the blocks the font
// as one undo step.
#include "layout/AreaFontDlg.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CVavezStroke;
class CStroke;
class CZaveveDoc;

class CSenderAreaFontDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CSenderAreaFontDlg)
public:
    // The face, style and size controls are those of the address side's
    // area font dialog.
    enum : UINT { IDD = 3137, IDC_WHOLE_SENDER = 13192 };
    CSenderAreaFontDlg(CVavezStroke* pStroke, CWnd* pParent = nullptr);

    // The design's sender blocks of the stroke's sender, groups searched too.
    static std::vector<CVavezStroke*> BlocksOfSender(CZaveveDoc& doc, const CString& sender);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CVavezStroke* m_pStroke;
};
