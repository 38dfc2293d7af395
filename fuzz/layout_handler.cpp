// The address layout block at the end of a design file: paper, names, flags,
// the address and free-item slots and the layout strokes, read into the
// handler of a design (first byte even) or of the address side (odd).
#include "draw/ZaveveDoc.h"
#include "fuzz/FuzzSupport.h"
#include "layout/AtnFreeStroke.h"
#include "layout/SttStroke.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"

#include <QImage>

#include <functional>

namespace {
// Writes the handler's layout in the form that Load reads, without the leading byte that chooses
// the kind.
QByteArray Stored(CVavezHandler& handler) {
    CMemFile file;
    {
        // The archive lives only in this block, so anything it still buffers has reached the file
        // before the contents are taken.
        CArchive ar(&file, CArchive::store);
        handler.Serialize(ar);
    }
    return Fuzz::Contents(file);
}

void Load(CVavezHandler& handler, const QByteArray& bytes) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    // Writing leaves the position at the end; without going back the archive would find nothing to
    // read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    handler.Serialize(ar);
}

CVavezHandler& HandlerOf(CZaveveDoc& doc) {
    // The cast is unchecked, so it holds only while the document's handler really is a
    // CVavezHandler.
    return *static_cast<CVavezHandler*>(doc.GetVavezHandler());
}

// What the design and address windows ask of a layout they have read.
void Use(CZaveveDoc& doc, CVavezHandler& handler) {
    SIZE size;
    RECT rc;
    handler.GetLayoutSize(&size);
    handler.GetPrintFrame(&rc);
    if (handler.HasCells())
        for (int cell = 0; cell < 4; ++cell)
            handler.GetCellRect(cell, &rc);
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    dc.SetMapMode(MM_ANISOTROPIC);
    // Maps the whole layout onto the 32 x 32 picture: with a width of 1600, 50 units fall on one
    // pixel. A width or height of zero or less, which a read layout may carry, becomes 1, so the
    // extent is never zero.
    dc.SetWindowExt(std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
    dc.SetViewportExt(32, 32);
    for (int i = 0; i < handler.GetLayoutStrokeCount(); ++i) {
        CStroke* p = handler.GetLayoutStroke(i);
        p->GetBoundRect(&rc);
        p->Draw(&dc);
    }
    // Address and free-item slots can be empty, hence the null checks that the counted layout
    // strokes above go without.
    for (int i = 0; i < CVavezHandler::addressSlots; ++i)
        if (CStroke* p = handler.GetAddressSlot(i)) p->GetBoundRect(&rc);
    for (int i = 0; i < CVavezHandler::freeItemSlots; ++i)
        if (CAtnFreeStroke* p = handler.GetFreeItem(i)) p->Draw(&dc);
    dc.DeleteDC();
    // A second document of the same kind receives the layout twice, first copied directly and then
    // read from its stored form over that copy.
    CZaveveDoc other(handler.GetKind());
    HandlerOf(other).AssignLayout(handler);
    Fuzz::Refusable([&] { Load(HandlerOf(other), Stored(handler)); });
    (void)doc;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CZaveveDoc doc(data[0] % 2 ? CLayoutHandler::kindAddress : CLayoutHandler::kindDesign);
    doc.SetInteractive(FALSE);
    CVavezHandler& handler = HandlerOf(doc);
    bool read = false;
    Fuzz::Refusable([&] {
        Load(handler, Fuzz::Bytes(data + 1, size - 1));
        // Reached only when Load returns normally, so a layout that was refused halfway is not
        // passed to Use.
        read = true;
    });
    if (read) Use(doc, handler);
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    for (int kind : {CLayoutHandler::kindDesign, CLayoutHandler::kindAddress}) {
        CZaveveDoc doc(kind);
        doc.OnNewDocument();
        CVavezHandler& handler = HandlerOf(doc);
        // The leading byte matches the test on data[0] % 2 above, so each seed is read back into
        // the kind of handler that wrote it.
        const char tag = char(kind == CLayoutHandler::kindAddress ? 1 : 0);
        // The first seed of each kind is taken before anything is changed, so it holds the bare
        // layout of a new document.
        seeds.Add(QStringLiteral("new-%1").arg(kind), QByteArray(1, tag) + Stored(handler));
        handler.SetLayoutName("layout");
        handler.SetLayoutFileName("layout.kxl");
        handler.SetMergeTextPath("/tmp/merge.txt");
        handler.SetConversionFlags(3);
        auto* name = new CVavezStroke;
        name->m_nKind = SLOT_SENDER_NAME;
        name->SetBounds(CRect(100, 200, 400, 1200));
        name->AddLine();
        // The handler is given the strokes made here and nothing below deletes them; they must be
        // in place before the second seed is stored.
        handler.AddLayoutStroke(name);
        auto* stamp = new CSttStroke(CSttStroke::kindRoundFrame);
        stamp->SetBounds(CRect(10, 10, 300, 200));
        handler.AddLayoutStroke(stamp);
        auto* free = new CAtnFreeStroke(6);
        free->SetBounds(CRect(100, 100, 900, 200));
        free->m_bShown = TRUE;
        // The slot number repeats the item number given to the constructor, and the two have to
        // agree.
        handler.SetFreeItem(6, free);
        seeds.Add(QStringLiteral("strokes-%1").arg(kind), QByteArray(1, tag) + Stored(handler));
    }
}
