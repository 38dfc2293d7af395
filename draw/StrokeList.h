#pragma once
// CStrokeList: the strokes of a design in drawing order (head back-most, tail
// front-most). The list owns its strokes; the z-order moves relink nodes, so the
// positions a selection holds stay valid.
#include "draw/Stroke.h"
#include "platform/core/CollLists.h"

class CStrokeList : public CObList {
public:
    CStrokeList();
    ~CStrokeList() override;

    void DeleteAll();
    POSITION Add(CStroke* pStroke);
    // The list's own archive form is the object list's: the count, then each
    // stroke as an object. Loading takes strokes only, each stored whole (a
    // reference back to an object read before is a damaged file), and replaces
    // the strokes only once every one has been read.
    void Serialize(CArchive& ar) override;
    CStroke* GetStroke(POSITION pos) const { return static_cast<CStroke*>(GetAt(pos)); }

    void MoveToTail(POSITION pos);
    void MoveToHead(POSITION pos);
    void MoveBefore(POSITION posRef, POSITION posMove);
    void MoveAfter(POSITION posRef, POSITION posMove);
    void Unlink(POSITION pos);

    // The first stroke hit, front-most first when bFromFront; a start node is
    // tested last, so that repeated clicks step through overlapping strokes.
    POSITION HitTestPoint(POSITION posStart, int x, int y, BOOL bFromFront) const;
    POSITION HitTestRect(POSITION posStart, RECT rc, BOOL bFromFront) const;

    RECT* GetBounds(RECT* pOut);
    int IndexOf(POSITION pos) const;

private:
    template <class Test> POSITION Walk(POSITION posStart, BOOL bFromFront, Test test) const;

    CRect m_rcBounds;
};

// The empty stroke for a type tag of the old 16-bit design format, made with the
// document; null for a tag that names no stroke (or a kind not registered).
CStroke* CreateLegacyStroke(unsigned nTag, CZaveveDoc* pDoc);

// A copy of the stroke made by its runtime class for the document (Assign from
// the source); null when the class cannot be created.
CStroke* CloneStroke(const CStroke* pSrc, CZaveveDoc* pDoc);
