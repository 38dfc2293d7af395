#pragma once
// The print position dialog: moves a printer's print offset (0.1 mm, at most
// 50 mm each way) with two scroll bars over a picture of the paper, and stores
// it for that printer on OK.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "support/KstPrinter.h"

class CPrintOffsetDlg : public CDialogCommon {
public:
    enum { IDD = 3070 };
    enum {
        IDC_PRINTER = 12983,
        IDC_VSCROLL = 12825,
        IDC_HSCROLL = 12826,
        IDC_RESET = 12765,
        IDC_VTEXT = 12761,
        IDC_HTEXT = 12762,
        IDC_PAPER = 12764,
        IDC_AREA = 12766,
        IDC_CORNER = 12912,
    };
    static constexpr int kMaxOffset = 500;

    CPrintOffsetDlg(const CKstPrinter* printer, CWnd* pParent = nullptr);

    // "上に2.5mm", "右に13.0mm", " 0".
    static CString FormatOffset(int offset, BOOL vertical);
    // The offset after a scroll-bar action; pos is the thumb's position.
    static int ScrollOffset(int offset, UINT code, int pos);

    int m_nVertical = 0;
    int m_nHorizontal = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The arrow keys move the offsets as the scroll bars' lines do.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnReset();
    void OnPaint();
    // Shows the offsets: texts, scroll positions and the print area's place.
    void ShowOffsets();

    CKstPrinter m_printer;
    CScrollBar m_vertical;
    CScrollBar m_horizontal;
    CRect m_rcPaper;
    CRect m_rcArea;
    BOOL m_bPlaced = FALSE;

    DECLARE_MESSAGE_MAP()
};
