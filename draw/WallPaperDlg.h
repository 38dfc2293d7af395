#pragma once
// CWallPaperDlg: the background of a design page: none, a plain colour, or a
// picture centred, tiled or stretched over the paper, with a preview of the
// paper in its proportions.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

#include <QByteArray>

#include <memory>

class CDC;
class CKstDefaultFilterCB;

class CWallPaperDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CWallPaperDlg)
public:
    enum : UINT {
        IDD = 4099,
        idNone = 14011,
        idColor = 14006,
        idPicture = 14008,
        idColorButton = 14000,
        idChooseFile = 14001,
        idCentre = 14002,
        idTile = 14003,
        idWhole = 14004,
        idPreview = 13983,
    };
    enum Source { sourceNone = 0, sourcePicture = 1, sourceColor = 2 };

    explicit CWallPaperDlg(CWnd* pParent = nullptr);
    ~CWallPaperDlg() override;

    // Set before the dialog runs, read after OK. Only the paper's width and
    // height count (the preview's proportions).
    CRect m_rcPaper;
    int m_nSource = sourceColor;
    int m_nLayout = 2; // 0 centre, 1 tile, 2 the whole paper
    COLORREF m_color = RGB(255, 255, 255);
    int m_nCategory = -1; // the design's template kind
    // The picture and the bytes of its file as they were read.
    std::unique_ptr<CKstDefaultFilterCB> m_pPicture;
    QByteArray m_bytes;

    // A picture file taken as the background; FALSE with a message when it
    // holds no picture, the previous one staying.
    BOOL TakeFile(const CString& path, BOOL bQuiet = FALSE);
    // The image browser's category of the design's template kind ("年賀背景",
    // ...), empty for none.
    CString BrowserCategory() const;
    // The paper's rectangle inside the preview area of the size.
    CRect PaperRectIn(const CRect& rcArea) const;
    void DrawPreview(CDC* pDC, const CRect& rcClient);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSource(UINT nID);
    void OnLayout(UINT nID);
    void OnColorButton();
    // The colour chosen in the common palette (lParam).
    LRESULT OnPaletteColor(WPARAM, LPARAM lParam);
    void OnChooseFile();
    // A notification of the image browser, which this dialog opened.
    LRESULT OnBrowserMessage(WPARAM wParam, LPARAM lParam);
    void OnPreviewDraw(HDC hDC, RECT* pRect, LPCTSTR lpszText);
    void UpdateControls();
    void ShowChoice();
    BOOL IsBitmap() const;
    // The window the image browser was opened for (its owner).
    HWND m_hWndBrowserOwner = nullptr;
    BOOL m_bBrowserOpened = FALSE;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
