/*
 * Keeps a bitmap as packed rows and moves it between files, archives, resources, QImage and device
 * contexts. The rows in m_dib are the main copy, but GetDC opens a second one, an image that the
 * memory DC draws on. While that DC is open, Sync copies the image back into the rows before they
 * are read, and ReleaseDC does so a last time. The Ksd functions build on the class: they take a
 * source as a QImage or packed rows, work on its pixels and hand the result to a Create method of
 * the target.
 */
#include "platform/kst/KstDIB.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <QFile>
#include <QImage>
#include <QTransform>

#include <algorithm>

IMPLEMENT_DYNAMIC(CKstDIB, CObject)

CKstDIB::CKstDIB(int mode) : m_mode(mode) {}

CKstDIB::~CKstDIB() {
    Destroy();
}

// The old bitmap goes first, so a failed call leaves the object empty. An unsupported depth or a
// size of zero or less returns FALSE, while a bitmap over the limits throws a memory exception.
// The palette is only pointed to: Destroy neither deletes nor clears it.
BOOL CKstDIB::Create(int width, int height, int bitCount, CKstPalette* palette) {
    Destroy();
    if (bitCount != 1 && bitCount != 24) return FALSE;
    if (width <= 0 || height <= 0) return FALSE;
    // Too large a bitmap is memory exhaustion, which the callers meet by
    // trying again smaller.
    if (width > BmpFile::kMaxSide || height > BmpFile::kMaxSide ||
        qint64(DibRowBytes(width, bitCount)) * height > BmpFile::kMaxBytes)
        AfxThrowMemoryException();
    try {
        if (!CPackedDib::Create(m_dib, width, height, bitCount)) return FALSE;
    } catch (const std::bad_alloc&) {
        m_dib = CPackedDib();
        AfxThrowMemoryException();
    }
    if (bitCount == 24) std::fill(m_dib.bits.begin(), m_dib.bits.end(), BYTE(0xFF));
    m_palette = palette;
    return TRUE;
}

// The argument must not be this object's own Packed() result, because Destroy empties that before
// it is read. One-bit and 24-bit bitmaps keep their depth; others are converted to 24 bits.
BOOL CKstDIB::CreateFromPacked(const CPackedDib& dib) {
    Destroy();
    if (dib.IsEmpty()) return FALSE;
    if (dib.BitCount() == 1 || dib.BitCount() == 24) {
        m_dib = dib;
        if (m_dib.header.biHeight < 0) {
            // Kept bottom-up, as the maker's bitmaps are.
            CPackedDib flipped;
            CPackedDib::Create(flipped, dib.Width(), dib.Height(), dib.BitCount());
            flipped.colors = dib.colors;
            for (int y = 0; y < dib.Height(); ++y)
                std::copy_n(dib.Row(y), size_t(dib.RowBytes()), flipped.Row(y));
            // The new header knows nothing of the source's resolution, so it is carried over by
            // hand.
            flipped.header.biXPelsPerMeter = dib.header.biXPelsPerMeter;
            flipped.header.biYPelsPerMeter = dib.header.biYPelsPerMeter;
            m_dib = std::move(flipped);
        }
        return TRUE;
    }
    m_dib = CPackedDib::FromImage(dib.ToImage(), 24);
    return !m_dib.IsEmpty();
}

BOOL CKstDIB::CreateFromImage(const QImage& image, int bitCount) {
    Destroy();
    m_dib = CPackedDib::FromImage(image, bitCount == 1 ? 1 : 24);
    return !m_dib.IsEmpty();
}

// Drawing in an open DC is dropped here, not copied back. The DC goes before the bitmap that is
// selected into it.
void CKstDIB::Destroy() {
    if (m_dc) {
        m_dc->DeleteDC();
        m_dc.reset();
    }
    m_bitmap.reset();
    m_dib = CPackedDib();
}

BOOL CKstDIB::IsEmpty() const {
    return m_dib.IsEmpty();
}
int CKstDIB::GetWidth() const {
    return m_dib.Width();
}
int CKstDIB::GetHeight() const {
    return m_dib.Height();
}
int CKstDIB::GetBitCount() const {
    return m_dib.BitCount();
}
int CKstDIB::GetRowBytes() const {
    return m_dib.RowBytes();
}

