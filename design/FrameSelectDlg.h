#pragma once
// CFrameSelectDlg: "ﾌﾚｰﾑ選択", the choice of a picture frame for a picture
// stroke. The frame files of three categories are listed as thumbnails; the
// chosen frame is shown over the picture in a preview (CFramePreviewButton)
// where the picture is scaled, panned with the mouse, softened at the
// window's edge and centred. After OK the caller takes the preview's frame
// settings (GetFrame) and gives them to the stroke.
#include "draw/PictureEffects.h"
#include "platform/core/CollArrays.h"
#include "platform/kst/KstPalette.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"
#include "support/KstListBox.h"
#include "support/KstScrollBar.h"

#include <memory>
#include <vector>

class CKstDefaultFilterCB;
class CStroke;

// The preview of a picture in its frame. A drag pans the picture (the blur
// is off while dragging and comes back at the release).
class CFramePreviewButton : public CButton {
    DECLARE_DYNAMIC(CFramePreviewButton)
public:
    static constexpr UINT kHandCursor = 13839;
    CFramePreviewButton();
    ~CFramePreviewButton() override;

    // Reads a frame file, keeping scale, offsets, blur and stored size.
    BOOL LoadFrame(LPCTSTR pszPath);
    void SetScale(int nHorizontal, int nVertical);
    void SetBlur(int nLevel);
    void CenterPicture();
    void SetStroke(CStroke* pStroke) { m_pStroke = pStroke; }
    void SetPalette(CKstPalette* pPalette) { m_pPalette = pPalette; }
    CFrameMaskData& GetFrame() { return m_frame; }
    const CFrameMaskData& GetFrame() const { return m_frame; }
    // Where the picture is drawn in a button of the size: the stroke's
    // proportions, centred.
    CRect DrawnRect(const CRect& rcButton) const;
    // Draws the picture through the frame into the button's rectangle.
    void DrawPreview(CDC* pDC, const CRect& rcButton);

protected:
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

private:
    void Pan(CPoint point);
    void Repaint(BOOL bErase);

    CFrameMaskData m_frame;
    CStroke* m_pStroke = nullptr;
    CKstPalette* m_pPalette = nullptr;
    HCURSOR m_hHand = nullptr;
    BOOL m_bDragging = FALSE;
    CPoint m_ptPress;
    CPoint m_ptLast;
    POINT m_delta{0, 0};
    int m_nSavedBlur = -1; // the blur level while dragging, -1 none
    DECLARE_MESSAGE_MAP()
};

class CFrameSelectDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CFrameSelectDlg)
public:
    enum : UINT {
        IDD = 4094,
        IDC_TABS = 14009,
        IDC_PREVIEW = 13990,
        IDC_FRAMES = 13840,
        IDC_SCALE_X = 13992,
        IDC_SCALE_Y = 13991,
        IDC_BLUR = 13994,
        IDC_LINKED = 13993,
        IDC_CENTRE = 13995,
    };
    static constexpr int kCategories = 3;

    explicit CFrameSelectDlg(CWnd* pParent = nullptr);
    ~CFrameSelectDlg() override;

    // The picture stroke the frame is for; before DoModal.
    void SetStroke(CStroke* pStroke);
    // The frame settings after OK.
    const CFrameMaskData& GetFrame() const { return m_preview.GetFrame(); }
    CFramePreviewButton& GetPreview() { return m_preview; }

    // The folder of the frames ("<program folder>/Template/PCBFRM/"); a folder
    // set here instead (tests) ends in "/".
    static CString GetFrameFolder();
    static void SetFrameFolder(const CString& folder);
    // The frame files of a category, by path, in order.
    static CString CategoryFolder(int nCategory);

    // What the dialog shows.
    int GetCategory() const { return m_nCategory; }
    int GetFrameCount() const { return int(m_images.size()); }
    CString GetFramePath(int nIndex);
    const CKstDefaultFilterCB* GetFrameImage(int nIndex) const;
    // A frame of the list chosen (as a click on it).
    void ChooseFrame(int nIndex);
    // Another category (as a click on its tab).
    void ChooseCategory(int nCategory);
    // The thumbnail's place in an item's rectangle: the image's proportions, centred.
    static CRect ThumbnailRect(const CRect& rc, SIZE image);

    int m_nScaleX = 100;
    int m_nScaleY = 100;
    int m_nBlur = 0;
    BOOL m_bLinked = TRUE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnQueryNewPalette(WPARAM, LPARAM);
    LRESULT OnPaletteChanged(WPARAM wParam, LPARAM);

private:
    void FillFrameList();
    void ClearFrameList();
    BOOL AddFrameFile(const CString& path);
    void DrawFrameThumbnail(CDC* pDC, const CRect& rc, const CKstDefaultFilterCB& image);
    void OnDrawItem(HDC hDC, RECT* pRect, long nIndex, long nAction, long nState);
    void OnFrameSelected(long nIndex);
    void OnScaleXChanged(long nValue);
    void OnScaleYChanged(long nValue);
    void OnBlurChosen(long nIndex);
    void UpdateScaleFields();

    CTabCtrl m_tabs;
    CFramePreviewButton m_preview;
    CKstListBox m_list;
    CKstScrollBar m_scaleX;
    CKstScrollBar m_scaleY;
    std::vector<std::unique_ptr<CKstDefaultFilterCB>> m_images;
    CStringArray m_paths;
    CStroke* m_pStroke = nullptr;
    int m_nCategory = 0;
    CKstPalette m_palette;
    BOOL m_bFilling = FALSE;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
