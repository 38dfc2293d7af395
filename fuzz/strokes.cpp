// Strokes from archives: a stroke list as a design stores it, one object read
// through the archive's object protocol, and one record of the old 16-bit
// design format. The first byte chooses; the rest is the archive.
#include "draw/ArcStroke.h"
#include "draw/FontEffectStroke.h"
#include "draw/FrameStroke.h"
#include "draw/GroupStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/MetaFileStroke.h"
#include "draw/OleStroke.h"
#include "draw/OneLineStringStroke.h"
#include "draw/ParallelLinesStroke.h"
#include "draw/PolyPolygonStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "draw/SasikomiPictureStroke.h"
#include "draw/StringStroke.h"
#include "draw/StrokeList.h"
#include "draw/TemplateStroke.h"
#include "draw/WallPaperStroke.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Mapping.h"

#include <QBuffer>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

namespace {
// The last name is the number of modes and not a mode. A first byte of 5 gives 5 % 3 = 2, an old
// record; since the seeds store these values, renumbering them would change what existing inputs
// mean.
enum Mode : uint8_t { kList = 0, kObject = 1, kOldRecord = 2, kModes };

QByteArray Stored(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        // The archive ends with this block, before the contents are taken, so nothing is left in
        // its buffer.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    return Fuzz::Contents(file);
}

// The callback has to finish its reading before it returns, because the archive and the file
// behind it are local to this call.
void Loaded(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    // Without going back to the start the archive would begin at the end of the bytes just
    // written.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// What the design view does with strokes it has read: bounds, hit tests and
// drawing, scaled so that the whole coordinate range fits a small picture.
void Use(CStroke* p) {
    RECT rc, bound;
    p->GetRect(&rc);
    p->GetBoundRect(&bound);
    p->HitTest(CPoint(rc.left, rc.top));
    p->IsInside(&bound);
    p->HasMergeField();
    p->CanRotate();
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    dc.SetMapMode(MM_ANISOTROPIC);
    // The window runs from minus to plus the coordinate limit on both axes and covers 32 pixels,
    // so coordinate 0 lands on pixel 16 and strokes at either end of the range still map onto the
    // picture.
    dc.SetWindowOrg(-kDeviceCoordLimit, -kDeviceCoordLimit);
    dc.SetWindowExt(2 * kDeviceCoordLimit, 2 * kDeviceCoordLimit);
    dc.SetViewportExt(32, 32);
    p->Draw(&dc);
    dc.DeleteDC();
    // The copy is created from the stroke's runtime class, so it has the same concrete type.
    // CreateObject gives null for a class that cannot be created that way, hence the check.
    std::unique_ptr<CStroke> copy(static_cast<CStroke*>(p->GetRuntimeClass()->CreateObject()));
    if (copy) copy->CopyFrom(p);
}

// What was read must read again once written.
void RoundTrip(const std::function<void(CArchive&)>& write,
               const std::function<void(CArchive&)>& read) {
    // Neither step is wrapped in Fuzz::Refusable, unlike the first reading of the input, so a
    // refusal of what the program itself wrote is not passed over.
    const QByteArray again = Stored(write);
    Loaded(again, read);
}

} // namespace

// The first byte is cut off here, so each mode sees only its own data. A single byte is enough for
// a list or an object, which then read from an empty archive, while an old record needs at least
// one more.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % kModes) {
    case kList: {
        CStrokeList list;
        bool read = false;
        Fuzz::Refusable([&] {
            Loaded(bytes, [&](CArchive& ar) { list.Serialize(ar); });
            read = true;
        });
        // Strokes that were read before a refusal are used as well; only the round trip below
        // needs the list to have been read completely.
        for (POSITION pos = list.GetHeadPosition(); pos; list.GetNext(pos))
            Use(list.GetStroke(pos));
        if (read) {
            CStrokeList back;
            RoundTrip([&](CArchive& ar) { list.Serialize(ar); },
                      [&](CArchive& ar) { back.Serialize(ar); });
        }
        break;
    }
    case kObject: {
        CObject* p = nullptr;
        Fuzz::Refusable([&] { Loaded(bytes, [&](CArchive& ar) { ar >> p; }); });
        // Takes over whatever object was read, stroke or not, so it is deleted on every way out.
        // After a refusal that left p null, the downcast gives null too and the rest is skipped.
        std::unique_ptr<CObject> owned(p);
        if (auto* stroke = DYNAMIC_DOWNCAST(CStroke, p)) {
            Use(stroke);
            CObject* back = nullptr;
            // The object is written through a CObject pointer, so its class goes into the archive
            // and the reading side can create the right type.
            RoundTrip([&](CArchive& ar) { ar << p; }, [&](CArchive& ar) { ar >> back; });
            delete back;
        }
        break;
    }
    case kOldRecord: {
        if (bytes.isEmpty()) break;
        // The first of these bytes is the record's kind and the rest is the record. The cast
        // through uint8_t matters where char is signed: byte 0x90 gives 144, but without it the
        // kind would be 4294967184.
        std::unique_ptr<CStroke> p(CreateLegacyStroke(unsigned(uint8_t(bytes[0])), nullptr));
        // A kind number without a stroke class gives null and ends the run.
        if (!p) break;
        bool read = false;
        Fuzz::Refusable([&] {
            Loaded(bytes.mid(1), [&](CArchive& ar) { p->ReadOld(ar); });
            read = true;
        });
        // A group read from an old record is not passed to Use; other strokes are, provided their
        // record was read to the end.
        if (read && !DYNAMIC_DOWNCAST(CGroupStroke, p.get())) Use(p.get());
        break;
    }
    }
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    const LOGPEN thick{PS_SOLID, {12, 12}, RGB(10, 20, 30)};
    const LOGBRUSH red{BS_SOLID, RGB(255, 0, 0), 0};
    const RECT box{100, 200, 900, 700};
    // Holds the sample strokes as plain pointers. Each is first stored as an object seed of its
    // own and then added to the list that makes the list seed.
    std::vector<CStroke*> kinds;
    for (CStroke* p :
         std::initializer_list<CStroke*>{new CRectStroke, new CEllipseStroke, new CRoundRectStroke,
                                         new CArcStroke, new CChordStroke, new CPieStroke}) {
        p->SetNormalRect(&box);
        p->SetLogPen(&thick);
        p->SetLogBrush(&red);
        kinds.push_back(p);
    }
    const POINT pts[] = {{0, 0}, {500, 40}, {300, 600}, {-200, 300}};
    kinds.push_back(CPolygonStroke::NewClosed(nullptr, pts, 4, &thick, &red));
    auto* line = new CPolylineStroke;
    line->Init(pts, 3, &thick, nullptr, TRUE);
    kinds.push_back(line);
    auto* poly = new CPolyPolygonStroke;
    // The counts have to add up to the number of points passed: 3 + 1 = 4, a triangle followed by
    // a polygon of a single point.
    const int counts[] = {3, 1};
    poly->InitPolygons(pts, 4, counts, 2, &thick, &red);
    kinds.push_back(poly);
    for (int direction : {0, 1}) {
        auto* text = new CStringStroke;
        const POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
        text->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
        // This refers to the stroke's own attributes, so the assignments below change the stroke
        // directly. They come after CreateFromShape so that they have the last word.
        BUNATTR& a = text->Attributes();
        a.rcFrame = box;
        a.nDirection = short(direction);
        a.nCharWidth = a.nCharHeight = 80;
        a.nCharSpacing = 2;
        // Gives effect 1 for direction 0 and effect 3 for direction 1, so the two text strokes
        // differ in both.
        a.nEffect = short(1 + direction * 2);
        a.nBorder = 2;
        a.bAutoFit = 1;
        a.crBack = RGB(250, 240, 200);
        a.wFlags = 0x02;
        a.lfFont.SetFaceName("ＭＳ 明朝");
        a.lfFont.lfCharSet = SHIFTJIS_CHARSET;
        // The text mixes full-width characters, brackets, punctuation, a line break, Latin
        // letters, digits and half-width kana, so one seed reaches many cases of text layout.
        text->SetText(CString("謹賀新年「見本」、\r\nABC12です。ｶﾞ"));
        kinds.push_back(text);
    }
    for (BYTE kind : {BYTE(0), BYTE(2), BYTE(4)}) {
        auto* one = new COneLineStringStroke;
        one->m_strText = CString("謹賀新年");
        one->m_nPathKind = kind;
        one->m_rcPath = box;
        one->m_nDirection = 2;
        // The points run from 0 to 799 across, which fits the width of box, 900 - 100 = 800.
        one->m_points = {{0, 0}, {400, 300}, {799, 0}};
        one->m_lf.SetFaceName("ＭＳ 明朝");
        one->SetNormalRect(&box);
        kinds.push_back(one);
    }
    // Kinds of older designs: a grid, metafile and PICT data, an OLE object.
    auto* grid = new CParallelLinesStroke;
    grid->SetNormalRect(&box);
    grid->SetLines(5, 3);
    kinds.push_back(grid);
    auto* metafile = new CMetaFileStroke;
    metafile->SetNormalRect(&box);
    metafile->SetData(CMetaFileStroke::formatWindows, Fuzz::SampleMetafile());
    kinds.push_back(metafile);
    auto* pict = new CPictStroke;
    pict->SetNormalRect(&box);
    // Forty equal bytes serve as filler here and not as a real picture; the OLE data below is
    // filler too.
    pict->SetData(QByteArray(40, 'p'));
    kinds.push_back(pict);
    auto* effect = new CFontEffectStroke;
    effect->SetNormalRect(&box);
    kinds.push_back(effect);
    auto* ole = new CCalendarOleStroke;
    ole->SetNormalRect(&box);
    auto* item = new CKD_OleItem;
    item->SetClassName("Calendar");
    item->SetData(QByteArray(16, 'o'));
    // The presentation is a complete BMP file made from the first sample bitmap, so the object has
    // something to show although its data is filler.
    item->SetPresentation(BmpFile::Write(Fuzz::SampleDibs()[0]));
    ole->AttachItem(item, FALSE);
    kinds.push_back(ole);
    auto* merge = new CSasikomiPictureStroke;
    merge->SetNormalRect(&box);
    merge->SetItemName(CString("項目1"));
    kinds.push_back(merge);
    // Pictures: a bitmap with a transparent colour and a JPEG kept as read.
    for (const char* format : {"BMP", "JPEG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(9, 7, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(&buffer, format);
        auto* image = new CImageFileStroke;
        // A picture that does not load is left out. Its stroke is not in kinds yet, so it has to
        // be deleted here.
        if (!image->LoadBytes(bytes)) {
            delete image;
            continue;
        }
        // The picture is red all over, so white as the transparent colour is stored with the
        // stroke without matching a pixel of the bitmap.
        image->SetTransparentColor(RGB(255, 255, 255));
        kinds.push_back(image);
    }
    // A background tiled with a small picture.
    {
        // The same PNG bytes serve the wallpaper and the frame below, which is why both are made
        // in this block.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage tile(6, 4, QImage::Format_RGB32);
        tile.fill(qRgb(200, 40, 40));
        tile.save(&buffer, "PNG");
        auto* wall = new CWallPaperStroke;
        wall->SetPictureBytes(png, CWallPaperStroke::modeTile);
        kinds.push_back(wall);
        // A frame picture, and a place of a ready-made design filled with a text.
        auto* frame = new CFrameStroke;
        frame->SetNormalRect(&box);
        frame->SetPictureBytes(png);
        kinds.push_back(frame);
        auto* place = new CTemplateStroke;
        place->SetNormalRect(&box);
        place->SetElement(CTemplateStroke::elementText);
        auto* text = new CStringStroke;
        text->SetNormalRect(&box);
        text->SetText(CString("本文"));
        // The text becomes the content of the place and is not added to kinds, so it is stored
        // only as part of that stroke. The content kind has to match the element kind set above.
        place->SetContent(text, CTemplateStroke::contentText);
        kinds.push_back(place);
    }

    for (CStroke* p : kinds) {
        // Writes the class along with the object, which is what the object mode needs to create
        // the stroke again.
        const QByteArray one = Stored([p](CArchive& ar) { ar << p; });
        seeds.Add(QStringLiteral("object-%1").arg(p->GetRuntimeClass()->m_lpszClassName),
                  QByteArray(1, char(kObject)) + one);
    }
    CStrokeList list;
    for (CStroke* p : kinds)
        list.Add(p);
    // Two groups are nested so that a seed covers a group inside a group; the inner one gets its
    // rectangle before the outer one takes it.
    auto* group = new CGroupStroke;
    auto* inner = new CGroupStroke;
    auto* child = new CRectStroke;
    child->SetNormalRect(&box);
    inner->AddChild(child, FALSE);
    group->AddChild(inner, FALSE);
    group->AddChild(CPolygonStroke::NewClosed(nullptr, pts, 3, &thick, &red), FALSE);
    group->SetTransparentColor(RGB(1, 2, 3));
    const BYTE clip[] = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The length comes from the array itself, so it stays right when bytes are added or removed.
    group->SetClip(clip, sizeof clip, "clip", 2, &box);
    // The group joins after the loop over kinds, so it gets its own object seed below. That seed
    // is written while the list still exists.
    list.Add(group);
    seeds.Add(QStringLiteral("list"),
              QByteArray(1, char(kList)) + Stored([&](CArchive& ar) { list.Serialize(ar); }));
    seeds.Add(QStringLiteral("object-group"),
              QByteArray(1, char(kObject)) + Stored([&](CArchive& ar) { ar << group; }));
    // No writer of the old format is left: each old record kind starts from a
    // version-2 head of zeros for the fuzzer to grow.
    for (unsigned tag = 0; tag < 19; ++tag)
        if (std::unique_ptr<CStroke> p(CreateLegacyStroke(tag, nullptr)); p)
            seeds.Add(QStringLiteral("old-%1").arg(tag),
                      QByteArray(1, char(kOldRecord)) + char(tag) + QByteArray::fromHex("0200") +
                          QByteArray(48, '\0'));
}