// The pointer is good for writing only while no DC is open: each Sync then replaces the buffer
// with the DC's pixels, which drops the changes and leaves the pointer dangling.
BYTE* CKstDIB::GetBits() {
    Sync();
    return m_dib.bits.empty() ? nullptr : m_dib.bits.data();
}

const BITMAPINFOHEADER* CKstDIB::GetInfoHeader() const {
    return IsEmpty() ? nullptr : &m_dib.header;
}
RGBQUAD* CKstDIB::GetColors() {
    return m_dib.colors.empty() ? nullptr : m_dib.colors.data();
}
int CKstDIB::GetColorCount() const {
    return int(m_dib.colors.size());
}

void CKstDIB::SetColors(const RGBQUAD* colors, int count) {
    for (int i = 0; i < count && size_t(i) < m_dib.colors.size(); ++i)
        m_dib.colors[size_t(i)] = colors[i];
}

const CPackedDib& CKstDIB::Packed() const {
    Sync();
    return m_dib;
}

QImage CKstDIB::ToImage() const {
    Sync();
    return m_dib.ToImage();
}

void CKstDIB::Fill(COLORREF color) {
    Sync();
    if (IsEmpty()) return;
    if (GetBitCount() == 1) {
        // The nearer of the two colours of the table.
        BYTE bit = (GetRValue(color) + GetGValue(color) + GetBValue(color)) >= 384 ? 0xFF : 0x00;
        std::fill(m_dib.bits.begin(), m_dib.bits.end(), bit);
        return;
    }
    for (int y = 0; y < GetHeight(); ++y) {
        BYTE* row = m_dib.Row(y);
        for (int x = 0; x < GetWidth(); ++x)
            row[x * 3] = GetBValue(color), row[x * 3 + 1] = GetGValue(color),
                    row[x * 3 + 2] = GetRValue(color);
    }
}

// The pixels are copied into the DC's image on the first call only; later calls return the same DC
// until ReleaseDC or Destroy. The bitmap keeps ownership of it.
CDC* CKstDIB::GetDC() {
    if (IsEmpty()) return nullptr;
    if (m_dc) return m_dc.get();
    m_bitmap = std::make_unique<CBitmap>();
    m_bitmap->CreateFromImage(m_dib.ToImage(), GetBitCount() == 1 ? 1 : 32);
    m_dc = std::make_unique<CDC>();
    m_dc->CreateCompatibleDC(nullptr);
    m_dc->SelectObject(m_bitmap.get());
    return m_dc.get();
}

// Const so that the reading methods can call it, which is why m_dib is mutable. It does nothing
// without an open DC.
void CKstDIB::Sync() const {
    if (!m_dc || !m_bitmap || !m_bitmap->Image()) return;
    // The memory DC draws on its own image; take its pixels into the rows.
    auto* self = const_cast<CKstDIB*>(this);
    CBitmap* bmp = self->m_bitmap.get();
    CPackedDib drawn = CPackedDib::FromImage(*bmp->Image(), GetBitCount());
    drawn.colors = m_dib.colors.size() == drawn.colors.size() ? m_dib.colors : drawn.colors;
    drawn.header.biXPelsPerMeter = m_dib.header.biXPelsPerMeter;
    drawn.header.biYPelsPerMeter = m_dib.header.biYPelsPerMeter;
    // Only the pixels are taken over; the header and colour table of m_dib stay as they are.
    m_dib.bits = std::move(drawn.bits);
}

void CKstDIB::ReleaseDC() {
    if (!m_dc) return;
    // Has to run while m_dc is still set, since Sync returns at once without it.
    Sync();
    m_dc->DeleteDC();
    m_dc.reset();
    m_bitmap.reset();
}

BOOL CKstDIB::BltFast(CDC* pDC, int x, int y, int cx, int cy, BOOL) {
    if (!pDC || IsEmpty()) return FALSE;
    Sync();
    return pDC->DrawImage(m_dib.ToImage(), QRect(0, 0, GetWidth(), GetHeight()), x, y, cx, cy,
                          SRCCOPY, GetBitCount());
}

