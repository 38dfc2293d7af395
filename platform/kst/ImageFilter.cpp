/*
 * Recognises picture formats by their leading bytes, measures how long a picture is, decodes it
 * and writes it out again. A table of formats drives everything: entries without a Qt format name
 * are handled here through BmpFile and the metafile calls, the others through Qt's image readers
 * and writers. Reading goes from detection to length to decoding, so a picture may sit inside a
 * larger file. The result is held either as a DIB or as a metafile handle, and the kind set at
 * loading decides how it can be written.
 */
#include "platform/kst/ImageFilter.h"

#include "platform/core/File.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

namespace {

// The formats, as data.
struct Format {
    int type;
    const char* name;
    const char* extensions; // ';'-separated
    const char* qtFormat;   // null: read and written by this layer
    bool canWrite;
};
constexpr Format kFormats[] = {
    {KIF_TYPE_BMP, "Windows ﾋﾞｯﾄﾏｯﾌﾟ", "bmp;dib", nullptr, true},
    {KIF_TYPE_WMF, "Windows ﾒﾀﾌｧｲﾙ", "wmf", nullptr, true},
    {KIF_TYPE_EMF, "拡張ﾒﾀﾌｧｲﾙ", "emf", nullptr, true},
    {KIF_TYPE_JPEG, "JPEG", "jpg;jpeg;jpe", "jpeg", true},
    {KIF_TYPE_PNG, "PNG", "png", "png", true},
    {KIF_TYPE_TIFF, "TIFF", "tif;tiff", "tiff", true},
    {KIF_TYPE_GIF, "GIF", "gif", "gif", false},
    {KIF_TYPE_WEBP, "WebP", "webp", "webp", true},
    {KIF_TYPE_TGA, "Targa", "tga", "tga", false},
};
// Applies to everything from the file position to the end, not just to the picture. At 536,870,912
// bytes the count still fits the UINT passed to CFile::Read.
constexpr qint64 kMaxPicture = qint64(512) * 1024 * 1024;

const Format* FindFormat(int type) {
    for (const Format& f : kFormats)
        if (f.type == type) return &f;
    return nullptr;
}

// Qt's list depends on the image plugins present at run time, so an entry in the table may still
// have no reader. Entries with a null qtFormat need no plugin.
bool HasReader(const Format& f) {
    if (!f.qtFormat) return true;
    return QImageReader::supportedImageFormats().contains(QByteArray(f.qtFormat));
}

// Little-endian read that gives 0 when the four bytes are not all inside the data, so the length
// checks fail on short input without bounds tests of their own. Bytes 36 01 00 00 give 310.
DWORD U32(const QByteArray& d, qint64 at) {
    if (at < 0 || at + 4 > d.size()) return 0;
    const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
WORD U16(const QByteArray& d, qint64 at) {
    if (at < 0 || at + 2 > d.size()) return 0;
    const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
    return WORD(p[0] | p[1] << 8);
}
// Big-endian counterpart, needed for PNG chunk lengths: 00 00 00 0D gives 13.
DWORD B32(const QByteArray& d, qint64 at) {
    if (at < 0 || at + 4 > d.size()) return 0;
    const auto* p = reinterpret_cast<const uchar*>(d.constData() + at);
    return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | DWORD(p[3]);
}
uchar Byte(const QByteArray& d, qint64 at) {
    return at >= 0 && at < d.size() ? uchar(d[at]) : 0;
}

// Walks the segments after the two-byte start marker up to the end marker FF D9 and returns the
// offset just behind it. Answers 0 when the chain breaks or the data ends first.
qint64 JpegLength(const QByteArray& d) {
    qint64 at = 2;
    while (at + 2 <= d.size()) {
        if (Byte(d, at) != 0xFF) return 0;
        uchar marker = Byte(d, at + 1);
        // A marker may be preceded by extra FF bytes; step over one and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9) return at + 2;
        // These markers stand alone, with no length field behind them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 4 > d.size()) return 0;
        // The length counts its own two bytes but not the marker, so a value of 16 moves the
        // position on by 18. Below 2 it could not even cover itself.
        qint64 length = (qint64(Byte(d, at + 2)) << 8) | Byte(d, at + 3);
        if (length < 2) return 0;
        at += 2 + length;
        if (marker == 0xDA) {
            // Entropy-coded data runs to the next marker that is not a stuffed
            // byte or a restart.
            while (at + 1 < d.size()) {
                if (Byte(d, at) == 0xFF) {
                    uchar m = Byte(d, at + 1);
                    if (m != 0x00 && !(m >= 0xD0 && m <= 0xD7)) break;
                }
                ++at;
            }
        }
    }
    return 0;
}

// Hops from chunk to chunk after the 8-byte signature until IEND. Each chunk has 12 bytes around
// its data: length, type and checksum. The IEND chunk must lie wholly inside the data, else the
// answer is 0.
qint64 PngLength(const QByteArray& d) {
    qint64 at = 8;
    while (at + 12 <= d.size()) {
        qint64 length = B32(d, at);
        QByteArray type = d.mid(at + 4, 4);
        at += 12 + length;
        if (type == "IEND") return at <= d.size() ? at : 0;
    }
    return 0;
}

// Starts behind the 6-byte signature and the 7-byte screen descriptor, then passes over extensions
// and images until the trailer byte 3B. Any other block kind gives 0.
qint64 GifLength(const QByteArray& d) {
    if (d.size() < 13) return 0;
    qint64 at = 13;
    uchar flags = Byte(d, 10);
    // The low three bits give the colour table size: a value of 7 means 2^8 = 256 entries of 3
    // bytes, so 768 bytes to skip.
    if (flags & 0x80) at += 3 * (qint64(1) << ((flags & 7) + 1));
    // Sub-blocks are a count byte followed by that many bytes, and a count of 0 closes the chain.
    // A count reaching past the end stops the loop and reports failure.
    auto skipBlocks = [&] {
        while (at < d.size()) {
            uchar n = Byte(d, at++);
            if (n == 0) return true;
            at += n;
        }
        return false;
    };
    while (at < d.size()) {
        uchar kind = Byte(d, at++);
        if (kind == 0x3B) return at;
        if (kind == 0x21) {
            ++at;
            if (!skipBlocks()) return 0;
        } else if (kind == 0x2C) {
            // The descriptor after the 2C byte is 9 bytes long and its last one holds the flags
            // for a local colour table.
            uchar f = Byte(d, at + 8);
            at += 9;
            if (f & 0x80) at += 3 * (qint64(1) << ((f & 7) + 1));
            ++at; // minimum code size
            if (!skipBlocks()) return 0;
        } else {
            return 0;
        }
    }
    return 0;
}

// Follows the record chain to META_EOF. Sizes are in 16-bit words: a header of 9 words is 18
// bytes, and a record has at least 3 words, two for its size and one for its function. That lower
// bound also keeps the loop moving forward.
qint64 WmfLength(const QByteArray& d) {
    qint64 start = U32(d, 0) == PLACEABLE_KEY ? 22 : 0;
    WORD headerWords = U16(d, start + 2);
    if (headerWords < 9) return 0;
    qint64 at = start + qint64(headerWords) * 2;
    while (at + 6 <= d.size()) {
        DWORD words = U32(d, at);
        WORD function = U16(d, at + 4);
        if (words < 3) return 0;
        at += qint64(words) * 2;
        if (function == META_EOF) return at <= d.size() ? at : 0;
    }
    return 0;
}

} // namespace

// Length in bytes of the picture at the start of the data, or 0 when it is malformed or cut short.
// BMP and EMF state their size in the header; 54 and 88 are the smallest headers accepted.
qint64 KifPictureLength(int type, const QByteArray& d) {
    switch (type) {
    case KIF_TYPE_BMP: {
        qint64 size = U32(d, 2);
        return size >= 54 && size <= d.size() ? size : 0;
    }
    case KIF_TYPE_WMF:
        return WmfLength(d);
    case KIF_TYPE_EMF: {
        qint64 size = U32(d, 48);
        return size >= 88 && size <= d.size() ? size : 0;
    }
    case KIF_TYPE_JPEG:
        return JpegLength(d);
    case KIF_TYPE_PNG:
        return PngLength(d);
    case KIF_TYPE_GIF:
        return GifLength(d);
    case KIF_TYPE_WEBP: {
        // The RIFF size field leaves out the first 8 bytes, so a field of 100 means 108 bytes in
        // all.
        qint64 size = qint64(U32(d, 4)) + 8;
        return size <= d.size() ? size : 0;
    }
    default:
        return d.size(); // formats that do not know their end take the rest
    }
}

// Filters -------------------------------------------------------------------------

CString CKstImageFilter::GetName() const {
    const Format* f = FindFormat(m_type);
    return CString(f ? f->name : "");
}

void CKstImageFilter::GetExtensions(CStringArray& out) const {
    out.RemoveAll();
    if (const Format* f = FindFormat(m_type))
        for (const QString& e : QString::fromUtf8(f->extensions).split(';'))
            out.Add(CString(e));
}

BOOL CKstImageFilter::CanRead() const {
    const Format* f = FindFormat(m_type);
    return f && HasReader(*f);
}

// Needs both the table's permission and, for Qt formats, a writer plugin present at run time.
BOOL CKstImageFilter::CanWrite() const {
    const Format* f = FindFormat(m_type);
    if (!f || !f->canWrite) return FALSE;
    return !f->qtFormat || QImageWriter::supportedImageFormats().contains(QByteArray(f->qtFormat));
}

BOOL CKstImageFilter::GetInfo(KIFFILTERINFO* info, int level) const {
    if (!info || level != 8) return FALSE;
    *info = KIFFILTERINFO();
    info->nType = DWORD(m_type);
    info->dwFlags = (CanRead() ? KIF_CAN_READ : 0) | (CanWrite() ? KIF_CAN_WRITE : 0);
    // The name goes out as UTF-8, and the copy stops one byte short of the field so that a long
    // name does not overwrite the last byte.
    QByteArray name = GetName().q().toUtf8();
    std::memcpy(info->szName, name.constData(),
                std::min<size_t>(size_t(name.size()), sizeof info->szName - 1));
    return TRUE;
}

// Builds one entry for a file dialog: PNG with the default separator gives "PNG (*.png)|*.png|".
// The trailing separator lets further entries be appended directly.
CString CKstImageFilter::GetFilterString(LPCTSTR separator) const {
    CStringArray ext;
    GetExtensions(ext);
    QStringList patterns;
    for (int i = 0; i < ext.GetSize(); ++i)
        patterns << "*." + ext[i].q();
    QString sep = QString::fromUtf8(separator ? separator : "|");
    QString joined = patterns.join(';');
    return CString(GetName().q() + " (" + joined + ")" + sep + joined + sep);
}

// The manager -----------------------------------------------------------------------

BOOL CKstImageFilterManager::InitializeKIF(void*) {
    m_initialised = true;
    return TRUE;
}

void CKstImageFilterManager::UnInitializeKIF() {
    m_initialised = false;
}

// Works on the given bytes alone and answers KIF_TYPE_NONE when nothing matches. Each test checks
// the length first, so short input is fine. Targa is not detected, so its type has to be passed in
// by the caller.
int CKstImageFilterManager::DetectType(const BYTE* h, size_t n) {
    auto starts = [&](const char* sig, size_t len, size_t at = 0) {
        return n >= at + len && std::memcmp(h + at, sig, len) == 0;
    };
    DWORD first =
        n >= 4 ? DWORD(h[0]) | DWORD(h[1]) << 8 | DWORD(h[2]) << 16 | DWORD(h[3]) << 24 : 0;
    if (starts("BM", 2) && n >= 18) return KIF_TYPE_BMP;
    if (first == PLACEABLE_KEY) return KIF_TYPE_WMF;
    // A metafile without the placeable header: type 1 or 2, a header of 9 words and a version of
    // 0x0100 or 0x0300, whose high byte is h[5].
    if (n >= 6 && (h[0] == 1 || h[0] == 2) && h[1] == 0 && h[2] == 9 && h[3] == 0 &&
        (h[5] == 1 || h[5] == 3))
        return KIF_TYPE_WMF;
    // A first value of 1 is too weak a sign by itself, so the " EMF" signature at offset 40 must
    // be there too; this takes at least 44 bytes.
    if (first == 1 && starts(" EMF", 4, 40)) return KIF_TYPE_EMF;
    if (starts("\xFF\xD8\xFF", 3)) return KIF_TYPE_JPEG;
    if (starts("\x89PNG\r\n\x1A\n", 8)) return KIF_TYPE_PNG;
    if (starts("II*\0", 4) || starts("MM\0*", 4)) return KIF_TYPE_TIFF;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return KIF_TYPE_GIF;
    if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return KIF_TYPE_WEBP;
    return KIF_TYPE_NONE;
}

// Peeks at up to 64 bytes and puts the file position back, so the caller can read the picture from
// the same place. A recognised format without a reader counts as none, and so does a file
// exception.
int CKstImageFilterManager::GetFilterType(CFile* file) const {
    if (!file) return KIF_TYPE_NONE;
    try {
        ULONGLONG at = file->GetPosition();
        BYTE head[64] = {};
        UINT n = file->Read(head, sizeof head);
        file->Seek(LONGLONG(at), CFile::begin);
        int type = DetectType(head, n);
        if (type == KIF_TYPE_NONE) return type;
        const Format* f = FindFormat(type);
        return f && HasReader(*f) ? type : KIF_TYPE_NONE;
    } catch (CException* e) {
        e->Delete();
        return KIF_TYPE_NONE;
    }
}

int CKstImageFilterManager::GetFilterType(LPCTSTR path) const {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return KIF_TYPE_NONE;
    return GetFilterType(&file);
}

// The caller owns the returned filter and releases it with DeleteFilter or a unique_ptr. The
// result is null for an unknown type or one without a reader.
CKstImageFilter* CKstImageFilterManager::CreateFilter(int type) const {
    const Format* f = FindFormat(type);
    if (!f || !HasReader(*f)) return nullptr;
    return new CKstImageFilter(type);
}

void CKstImageFilterManager::DeleteFilter(CKstImageFilter* filter) const {
    delete filter;
}

int CKstImageFilterManager::EnumFilterInfo(std::vector<int>& types) const {
    types.clear();
    for (const Format& f : kFormats)
        if (HasReader(f)) types.push_back(f.type);
    return int(types.size());
}

void CKstImageFilterManager::AppendKIFilter(int type, CString& filter, LPCTSTR separator) const {
    std::unique_ptr<CKstImageFilter> f(CreateFilter(type));
    if (f) filter += f->GetFilterString(separator);
}

void CKstImageFilterManager::AppendKIFilter(CString& filter, int flag, LPCTSTR separator) const {
    for (const Format& f : kFormats) {
        std::unique_ptr<CKstImageFilter> filterObject(CreateFilter(f.type));
        if (!filterObject) continue;
        if (flag == 0 && !filterObject->CanRead()) continue;
        filter += filterObject->GetFilterString(separator);
    }
}

int CKstImageFilterManager::OptionDlg(int, BOOL, void*) const {
    return 0;
}

BOOL CKstImageFilterManager::HasPhotoCDReader() const {
    return FALSE;
}

CKstDIB* CKstImageFilterManager::ReadPhotoCD(void*, KIFCALLBACK, void*) const {
    return nullptr;
}

// Reader and writer -------------------------------------------------------------------

CKstDefaultFilterCB::CKstDefaultFilterCB(CKstImageFilterManager* manager, KIFCALLBACK callback,
                                         void* context)
    : m_manager(manager), m_callback(callback), m_context(context) {}

CKstDefaultFilterCB::~CKstDefaultFilterCB() {
    Clear();
}

// The object owns its metafile handles, so they are deleted before being reset. The stored JPEG
// bytes go too, else a later picture could be written out as the previous one.
void CKstDefaultFilterCB::Clear() {
    m_dib.reset();
    if (m_mf) DeleteMetaFile(m_mf);
    if (m_emf) DeleteEnhMetaFile(m_emf);
    m_mf = nullptr;
    m_emf = nullptr;
    m_kind = KIF_IMAGE_NONE;
    m_type = KIF_TYPE_NONE;
    m_extent = CSize();
    m_source.clear();
}

BOOL CKstDefaultFilterCB::ReadFile(LPCTSTR path, int type) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    return ReadFile(&file, type);
}

