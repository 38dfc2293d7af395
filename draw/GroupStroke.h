#pragma once
// CGroupStroke: an ordered set of strokes selected, moved, resized, rotated,
// copied and stored as one object. The group owns its children. Its bounds are
// the union of the children's rectangles; it is hit anywhere inside the union
// of their drawn extents. A group also carries the picture effects of a
// photograph (clip shape, frame mask, transparent colour) for its picture as
// a whole.
#include "draw/PictureEffects.h"
#include "draw/Stroke.h"

#include <QByteArray>

#include <memory>
#include <vector>

class CGroupStroke : public CStroke {
    DECLARE_SERIAL(CGroupStroke)
public:
    CGroupStroke();
    explicit CGroupStroke(CZaveveDoc* pDoc);
    ~CGroupStroke() override;
    CGroupStroke(const CGroupStroke&) = delete;
    CGroupStroke& operator=(const CGroupStroke&) = delete;

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    void Draw(CDC* pDC) override;
    int DrawRaw(CDC* pDC) override;
    void OnUpdate(int nHint, DWORD dwData) override;
    void SetDocument(CZaveveDoc* pDoc) override;
    BOOL ConvertPenWidth() override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    CStroke* Rotate(double dAngle, const POINT* pCentre) override;
    CStroke* Skew(double dFactorX, double dFactorY, const POINT* pCentre) override;
    BOOL CanRotate() const override;
    BOOL CanDrawMetaFile() const override;
    int GetDeleteMode() const override;
    BOOL HasMergeField() const override;
    BOOL HasAddressMerge() const override;
    BOOL HasTextMerge() const override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    void SetRectEx(const RECT* pRect, int nMode) override;
    RECT* GetBoundRect(RECT* pOut) const override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

    // Picture effects.
    BOOL CanClip() const override { return TRUE; }
    BOOL CanMask() const override { return TRUE; }
    void SetClip(const BYTE* pMetafileBits, UINT nSize, LPCTSTR pszName, int nBlur,
                 const RECT* pRect) override;
    void GetClip(BYTE** ppMetafileBits, UINT* pnSize, CString* pName, int* pnBlur,
                 RECT* pRect) const override;
    BOOL HasClip() const override;
    void ClearClip() override;
    void SetClipRect(const RECT* pRect) override;
    void MoveClipRect(const RECT* pRect) override;
    RECT* GetClipRect(RECT* pOut) const override;
    BOOL GetClipRects(RECT* pOut) const override;
    BOOL GetClipName(CString* pName) const override;
    int GetClipBlur() const override;
    void SetTransparentColor(COLORREF color) override;
    COLORREF GetTransparentColor(BOOL* pHas) const override;
    BOOL HasTransparentColor() const override;
    BOOL GetFrame(CFrameMaskData* pFrame) const override;
    void SetFrame(const CFrameMaskData* pFrame) override;
    BOOL HasFrame() const override;
    void RemoveFrame() override;
    void ReleaseMask() override;

    // Takes the child; first when bAtFront, else last.
    BOOL AddChild(CStroke* pStroke, BOOL bAtFront);
    // Gives the children to the document, in their order after the group, as
    // one undo step; the caller removes the empty group. A child that could not
    // be inserted stays in the group and the framework's memory exception is
    // thrown.
    void Ungroup(POSITION posGroup);
    // Deletes every child and every effect: an empty group.
    void DeleteAll();
    int GetChildCount() const { return int(m_children.size()); }
    CStroke* GetChild(int nIndex) const;
    // Fills a place an old record left empty; the group takes the stroke.
    BOOL SetChildAt(int nIndex, CStroke* pStroke);
    WORD GetFlags() const { return m_masks.Flags(); }
    // Takes the child at nIndex out of the group (null when there is none),
    // and puts one in at nIndex (at the end when nIndex is past it).
    CStroke* TakeChildAt(int nIndex);
    BOOL InsertChildAt(int nIndex, CStroke* pStroke);
    // Closes the places that old records left empty.
    void DropEmptyPlaces();

private:
    enum : WORD {
        FLAG_CLIP = CPictureMasks::flagClip,
        FLAG_FRAME = CPictureMasks::flagFrame,
        FLAG_TRANSPARENT = CPictureMasks::flagTransparent
    };
    void RebuildExtents();
    void DeleteChildren();
    template <class Fn> CStroke* TransformChildren(Fn transform);

    std::vector<CStroke*> m_children;
    CRect m_rcDrawn;
    CRect m_rcClip;
    QByteArray m_clipName; // code page 932, with its terminating zero
    QByteArray m_clipData; // Windows metafile bits
    BYTE m_clipBlur = 0;
    CPictureMasks m_masks{this};
};
