#pragma once
// CTransparentColorDlg: "透明色の設定", the colour of a picture that is left out
// when it is drawn. The colour is typed as red, green and blue (0 to 255), or
// picked by a click on the picture, which the dialog shows in its picker; a
// sample shows the colour picked.
//
// Use: SetDIB with the picture (24 bits, kept by the caller), SetColor with
// the current transparent colour when there is one, DoModal, then GetColor.
#include "design/ColorPickerWnd.h"
#include "platform/kst/KstPalette.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

class CKstDIB;

class CTransparentColorDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CTransparentColorDlg)
public:
    enum : UINT {
        IDD = 4095,
        IDC_RED = 13996,
        IDC_GREEN = 13997,
        IDC_BLUE = 13998,
        IDC_PICTURE = 13999,
        IDC_SAMPLE = 13982,
    };
    explicit CTransparentColorDlg(CWnd* pParent = nullptr);

    void SetDIB(CKstDIB* pDIB) { m_pDIB = pDIB; }
    CKstDIB* GetDIB() const { return m_pDIB; }
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return RGB(m_nRed, m_nGreen, m_nBlue); }
    CColorPickerWnd& GetPicker() { return m_picker; }
    // The colour the sample shows.
    COLORREF GetSampleColor() const { return m_crSample; }

    int m_nRed = 255;
    int m_nGreen = 255;
    int m_nBlue = 255;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy();
    LRESULT OnPickedColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryNewPalette(WPARAM, LPARAM);
    LRESULT OnPaletteChanged(WPARAM wParam, LPARAM);
    void OnDrawSample(HDC hDC, RECT* pRect, LPCTSTR lpszText);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    void RepaintSample();

    CKstDIB* m_pDIB = nullptr;
    CColorPickerWnd m_picker;
    CKstPalette m_palette;
    COLORREF m_crSample = RGB(255, 255, 255);
};