// Reads a picture from the current position; a negative type asks for detection. On success the
// file stands right behind the picture, so data that follows can be read next. When the length or
// the decoding fails, the position returns to the start and the object is left empty.
BOOL CKstDefaultFilterCB::ReadFile(CFile* file, int type) {
    Clear();
    if (!file) return FALSE;
    ULONGLONG start = file->GetPosition();
    ULONGLONG length = file->GetLength();
    if (length < start || qint64(length - start) > kMaxPicture) return FALSE;
    QByteArray bytes(qsizetype(length - start), Qt::Uninitialized);
    UINT got = file->Read(bytes.data(), UINT(bytes.size()));
    bytes.truncate(got);
    if (type < 0)
        type = CKstImageFilterManager::DetectType(reinterpret_cast<const BYTE*>(bytes.constData()),
                                                  size_t(bytes.size()));
    qint64 used = type < 0 ? 0 : KifPictureLength(type, bytes);
    if (used <= 0 || !ReadBytes(bytes.left(used), type)) {
        file->Seek(LONGLONG(start), CFile::begin);
        Clear();
        return FALSE;
    }
    file->Seek(LONGLONG(start + ULONGLONG(used)), CFile::begin);
    return TRUE;
}

// Decodes exactly one picture. A failure halfway can leave a DIB or handle behind, which ReadFile
// clears. The unit of m_extent depends on the kind: pixels for a DIB, metafile units for WMF,
// hundredths of a millimetre for EMF.
BOOL CKstDefaultFilterCB::ReadBytes(const QByteArray& bytes, int type) {
    const Format* format = FindFormat(type);
    if (!format || !HasReader(*format)) return FALSE;
    const auto* data = reinterpret_cast<const BYTE*>(bytes.constData());
    if (type == KIF_TYPE_BMP) {
        CPackedDib dib;
        if (!BmpFile::Read(bytes, dib)) return FALSE;
        m_dib = std::make_unique<CKstDIB>();
        if (!m_dib->CreateFromPacked(dib)) return FALSE;
        m_extent = m_dib->GetSize();
        m_kind = KIF_IMAGE_DIB;
    } else if (type == KIF_TYPE_WMF) {
        // SetMetaFileBitsEx wants the plain metafile, so the 22-byte placeable header is skipped.
        // Its bounding box gives the extent; the corners are signed, so left -100 and right 500
        // make a width of 600.
        qint64 start = U32(bytes, 0) == PLACEABLE_KEY ? 22 : 0;
        m_mf = SetMetaFileBitsEx(UINT(bytes.size() - start), data + start);
        if (!m_mf) return FALSE;
        if (start) {
            m_extent = CSize(std::abs(short(U16(bytes, 10)) - short(U16(bytes, 6))),
                             std::abs(short(U16(bytes, 12)) - short(U16(bytes, 8))));
        } else {
            // The window extent the metafile sets, if any.
            EnumMetaFile(
                nullptr, m_mf,
                [](HDC, HANDLETABLE*, METARECORD* r, int, LPARAM p) {
                    // The record stores its parameters in reverse, height first and then width.
                    // Enumeration goes on after a hit, so the last such record wins.
                    if (r->rdFunction == META_SETWINDOWEXT)
                        *reinterpret_cast<CSize*>(p) =
                            CSize(short(r->rdParm[1]), short(r->rdParm[0]));
                    return 1;
                },
                reinterpret_cast<LPARAM>(&m_extent));
            m_extent = CSize(std::abs(m_extent.cx), std::abs(m_extent.cy));
        }
        m_kind = KIF_IMAGE_METAFILE;
    } else if (type == KIF_TYPE_EMF) {
        m_emf = SetEnhMetaFileBits(UINT(bytes.size()), data);
        if (!m_emf) return FALSE;
        ENHMETAHEADER h;
        GetEnhMetaFileHeader(m_emf, sizeof h, &h);
        m_extent = CSize(h.rclFrame.right - h.rclFrame.left, h.rclFrame.bottom - h.rclFrame.top);
        m_kind = KIF_IMAGE_ENHMETAFILE;
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format->qtFormat);
        // The picture limit holds for the size the file claims and, for readers
        // that cannot tell it beforehand, for what they allocate.
        QImageReader::setAllocationLimit(int(BmpFile::kMaxPixels * 4 / (1024 * 1024)) + 1);
        // Checking the claimed size first refuses an oversized picture before it is decoded.
        QSize size = reader.size();
        if (size.isValid() && !BmpFile::PixelsAllowed(size.width(), size.height())) return FALSE;
        QImage image = reader.read();
        if (image.isNull() || !BmpFile::PixelsAllowed(image.width(), image.height())) return FALSE;
        m_dib = std::make_unique<CKstDIB>();
        if (!m_dib->CreateFromImage(image, 24)) return FALSE;
        m_extent = m_dib->GetSize();
        m_kind = KIF_IMAGE_DIB;
        // Kept so that writing the picture as JPEG again does not compress it a second time.
        if (type == KIF_TYPE_JPEG) m_source = bytes;
    }
    m_type = type;
    return TRUE;
}

