#pragma once
// CStroke: the base of every object on a design page or an address layout. It
// keeps the bounds in design units (0.1 mm, absolute page coordinates), a cache
// of their size, the owning design document and the modifier keys of mouse
// creation, and declares the operations through which the document, the view,
// undo, the clipboard and the file format treat every kind alike.
#include "draw/StrokeSite.h"
#include "platform/core/Archive.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CMenu;
class CFrameMaskData;
struct METARECORD;

// Results of the creation and editing protocol.
enum StrokeTrackResult : int {
    STROKE_TRACK_CONTINUE = 0,
    STROKE_TRACK_BEGIN = 1, // point editing begins; the prototype is ready
    STROKE_TRACK_EDITED = 2,
    STROKE_TRACK_ACCEPTED = 3,
    STROKE_TRACK_MORE = 4,
    STROKE_TRACK_CANCELLED = 5,
    STROKE_TRACK_NOT_HANDLED = 6,
    STROKE_TRACK_NOT_HANDLED_EDIT = 7,
};

// Type numbers of GetStrokeType.
enum StrokeType : int {
    STROKE_NONE = 0,
    STROKE_RECT = 1,
    STROKE_ELLIPSE = 2,
    STROKE_LINE = 3,
    STROKE_POLYLINE = 4,
    STROKE_FREEHAND = 5,
    STROKE_POLYGON = 6,
    STROKE_ROUNDRECT = 7,
    STROKE_ARC = 9,
    STROKE_CHORD = 10,
    STROKE_PIE = 11,
    STROKE_GROUP = 16,
    STROKE_POLYPOLYGON = 17,
};

// trackFlags bits.
constexpr BYTE STROKE_TRACK_SQUARE = 0x01; // Shift: a square shape
constexpr BYTE STROKE_TRACK_CENTRE = 0x02; // Ctrl: the press point is the centre

class CStroke : public CObject {
    DECLARE_SERIAL(CStroke)
public:
    CStroke();
    explicit CStroke(CZaveveDoc* pDoc);
    ~CStroke() override;

    void Serialize(CArchive& ar) override;

    // Object and notification operations.
    virtual void Invalidate(BOOL bUpdateNow);
    virtual void OnUpdate(int nHint, DWORD dwData);
    virtual int SetVisible(BOOL bShow);
    virtual BOOL AddContextMenuItems(CMenu* pMenu);
    virtual CStroke* CopyFrom(const CStroke* pSrc);
    virtual CStroke* Assign(const CStroke* pSrc);
    virtual void SetDocument(CZaveveDoc* pDoc);
    virtual CZaveveDoc* GetDocument() const;

    // Drawing.
    virtual void Draw(CDC* pDC);
    virtual void DrawPicture(CDC* pDC, int nMode);
    virtual void DrawTrackingContent(CDC* pDC);
    virtual int DrawRaw(CDC* pDC);

