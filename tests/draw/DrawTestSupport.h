#pragma once
// Archives in memory and stand-ins for the design document and view.
#include "draw/Stroke.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/gdi/MetaFile.h"
#include "tests/TestSupport.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <vector>

namespace DrawTest {
using TestSupport::Load;
using TestSupport::Stored;
// The object as WriteObject stores it.
QByteArray StoredObject(const CObject* pOb);
// The stroke read back by the extraction operator.
CStroke* LoadStroke(const QByteArray& bytes);
// The same, null when the reader refused the bytes.
CStroke* LoadStrokeOrNull(const QByteArray& bytes);
QByteArray Le32(std::initializer_list<int> values);
QByteArray Le16(std::initializer_list<int> values);
// The tag WriteObject gives a class stored for the first time (schema 1).
QByteArray StoredClassTag(const char* name);
// The bits of a Windows metafile that `record` draws into.
QByteArray RecordedMetafile(const std::function<void(CMetaFileDC&)>& record);
// Saves a picture where a person can look at it: $POSTCARD_DRAW_PNG_DIR, else
// the test run's folder.
void KeepPng(const QImage& image, const char* name);

// A view without grid that records what strokes ask of it.
class FakeView : public CStrokeViewSite {
public:
    FakeView();
    ~FakeView() override;
    CZorareView* View() {
        return reinterpret_cast<CZorareView*>(static_cast<CStrokeViewSite*>(this));
    }
    void SnapToGrid(POINT* pt) override;
    void SetCapture() override { capture = TRUE; }
    void ReleaseCapture() override { capture = FALSE; }
    BOOL HasCapture() const override { return capture; }
    BOOL IsSelectionState() const override { return selection; }
    void InvalidateDocRect(const RECT& rc) override { invalidated.push_back(rc); }

    int grid = 0;
    BOOL capture = FALSE;
    BOOL selection = TRUE;
    std::vector<RECT> invalidated;
};

class FakeDoc : public CStrokeDocSite {
public:
    FakeDoc();
    ~FakeDoc() override;
    CZaveveDoc* Doc() { return reinterpret_cast<CZaveveDoc*>(static_cast<CStrokeDocSite*>(this)); }
    void RepaintMovedStroke(CStroke*, const RECT& rcOld, const RECT& rcNew) override {
        repainted.push_back(rcOld);
        repainted.push_back(rcNew);
    }
    void InvalidateDocRect(const RECT& rc, BOOL) override { repainted.push_back(rc); }
    BOOL SetUndoSuspended(BOOL b) override {
        BOOL old = suspended;
        suspended = b;
        suspendCalls++;
        return old;
    }
    void RecordStrokeUndo(CStroke*) override { strokeUndos += suspended ? 0 : 1; }
    void RecordPointUndo(CStroke*, int nIndex, POINT pt) override {
        pointUndos.push_back({nIndex, pt});
    }

    BOOL suspended = FALSE;
    int suspendCalls = 0;
    int strokeUndos = 0;
    std::vector<std::pair<int, POINT>> pointUndos;
    std::vector<RECT> repainted;
};
} // namespace DrawTest

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}