// Takes a copy of the DIB and gives it the resolution by way of a QImage, keeping the bit count. A
// null or empty DIB just leaves the object empty.
void CKstDefaultFilterCB::SetImage(const CKstDIB* dib, int dpiX, int dpiY) {
    Clear();
    if (!dib || dib->IsEmpty()) return;
    m_dib = std::make_unique<CKstDIB>();
    m_dib->Copy(*dib);
    QImage image = m_dib->ToImage();
    // Dots per inch become dots per metre, rounded: 96 / 0.0254 + 0.5 is cut to 3780.
    image.setDotsPerMeterX(int(dpiX / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpiY / 0.0254 + 0.5));
    m_dib->CreateFromImage(image, dib->GetBitCount());
    m_extent = m_dib->GetSize();
    m_kind = KIF_IMAGE_DIB;
    m_type = KIF_TYPE_BMP;
}

// Keeps a copy, so the caller's handle stays the caller's to delete. The extent is stored as given
// and ends up in the placeable header on writing.
void CKstDefaultFilterCB::SetMetaFile(HMETAFILE mf, SIZE extent) {
    Clear();
    if (!mf) return;
    m_mf = CopyMetaFile(mf);
    m_extent = extent;
    m_kind = KIF_IMAGE_METAFILE;
    m_type = KIF_TYPE_WMF;
}

