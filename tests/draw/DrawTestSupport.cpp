/*
 * Turns strokes into bytes and back, builds expected byte sequences by hand, and lets FakeView and
 * FakeDoc pose as the design's view and document. The fakes work through the global site
 * resolvers: the first one alive installs them and the last one destroyed removes them.
 */
#include "DrawTestSupport.h"

#include "platform/core/Exception.h"
#include "tests/TestSupport.h"

namespace DrawTest {
QByteArray StoredObject(const CObject* pOb) {
    return Stored([pOb](CArchive& ar) { ar.WriteObject(pOb); });
}

// The stroke is created by the archive and belongs to the caller.
CStroke* LoadStroke(const QByteArray& bytes) {
    CStroke* p = nullptr;
    Load(bytes, [&p](CArchive& ar) { ar >> p; });
    return p;
}

// The exception is deleted here, so a refused stream leaves nothing to free.
CStroke* LoadStrokeOrNull(const QByteArray& bytes) {
    try {
        return LoadStroke(bytes);
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
}

// Going through unsigned gives negative values their two's complement bytes: -2 becomes FE FF.
QByteArray Le16(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        out.append(char(unsigned(v) & 0xFF));
        out.append(char((unsigned(v) >> 8) & 0xFF));
    }
    return out;
}

QByteArray StoredClassTag(const char* name) {
    QByteArray tag = QByteArray::fromHex("ffff0100");
    // The name's length is a 16-bit number whose high byte is written as zero, so names must stay
    // below 256 characters.
    tag.append(char(qstrlen(name)));
    tag.append('\0');
    return tag + name;
}

QByteArray RecordedMetafile(const std::function<void(CMetaFileDC&)>& record) {
    CMetaFileDC rec;
    if (!rec.Create()) return QByteArray();
    record(rec);
    HMETAFILE mf = rec.Close();
    if (!mf) return QByteArray();
    QByteArray bits(qsizetype(GetMetaFileBitsEx(mf, 0, nullptr)), '\0');
    GetMetaFileBitsEx(mf, UINT(bits.size()), bits.data());
    DeleteMetaFile(mf);
    return bits;
}

void KeepPng(const QImage& image, const char* name) {
    QString dir = qEnvironmentVariable("POSTCARD_DRAW_PNG_DIR", TestSupport::TempDir());
    image.save(dir + u'/' + QString::fromUtf8(name), "PNG");
}

QByteArray Le32(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        for (int i = 0; i < 4; ++i)
            out.append(char((unsigned(v) >> (8 * i)) & 0xFF));
    return out;
}

namespace {
// Undoes the cast made by FakeDoc::Doc(). It is valid for pointers obtained there, not for a real
// document, hence the removal in FakeLeft.
CStrokeDocSite* ResolveDoc(CZaveveDoc* p) {
    return reinterpret_cast<CStrokeDocSite*>(p);
}
CStrokeViewSite* ResolveView(CZorareView* p) {
    return reinterpret_cast<CStrokeViewSite*>(p);
}

// The stand-ins answer for documents and views while any of them lives; the
// real design document answers for itself again afterwards.
int g_fakes = 0;

void FakeArrived() {
    ++g_fakes;
    SetStrokeSiteResolvers(ResolveDoc, ResolveView);
}

void FakeLeft() {
    if (--g_fakes == 0) SetStrokeSiteResolvers(nullptr, nullptr);
}
} // namespace

FakeView::FakeView() {
    FakeArrived();
}
FakeView::~FakeView() {
    FakeLeft();
}

// Rounds to the nearest grid line for coordinates from zero up: with a grid of 10, 14 gives 10 and
// 15 gives 20.
void FakeView::SnapToGrid(POINT* pt) {
    if (grid <= 0) return;
    pt->x = (pt->x + grid / 2) / grid * grid;
    pt->y = (pt->y + grid / 2) / grid * grid;
}

FakeDoc::FakeDoc() {
    FakeArrived();
}
FakeDoc::~FakeDoc() {
    FakeLeft();
}
} // namespace DrawTest
