/*
 * Lets the user shift the printing position of a printer, in tenths of a millimetre, and stores
 * the shift when the dialog is confirmed. OnInitDialog reads both offsets from the dialog's
 * printer copy; scroll bars and arrow keys then change them through ScrollOffset, and ShowOffsets
 * brings texts, bars and the sample area into line. OnPaint draws the sample from where the
 * controls stand at that moment. Until OnOK the changes live in the two members alone.
 */
#include "support/PrintOffsetDlg.h"

#include "platform/gdi/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CPrintOffsetDlg, CDialogCommon)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_PAINT()
ON_BN_CLICKED(CPrintOffsetDlg::IDC_RESET, OnReset)
END_MESSAGE_MAP()

namespace {
const char* const kNoPrinterMessage =
    "通常使うﾌﾟﾘﾝﾀが設定されていません\nｺﾝﾄﾛｰﾙﾊﾟﾈﾙを使って、ﾌﾟﾘﾝﾀを組み込んでから選択してください";
// A page of the bar moves a tenth of its range, never less than this.
constexpr int kMinPage = 2;
} // namespace

CPrintOffsetDlg::CPrintOffsetDlg(const CKstPrinter* printer, CWnd* pParent)
    : CDialogCommon(IDD, pParent) {
    // Later calls use m_printer; the pointer itself is not kept.
    if (printer) m_printer.Copy(*printer);
}

// The sign becomes a direction word and the rest is formatted from the absolute value: -25
// vertically gives 上に2.5mm, from 25 / 10 and 25 % 10. Zero has neither direction nor unit.
CString CPrintOffsetDlg::FormatOffset(int offset, BOOL vertical) {
    if (offset == 0) return " 0";
    const char* side = vertical ? (offset < 0 ? "上に" : "下に") : (offset < 0 ? "左に" : "右に");
    const int size = std::abs(offset);
    CString text;
    text.Format("%s%d.%dmm", side, size / 10, size % 10);
    return text;
}

// The horizontal bar uses it too, as the left and right scroll codes have the same values as up
// and down.
int CPrintOffsetDlg::ScrollOffset(int offset, UINT code, int pos) {
    const int page = std::max(2 * kMaxOffset / 10, kMinPage);
    switch (code) {
    case SB_LINEUP:
        --offset;
        break;
    case SB_LINEDOWN:
        ++offset;
        break;
    case SB_PAGEUP:
        offset -= page;
        break;
    case SB_PAGEDOWN:
        offset += page;
        break;
    // Dragging takes effect on release: the tracking codes sent before it fall to default and
    // leave the offset as it is.
    case SB_THUMBPOSITION:
        offset = pos;
        break;
    default:
        break;
    }
    return std::clamp(offset, -kMaxOffset, kMaxOffset);
}

void CPrintOffsetDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VSCROLL, m_vertical);
    DDX_Control(pDX, IDC_HSCROLL, m_horizontal);
}

