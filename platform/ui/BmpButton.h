#pragma once
// The common interface library's buttons over the push buttons of a template:
// bitmap buttons whose bitmap holds the state images side by side, split-image
// buttons with a caption, colour buttons, and the picture window.
//
// A bitmap resource is looked for as :/bitmaps/<id>.png, then .bmp.
#include "platform/ui/Controls.h"

#include <QPixmap>

class CButtonSupport : public CButton {
    DECLARE_DYNAMIC(CButtonSupport)
public:
    // Enables the button and repaints it at once (the pictures show the state).
    BOOL EnableWindow(BOOL bEnable = TRUE);
    // A bitmap of the program's resources; null when there is none.
    static QPixmap LoadBitmap(UINT nIDBitmap);
};

class CBmpButton : public CButtonSupport {
    DECLARE_DYNAMIC(CBmpButton)
public:
    // The first bitmap holds nParts state images side by side (normal, pushed,
    // focused, disabled; fewer parts repeat the first), or is one image when nParts is
    // 0 or -1; the second bitmap, when given, is shown while the mouse is over the
    // button. nIndex is the part of the normal state (-1: 0). nOrder 1 reads the
    // parts left to right, 0 right to left.
    BOOL SetBtnInfo(UINT nIDBitmap, UINT nIDBitmap2, int nReserved, short nParts, short nIndex,
                    int nOrder);
    BOOL SetBtnImages(const QPixmap& bitmap, const QPixmap& hover, short nParts, short nIndex,
                      int nOrder);
    // The image of a state: 0 normal, 1 pushed, 2 focused, 3 disabled.
    QPixmap StateImage(int nState) const;

    // Display options.
    BOOL m_bShowText = FALSE;  // the caption beside the picture
    BOOL m_bShowFocus = FALSE; // the focus frame
    BOOL m_bFlat = FALSE;      // no frame until the mouse is over the button
    int m_nState = 0;

protected:
    void Refresh();

    QPixmap m_bitmap;
    QPixmap m_hover;
    int m_nParts = 1;
    int m_nIndex = 0;
    int m_nOrder = 1;
};

// A button with a caption and a picture taken from a bitmap split into parts; a
// fixed split index shows that part whatever the state.
class CStringButton : public CBmpButton {
    DECLARE_DYNAMIC(CStringButton)
public:
    BOOL SetDefaultBitmap(UINT nIDBitmap, int nParts);
    BOOL SetDefaultSpliteBitmap(UINT nIDBitmap, int nParts, int nIndex, int nOrder);
    void SetFixedSplitIndex(int nIndex);
    int GetFixedSplitIndex() const { return m_nFixed; }

private:
    int m_nFixed = -1;
};

// A button that shows a colour (-1: none, drawn crossed out).
class CCmbButton : public CButtonSupport {
    DECLARE_DYNAMIC(CCmbButton)
public:
    void SetColor(COLORREF clr);
    COLORREF GetColor() const { return m_clr; }
    static constexpr COLORREF kNoColor = COLORREF(-1);

private:
    COLORREF m_clr = 0;
};

// A picture window over a static control.
class CShowDIBWnd : public CStatic {
    DECLARE_DYNAMIC(CShowDIBWnd)
public:
    BOOL LoadImageBitmap(UINT nIDBitmap);
    BOOL LoadImageBitmap(LPCTSTR lpszPath);
    const QPixmap& GetImage() const { return m_image; }

private:
    BOOL Show(const QPixmap& image);
    QPixmap m_image;
};
