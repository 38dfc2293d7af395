#pragma once
// CImageFileStroke: a picture read from an image file (a bitmap, a Windows
// metafile or an enhanced metafile in any format the image filter reads) on
// the design page, with the picture effects (clip shape, frame mask,
// transparent colour). A JPEG file is kept byte for byte and saved as it was
// read; other pictures are saved as the image filter writes them.
#include "draw/PictureEffects.h"
#include "draw/Stroke.h"

#include <QByteArray>

#include <memory>

class CKstDefaultFilterCB;
class CKstDIB;

class CImageFileStroke : public CStroke {
    DECLARE_SERIAL(CImageFileStroke)
public:
    CImageFileStroke();
    explicit CImageFileStroke(CZaveveDoc* pDoc);
    ~CImageFileStroke() override;
    CImageFileStroke(const CImageFileStroke&) = delete;
    CImageFileStroke& operator=(const CImageFileStroke&) = delete;

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void SetDocument(CZaveveDoc* pDoc) override;
    void Draw(CDC* pDC) override;
    void DrawPicture(CDC* pDC, int nMode) override;
    int DrawRaw(CDC* pDC) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    BOOL Edit(CZorareView* pView) override;
    void SetRectEx(const RECT* pRect, int nMode) override;
    BOOL CanEdit() const override;
    // The effect commands, the replacement of the picture and its edit.
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    BOOL CanClip() const override { return TRUE; }
    BOOL CanMask() const override { return TRUE; }
    BOOL CanResetSize() const override { return TRUE; }
    BOOL CanDrawMetaFile() const override;
    CString GetTypeName() const override;
    int GetClipBlur() const override;
    int GetStrokeType() const override;
    BOOL ResetSize(BOOL bStored) override;
    SIZE* GetStoredSize(SIZE* pOut) const override;
    SIZE* GetNaturalSize(SIZE* pOut) const override;

    void SetClipRect(const RECT* pRect) override;
    void MoveClipRect(const RECT* pRect) override;
    RECT* GetClipRect(RECT* pOut) const override;
    void SetClip(const BYTE* pMetafileBits, UINT nSize, LPCTSTR pszName, int nBlur,
                 const RECT* pRect) override;
    void GetClip(BYTE** ppMetafileBits, UINT* pnSize, CString* pName, int* pnBlur,
                 RECT* pRect) const override;
    BOOL HasClip() const override;
    void ClearClip() override;
    BOOL GetClipName(CString* pName) const override;
    BOOL GetClipRects(RECT* pOut) const override;
    BOOL GetFrame(CFrameMaskData* pFrame) const override;
    void SetFrame(const CFrameMaskData* pFrame) override;
    BOOL HasFrame() const override;
    void RemoveFrame() override;
    void SetTransparentColor(COLORREF color) override;
    COLORREF GetTransparentColor(BOOL* pHas) const override;
    BOOL HasTransparentColor() const override;
    void ReleaseMask() override;

    // Reads the picture file; FALSE (and no picture) when it cannot be read.
    // The stroke's bounds become (0, 0, stored width, stored height).
    BOOL LoadFile(LPCTSTR pszPath);
    // Reads a picture from bytes as LoadFile does from a file.
    BOOL LoadBytes(const QByteArray& bytes);
    // A bitmap becomes the picture (a BMP).
    BOOL SetImageFromDIB(const CKstDIB& dib);
    // Another file in place of the picture, keeping the bounds; without a path
    // the user chooses one. FALSE when nothing was replaced.
    BOOL ReplaceImageFile(LPCTSTR pszPath);

    const CKstDefaultFilterCB* GetImage() const { return m_pImage.get(); }
    const QByteArray& GetKeptBytes() const { return m_kept; }
    SIZE GetPixelSize() const { return m_sizePixels; }
    WORD GetFlags() const { return m_masks.Flags(); }

private:
    enum : WORD {
        FLAG_CLIP = CPictureMasks::flagClip,
        FLAG_FRAME = CPictureMasks::flagFrame,
        FLAG_TRANSPARENT = CPictureMasks::flagTransparent,
        FLAG_EDITED = 0x08
    };
    BOOL TakeImage(std::unique_ptr<CKstDefaultFilterCB> image);
    void ReleasePicture();

    SIZE m_sizePixels{0, 0};
    SIZE m_sizeStored{0, 0};
    QByteArray m_kept;
    PictureClip m_clip;
    std::unique_ptr<CKstDefaultFilterCB> m_pImage;
    CPictureMasks m_masks{this};
    CStroke* m_pEdited = nullptr;
};

// Draws a picture into a rectangle of the page: a bitmap stretched, a Windows
// metafile mapped onto it, an enhanced metafile played into it. 0 when drawn,
// 1 when there was nothing to draw, 2 out of memory, 3 another failure.
int DrawStoredPicture(CDC* pDC, const CKstDefaultFilterCB& image, const CRect& rc);

// The screen's pixels per inch, at which a bitmap's pixels become design units.
int ScreenDpi();