void CKstDefaultFilterCB::SetEnhMetaFile(HENHMETAFILE emf, SIZE extent) {
    Clear();
    if (!emf) return;
    m_emf = CopyEnhMetaFile(emf);
    m_extent = extent;
    m_kind = KIF_IMAGE_ENHMETAFILE;
    m_type = KIF_TYPE_EMF;
}

BOOL CKstDefaultFilterCB::WriteFile(LPCTSTR path, int type) const {
    CFile file;
    if (!path || !file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
    BOOL ok = WriteFile(&file, type);
    file.Close();
    return ok;
}

// A negative type means the type the picture came with. Metafiles are written only in their own
// format, and a DIB cannot become a metafile. The output is built in memory first, so a refused
// conversion writes nothing to the file.
BOOL CKstDefaultFilterCB::WriteFile(CFile* file, int type) const {
    if (!file || m_kind == KIF_IMAGE_NONE) return FALSE;
    QByteArray out;
    if (type < 0) type = m_type;
    if (m_kind == KIF_IMAGE_METAFILE) {
        if (type != KIF_TYPE_WMF) return FALSE;
        // With the placeable header: the extent travels with the picture.
        QByteArray bits(int(GetMetaFileBitsEx(m_mf, 0, nullptr)), Qt::Uninitialized);
        GetMetaFileBitsEx(m_mf, UINT(bits.size()), bits.data());
        // Ten words: the key in two halves, an unused handle, left, top, right and bottom, the
        // units per inch and a reserved pair. At 1440 units per inch an extent of 2880 reads as
        // two inches.
        WORD words[10] = {WORD(PLACEABLE_KEY & 0xFFFF),
                          WORD(PLACEABLE_KEY >> 16),
                          0,
                          0,
                          0,
                          WORD(m_extent.cx),
                          WORD(m_extent.cy),
                          1440,
                          0,
                          0};
        // The checksum is the XOR of the ten words, added low byte first; 20 + 2 bytes make the 22
        // that the reading side skips.
        WORD sum = 0;
        for (WORD w : words)
            sum ^= w;
        out.append(reinterpret_cast<const char*>(words), 20);
        out.append(char(sum & 0xFF));
        out.append(char(sum >> 8));
        out.append(bits);
    } else if (m_kind == KIF_IMAGE_ENHMETAFILE) {
        if (type != KIF_TYPE_EMF) return FALSE;
        // The first call, without a buffer, only asks for the size; the second fetches the bytes.
        out.resize(qsizetype(GetEnhMetaFileBits(m_emf, 0, nullptr)));
        GetEnhMetaFileBits(m_emf, UINT(out.size()), reinterpret_cast<BYTE*>(out.data()));
    } else if (type == KIF_TYPE_JPEG && !m_source.isEmpty()) {
        out = m_source; // byte for byte
    } else if (type == KIF_TYPE_BMP) {
        out = BmpFile::Write(m_dib->Packed());
    } else {
        const Format* f = FindFormat(type);
        if (!f || !f->qtFormat || !f->canWrite) return FALSE;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, f->qtFormat);
        // Reached only without stored source bytes, as for a picture set from a DIB or read from
        // another format.
        if (type == KIF_TYPE_JPEG) writer.setQuality(90);
        if (!writer.write(m_dib->ToImage())) return FALSE;
    }
    file->Write(out.constData(), UINT(out.size()));
    return TRUE;
}