BOOL CKstDIB::Blt(const KSTDIBBLT* blt) {
    if (!blt || !blt->pDC || IsEmpty()) return FALSE;
    Sync();
    // Works on a copy, so the caller's colours hold for this transfer only. The array needs an
    // entry for each colour in the table.
    CPackedDib dib = m_dib;
    if ((blt->dwFlags & KSTDIBBLT_COLORS) && blt->pColors)
        for (size_t i = 0; i < dib.colors.size(); ++i)
            dib.colors[i] = blt->pColors[i];
    const RECT& s = blt->rcSrc;
    const RECT& d = blt->rcDst;
    // With the colours given, a one-bit bitmap is drawn in them, not in the
    // device context's text and background colours.
    int sourceBits = (blt->dwFlags & KSTDIBBLT_COLORS) ? 24 : GetBitCount();
    return blt->pDC->DrawImage(dib.ToImage(),
                               QRect(s.left, s.top, s.right - s.left, s.bottom - s.top), d.left,
                               d.top, d.right - d.left, d.bottom - d.top, blt->dwRop, sourceBits);
}

BOOL CKstDIB::Copy(const CKstDIB& source) {
    // Without this a copy onto itself would be wiped by Destroy before it is read.
    if (&source == this) return TRUE;
    source.Sync();
    Destroy();
    m_dib = source.m_dib;
    m_palette = source.m_palette;
    return !IsEmpty();
}

// The file is read into a separate bitmap first, so a missing, oversized or unreadable file leaves
// the current picture in place. The size is checked before the contents are loaded into memory.
BOOL CKstDIB::LoadFile(LPCTSTR path) {
    QFile f(QString::fromUtf8(path ? path : ""));
    if (!f.open(QIODevice::ReadOnly) || f.size() > BmpFile::kMaxBytes) return FALSE;
    CPackedDib dib;
    if (!BmpFile::Read(f.readAll(), dib)) return FALSE;
    return CreateFromPacked(dib);
}

BOOL CKstDIB::SaveFile(LPCTSTR path) {
    if (IsEmpty()) return FALSE;
    Sync();
    QByteArray bytes = BmpFile::Write(m_dib);
    QFile f(QString::fromUtf8(path ? path : ""));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void CKstDIB::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        Sync();
        QByteArray bytes = BmpFile::Write(m_dib);
        ar.Write(bytes.constData(), UINT(bytes.size()));
        return;
    }
    // The file header gives the whole size; the rest follows it.
    BYTE head[14];
    if (ar.Read(head, 14) != 14) AfxThrowArchiveException(CArchiveException::endOfFile);
    // The size is stored low byte first: 36 10 00 00 in hex is 0x1036, or 4150 bytes. The least
    // allowed, 54, is the 14-byte file header plus a 40-byte information header.
    DWORD size = DWORD(head[2]) | DWORD(head[3]) << 8 | DWORD(head[4]) << 16 | DWORD(head[5]) << 24;
    if (head[0] != 'B' || head[1] != 'M' || size < 54 || size > BmpFile::kMaxBytes)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // The size is only a claim until the archive shows it holds that many bytes.
    ar.EnsureReadable(size - 14);
    QByteArray bytes(reinterpret_cast<const char*>(head), 14);
    bytes.resize(qsizetype(size));
    // Takes exactly the stated size, so the archive stands right after the picture for whatever is
    // read next.
    if (ar.Read(bytes.data() + 14, UINT(size - 14)) != size - 14)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    CPackedDib dib;
    if (!BmpFile::Read(bytes, dib) || !CreateFromPacked(dib))
        AfxThrowArchiveException(CArchiveException::badSchema);
}

BOOL KsdCreateDIBFromFile(LPCTSTR path, CKstDIB* dib) {
    return dib && dib->LoadFile(path);
}

// The archive must be a loading one. Damaged data leaves as an archive exception, not as FALSE.
BOOL KsdCreateDIBFromArchive(CArchive& ar, CKstDIB* dib) {
    if (!dib) return FALSE;
    dib->Serialize(ar);
    return !dib->IsEmpty();
}

BOOL KsdCreateDIBFromResource(LPCTSTR name, CKstDIB* dib) {
    if (!dib || !name) return FALSE;
    QString base = QString(":/bitmaps/") + QString::fromUtf8(name);
    // The first path that exists decides: if it fails to load, the other spellings and the PNG are
    // not tried.
    for (const QString& path : {base, base + ".bmp", base + ".BMP"})
        if (QFile::exists(path)) return dib->LoadFile(path.toUtf8().constData());
    // The program's own bitmaps are kept as PNG pictures.
    const QImage image(base + ".png");
    return !image.isNull() && dib->CreateFromImage(image, 24);
}

