#pragma once
// The effects of picture strokes: the transparent colour (pixels of one colour
// left out), the clip shape (the picture cut to the outline of a metafile,
// optionally with a soft edge) and the frame mask (the picture behind a frame
// picture with a window in it). Each renders the picture off screen into work
// bitmaps and combines them with the target through raster operations; on
// printers a work bitmap that cannot be made is retried smaller on a fixed
// schedule.
//
// Pictures inside a file (the frame picture, the picture of an image stroke)
// are stored as a 32-bit byte count followed by the picture file as the image
// filter writes it (the bytes it was read from for JPEG, else BMP, WMF or EMF).
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <QByteArray>
#include <QImage>

#include <memory>

class CArchive;
class CDC;
class CKstDefaultFilterCB;
class CStroke;

// The shrink schedule of the work bitmaps, in percent of the full size:
// retry 0 the full size, 1 to 9 from 90 % down to 10 %, 10 to 19 from 10 %
// down to 1 %, 20 and more the full size again.
int PictureShrinkPercent(int nRetry);
SIZE PictureShrinkSize(SIZE full, int nRetry, BOOL bKeepOnePixel);

// The picture file of an image object, and back; empty or FALSE when it has
// none or the bytes hold no picture.
QByteArray PictureFileBytes(const CKstDefaultFilterCB& image);
BOOL PictureFromFileBytes(CKstDefaultFilterCB& image, const QByteArray& bytes);
// Stored pictures as described above. Writing an empty picture throws the
// archive exception (bad index); a count past the end of the data or bytes
// that hold no picture throw while reading.
void WriteStoredPicture(CArchive& ar, const CKstDefaultFilterCB& image);
void ReadStoredPicture(CArchive& ar, CKstDefaultFilterCB& image);
void WriteStoredBytes(CArchive& ar, const QByteArray& bytes);
QByteArray ReadStoredBytes(CArchive& ar);

// The stroke drawn raw into a white (or coloured) 24-bit picture of the work
// size, mapped from rcFrom onto the whole picture; null when it cannot be made
// or the stroke's raw drawing fails.
QImage RenderPictureRaw(CStroke* pPicture, const RECT& rcFrom, SIZE work, QRgb background);

// Pictures that could not be drawn while printing are told once a job: the
// print loop (or the page drawing, when no loop opened a job) opens a report,
// the renderers note each picture, and the end of the outermost report shows
// one message naming them.
class CPictureFailureReport {
public:
    CPictureFailureReport();
    ~CPictureFailureReport();
    CPictureFailureReport(const CPictureFailureReport&) = delete;
    CPictureFailureReport& operator=(const CPictureFailureReport&) = delete;
    static void Note(const CStroke* pPicture);
    // The pictures noted so far in the open report.
    static int NotedCount();
};

// The clip shape of a picture stroke: where it lies, its name (code page 932
// with its NUL), the shape's metafile bits and the blur level.
struct PictureClip {
    CRect rect;
    QByteArray name;
    QByteArray data;
    BYTE blur = 0;

    // Takes the shape; without pRect a clip rectangle that is empty becomes
    // rcDefault inset by a tenth of its size on each side. FALSE when out of memory.
    BOOL Set(const BYTE* pBits, UINT nSize, LPCTSTR pszName, int nBlur, const RECT* pRect,
             const RECT& rcDefault);
    void Get(BYTE** ppBits, UINT* pnSize, CString* pName, int* pnBlur, RECT* pRect) const;
    void Clear();
    BOOL GetName(CString* pName) const;
    // Rectangle (four LONGs, or four 16-bit numbers with bShortRect), the two
    // lengths, the blur byte (with bBlur), name, shape.
    void Write(CArchive& ar, BOOL bBlur, BOOL bShortRect = FALSE) const;
    void Read(CArchive& ar, BOOL bBlur, BOOL bShortRect = FALSE);
    // The old format's record: a 16-bit rectangle, the two lengths, name, shape.
    void ReadOld(CArchive& ar);
    BOOL Draw(CDC* pDC, const RECT& rcBounds, CStroke* pPicture) const;
    // The bounds, and the clip rectangle when bHasClip (the answer).
    BOOL Rects(RECT* pOut, const RECT& rcBounds, BOOL bHasClip) const;
};

// The transparent-colour renderer of a picture stroke.
class COffscreenDibRenderer {
public:
    explicit COffscreenDibRenderer(CStroke* pOwner = nullptr);
    virtual ~COffscreenDibRenderer();
    virtual COffscreenDibRenderer& Assign(const COffscreenDibRenderer& src);
    COffscreenDibRenderer(const COffscreenDibRenderer&) = delete;
    COffscreenDibRenderer& operator=(const COffscreenDibRenderer&) = delete;

    void SetOwner(CStroke* pOwner) { m_pOwner = pOwner; }
    void SetTransparentColor(COLORREF color) { m_color = color; }
    COLORREF GetTransparentColor() const { return m_color; }
    // Draws the owner's picture into the logical rectangle without its pixels
    // of the transparent colour. FALSE when no attempt succeeded; while
    // printing that is told and the job is ended by the user exception.
    BOOL Draw(CDC* pDC, const RECT& rc);
    // Version byte 1 and the colour.
    void Serialize(CArchive& ar);

private:
    BOOL Attempt(CDC* pDC, const CRect& rc, const CRect& device, SIZE work);

    QImage m_mask;
    COLORREF m_color = COLORREF(-1);
    CStroke* m_pOwner;
};