BOOL CPrintOffsetDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // Created just to find out whether the printer can be opened; nothing is printed on it.
    CDC test;
    if (m_printer.GetName().IsEmpty() || !m_printer.CreatePrinterDC(&test)) {
        AfxMessageBox(kNoPrinterMessage, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetDlgItemText(IDC_PRINTER, m_printer.GetName());
    m_printer.GetPrintOffset(&m_nVertical, &m_nHorizontal);
    // A stored offset beyond the bars' range is cut to it, and OK would then store the cut value.
    m_nVertical = std::clamp(m_nVertical, -kMaxOffset, kMaxOffset);
    m_nHorizontal = std::clamp(m_nHorizontal, -kMaxOffset, kMaxOffset);
    m_vertical.SetScrollRange(-kMaxOffset, kMaxOffset, FALSE);
    m_horizontal.SetScrollRange(-kMaxOffset, kMaxOffset, FALSE);
    // The starting rectangles are recorded once, in client coordinates. ShowOffsets computes each
    // position from them, so repeated moves do not add up.
    if (CWnd* paper = GetDlgItem(IDC_PAPER); paper && GetDlgItem(IDC_AREA)) {
        paper->GetWindowRect(&m_rcPaper);
        ScreenToClient(&m_rcPaper);
        GetDlgItem(IDC_AREA)->GetWindowRect(&m_rcArea);
        ScreenToClient(&m_rcArea);
        m_bPlaced = TRUE;
    }
    ShowOffsets();
    return TRUE;
}

void CPrintOffsetDlg::ShowOffsets() {
    SetDlgItemText(IDC_VTEXT, FormatOffset(m_nVertical, TRUE));
    SetDlgItemText(IDC_HTEXT, FormatOffset(m_nHorizontal, FALSE));
    if (m_vertical.GetSafeHwnd()) m_vertical.SetScrollPos(m_nVertical);
    if (m_horizontal.GetSafeHwnd()) m_horizontal.SetScrollPos(m_nHorizontal);
    CWnd* area = GetDlgItem(IDC_AREA);
    if (!m_bPlaced || !area) return;
    // The paper picture stands for 100 mm: the area moves by the offset at that scale.
    const int dx = m_nHorizontal * m_rcPaper.Width() / (2 * kMaxOffset);
    // Height is scaled by the paper's width as well, so a millimetre is equally long both ways. On
    // a picture 200 pixels wide, an offset of kMaxOffset moves the area 100 pixels.
    const int dy = m_nVertical * m_rcPaper.Width() / (2 * kMaxOffset);
    area->MoveWindow(m_rcArea.left + dx, m_rcArea.top + dy, m_rcArea.Width(), m_rcArea.Height());
    // The sample is painted by the dialog, so moving the control needs a repaint.
    Invalidate();
}

void CPrintOffsetDlg::OnPaint() {
    CPaintDC dc(this);
    auto clientRect = [this](int id) {
        CRect rc;
        if (CWnd* w = GetDlgItem(id)) {
            w->GetWindowRect(&rc);
            ScreenToClient(&rc);
        }
        return rc;
    };
    // The white paper goes first, because the area's frames lie over it.
    dc.FillSolidRect(clientRect(IDC_PAPER), RGB(255, 255, 255));
    CRect area = clientRect(IDC_AREA);
    dc.Draw3dRect(area, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    // The second frame, one pixel further in, completes the two-tone raised edge.
    area.DeflateRect(1, 1);
    dc.Draw3dRect(area, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CRect corner = clientRect(IDC_CORNER);
    dc.FillSolidRect(corner, GetSysColor(COLOR_SCROLLBAR));
    CBrush frame(GetSysColor(COLOR_WINDOWFRAME));
    dc.FrameRect(corner, &frame);
}

void CPrintOffsetDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    // The position comes as 16 unsigned bits; the cast to short restores negative ones, for
    // example 65506 becomes -30.
    const int offset = ScrollOffset(m_nHorizontal, nSBCode, int(short(nPos)));
    // At the end of the range nothing changes, and the repaint is spared.
    if (offset == m_nHorizontal) return;
    m_nHorizontal = offset;
    ShowOffsets();
}

void CPrintOffsetDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    const int offset = ScrollOffset(m_nVertical, nSBCode, int(short(nPos)));
    if (offset == m_nVertical) return;
    m_nVertical = offset;
    ShowOffsets();
}

void CPrintOffsetDlg::OnReset() {
    m_nVertical = 0;
    m_nHorizontal = 0;
    ShowOffsets();
}

// Arrow keys are taken before the dialog's keyboard navigation sees them, so they move the offset
// whichever control has the focus. The handlers ignore their scroll bar argument, hence the null.
BOOL CPrintOffsetDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_LEFT:
            OnHScroll(SB_LINELEFT, 0, nullptr);
            return TRUE;
        case VK_RIGHT:
            OnHScroll(SB_LINERIGHT, 0, nullptr);
            return TRUE;
        case VK_UP:
            OnVScroll(SB_LINEUP, 0, nullptr);
            return TRUE;
        case VK_DOWN:
            OnVScroll(SB_LINEDOWN, 0, nullptr);
            return TRUE;
        default:
            break;
        }
    }
    return CDialogCommon::PreTranslateMessage(pMsg);
}

void CPrintOffsetDlg::OnOK() {
    // Vertical comes first, as in GetPrintOffset. Cancelling skips this call, so even a reset is
    // stored by OK alone.
    m_printer.SetPrintOffset(m_nVertical, m_nHorizontal);
    CDialogCommon::OnOK();
}