BOOL KsdCreateDIBFromResource(UINT id, CKstDIB* dib) {
    return KsdCreateDIBFromResource(QByteArray::number(id).constData(), dib);
}

// Equal depth copies the rows directly; another depth goes through a QImage, where any value but 1
// gives 24 bits.
BOOL KsdCopyDIB(CKstDIB* dest, const CKstDIB* source, int bitCount, CKstPalette* palette) {
    if (!dest || !source || source->IsEmpty()) return FALSE;
    if (bitCount == 0 || bitCount == source->GetBitCount()) {
        if (!dest->Copy(*source)) return FALSE;
    } else if (!dest->CreateFromImage(source->ToImage(), bitCount)) {
        return FALSE;
    }
    if (palette) dest->SetPalette(palette);
    return TRUE;
}

BOOL KsdCreateMaskDIB(const CKstDIB* source, CKstDIB* mask, COLORREF transparent) {
    if (!source || !mask || source->IsEmpty()) return FALSE;
    QImage image = source->ToImage();
    if (!mask->Create(image.width(), image.height(), 1)) return FALSE;
    QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    CPackedDib out;
    CPackedDib::Create(out, image.width(), image.height(), 1);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        BYTE* row = out.Row(y);
        // The top byte is forced to opaque to match the key made by qRgb. The leftmost pixel is
        // the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < image.width(); ++x)
            if ((in[x] | 0xFF000000) == key) row[x / 8] |= BYTE(0x80 >> (x % 8));
    }
    return mask->CreateFromPacked(out);
}

// Replaces the mask with a grey picture of each pixel's distance to the nearest black one. The
// picture's border does not count as black, so a white area touching it does not fade there.
BOOL KsdBokashiMaskDIB(CKstDIB* picture, CKstDIB* mask, int amount) {
    if (!mask || mask->IsEmpty() || amount <= 0) return FALSE;
    (void)picture;
    QImage m = mask->ToImage().convertToFormat(QImage::Format_Grayscale8);
    int w = m.width(), h = m.height();
    // Distance to the nearest black pixel, in city-block steps, two passes.
    std::vector<int> dist(size_t(w) * size_t(h));
    // Stands for no black pixel found yet; one more than amount is enough, as it ends up fully
    // white anyway.
    const int far = amount + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dist[size_t(y) * size_t(w) + size_t(x)] = m.constScanLine(y)[x] < 128 ? 0 : far;
    auto at = [&](int x, int y) -> int& { return dist[size_t(y) * size_t(w) + size_t(x)]; };
    // The first pass brings distances from the left and above, the second from the right and
    // below. With amount 4, a row whose third of four pixels is black goes from 5 5 0 5 to 5 5 0
    // 1, then to 2 1 0 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x > 0) at(x, y) = std::min(at(x, y), at(x - 1, y) + 1);
            if (y > 0) at(x, y) = std::min(at(x, y), at(x, y - 1) + 1);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            if (x + 1 < w) at(x, y) = std::min(at(x, y), at(x + 1, y) + 1);
            if (y + 1 < h) at(x, y) = std::min(at(x, y), at(x, y + 1) + 1);
        }
    QImage soft(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(soft.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // With amount 4 the distances 0 to 4 become 0, 63, 127, 191 and 255, and larger ones
            // are capped at 255.
            int v = std::min(255, at(x, y) * 255 / std::max(amount, 1));
            row[x] = qRgb(v, v, v);
        }
    }
    return mask->CreateFromImage(soft, 24);
}

BOOL KsdRollingDIB(const CKstDIB* source, CKstDIB* dest, int quarterTurns) {
    if (!source || !dest || source->IsEmpty()) return FALSE;
    // Brings any count into 0 to 3, negative ones too: -1 becomes 3. QTransform turns clockwise
    // for positive angles, hence the minus sign below.
    int turns = ((quarterTurns % 4) + 4) % 4;
    QImage turned = source->ToImage().transformed(QTransform().rotate(-90.0 * turns));
    return dest->CreateFromImage(turned, source->GetBitCount());
}