    // Creation and editing protocol; coordinates in design units.
    virtual int BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView);
    virtual int TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView);
    virtual int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView);
    virtual int TrackDblClk(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView);
    virtual BOOL GetCursor(int x, int y, int* pCursor, int* pStatusText);
    virtual RECT* DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView);
    virtual void CancelTrack(CDC* pDC, CZorareView* pView);

    // Geometry.
    virtual void Offset(int dx, int dy);
    virtual void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle);
    virtual BOOL Edit(CZorareView* pView);
    virtual BOOL EndEdit(CZorareView* pView);
    virtual int BeginCreate(CZorareView* pView);
    virtual int EndCreate(CZorareView* pView);
    virtual void SetRect(const RECT* pRect);
    virtual BOOL SetNormalRect(const RECT* pRect);
    virtual BOOL CreateFromShape(const POINT* pPoints, int nCount, const LOGPEN* pPen,
                                 const LOGBRUSH* pBrush, int nValue1, int nValue2);
    virtual void RecalcSize();
    virtual void SetRectEx(const RECT* pRect, int nMode);
    virtual void ReadOld(CArchive& ar);

    // Capability queries.
    virtual BOOL CanClip() const;
    virtual BOOL CanResetSize() const;
    virtual BOOL CanDrawMetaFile() const;
    virtual BOOL CanEdit() const;
    virtual BOOL CanMove() const;
    virtual int GetDeleteMode() const;
    virtual BOOL IsOrdinary() const;
    virtual BOOL ReservedQueryA() const;
    virtual BOOL CanRotate() const;
    virtual BOOL HasMergeField() const;
    virtual BOOL HasAddressMerge() const;
    virtual BOOL HasTextMerge() const;
    virtual BOOL CanResize() const;
    virtual BOOL CanChangeOrder() const;
    virtual BOOL IsEditing() const;
    virtual BOOL ReservedQueryB() const;
    virtual BOOL IsLayoutStroke() const;

    // Naming and measuring.
    virtual CString LoadResString(UINT nID) const;
    virtual CString GetTypeName() const;
    virtual int GetClipBlur() const;
    virtual RECT* GetRect(RECT* pOut) const;
    virtual RECT* GetBoundRect(RECT* pOut) const;
    virtual SIZE* GetSize(SIZE* pOut) const;
    virtual int GetStrokeType() const;
    virtual void SetRectFromShape();
    virtual void SetSizeFromShape();
    virtual void MoveTo(const RECT* pRect);
    virtual void MoveToRect(const RECT* pRect);
    virtual BOOL HitTest(POINT pt) const;
    virtual BOOL IsInside(const RECT* pRect) const;

    // Transforms; a result other than this replaces the stroke.
    virtual CStroke* Rotate(double dAngle, const POINT* pCentre);
    virtual CStroke* Skew(double dFactorX, double dFactorY, const POINT* pCentre);
    virtual CStroke* ConvertToPolygon();

    // Pen and brush.
    virtual BOOL SetLogPen(const LOGPEN* pPen);
    virtual BOOL SetLogBrush(const LOGBRUSH* pBrush);
    virtual BOOL GetLogPen(LOGPEN* pPen) const;
    virtual BOOL GetLogBrush(LOGBRUSH* pBrush) const;
    virtual BOOL ConvertPenWidth();

    // Picture effects.
    virtual void SetClipRect(const RECT* pRect);
    virtual void MoveClipRect(const RECT* pRect);
    virtual RECT* GetClipRect(RECT* pOut) const;
    virtual void SetClip(const BYTE* pMetafileBits, UINT nSize, LPCTSTR pszName, int nBlur,
                         const RECT* pRect);
    virtual void GetClip(BYTE** ppMetafileBits, UINT* pnSize, CString* pName, int* pnBlur,
                         RECT* pRect) const;
    virtual BOOL HasClip() const;
    virtual void ClearClip();
    virtual BOOL GetClipName(CString* pName) const;
    virtual BOOL GetClipRects(RECT* pOut) const;
    virtual BOOL ResetSize(BOOL bStored);
    virtual SIZE* GetStoredSize(SIZE* pOut) const;
    virtual SIZE* GetNaturalSize(SIZE* pOut) const;
    virtual BOOL GetFrame(CFrameMaskData* pFrame) const;
    virtual void SetFrame(const CFrameMaskData* pFrame);
    virtual BOOL HasFrame() const;
    virtual void RemoveFrame();
    virtual void SetTransparentColor(COLORREF color);
    virtual COLORREF GetTransparentColor(BOOL* pHas) const;
    virtual BOOL HasTransparentColor() const;
    virtual void ReleaseMask();
    virtual BOOL CanMask() const;

    // Metafile import: one record of a playback.
    virtual BOOL InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                    const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2);

    BYTE GetTrackFlags() const { return m_trackFlags; }

protected:
    // The band rectangle from bounds and trackFlags: square, from the centre,
    // normalised and snapped to the view's grid.
    void ComputeTrackRect(RECT* pOut, CZorareView* pView) const;
    CStrokeDocSite* DocSite() const { return StrokeDocSiteOf(m_pDocument); }
    static BYTE TrackFlagsFrom(UINT nFlags);

    CRect m_rcBounds;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    CZaveveDoc* m_pDocument = nullptr;
    BYTE m_trackFlags = 0;
};