// Draws the picture cut to the clip shape (Windows metafile bits placed on
// rcClip) with the blur level's soft edge. FALSE when no attempt succeeded.
BOOL DrawClippedPicture(CDC* pDC, int nBlur, const RECT& rcBounds, const RECT& rcClip,
                        const BYTE* pShape, UINT nShapeSize, CStroke* pPicture);

class CFrameMaskData;

// The effects a picture stroke carries beyond its clip shape (the frame mask
// and the transparent colour) and the flags word that says which of the three
// are set. The stroke writes the word with its other bits (bits 3 and up are
// the stroke's own) and keeps the clip shape itself.
class CPictureMasks {
public:
    enum : WORD { flagClip = 0x01, flagFrame = 0x02, flagTransparent = 0x04 };
    explicit CPictureMasks(CStroke* pOwner);
    ~CPictureMasks();
    CPictureMasks(const CPictureMasks&) = delete;
    CPictureMasks& operator=(const CPictureMasks&) = delete;

    WORD& Flags() { return m_flags; }
    WORD Flags() const { return m_flags; }
    // The flags as stored: the frame and transparency bits only with their data.
    WORD StoredFlags() const;
    BOOL HasClip() const { return (m_flags & flagClip) != 0; }
    BOOL HasFrame() const { return (m_flags & flagFrame) != 0; }
    BOOL HasTransparentColor() const { return (m_flags & flagTransparent) != 0; }
    void MarkClip(BOOL bSet);

    CFrameMaskData* Frame() const { return m_pFrame.get(); }
    COffscreenDibRenderer* Transparency() const { return m_pTransparency.get(); }
    BOOL GetFrame(CFrameMaskData* pOut) const;
    // A null frame changes nothing.
    void SetFrame(const CFrameMaskData* pFrame);
    void RemoveFrame();
    void SetTransparentColor(COLORREF color);
    // -1 (and *pHas FALSE) without a transparent colour.
    COLORREF GetTransparentColor(BOOL* pHas) const;
    void RemoveTransparency();
    // Lets go of one effect after an undo copy of the owner: the clip shape
    // (through the owner's ClearClip) before the transparent colour before the
    // frame mask.
    void ReleaseMask();
    // Frame and transparency gone, the flags cleared.
    void Clear();
    void CopyFrom(const CPictureMasks& src);
    // The owner's picture through the effect that is set: cut to the clip
    // shape, without its transparent colour, behind its frame (the last two
    // not in raw mode, nMode != 0), else as it is.
    void DrawPicture(CDC* pDC, int nMode, const PictureClip& clip, const RECT& rc);
    // The frame and transparency records that the stored flags announce.
    void WriteMasks(CArchive& ar, WORD nStoredFlags) const;
    // Reads the records the flags announce and takes the flags; a frame stored
    // without its size takes sizeDefault.
    void ReadMasks(CArchive& ar, WORD nFlags, SIZE sizeDefault);

private:
    CStroke* m_pOwner;
    WORD m_flags = 0;
    std::unique_ptr<CFrameMaskData> m_pFrame;
    std::unique_ptr<COffscreenDibRenderer> m_pTransparency;
};

// The frame mask settings of a picture stroke and its frame file (.KPF).
class CFrameMaskData {
public:
    explicit CFrameMaskData(SIZE stored = SIZE{0, 0});
    virtual ~CFrameMaskData();
    virtual void Copy(const CFrameMaskData& src);
    CFrameMaskData(const CFrameMaskData&) = delete;
    CFrameMaskData& operator=(const CFrameMaskData&) = delete;

    // Resets the settings and reads the frame file: "KXPF", version
    // 0x00010000, the window colour, a second value, the frame picture.
    BOOL LoadFrameFile(LPCTSTR pszPath);
    void SetBlur(int nBlur) { m_nBlur = nBlur; }
    int GetBlur() const { return m_nBlur; }
    void SetScale(int x, int y) {
        m_nScaleX = x;
        m_nScaleY = y;
    }
    void MoveOffset(POINT* pOut, POINT delta);
    void CenterPicture();
    void Serialize(CArchive& ar);
    // Draws the picture stroke behind the frame into the logical rectangle.
    BOOL Draw(CDC* pDC, const RECT& rc, CStroke* pPicture);

    const CString& GetFileName() const { return m_strFile; }
    BOOL HasImage() const;
    COLORREF GetWindowColor() const { return m_windowColor; }
    DWORD GetSecondValue() const { return m_secondValue; }
    int GetScaleX() const { return m_nScaleX; }
    int GetScaleY() const { return m_nScaleY; }
    POINT GetOffset() const { return POINT{m_nOffsetX, m_nOffsetY}; }
    void SetOffset(POINT offset) {
        m_nOffsetX = offset.x;
        m_nOffsetY = offset.y;
    }
    SIZE GetStoredSize() const { return m_sizeStored; }
    void SetStoredSize(SIZE size) { m_sizeStored = size; }
    SIZE GetLastRenderSize() const { return m_sizeLastRender; }

private:
    void Reset();
    BOOL Try(CDC* pDC, const CRect& rc, SIZE& work, CStroke* pPicture);
    QImage FramePicture(SIZE size) const;
    BOOL DrawFrameInto(QImage& frame, SIZE size) const;

    CString m_strFile;
    std::unique_ptr<CKstDefaultFilterCB> m_pImage;
    COLORREF m_windowColor = COLORREF(-1);
    DWORD m_secondValue = DWORD(-1);
    int m_nScaleX = 100;
    int m_nScaleY = 100;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nBlur = 0;
    SIZE m_sizeLastRender{0, 0};
    SIZE m_sizeStored{0, 0};
};
