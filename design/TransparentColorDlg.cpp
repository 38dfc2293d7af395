/*
 * Lets the user choose a colour by number or by a click in a picture. A click arrives as
 * WM_PICKED_COLOR and passes through SetColor to the members, then to the fields and the sample.
 * DoDataExchange moves typed numbers, while m_crSample is a separate value that changes only in
 * SetColor and when the dialog opens. The picker and the sample share m_palette.
 */
#include "design/TransparentColorDlg.h"

#include "design/NumberFieldExchange.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNAMIC(CTransparentColorDlg, CDialogCommon)

BEGIN_MESSAGE_MAP(CTransparentColorDlg, CDialogCommon)
ON_WM_DESTROY()
ON_MESSAGE(WM_PICKED_COLOR, OnPickedColor)
ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPalette)
ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChanged)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CTransparentColorDlg, CDialogCommon)
ON_EVENT(CTransparentColorDlg, CTransparentColorDlg::IDC_SAMPLE, 1, OnDrawSample,
         VTS_HANDLE VTS_PI4 VTS_BSTR)
END_EVENTSINK_MAP()

namespace {
// The picker stands this far inside the frame that marks its place.
constexpr int kPickerInset = 3;
} // namespace

CTransparentColorDlg::CTransparentColorDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

// The fields are not touched, so an open dialog needs UpdateData(FALSE) afterwards, as in
// OnPickedColor.
void CTransparentColorDlg::SetColor(COLORREF color) {
    m_nRed = GetRValue(color);
    m_nGreen = GetGValue(color);
    m_nBlue = GetBValue(color);
    m_crSample = color;
}

BOOL CTransparentColorDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // The palette is made before the picker, which receives a pointer to it.
    m_palette.CreateHalftonePalette();
    m_palette.Bind(this);
    if (CWnd* place = GetDlgItem(IDC_PICTURE)) {
        CRect rc;
        place->GetWindowRect(&rc);
        // The frame's rectangle comes in screen coordinates, but a child window is placed in the
        // dialog's client coordinates.
        ScreenToClient(&rc);
        rc.DeflateRect(kPickerInset, kPickerInset);
        m_picker.CreatePicker(rc, this, 0, m_pDIB, &m_palette);
    }
    // The colour members are public and may have been set without SetColor, so the sample is taken
    // from them.
    m_crSample = GetColor();
    return TRUE;
}

void CTransparentColorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_NumberField(pDX, IDC_RED, m_nRed);
    DDX_NumberField(pDX, IDC_GREEN, m_nGreen);
    DDX_NumberField(pDX, IDC_BLUE, m_nBlue);
}

void CTransparentColorDlg::OnDestroy() {
    if (m_picker.GetSafeHwnd()) m_picker.DestroyWindow();
    CDialogCommon::OnDestroy();
}

LRESULT CTransparentColorDlg::OnPickedColor(WPARAM wParam, LPARAM) {
    SetColor(COLORREF(wParam));
    UpdateData(FALSE);
    RepaintSample();
    return 0;
}

void CTransparentColorDlg::RepaintSample() {
    // No erasing is needed, because OnDrawSample fills the whole rectangle.
    if (CWnd* sample = GetDlgItem(IDC_SAMPLE)) sample->Invalidate(FALSE);
}

void CTransparentColorDlg::OnDrawSample(HDC hDC, RECT* pRect, LPCTSTR) {
    CDC* dc = CDC::FromHandle(hDC);
    if (!dc || !pRect) return;
    m_palette.SelectPalette(dc, FALSE);
    dc->FillSolidRect(pRect, m_crSample);
    m_palette.UnSelectPalette(dc);
}

LRESULT CTransparentColorDlg::OnQueryNewPalette(WPARAM, LPARAM) {
    if (m_palette.OnQueryNewPalette()) {
        RepaintSample();
        Invalidate(FALSE);
    }
    return 0;
}

LRESULT CTransparentColorDlg::OnPaletteChanged(WPARAM wParam, LPARAM) {
    // For this message wParam is the window that changed the palette.
    if (m_palette.OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)))) {
        RepaintSample();
        Invalidate(FALSE);
    }
    return 0;
}
