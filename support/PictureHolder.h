#pragma once
// Pictures of any kind the program shows in a rectangle: image files read by
// the image filter (bitmaps, Windows and enhanced metafiles), design files
// (drawn as a preview of the design) and bitmap resources. GetFileFilterType
// tells which kind a file is; CPictureHolder keeps one picture and draws it
// scaled into its display rectangle.
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/MetaFile.h"

class CDC;
class CKstDIB;

// The image filter's format number of the file, 9 for a design file that no
// filter knows, -1 for a missing, unreadable or unknown file. A file that
// another program holds locked is tried again for up to two seconds. Never
// throws.
int GetFileFilterType(LPCTSTR pszPath);

// Readies the device context to play a Windows metafile whose window is
// `window` into `target` (device units): anisotropic mapping, the target at
// least 1 by 1, opaque white background, black text, black-on-white
// stretching, alternate filling, copy pen. The caller saves and restores the
// context around it.
void SetMetaFilePlayState(CDC* pDC, SIZE window, const RECT& target);

// A frame with its diagonals in a thin pen of the colour, nothing filled: where
// a picture goes, or one that could not be opened would have gone.
void DrawPictureFrame(CDC* pDC, const RECT& rc, COLORREF colour);

// What the design side does for the picture holder with design files; the
// design library installs it when the program starts. Without it a design file
// cannot be loaded (not supported) and draws nothing.
struct PictureDesignFileServices {
    // The paper size of a design file; FALSE when the file cannot be read.
    BOOL (*getPaperSize)(SIZE* pSize, LPCTSTR pszPath, BOOL bIncludePaper) = nullptr;
    // Draws a design file scaled into the rectangle (its strokes' extent with
    // bFitContent); the two values come from the holder's user data.
    BOOL(*draw)
    (CDC* pDC, const RECT* pRect, LPCTSTR pszPath, BOOL bFitContent, int nValue1,
     int nValue2) = nullptr;
};
void SetPictureDesignFileServices(const PictureDesignFileServices& services);
const PictureDesignFileServices& GetPictureDesignFileServices();

class CPictureHolder : public CObject {
public:
    // Content kinds.
    enum { contentNone = 0, contentBitmap = 1, contentMetaFile = 2, contentEnhMetaFile = 4 };
    // The first int of a design file's user data record that carries two
    // further ints for the preview.
    enum { designUserDataTag = 12 };

    explicit CPictureHolder(int nBitmapMode = 0);
    ~CPictureHolder() override;
    CPictureHolder(const CPictureHolder&) = delete;
    CPictureHolder& operator=(const CPictureHolder&) = delete;

    void Clear();
    // nFilterType -1 detects the kind. Throws the not-supported exception for
    // an unknown kind (or a design file whose size cannot be read) and the
    // resource exception for an image file that cannot be read; the holder is
    // empty after a failed load.
    void LoadFile(LPCTSTR pszPath, int nFilterType = -1, void* pUserData = nullptr);
    // A bitmap resource by name, turned a quarter counter-clockwise with
    // bRotate. Throws the resource exception when there is none.
    void LoadBitmapResource(LPCTSTR pszName, BOOL bRotate = FALSE);
    // Draws into the display rectangle; FALSE when it is empty or nothing
    // could be drawn.
    BOOL Draw(CDC* pDC);

    // The rectangle where Draw puts the picture (the owner sets it).
    CRect m_rcDisplay;
    // FALSE: proportions kept, centred; TRUE: the rectangle filled.
    BOOL m_bStretch = FALSE;

    const CString& GetPath() const { return m_strPath; }
    CSize GetPictureSize() const { return m_sizePicture; }
    int GetFilterType() const { return m_nFilterType; }
    int GetContentKind() const { return m_nContent; }
    void* GetUserData() const { return m_pUserData; }
    CKstDIB* GetBitmap() const { return m_pBitmap; }
    HMETAFILE GetMetaFile() const { return m_hMetaFile; }
    HENHMETAFILE GetEnhMetaFile() const { return m_hEnhMetaFile; }
    BOOL IsEmpty() const { return m_nContent == contentNone && m_nFilterType < 0; }
    // Where Draw puts a picture of the given size into the display rectangle.
    CRect TargetRect() const;

private:
    CString m_strPath;
    CSize m_sizePicture;
    int m_nFilterType = -1;
    int m_nContent = contentNone;
    void* m_pUserData = nullptr;
    int m_nBitmapMode;
    CKstDIB* m_pBitmap = nullptr;
    HMETAFILE m_hMetaFile = nullptr;
    HENHMETAFILE m_hEnhMetaFile = nullptr;
};
