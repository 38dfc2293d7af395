// Design files: the whole file as a design window opens it (header, strokes
// and the address layout block), the selection part that the design clipboard
// carries and another program's clipboard picture (a packed DIB), each pasted
// into a design. The first byte chooses; the rest is the file.
#include "draw/BunClipboard.h"
#include "draw/GroupStroke.h"
#include "draw/PolyPolygonStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "draw/ZaveveDoc.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"

#include <QImage>

namespace {
// kModes is the number of modes, not a mode: the first byte is taken modulo 3, so 7 selects
// kClipboard.
enum Mode : uint8_t { kFile = 0, kClipboard = 1, kPicture = 2, kModes };

// What a window does with a design it has opened: its extent, a picture of
// it, and writing it again.
void Use(CZaveveDoc& doc) {
    RECT extent;
    doc.GetStrokesExtent(&extent);
    QImage picture;
    const SIZE most{48, 48};
    doc.RenderToDIB(&picture, &most, nullptr, nullptr);
    // The second document is created with the kind of the first, so an address design is read back
    // into an address document.
    CZaveveDoc again(doc.GetVavezHandler()->GetKind());
    again.SetInteractive(FALSE);
    again.LoadFromBytes(doc.SaveToBytes());
}

// Builds one design from plain shapes, point-based strokes and a group, so that a single seed
// holds many stroke types. The strokes are allocated here and handed to the document or the group;
// nothing in this function deletes them.
void AddShapes(CZaveveDoc& doc) {
    const LOGPEN pen{PS_SOLID, {3, 3}, RGB(0, 0, 0)};
    const LOGBRUSH brush{BS_SOLID, RGB(255, 0, 0), 0};
    const RECT box{100, 100, 600, 400};
    for (CStroke* p : std::initializer_list<CStroke*>{new CRectStroke, new CEllipseStroke,
                                                      new CRoundRectStroke}) {
        p->SetNormalRect(&box);
        p->SetLogPen(&pen);
        p->SetLogBrush(&brush);
        doc.AddStroke(p);
    }
    const POINT pts[] = {{0, 0}, {500, 40}, {300, 600}, {-200, 300}};
    doc.AddStroke(CPolygonStroke::NewClosed(nullptr, pts, 4, &pen, &brush));
    auto* line = new CPolylineStroke;
    line->Init(pts, 3, &pen, nullptr, TRUE);
    doc.AddStroke(line);
    auto* rings = new CPolyPolygonStroke;
    // Splits the four points into two rings: the first three points form one, and the last point
    // alone forms the other.
    const int counts[] = {3, 1};
    rings->InitPolygons(pts, 4, counts, 2, &pen, &brush);
    doc.AddStroke(rings);
    auto* group = new CGroupStroke(&doc);
    auto* child = new CEllipseStroke;
    // This child gets only a rectangle, with no pen or brush set, unlike the ellipse added
    // directly to the document.
    child->SetNormalRect(&box);
    group->AddChild(child, FALSE);
    group->AddChild(CPolygonStroke::NewClosed(nullptr, pts, 3, &pen, &brush), FALSE);
    doc.AddStroke(group);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The mode byte must exist before data[0] is read; an input of just that byte goes on with an
    // empty body.
    if (size < 1) return 0;
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % kModes) {
    case kFile: {
        CZaveveDoc doc;
        doc.SetInteractive(FALSE);
        if (doc.LoadFromBytes(bytes)) Use(doc);
        break;
    }
    case kClipboard:
    case kPicture: {
        CZaveveDoc doc;
        doc.SetInteractive(FALSE);
        // Pasting needs a document to paste into, so a new one is set up first; the kFile case
        // loads into its document instead.
        doc.OnNewDocument();
        CPositionArray sel;
        RECT added{};
        CBunClipboard clipboard(&doc);
        // Use runs inside the guard too, so a framework exception while drawing, saving or
        // reloading the pasted design also just ends this input.
        Fuzz::Refusable([&] {
            if (data[0] % kModes == kClipboard ? clipboard.PasteDesignBytes(bytes, sel, &added)
                                               : clipboard.PastePicture(bytes, sel, &added))
                Use(doc);
        });
        break;
    }
    }
    return 0;
}

// Each seed starts with the mode byte that LLVMFuzzerTestOneInput strips off, so it reaches the
// reader meant for its contents.
void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    CZaveveDoc empty;
    empty.OnNewDocument();
    seeds.Add(QStringLiteral("empty"), QByteArray(1, char(kFile)) + empty.SaveToBytes());

    CZaveveDoc design;
    design.OnNewDocument();
    AddShapes(design);
    auto* handler = static_cast<CVavezHandler*>(design.GetVavezHandler());
    handler->SetLayoutName("layout");
    handler->SetMergeTextPath("/tmp/merge.txt");
    seeds.Add(QStringLiteral("design"), QByteArray(1, char(kFile)) + design.SaveToBytes());
    CPositionArray sel;
    // Collects at most the first three stroke positions; the walk still runs to the end of the
    // list but adds nothing more.
    for (POSITION pos = design.GetFirstStrokePosition(); pos; design.GetNextStroke(pos))
        if (sel.size() < 3) sel.push_back(pos);
    seeds.Add(QStringLiteral("part"), QByteArray(1, char(kClipboard)) + design.SaveToBytes(&sel));

    // Numbers the pictures in the order of SampleDibs, so picture-1 is the 1-bit DIB and picture-4
    // the 32-bit one.
    int n = 0;
    for (const CPackedDib& dib : Fuzz::SampleDibs())
        seeds.Add(QStringLiteral("picture-%1").arg(++n),
                  QByteArray(1, char(kPicture)) + dib.ToPacked());

    // An address design takes its kind at construction. It gets the same shapes plus a sender name
    // stroke, which is added through the layout handler rather than with AddStroke.
    CZaveveDoc address(CLayoutHandler::kindAddress);
    address.OnNewDocument();
    AddShapes(address);
    auto* name = new CVavezStroke;
    name->m_nKind = SLOT_SENDER_NAME;
    name->SetBounds(CRect(100, 200, 400, 1200));
    name->AddLine();
    static_cast<CVavezHandler*>(address.GetVavezHandler())->AddLayoutStroke(name);
    seeds.Add(QStringLiteral("address"), QByteArray(1, char(kFile)) + address.SaveToBytes());
}
