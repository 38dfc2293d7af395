/*
 * Stores, reads, plays and records Windows metafiles, both the 16-bit and the enhanced kind, on
 * top of CDC. A handle owns a byte copy of the metafile; playback walks those bytes record by
 * record and turns them into calls on the device context, through WalkWmf and WmfPlayer for the
 * 16-bit kind and a loop with EmfPlayer for the enhanced kind. Recording runs the other way:
 * Create hooks a Writer into the device context, the Writer appends records for the calls it is
 * told of, and Close wraps them in a header and an end record. Writer and ObjectTable must hand
 * out object slots by the same rule.
 */
#include "platform/gdi/MetaFile.h"

#include "platform/core/Cp932.h"
#include "platform/gdi/Mapping.h"
#include "platform/gdi/PackedDib.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

namespace {

// Little-endian reads that never pass the end of the data.
struct Reader {
    const BYTE* data;
    size_t size;
    // Stays false after the first failed read, and from then on the reads answer 0. A caller can
    // therefore read several fields in a row and test ok once before using them.
    bool ok = true;
    // Answers the offset when n bytes from there lie within the data, else marks the reader as
    // failed. The second test catches a sum that wraps around: with an offset near the largest
    // size_t, at + n would come out small and pass the first test.
    size_t Need(size_t at, size_t n) {
        if (at + n > size || at + n < at) ok = false;
        return ok ? at : 0;
    }
    WORD U16(size_t at) {
        at = Need(at, 2);
        return ok ? WORD(data[at] | (data[at + 1] << 8)) : 0;
    }
    // Coordinates in the 16-bit records are signed: the word 0xFFF4 reads as -12 here and as 65524
    // through U16.
    short S16(size_t at) { return short(U16(at)); }
    DWORD U32(size_t at) {
        at = Need(at, 4);
        return ok ? DWORD(data[at]) | (DWORD(data[at + 1]) << 8) | (DWORD(data[at + 2]) << 16) |
                        (DWORD(data[at + 3]) << 24)
                  : 0;
    }
    LONG S32(size_t at) { return LONG(U32(at)); }
    float F32(size_t at) {
        DWORD v = U32(at);
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
};

// A part of a record, at an offset and of a length that the record names: both
// are added in 64 bits, so that no sum wraps around past the record's end.
bool Within(size_t size, DWORD at, DWORD n) {
    return size_t(at) + size_t(n) <= size;
}

// Coordinates and sizes of a bitmap's rectangles within the device range, so
// that their sums (corners, flipped rows) stay within an int.
bool InDeviceRange(std::initializer_list<int> values) {
    return std::all_of(values.begin(), values.end(),
                       [](int v) { return v >= -kDeviceCoordLimit && v <= kDeviceCoordLimit; });
}

// Keeps the three colour bytes and drops the top one, where a COLORREF can carry a palette flag:
// 0x02332211 becomes 0x00332211.
COLORREF ColorOf(DWORD v) {
    return v & 0x00FFFFFF;
}

// Object entries of a metafile being played.
struct ObjectTable {
    // A null entry is a free slot. Records name objects by their index here, so an entry must
    // never move while a metafile plays.
    std::vector<HGDIOBJ> entries;
    // Runs parallel to entries, one for each slot, and must be resized and appended to along with
    // it. It holds the character set of a font, needed later to decode the bytes of text records.
    std::vector<BYTE> charSets;
    void Resize(size_t n) {
        entries.resize(n, nullptr);
        charSets.resize(n, DEFAULT_CHARSET);
    }
    bool fixed = false; // the caller's table: no more entries than it has
    // Puts the object in the lowest free slot and answers its index. A create record does not say
    // which slot it fills; the file relies on this rule. After slots 0, 1 and 2 are filled and 1
    // is deleted, the next object goes to 1, and the one after that to 3. The table takes over the
    // handle, even when a fixed table is full: then the object is deleted and -1 answered.
    int Add(HGDIOBJ h, BYTE charSet = DEFAULT_CHARSET) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i]) {
                entries[i] = h;
                charSets[i] = charSet;
                return int(i);
            }
        if (fixed) {
            if (h) ::DeleteObject(h);
            return -1;
        }
        entries.push_back(h);
        charSets.push_back(charSet);
        return int(entries.size() - 1);
    }
    // Deletes what the metafile created and did not delete itself. The slots stay, emptied, so a
    // second call does no harm.
    void Clear() {
        for (HGDIOBJ& h : entries) {
            if (h) ::DeleteObject(h);
            h = nullptr;
        }
    }
};

// A DIB in memory (header, colours, bits) as an image.
QImage ImageFromPackedDib(const BYTE* dib, size_t size) {
    // A null image is the answer for a DIB that is refused, and callers test for it before
    // drawing.
    if (size < sizeof(BITMAPINFOHEADER)) return QImage();
    BITMAPINFOHEADER h;
    // The header is copied out because the DIB can start at any byte of a record, without the
    // alignment the structure needs.
    std::memcpy(&h, dib, sizeof h);
    if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 30000 ||
        h.biHeight < -30000 || h.biHeight > 30000 ||
        !BmpFile::PixelsAllowed(h.biWidth, std::abs(h.biHeight)))
        return QImage();
    int bpp = h.biBitCount;
    // With biClrUsed 0 a DIB of up to 8 bits per pixel has a full colour table: 2 entries at 1
    // bit, 16 at 4 bits, 256 at 8. Deeper ones have none.
    int colours = h.biClrUsed ? int(h.biClrUsed) : (bpp <= 8 ? 1 << bpp : 0);
    if (colours > 256) return QImage();
    // Bytes before the pixel rows. An 8-bit DIB with a 40-byte header and a full table has 40 +
    // 256 * 4 = 1064; BI_BITFIELDS adds three masks of 4 bytes each.
    size_t header = h.biSize + size_t(colours) * 4 + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    size_t rows = size_t(std::abs(h.biHeight)) * size_t(DibRowBytes(h.biWidth, bpp));
    if (header + rows > size) return QImage();
    QImage image(h.biWidth, std::abs(h.biHeight), QImage::Format_RGB32);
    image.fill(Qt::white);
    // A temporary device context draws the DIB at its own size into the image, so that
    // StretchDIBits does the decoding of the pixel formats. The context must let go of the image
    // before the image is returned.
    CDC dc;
    dc.AttachDevice(&image);
    dc.StretchDIBits(0, 0, h.biWidth, std::abs(h.biHeight), 0, 0, h.biWidth, std::abs(h.biHeight),
                     dib + header, reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS,
                     SRCCOPY);
    dc.DeleteDC();
    return image;
}

// Turns single records into calls on a device context. Between records it keeps only the character
// set of the font selected last; all other state lives in the device context and in the table,
// which is borrowed and must be cleared by whoever made it.
class WmfPlayer {
public:
    WmfPlayer(CDC* dc, ObjectTable& table) : m_dc(dc), m_table(table) {}

    // Plays one record (size in bytes, function, parameters).
    void Play(WORD function, const BYTE* params, size_t size);

private:
    BYTE CurrentCharSet() const { return m_charSet; }

    CDC* m_dc;
    ObjectTable& m_table;
    BYTE m_charSet = DEFAULT_CHARSET;
};

void WmfPlayer::Play(WORD function, const BYTE* params, size_t size) {
    Reader r{params, size};
    // Takes the index of a parameter word, while the Reader's own methods take byte offsets: s(3)
    // reads the bytes 6 and 7.
    auto s = [&](int i) { return int(r.S16(size_t(i) * 2)); };
    // A colour takes two words, the low one first: 0x2211 and 0x0033 give 0x00332211.
    auto colour = [&](int i) {
        return ColorOf(DWORD(r.U16(size_t(i) * 2)) | (DWORD(r.U16(size_t(i) * 2 + 2)) << 16));
    };
    switch (function) {
    case META_SAVEDC:
        m_dc->SaveDC();
        break;
    case META_RESTOREDC:
        m_dc->RestoreDC(s(0));
        break;
    case META_SETBKMODE:
        m_dc->SetBkMode(s(0));
        break;
    case META_SETMAPMODE:
        m_dc->SetMapMode(s(0));
        break;
    case META_SETROP2:
        m_dc->SetROP2(s(0));
        break;
    case META_SETPOLYFILLMODE:
        m_dc->SetPolyFillMode(s(0));
        break;
    case META_SETSTRETCHBLTMODE:
        m_dc->SetStretchBltMode(s(0));
        break;
    case META_SETTEXTCHAREXTRA:
        m_dc->SetTextCharacterExtra(s(0));
        break;
    case META_SETTEXTALIGN:
        m_dc->SetTextAlign(UINT(r.U16(0)));
        break;
    case META_SETBKCOLOR:
        m_dc->SetBkColor(colour(0));
        break;
    case META_SETTEXTCOLOR:
        m_dc->SetTextColor(colour(0));
        break;
    case META_SETWINDOWORG:
        // Most records hold their parameters in reverse, the last argument of the call first. Here
        // y is word 0 and x word 1, and a rectangle is stored as bottom, right, top, left. The
        // Writer below stores them in the same order, so the two must change together.
        m_dc->SetWindowOrg(s(1), s(0));
        break;
    case META_SETWINDOWEXT:
        m_dc->SetWindowExt(s(1), s(0));
        break;
    case META_SETVIEWPORTORG:
        m_dc->SetViewportOrg(s(1), s(0));
        break;
    case META_SETVIEWPORTEXT:
        m_dc->SetViewportExt(s(1), s(0));
        break;
    case META_OFFSETWINDOWORG:
        m_dc->OffsetWindowOrg(s(1), s(0));
        break;
    case META_OFFSETVIEWPORTORG:
        m_dc->OffsetViewportOrg(s(1), s(0));
        break;
    case META_SCALEWINDOWEXT:
        m_dc->ScaleWindowExt(s(3), s(2), s(1), s(0));
        break;
    case META_SCALEVIEWPORTEXT:
        m_dc->ScaleViewportExt(s(3), s(2), s(1), s(0));
        break;
    case META_LINETO:
        m_dc->LineTo(s(1), s(0));
        break;
    case META_MOVETO:
        m_dc->MoveTo(s(1), s(0));
        break;
    case META_INTERSECTCLIPRECT:
        m_dc->IntersectClipRect(s(3), s(2), s(1), s(0));
        break;
    case META_EXCLUDECLIPRECT:
        m_dc->ExcludeClipRect(s(3), s(2), s(1), s(0));
        break;
    case META_RECTANGLE:
        m_dc->Rectangle(s(3), s(2), s(1), s(0));
        break;
    case META_ELLIPSE:
        m_dc->Ellipse(s(3), s(2), s(1), s(0));
        break;
    case META_ROUNDRECT:
        m_dc->RoundRect(s(5), s(4), s(3), s(2), s(1), s(0));
        break;
    case META_ARC:
        m_dc->Arc(s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
        break;
    case META_PIE:
        m_dc->Pie(s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
        break;
    case META_CHORD:
        m_dc->Chord(s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0));
        break;
    case META_SETPIXEL:
        m_dc->SetPixel(s(3), s(2), colour(0));
        break;
    case META_PATBLT:
        m_dc->PatBlt(s(5), s(4), s(3), s(2), DWORD(r.U16(0)) | (DWORD(r.U16(2)) << 16));
        break;
    case META_POLYGON:
    case META_POLYLINE: {
        int n = s(0);
        // The count and n points take 1 + 2 * n words: three points need 7 words or 14 bytes. A
        // record shorter than its count claims is skipped before memory is reserved for it.
        if (n <= 0 || size_t(1 + 2 * n) * 2 > size) break;
        std::vector<POINT> pts(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            pts[size_t(i)] = POINT{s(1 + 2 * i), s(2 + 2 * i)};
        if (function == META_POLYGON)
            m_dc->Polygon(pts.data(), n);
        else
            m_dc->Polyline(pts.data(), n);
        break;
    }
    case META_POLYPOLYGON: {
        int polys = s(0);
        if (polys <= 0 || size_t(1 + polys) * 2 > size) break;
        std::vector<int> counts(static_cast<size_t>(polys));
        size_t total = 0;
        // The words are the number of polygons, a point count for each, then the points of all of
        // them in a row. A negative count is taken as 0, so that it cannot shrink the total that
        // the next check relies on.
        for (int i = 0; i < polys; ++i)
            total += size_t(counts[size_t(i)] = std::max(0, s(1 + i)));
        if ((size_t(1 + polys) + 2 * total) * 2 > size) break;
        std::vector<POINT> pts(total);
        // The first point follows the counts: with two polygons it is at the words 3 and 4, after
        // the number of polygons and two counts.
        for (size_t i = 0; i < total; ++i)
            pts[i] = POINT{s(int(1 + polys + 2 * i)), s(int(2 + polys + 2 * i))};
        m_dc->PolyPolygon(pts.data(), counts.data(), polys);
        break;
    }
    case META_TEXTOUT: {
        int n = s(0);
        if (n < 0 || size_t(2 + (n + 1) / 2 * 2 + 4) > size + 2) break;
        QByteArray bytes(reinterpret_cast<const char*>(params + 2),
                         std::min<int>(n, int(size) - 2));
        // The text is padded to an even number of bytes, and y and x come after it. For 5 bytes of
        // text the padding makes 6, so y is at byte 8 and x at byte 10. If either lies outside the
        // record the reader fails and nothing is drawn.
        size_t at = 2 + size_t((n + 1) / 2) * 2;
        int y = r.S16(at), x = r.S16(at + 2);
        if (!r.ok) break;
        m_dc->TextOut(x, y, CString(DecodeMetaText(bytes, m_charSet)));
        break;
    }
    case META_EXTTEXTOUT: {
        int y = s(0), x = s(1), n = s(2);
        UINT options = r.U16(6);
        size_t at = 8;
        RECT rc{};
        // The rectangle is in the record only when one of these options is set; otherwise the text
        // starts at byte 8 instead of 16. Its words run left, top, right, bottom, not in reverse.
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            rc = RECT{s(4), s(5), s(6), s(7)};
            at += 8;
        }
        if (n < 0 || at + size_t(n) > size) break;
        QByteArray bytes(reinterpret_cast<const char*>(params + at), n);
        QString text = DecodeMetaText(bytes, m_charSet);
        // Advances are per byte; a double-byte character takes its two.
        std::vector<int> dx;
        size_t dxAt = at + size_t((n + 1) / 2) * 2;
        // The advances are optional. They count as present only if the record has room for one
        // word per byte of text after the padded text; otherwise the device context gets none and
        // spaces the text itself.
        if (dxAt + size_t(n) * 2 <= size) {
            int b = 0;
            for (int i = 0; i < text.size(); ++i) {
                int bytesOfChar = Cp932::CharBytes(text.at(i).unicode());
                int adv = 0;
                // Adds up the advances of the bytes that make one character, since ExtTextOut
                // wants one per character. The words 12, 0, 6 for a two-byte and a one-byte
                // character give 12 and 6. The test on b keeps the sum within the n words checked
                // above.
                for (int k = 0; k < bytesOfChar && b < n; ++k, ++b)
                    adv += r.S16(dxAt + size_t(b) * 2);
                dx.push_back(adv);
            }
        }
        if (!r.ok) break;
        m_dc->ExtTextOut(x, y, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr,
                         CString(text), dx.empty() ? nullptr : dx.data());
        break;
    }
    case META_CREATEPENINDIRECT: {
        LOGPEN lp{UINT(r.U16(0)), {s(1), s(2)}, colour(3)};
        if (r.ok) m_table.Add(CreatePenIndirect(&lp));
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        LOGBRUSH lb{UINT(r.U16(0)), colour(1), LONG_PTR(r.U16(6))};
        if (!r.ok) break;
        // A hatch number beyond the last known one, or a style that needs more than a colour and a
        // hatch, is drawn as a solid brush, so that the slot is still filled and later slot
        // numbers hold.
        if (lb.lbStyle == BS_HATCHED && lb.lbHatch > HS_DIAGCROSS) lb.lbStyle = BS_SOLID;
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        m_table.Add(CreateBrushIndirect(&lb));
        break;
    }
    case META_CREATEFONTINDIRECT: {
        if (size < 18) break;
        // The record is widened into the byte layout that LogFontFromBytes reads, with five 32-bit
        // numbers first. A height of -16 is sign-extended and stored as F0 FF FF FF.
        BYTE file[LOGFONT_FILE_SIZE] = {};
        // The 16-bit LOGFONT: five shorts, eight bytes, the face.
        for (int i = 0; i < 5; ++i) {
            LONG v = s(i);
            for (int k = 0; k < 4; ++k)
                file[i * 4 + k] = BYTE(DWORD(v) >> (8 * k));
        }
        std::memcpy(file + 20, params + 10, 8);
        // The face may be cut short in the record, down to nothing. At most 31 bytes are copied,
        // so the last byte of the field stays zero and ends the name.
        size_t faceBytes = std::min<size_t>(size - 18, 32);
        std::memcpy(file + 28, params + 18, std::min<size_t>(faceBytes, 31));
        LOGFONT lf;
        LogFontFromBytes(file, lf);
        m_table.Add(CreateFontIndirect(&lf), lf.lfCharSet);
        break;
    }
    case META_CREATEPALETTE: {
        // The colours of the record are not read; the empty palette is added for the sake of the
        // slot.
        LOGPALETTE lp;
        lp.palNumEntries = 0;
        m_table.Add(CreatePalette(&lp));
        break;
    }
    case META_CREATEREGION:
        m_table.Add(CreateRectRgn(0, 0, 0, 0));
        break;
    case META_DIBCREATEPATTERNBRUSH: {
        // Two words stand before the packed DIB, hence the 4 bytes skipped.
        QImage image = size > 4 ? ImageFromPackedDib(params + 4, size - 4) : QImage();
        HGDIOBJ brush = nullptr;
        if (!image.isNull()) {
            HBITMAP bmp = CreateBitmapFromImage(image);
            brush = CreatePatternBrush(bmp);
            ::DeleteObject(bmp);
        }
        // A bitmap that cannot be read gives a black brush instead of nothing. Without it the slot
        // would stay free, the next create record would land there, and the later select records
        // would pick the wrong objects.
        m_table.Add(brush ? brush : HGDIOBJ(CreateSolidBrush(0)));
        break;
    }
    case META_SELECTOBJECT: {
        size_t i = r.U16(0);
        if (!r.ok || i >= m_table.entries.size() || !m_table.entries[i]) break;
        HGDIOBJ h = m_table.entries[i];
        // A region is not selected like a pen or a brush: selecting it sets the clip.
        if (h->type == OBJ_REGION) {
            m_dc->SelectClipRgn(CRgn::FromHandle(HRGN(h)));
            break;
        }
        // Remembered because the text records that follow hold bare bytes, and only the font tells
        // how to decode them.
        if (h->type == OBJ_FONT) m_charSet = m_table.charSets[i];
        m_dc->SelectObject(h);
        break;
    }
    case META_SELECTCLIPREGION: {
        size_t i = r.U16(0);
        // An index that names no region takes the clip away altogether.
        if (i < m_table.entries.size() && m_table.entries[i] &&
            m_table.entries[i]->type == OBJ_REGION)
            m_dc->SelectClipRgn(CRgn::FromHandle(HRGN(m_table.entries[i])));
        else
            m_dc->SelectClipRgn(nullptr);
        break;
    }
    case META_DELETEOBJECT: {
        size_t i = r.U16(0);
        if (!r.ok || i >= m_table.entries.size() || !m_table.entries[i]) break;
        ::DeleteObject(m_table.entries[i]);
        // The slot must become null, as that is what marks it free for the next create record.
        m_table.entries[i] = nullptr;
        break;
    }
    case META_STRETCHDIB: {
        if (size < 22) break;
        // The raster operation takes words 0 and 1, and word 2, the colour usage, is not looked
        // at. Eleven words stand before the DIB, hence the 22 bytes.
        DWORD rop = DWORD(r.U16(0)) | (DWORD(r.U16(2)) << 16);
        int srcH = s(3), srcW = s(4), srcY = s(5), srcX = s(6), dh = s(7), dw = s(8), dy = s(9),
            dx = s(10);
        QImage image = ImageFromPackedDib(params + 22, size - 22);
        if (!image.isNull())
            m_dc->DrawImage(image, QRect(srcX, image.height() - srcY - srcH, srcW, srcH), dx, dy,
                            dw, dh, rop);
        break;
    }
    case META_DIBSTRETCHBLT: {
        if (size < 20) break;
        DWORD rop = DWORD(r.U16(0)) | (DWORD(r.U16(2)) << 16);
        int srcH = s(2), srcW = s(3), srcY = s(4), srcX = s(5), dh = s(6), dw = s(7), dy = s(8),
            dx = s(9);
        QImage image = ImageFromPackedDib(params + 20, size - 20);
        if (!image.isNull())
            m_dc->DrawImage(image, QRect(srcX, image.height() - srcY - srcH, srcW, srcH), dx, dy,
                            dw, dh, rop);
        else
            m_dc->PatBlt(dx, dy, dw, dh, rop);
        break;
    }
    case META_DIBBITBLT: {
        if (size < 16) break;
        DWORD rop = DWORD(r.U16(0)) | (DWORD(r.U16(2)) << 16);
        int srcY = s(2), srcX = s(3), h = s(4), w = s(5), dy = s(6), dx = s(7);
        QImage image = ImageFromPackedDib(params + 16, size - 16);
        if (!image.isNull())
            m_dc->DrawImage(image, QRect(srcX, image.height() - srcY - h, w, h), dx, dy, w, h, rop);
        else if (size >= 18)
            m_dc->PatBlt(s(8), s(7), s(6), s(5), rop);
        break;
    }
    default:
        break;
    }
}

// Walks records: calls visit(function, params, paramBytes, record, recordBytes)
// until the end record, a damaged record or visit answering false.
template <class Visit> bool WalkWmf(const QByteArray& bits, Visit visit) {
    // Answers false only for a bad header or a damaged record. Reaching the end record, running
    // out of data and a visitor that stops the walk all count as success.
    Reader r{reinterpret_cast<const BYTE*>(bits.constData()), size_t(bits.size())};
    WORD headerWords = r.U16(2);
    if (!r.ok || headerWords < 9) return false;
    // The header gives its own length in words, and the records start right after it: 9 words make
    // 18 bytes.
    size_t at = size_t(headerWords) * 2;
    while (at + 6 <= r.size) {
        DWORD words = r.U32(at);
        WORD function = r.U16(at + 4);
        // The record size counts words and includes its own 3-word head. Below 3 the parameter
        // length would go negative, and a size of 0 would keep the walk on the same spot for ever.
        if (words < 3 || size_t(words) * 2 > r.size - at) return false;
        if (function == META_EOF) return true;
        if (!visit(function, r.data + at + 6, size_t(words) * 2 - 6, r.data + at,
                   size_t(words) * 2))
            return true;
        at += size_t(words) * 2;
    }
    return true;
}

struct WmfPlayback {
    ObjectTable table;
    HGDIOBJ pen, brush, font;
};

} // namespace

// Turns the bytes of a text record into a string by the font's character set. The same bytes mean
// different characters in different sets, so the set of the font selected at that point must be
// passed.
QString DecodeMetaText(const QByteArray& bytes, BYTE charSet) {
    if (charSet == ANSI_CHARSET) {
        auto decoder = QStringDecoder("windows-1252");
        // Qt may have been built without this codec. Latin-1 then comes closest: it differs from
        // windows-1252 only in the bytes 0x80 to 0x9F.
        if (decoder.isValid()) return decoder(bytes);
        return QString::fromLatin1(bytes);
    }
    if (charSet == SYMBOL_CHARSET) return QString::fromLatin1(bytes);
    // Shift-JIS, and the default of a Japanese system.
    return Cp932::DecodeLenient(bytes);
}

// Handles ------------------------------------------------------------------------

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
    // Copies the data, so the caller keeps its own buffer and frees the handle with
    // DeleteMetaFile. Only the length and the type word are tested here; the records are checked
    // as they are walked.
    if (!data || size < sizeof(METAHEADER)) return nullptr;
    Reader r{data, size};
    WORD type = r.U16(0);
    if (type != 1 && type != 2) return nullptr;
    auto* mf = new HMETAFILE__;
    mf->bits = QByteArray(reinterpret_cast<const char*>(data), int(size));
    return mf;
}

// With no buffer it answers the size needed, so callers ask twice: once for the size, once for the
// bytes. A buffer that is too small gets as much of the start as fits.
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* out) {
    if (!mf) return 0;
    if (!out) return UINT(mf->bits.size());
    UINT n = std::min(size, UINT(mf->bits.size()));
    std::memcpy(out, mf->bits.constData(), n);
    return n;
}

// Answers a new handle, which the caller must delete apart from the first. If a file is named it
// is written too, and when that fails there is no handle.
HMETAFILE CopyMetaFile(HMETAFILE mf, LPCTSTR file) {
    if (!mf) return nullptr;
    if (file) {
        QFile f(QString::fromUtf8(file));
        if (!f.open(QIODevice::WriteOnly) || f.write(mf->bits) != mf->bits.size()) return nullptr;
    }
    auto* copy = new HMETAFILE__;
    copy->bits = mf->bits;
    return copy;
}

BOOL DeleteMetaFile(HMETAFILE mf) {
    if (!mf) return FALSE;
    delete mf;
    return TRUE;
}

// Reads a 16-bit metafile from a file, with or without the placeable header of 22 bytes in front.
// The box and the units per inch come from that header only; without it the caller's variables
// stay as they were, so they should be set beforehand.
HMETAFILE GetMetaFile(LPCTSTR path, RECT* box, WORD* unitsPerInch) {
    QFile f(QString::fromUtf8(path ? path : ""));
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray all = f.read(64 * 1024 * 1024);
    Reader r{reinterpret_cast<const BYTE*>(all.constData()), size_t(all.size())};
    size_t start = 0;
    if (r.U32(0) == PLACEABLE_KEY) {
        start = 22;
        if (box) *box = RECT{r.S16(6), r.S16(8), r.S16(10), r.S16(12)};
        if (unitsPerInch) *unitsPerInch = r.U16(14);
    }
    if (!r.ok) return nullptr;
    QByteArray rest = all.mid(qsizetype(start));
    Reader h{reinterpret_cast<const BYTE*>(rest.constData()), size_t(rest.size())};
    // The metafile's header gives the total size in words at byte 6: a size of 17 means 34 bytes.
    size_t bytes = size_t(h.U32(6)) * 2;
    if (!h.ok || bytes < sizeof(METAHEADER)) return nullptr;
    // Some writers count the placeable header in the size; the record walk
    // stops at the end record or at the end of the data anyway.
    bytes = std::min(bytes, size_t(rest.size()));
    return SetMetaFileBitsEx(UINT(bytes), reinterpret_cast<const BYTE*>(rest.constData()));
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
    // 88 bytes is the part of the header that GetEnhMetaFileHeader reads, up to the last field at
    // 84.
    if (!data || size < 88) return nullptr;
    Reader r{data, size};
    // The first record must be the header, type 1, with the signature at byte 40. The data is
    // copied, and the later records are not looked at until playback.
    if (r.U32(0) != 1 || r.U32(40) != 0x464D4520) return nullptr;
    auto* emf = new HENHMETAFILE__;
    emf->bits = QByteArray(reinterpret_cast<const char*>(data), int(size));
    return emf;
}

// Wraps a 16-bit metafile in an enhanced handle without converting its records. The bytes go into
// wmf and bits stays empty; CDC::PlayMetaFile sees that wmf is filled and plays the 16-bit
// records. The window kept beside them tells which logical area is to fill the target rectangle.
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC, const METAFILEPICT* picture) {
    HMETAFILE mf = SetMetaFileBitsEx(size, data);
    if (!mf) return nullptr;
    auto* emf = new HENHMETAFILE__;
    emf->wmf = mf->bits;
    // The window the metafile sets for itself, else the picture's extent.
    RECT window{0, 0, 0, 0};
    bool found = false;
    WalkWmf(mf->bits, [&](WORD f, const BYTE* p, size_t n, const BYTE*, size_t) {
        Reader r{p, n};
        // The parameters are y first, then x. The walk goes through the whole metafile, so a later
        // window setting overrides an earlier one. An origin of (10, 20) followed by an extent of
        // (300, 200) gives the window 10, 20, 310, 220.
        if (f == META_SETWINDOWORG) window.left = r.S16(2), window.top = r.S16(0);
        if (f == META_SETWINDOWEXT) {
            window.right = window.left + r.S16(2);
            window.bottom = window.top + r.S16(0);
            found = true;
        }
        return true;
    });
    if (!found && picture && picture->xExt > 0 && picture->yExt > 0)
        window = RECT{0, 0, picture->xExt, picture->yExt};
    if (!found && (!picture || picture->xExt <= 0)) window = RECT{0, 0, 1000, 1000};
    emf->wmfWindow = window;
    // The bytes are already held by the new handle, so the temporary one can go.
    DeleteMetaFile(mf);
    return emf;
}

UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* out) {
    if (!emf) return 0;
    if (!out) return UINT(emf->bits.size());
    UINT n = std::min(size, UINT(emf->bits.size()));
    std::memcpy(out, emf->bits.constData(), n);
    return n;
}

// Copies the 16-bit bytes and their window as well, since a handle made by SetWinMetaFileBits has
// nothing in bits to play.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE emf, LPCTSTR file) {
    if (!emf) return nullptr;
    if (file) {
        QFile f(QString::fromUtf8(file));
        if (!f.open(QIODevice::WriteOnly) || f.write(emf->bits) != emf->bits.size()) return nullptr;
    }
    auto* copy = new HENHMETAFILE__;
    copy->bits = emf->bits;
    copy->wmf = emf->wmf;
    copy->wmfWindow = emf->wmfWindow;
    return copy;
}

HENHMETAFILE GetEnhMetaFile(LPCTSTR path) {
    QFile f(QString::fromUtf8(path ? path : ""));
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray all = f.read(64 * 1024 * 1024);
    return SetEnhMetaFileBits(UINT(all.size()), reinterpret_cast<const BYTE*>(all.constData()));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
    if (!emf) return FALSE;
    delete emf;
    return TRUE;
}

// Answers the full structure size when there is no buffer, else the number of bytes copied. Fields
// are read one by one at their place in the file, so the layout of the structure in memory does
// not matter. For a handle made by SetWinMetaFileBits there are no bits and the fields read here
// come out as 0.
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* out) {
    if (!emf) return 0;
    if (!out) return sizeof(ENHMETAHEADER);
    Reader r{reinterpret_cast<const BYTE*>(emf->bits.constData()), size_t(emf->bits.size())};
    ENHMETAHEADER h;
    h.iType = r.U32(0);
    h.nSize = r.U32(4);
    h.rclBounds = RECT{r.S32(8), r.S32(12), r.S32(16), r.S32(20)};
    h.rclFrame = RECT{r.S32(24), r.S32(28), r.S32(32), r.S32(36)};
    h.dSignature = r.U32(40);
    h.nVersion = r.U32(44);
    h.nBytes = r.U32(48);
    h.nRecords = r.U32(52);
    h.nHandles = r.U16(56);
    h.nDescription = r.U32(60);
    h.offDescription = r.U32(64);
    h.nPalEntries = r.U32(68);
    h.szlDevice = SIZE{r.S32(72), r.S32(76)};
    h.szlMillimeters = SIZE{r.S32(80), r.S32(84)};
    std::memcpy(out, &h, std::min<UINT>(size, sizeof h));
    return std::min<UINT>(size, sizeof h);
}

// Playback -------------------------------------------------------------------------

BOOL EnumMetaFile(HDC hdc, HMETAFILE mf, MFENUMPROC proc, LPARAM param) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!mf || !proc) return FALSE;
    Reader r{reinterpret_cast<const BYTE*>(mf->bits.constData()), size_t(mf->bits.size())};
    // The header's object count gives the size of the handle table; at least one entry is made, so
    // the callback gets a valid table even for a metafile without objects.
    int objects = std::max<int>(r.U16(10), 1);
    std::vector<HGDIOBJ> table(size_t(objects), nullptr);
    auto* handles = reinterpret_cast<HANDLETABLE*>(table.data());
    bool result = true;
    std::vector<WORD> copy;
    WalkWmf(mf->bits, [&](WORD, const BYTE*, size_t, const BYTE* record, size_t bytes) {
        // Each record is handed over as a copy, so a callback that changes it leaves the metafile
        // alone. Two zero words are added behind it.
        copy.assign((bytes + 1) / 2 + 2, 0);
        std::memcpy(copy.data(), record, bytes);
        if (!proc(dc ? dc->GetSafeHdc() : hdc, handles, reinterpret_cast<METARECORD*>(copy.data()),
                  objects, param)) {
            result = false;
            return false;
        }
        return true;
    });
    // Objects that the callback created through PlayMetaFileRecord and that are still in the table
    // are deleted here, also when it stopped early.
    for (HGDIOBJ& h : table)
        if (h) ::DeleteObject(h);
    return result;
}

// Plays one record against the caller's handle table, as callbacks of EnumMetaFile do. The table
// is copied into an ObjectTable, the record is played, and the entries are copied back, so that
// objects created or deleted by the record show up for the next one.
BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* table, METARECORD* record, UINT handles) {
    CDC* dc = CDC::FromHandle(hdc);
    // The size counts the 3 words of the record's head, so anything below 3 would make the
    // parameter length below wrap around.
    if (!dc || !record || !table || record->rdSize < 3) return FALSE;
    ObjectTable objects;
    objects.entries.assign(table->objectHandle, table->objectHandle + handles);
    objects.charSets.assign(handles, DEFAULT_CHARSET);
    // The caller's array cannot grow, so an object that finds no free slot is deleted rather than
    // appended.
    objects.fixed = true;
    // The font's character set is looked up from the object itself.
    for (size_t i = 0; i < objects.entries.size(); ++i)
        if (objects.entries[i] && Gdi::IsLive(objects.entries[i]) &&
            objects.entries[i]->type == OBJ_FONT)
            objects.charSets[i] = objects.entries[i]->font.lfCharSet;
    WmfPlayer player(dc, objects);
    player.Play(record->rdFunction, reinterpret_cast<const BYTE*>(record->rdParm),
                size_t(record->rdSize) * 2 - 6);
    for (UINT i = 0; i < handles; ++i)
        table->objectHandle[i] = i < objects.entries.size() ? objects.entries[i] : nullptr;
    return TRUE;
}

// Plays all records into this device context. Pen, brush and font are put back afterwards, but the
// mapping, colours, modes and clip that the records set stay in force; a caller that wants them
// back must put SaveDC and RestoreDC around the call, as the enhanced overload does.
BOOL CDC::PlayMetaFile(HMETAFILE mf) {
    if (!mf) return FALSE;
    Reader r{reinterpret_cast<const BYTE*>(mf->bits.constData()), size_t(mf->bits.size())};
    ObjectTable table;
    table.Resize(std::max<size_t>(r.U16(10), 1));
    HGDIOBJ pen = m_state.pen, brush = m_state.brush, font = m_state.font;
    for (HGDIOBJ h : {pen, brush, font})
        Gdi::AddRef(h);
    WmfPlayer player(this, table);
    bool ok = WalkWmf(mf->bits, [&](WORD f, const BYTE* p, size_t n, const BYTE*, size_t) {
        player.Play(f, p, n);
        return true;
    });
    // The objects of the metafile go; what was selected before comes back.
    for (HGDIOBJ h : {pen, brush, font}) {
        SelectObject(h);
        Gdi::Release(h);
    }
    // Only now, when the former objects are selected again, are the metafile's own deleted; before
    // that one of them could still be in use by the device context.
    table.Clear();
    return ok;
}

namespace {

// Plays enhanced records. Unlike in the 16-bit kind, a create record names the index it fills, so
// no search for a free slot is needed.
struct EmfPlayer {
    CDC* dc;
    std::vector<HGDIOBJ> objects;

    HGDIOBJ Object(DWORD index) {
        // The top bit marks a stock object, which is not in the table: index 0x80000007 asks for
        // GetStockObject(7).
        if (index & 0x80000000) return GetStockObject(int(index & 0x7FFFFFFF));
        return index < objects.size() ? objects[index] : nullptr;
    }
    // Takes over the handle. An object for an index of 0x10000 or more is deleted instead of
    // stored, so that a single record cannot make the table huge, and one that was already at the
    // index is deleted before it is replaced.
    void Store(DWORD index, HGDIOBJ h) {
        if (index >= 0x10000 || !h) {
            if (h) ::DeleteObject(h);
            return;
        }
        if (index >= objects.size()) objects.resize(index + 1, nullptr);
        if (objects[index]) ::DeleteObject(objects[index]);
        objects[index] = h;
    }
    void Play(DWORD type, Reader& r, size_t size);
};

// The reader covers one whole record with its type at byte 0 and its size at byte 4, so the fields
// start at byte 8 and offsets named by the record count from its start. Simple records take a
// missing field as 0; those that create objects or carry points, text or bitmaps test the reader
// first.
void EmfPlayer::Play(DWORD type, Reader& r, size_t size) {
    auto L = [&](size_t at) { return int(r.S32(at)); };
    auto points = [&](size_t at, DWORD count, bool small) {
        std::vector<POINT> pts;
        // Bounds the count by what the record could hold, before memory is reserved for it. A
        // record of 44 bytes with 4-byte points lets at most 44 / 4 + 1 = 12 through; reading past
        // the end then fails the reader and empties the list.
        if (count > (size / (small ? 4 : 8)) + 1) return pts;
        pts.reserve(count);
        for (DWORD i = 0; i < count; ++i)
            pts.push_back(small ? POINT{r.S16(at + i * 4), r.S16(at + i * 4 + 2)}
                                : POINT{r.S32(at + i * 8), r.S32(at + i * 8 + 4)});
        if (!r.ok) pts.clear();
        return pts;
    };
    switch (type) {
    case 2:
    case 3:
    case 4:
    case 85:
    case 86:
    case 87: { // poly bezier, polygon, polyline
        // From type 85 on the points are pairs of 16-bit numbers, 4 bytes each, instead of 8.
        bool small = type >= 85;
        auto pts = points(28, r.U32(24), small);
        if (pts.empty()) break;
        if (type == 3 || type == 86)
            dc->Polygon(pts.data(), int(pts.size()));
        else if (type == 4 || type == 87)
            dc->Polyline(pts.data(), int(pts.size()));
        else
            dc->PolyBezier(pts.data(), int(pts.size()));
        break;
    }
    case 6:
    case 89: { // polyline to
        auto pts = points(28, r.U32(24), type == 89);
        for (const POINT& p : pts)
            dc->LineTo(p.x, p.y);
        break;
    }
    case 7:
    case 8:
    case 90:
    case 91: { // poly polyline / polygon
        bool small = type >= 90;
        DWORD polys = r.U32(24), total = r.U32(28);
        // Each polygon has a 4-byte count in the record, so more of them than a quarter of its
        // size cannot be right.
        if (!r.ok || polys == 0 || polys > size / 4) break;
        std::vector<int> counts(polys);
        DWORD sum = 0;
        for (DWORD i = 0; i < polys; ++i)
            sum += DWORD(counts[i] = int(r.U32(32 + i * 4)));
        if (sum != total) break;
        // The points follow the counts: with two polygons they start at byte 32 + 2 * 4 = 40.
        auto pts = points(32 + polys * 4, total, small);
        if (pts.empty()) break;
        if (type == 8 || type == 91) {
            dc->PolyPolygon(pts.data(), counts.data(), int(polys));
        } else {
            size_t at = 0;
            for (int c : counts) {
                dc->Polyline(pts.data() + at, c);
                at += size_t(c);
            }
        }
        break;
    }
    case 9:
        dc->SetWindowExt(L(8), L(12));
        break;
    case 10:
        dc->SetWindowOrg(L(8), L(12));
        break;
    case 11:
        dc->SetViewportExt(L(8), L(12));
        break;
    case 12:
        dc->SetViewportOrg(L(8), L(12));
        break;
    case 13:
        dc->SetBrushOrg(L(8), L(12));
        break;
    case 15:
        dc->SetPixel(L(8), L(12), ColorOf(r.U32(16)));
        break;
    case 17:
        dc->SetMapMode(L(8));
        break;
    case 18:
        dc->SetBkMode(L(8));
        break;
    case 19:
        dc->SetPolyFillMode(L(8));
        break;
    case 20:
        dc->SetROP2(L(8));
        break;
    case 21:
        dc->SetStretchBltMode(L(8));
        break;
    case 22:
        dc->SetTextAlign(r.U32(8));
        break;
    case 24:
        dc->SetTextColor(ColorOf(r.U32(8)));
        break;
    case 25:
        dc->SetBkColor(ColorOf(r.U32(8)));
        break;
    case 27:
        dc->MoveTo(L(8), L(12));
        break;
    case 29:
        dc->ExcludeClipRect(L(8), L(12), L(16), L(20));
        break;
    case 30:
        dc->IntersectClipRect(L(8), L(12), L(16), L(20));
        break;
    case 33:
        dc->SaveDC();
        break;
    case 34:
        dc->RestoreDC(L(8));
        break;
    case 37: {
        HGDIOBJ h = Object(r.U32(8));
        if (h) dc->SelectObject(h);
        break;
    }
    case 38: {
        LOGPEN lp{r.U32(12), {L(16), L(20)}, ColorOf(r.U32(24))};
        if (r.ok) Store(r.U32(8), CreatePenIndirect(&lp));
        break;
    }
    case 95: { // extended pen: style, width, brush style, colour
        // The extended style also carries bits for the pen's type, line ends and joins. The mask
        // leaves only the line style, which is what a LOGPEN has room for.
        LOGPEN lp{r.U32(28) & PS_STYLE_MASK, {L(32), 0}, ColorOf(r.U32(40))};
        if (r.ok) Store(r.U32(8), CreatePenIndirect(&lp));
        break;
    }
    case 39: {
        LOGBRUSH lb{r.U32(12), ColorOf(r.U32(16)), LONG_PTR(r.U32(20))};
        // Other styles would need a bitmap that is not in this record, so they are drawn in the
        // brush's colour.
        if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
            lb.lbStyle = BS_SOLID;
        if (lb.lbStyle == BS_HATCHED && lb.lbHatch > HS_DIAGCROSS) lb.lbStyle = BS_SOLID;
        if (r.ok) Store(r.U32(8), CreateBrushIndirect(&lb));
        break;
    }
    case 40: {
        DWORD i = r.U32(8);
        if (i < objects.size() && objects[i]) {
            ::DeleteObject(objects[i]);
            objects[i] = nullptr;
        }
        break;
    }
    case 82: { // font, UTF-16 face
        LOGFONT lf;
        lf.lfHeight = L(12);
        lf.lfWidth = L(16);
        lf.lfEscapement = L(20);
        lf.lfOrientation = L(24);
        lf.lfWeight = L(28);
        // The bytes are copied straight from the data below, past the checks of the read methods,
        // so the range is tested first.
        r.Need(32, 8);
        if (!r.ok) break;
        // Copies the eight one-byte fields from lfItalic on in one go. They must stay next to each
        // other, in this order, in LOGFONT.
        std::memcpy(&lf.lfItalic, r.data + 32, 8);
        QString face;
        for (int i = 0; i < LF_FACESIZE; ++i) {
            // The name ends at the first zero character. If the record ends before that, the
            // reader fails and no font is stored.
            WORD c = r.U16(40 + size_t(i) * 2);
            if (!c) break;
            face += QChar(c);
        }
        lf.SetFaceName(face.toUtf8().constData());
        if (r.ok) Store(r.U32(8), CreateFontIndirect(&lf));
        break;
    }
    case 42:
        dc->Ellipse(L(8), L(12), L(16), L(20));
        break;
    case 43:
        dc->Rectangle(L(8), L(12), L(16), L(20));
        break;
    case 44:
        dc->RoundRect(L(8), L(12), L(16), L(20), L(24), L(28));
        break;
    case 45:
        dc->Arc(L(8), L(12), L(16), L(20), L(24), L(28), L(32), L(36));
        break;
    case 46:
        dc->Chord(L(8), L(12), L(16), L(20), L(24), L(28), L(32), L(36));
        break;
    case 47:
        dc->Pie(L(8), L(12), L(16), L(20), L(24), L(28), L(32), L(36));
        break;
    case 54:
        dc->LineTo(L(8), L(12));
        break;
    case 83:
    case 84: { // text, ANSI or UTF-16
        int x = L(36), y = L(40);
        DWORD n = r.U32(44), off = r.U32(48), options = r.U32(52), offDx = r.U32(72);
        RECT rc{L(56), L(60), L(64), L(68)};
        // A character takes at least one byte, so a count above the record's size is wrong; the
        // test also keeps the loop below from running on for billions of steps.
        if (!r.ok || n > size) break;
        QString text;
        if (type == 84) {
            for (DWORD i = 0; i < n; ++i)
                text += QChar(r.U16(off + i * 2));
        } else {
            r.Need(off, n);
            if (r.ok) text = Cp932::DecodeLenient(reinterpret_cast<const char*>(r.data + off), n);
        }
        std::vector<int> dx;
        // An offset of 0 means that the record has no advances.
        if (offDx && Within(size, offDx, n * 4))
            for (DWORD i = 0; i < DWORD(text.size()); ++i)
                dx.push_back(L(offDx + i * 4));
        if (!r.ok) break;
        dc->ExtTextOut(x, y, options, (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr,
                       CString(text), dx.size() == size_t(text.size()) ? dx.data() : nullptr);
        break;
    }
    case 81: { // stretch DIB bits
        int xd = L(24), yd = L(28), xs = L(32), ys = L(36), cxs = L(40), cys = L(44);
        DWORD offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
        DWORD rop = r.U32(68);
        int cxd = L(72), cyd = L(76);
        // The rectangle's numbers are limited before they are subtracted below; the file can hold
        // any 32-bit value there, and the difference could overflow an int.
        if (!r.ok || !Within(size, offBmi, cbBmi) || !Within(size, offBits, cbBits) || cbBmi < 40 ||
            !InDeviceRange({xs, ys, cxs, cys}))
            break;
        // The record keeps the header with its colours and the pixel bits in two places. They are
        // joined into one block, as ImageFromPackedDib expects the bits right behind the colours.
        QByteArray dib(reinterpret_cast<const char*>(r.data + offBmi), int(cbBmi));
        dib.append(reinterpret_cast<const char*>(r.data + offBits), int(cbBits));
        QImage image =
            ImageFromPackedDib(reinterpret_cast<const BYTE*>(dib.constData()), size_t(dib.size()));
        if (!image.isNull())
            dc->DrawImage(image, QRect(xs, image.height() - ys - cys, cxs, cys), xd, yd, cxd, cyd,
                          rop);
        break;
    }
    case 76: { // bit block transfer
        int xd = L(24), yd = L(28), cxd = L(32), cyd = L(36);
        DWORD rop = r.U32(40);
        int xs = L(44), ys = L(48);
        DWORD offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
        if (!r.ok) break;
        if (!InDeviceRange({xs, ys, cxd, cyd})) break;
        // A record without a source bitmap is a plain pattern fill with the brush and the raster
        // operation.
        if (cbBmi < 40 || !Within(size, offBmi, cbBmi) || !Within(size, offBits, cbBits)) {
            dc->PatBlt(xd, yd, cxd, cyd, rop);
            break;
        }
        QByteArray dib(reinterpret_cast<const char*>(r.data + offBmi), int(cbBmi));
        dib.append(reinterpret_cast<const char*>(r.data + offBits), int(cbBits));
        QImage image =
            ImageFromPackedDib(reinterpret_cast<const BYTE*>(dib.constData()), size_t(dib.size()));
        // Here the source y already counts from the top, as for BitBlt, so it is not turned round.
        if (!image.isNull()) dc->DrawImage(image, QRect(xs, ys, cxd, cyd), xd, yd, cxd, cyd, rop);
        break;
    }
    default:
        break;
    }
}

} // namespace

BOOL CDC::PlayMetaFile(HENHMETAFILE emf, LPCRECT bounds) {
    if (!emf || !bounds) return FALSE;
    if (!emf->wmf.isEmpty()) {
        // The Windows metafile's window fills the bounds.
        HMETAFILE mf = SetMetaFileBitsEx(UINT(emf->wmf.size()),
                                         reinterpret_cast<const BYTE*>(emf->wmf.constData()));
        if (!mf) return FALSE;
        // The corners are turned into device units before the mapping is changed, since the bounds
        // are given in the mapping the caller has set.
        CPoint a = m_state.map.LPtoDP(CPoint(bounds->left, bounds->top));
        CPoint b = m_state.map.LPtoDP(CPoint(bounds->right, bounds->bottom));
        int saved = SaveDC();
        // The mode comes first, because extents can be set only in the isotropic and anisotropic
        // modes.
        SetMapMode(MM_ANISOTROPIC);
        const RECT& w = emf->wmfWindow;
        SetWindowOrg(w.left, w.top);
        // A zero extent would be refused and the old one would stay, so 1 takes its place. With a
        // window 1000 wide and a viewport from 100 to 300, the logical x 500 lands at 100 + 500 *
        // 200 / 1000 = 200.
        SetWindowExt(w.right - w.left ? w.right - w.left : 1,
                     w.bottom - w.top ? w.bottom - w.top : 1);
        SetViewportOrg(a.x, a.y);
        SetViewportExt(b.x - a.x ? b.x - a.x : 1, b.y - a.y ? b.y - a.y : 1);
        BOOL ok = PlayMetaFile(mf);
        RestoreDC(saved);
        DeleteMetaFile(mf);
        return ok;
    }
    ENHMETAHEADER h;
    GetEnhMetaFileHeader(emf, sizeof h, &h);
    // All four are divisors or factors of the scale below; with a zero or negative one there is no
    // size to scale from.
    if (h.szlMillimeters.cx <= 0 || h.szlMillimeters.cy <= 0 || h.szlDevice.cx <= 0 ||
        h.szlDevice.cy <= 0)
        return FALSE;
    // The picture frame, in the reference device's pixels, fills the rectangle.
    // In double throughout: the header's numbers are the file's, of any size.
    const double mmX = double(h.szlMillimeters.cx) * 100.0,
                 mmY = double(h.szlMillimeters.cy) * 100.0;
    // The frame is in hundredths of a millimetre. On a reference device of 1920 pixels and 480 mm,
    // a left edge of 2500 is 2500 * 1920 / 48000 = 100 pixels.
    double fl = double(h.rclFrame.left) * h.szlDevice.cx / mmX;
    double ft = double(h.rclFrame.top) * h.szlDevice.cy / mmY;
    double fw = (double(h.rclFrame.right) - h.rclFrame.left) * h.szlDevice.cx / mmX;
    double fh = (double(h.rclFrame.bottom) - h.rclFrame.top) * h.szlDevice.cy / mmY;
    if (fw <= 0 || fh <= 0) return FALSE;
    QPointF a = DevicePointF(bounds->left, bounds->top),
            b = DevicePointF(bounds->right, bounds->bottom);
    // QTransform applies the left factor first: move the frame's corner to zero, scale, move to
    // the target. A frame from 100 to 300 drawn on 50 to 450 is scaled by 2, so x 200 goes to (200
    // - 100) * 2 + 50 = 250.
    QTransform toTarget = QTransform::fromTranslate(-fl, -ft) *
                          QTransform::fromScale((b.x() - a.x()) / fw, (b.y() - a.y()) / fh) *
                          QTransform::fromTranslate(a.x(), a.y());
    int saved = SaveDC();
    QTransform base = m_baseTransform;
    std::optional<QRegion> clip = m_state.clip;
    if (clip) {
        // The clip stays where it is on the device.
        QTransform inv = toTarget.inverted();
        // The clip will pass through toTarget from now on, so it is mapped back through the
        // inverse first; the two cancel out.
        m_state.clip = inv.map(*clip);
    }
    m_baseTransform = toTarget * base;
    // Records start from a fresh mapping in MM_TEXT, where a logical unit is one pixel of the
    // reference device; the scaling is left to the base transform.
    m_state.map = CMapping(m_dpiX, m_dpiY);
    m_clipDirty = true;
    EmfPlayer player{this, {}};
    // The header tells how many handles the metafile uses. Store enlarges the table if a record
    // names a higher index.
    player.objects.resize(std::max<size_t>(h.nHandles, 1), nullptr);
    Reader r{reinterpret_cast<const BYTE*>(emf->bits.constData()), size_t(emf->bits.size())};
    size_t at = 0;
    bool ok = true;
    while (at + 8 <= r.size) {
        DWORD type = r.U32(at), size = r.U32(at + 4);
        // A size below 8 would not even cover type and size, and 0 would never move on. Playback
        // stops at such a record and answers false, but what was drawn so far stays.
        if (size < 8 || size % 4 || size > r.size - at) {
            ok = false;
            break;
        }
        if (type == 14) break;
        // Each record gets its own reader, so that it cannot read into the next one and a failed
        // read does not spoil the records after it.
        Reader rec{r.data + at, size};
        player.Play(type, rec, size);
        at += size;
    }
    // Restoring the saved level also drops states that the metafile saved and did not restore. The
    // base transform is a member outside m_state, so it is put back by hand.
    RestoreDC(saved);
    m_baseTransform = base;
    m_state.clip = clip;
    m_clipDirty = true;
    // Deleted only after RestoreDC, when none of them is selected any more.
    for (HGDIOBJ& o : player.objects)
        if (o) ::DeleteObject(o);
    return ok;
}

// Recording ---------------------------------------------------------------------------

class CMetaFileDC::Writer : public CMetaRecorder {
public:
    explicit Writer(CMetaFileDC* dc) : m_dc(dc) {}
    QByteArray Finish();

    void OnSelectObject(HGDIOBJ h) override;
    void OnSetMapMode(int m) override { Record(META_SETMAPMODE, {m}); }
    // Like the other records here, written last argument first, to match the order in which
    // WmfPlayer::Play reads them.
    void OnWindowOrg(int x, int y) override { Record(META_SETWINDOWORG, {y, x}); }
    void OnWindowExt(int x, int y) override { Record(META_SETWINDOWEXT, {y, x}); }
    void OnViewportOrg(int x, int y) override { Record(META_SETVIEWPORTORG, {y, x}); }
    void OnViewportExt(int x, int y) override { Record(META_SETVIEWPORTEXT, {y, x}); }
    void OnSaveDC() override { Record(META_SAVEDC, {}); }
    void OnRestoreDC(int n) override { Record(META_RESTOREDC, {n}); }
    void OnTextColor(COLORREF c) override {
        // The low word goes first, then the high one: 0x00332211 is written as 0x2211 and 0x0033.
        Record(META_SETTEXTCOLOR, {int(c & 0xFFFF), int(c >> 16)});
    }
    void OnBkColor(COLORREF c) override {
        Record(META_SETBKCOLOR, {int(c & 0xFFFF), int(c >> 16)});
    }
    void OnBkMode(int m) override { Record(META_SETBKMODE, {m}); }
    void OnRop2(int m) override { Record(META_SETROP2, {m}); }
    void OnPolyFillMode(int m) override { Record(META_SETPOLYFILLMODE, {m}); }
    void OnStretchMode(int m) override { Record(META_SETSTRETCHBLTMODE, {m}); }
    void OnTextAlign(UINT a) override { Record(META_SETTEXTALIGN, {int(a)}); }
    void OnCharExtra(int e) override { Record(META_SETTEXTCHAREXTRA, {e}); }
    void OnIntersectClip(int l, int t, int r, int b) override {
        Record(META_INTERSECTCLIPRECT, {b, r, t, l});
    }
    void OnMoveTo(int x, int y) override { Record(META_MOVETO, {y, x}); }
    void OnLineTo(int x, int y) override { Record(META_LINETO, {y, x}); }
    void OnShape(int kind, int l, int t, int r, int b, int a1, int a2, int a3, int a4) override;
    void OnPoly(int kind, const POINT* pts, const int* counts, int n) override;
    void OnFillRect(LPCRECT rc, HGDIOBJ brush) override;
    void OnPatBlt(int x, int y, int w, int h, DWORD rop) override {
        Record(META_PATBLT, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
    }
    void OnImage(int x, int y, int w, int h, const QImage& image, DWORD rop) override;
    void OnText(int x, int y, UINT options, LPCRECT rc, const QString& text,
                const int* dx) override;

private:
    void Record(WORD function, std::initializer_list<int> params);
    void RecordWords(WORD function, const std::vector<WORD>& params);
    int CreateObjectRecord(HGDIOBJ h);
    int FreeSlot();

    CMetaFileDC* m_dc;
    // The finished records, without the metafile's header and end record, which Finish adds.
    QByteArray m_records;
    // The longest record so far, in words and with its 3-word head, as the header wants it.
    DWORD m_maxRecord = 0;
    // Mirrors the table that a player will build: true where a slot is taken at this point of the
    // recording.
    std::vector<bool> m_used;
    // The slot of the object selected last of each kind, -1 until one has been recorded.
    int m_selected[3] = {-1, -1, -1}; // pen, brush, font
    // The highest number of slots in use at any one time, from which the header tells players how
    // large a table to make.
    int m_maxObjects = 0;
};

// Appends one record: its size in words, the function, the parameters, all with the low byte
// first. Two parameters make a record of 5 words or 10 bytes.
void CMetaFileDC::Writer::RecordWords(WORD function, const std::vector<WORD>& params) {
    DWORD words = DWORD(3 + params.size());
    m_maxRecord = std::max(m_maxRecord, words);
    auto put16 = [&](WORD v) {
        m_records.append(char(v & 0xFF));
        m_records.append(char(v >> 8));
    };
    put16(WORD(words & 0xFFFF));
    put16(WORD(words >> 16));
    put16(function);
    for (WORD w : params)
        put16(w);
}

// Keeps the low 16 bits of each number. Negative ones survive, as -5 is written as 0xFFFB and read
// back signed, but a coordinate must lie between -32768 and 32767 to come back the same.
void CMetaFileDC::Writer::Record(WORD function, std::initializer_list<int> params) {
    std::vector<WORD> words;
    for (int p : params)
        words.push_back(WORD(p));
    RecordWords(function, words);
}

// Takes the lowest free slot, just as ObjectTable::Add does on playback. The file does not store
// the number with the create record, so if the two rules differed, select and delete records would
// hit the wrong objects.
int CMetaFileDC::Writer::FreeSlot() {
    for (size_t i = 0; i < m_used.size(); ++i)
        if (!m_used[i]) {
            m_used[i] = true;
            return int(i);
        }
    m_used.push_back(true);
    m_maxObjects = std::max(m_maxObjects, int(m_used.size()));
    return int(m_used.size() - 1);
}

// Writes the create record for a pen, brush or font and answers the slot it will have on playback,
// -1 for other objects. A slot is taken only when a record has been written, so that both stay in
// step.
int CMetaFileDC::Writer::CreateObjectRecord(HGDIOBJ h) {
    std::vector<WORD> p;
    WORD function = 0;
    if (h->type == OBJ_PEN) {
        function = META_CREATEPENINDIRECT;
        p = {WORD(h->pen.lopnStyle), WORD(h->pen.lopnWidth.x), WORD(h->pen.lopnWidth.y),
             WORD(h->pen.lopnColor & 0xFFFF), WORD(h->pen.lopnColor >> 16)};
    } else if (h->type == OBJ_BRUSH) {
        function = META_CREATEBRUSHINDIRECT;
        // The record has room for a colour and a hatch but not for a bitmap, so a pattern brush is
        // recorded as a solid one.
        UINT style = h->brush.lbStyle == BS_PATTERN ? BS_SOLID : h->brush.lbStyle;
        p = {WORD(style), WORD(h->brush.lbColor & 0xFFFF), WORD(h->brush.lbColor >> 16),
             WORD(h->brush.lbHatch)};
    } else if (h->type == OBJ_FONT) {
        function = META_CREATEFONTINDIRECT;
        BYTE file[LOGFONT_FILE_SIZE];
        LogFontToBytes(h->font, file);
        // The file layout has 32-bit numbers and the record 16-bit ones, so only the lower two
        // bytes of each are taken; WmfPlayer widens them again with their sign.
        for (int i = 0; i < 5; ++i)
            p.push_back(WORD(DWORD(file[i * 4]) | (DWORD(file[i * 4 + 1]) << 8)));
        for (int i = 0; i < 4; ++i)
            p.push_back(WORD(file[20 + i * 2] | (file[21 + i * 2] << 8)));
        for (int i = 0; i < 16; ++i)
            p.push_back(WORD(file[28 + i * 2] | (file[29 + i * 2] << 8)));
    } else {
        return -1;
    }
    RecordWords(function, p);
    return FreeSlot();
}

// Records a fresh object at each selection and deletes the former one of that kind only after the
// new one is selected, so the object in use is never the deleted one. With a pen in slot 0 and a
// brush in 1, a new pen goes to slot 2 and 0 is deleted; the pen after that gets slot 0 again.
void CMetaFileDC::Writer::OnSelectObject(HGDIOBJ h) {
    int kind = h->type == OBJ_PEN ? 0 : h->type == OBJ_BRUSH ? 1 : h->type == OBJ_FONT ? 2 : -1;
    if (kind < 0) return;
    int slot = CreateObjectRecord(h);
    if (slot < 0) return;
    Record(META_SELECTOBJECT, {slot});
    if (m_selected[kind] >= 0) {
        Record(META_DELETEOBJECT, {m_selected[kind]});
        m_used[size_t(m_selected[kind])] = false;
    }
    m_selected[kind] = slot;
}

// The extra arguments are the corner's width and height for a rounded rectangle, and the two end
// points for an arc, chord or pie.
void CMetaFileDC::Writer::OnShape(int kind, int l, int t, int r, int b, int a1, int a2, int a3,
                                  int a4) {
    switch (kind) {
    case kRectangle:
        Record(META_RECTANGLE, {b, r, t, l});
        break;
    case kEllipse:
        Record(META_ELLIPSE, {b, r, t, l});
        break;
    case kRoundRect:
        Record(META_ROUNDRECT, {a2, a1, b, r, t, l});
        break;
    case kArc:
        Record(META_ARC, {a4, a3, a2, a1, b, r, t, l});
        break;
    case kChord:
        Record(META_CHORD, {a4, a3, a2, a1, b, r, t, l});
        break;
    case kPie:
        Record(META_PIE, {a4, a3, a2, a1, b, r, t, l});
        break;
    default:
        break;
    }
}

// For a poly-polygon n is the number of polygons and counts has one entry for each; for the other
// kinds only counts[0] is used, the number of points.
void CMetaFileDC::Writer::OnPoly(int kind, const POINT* pts, const int* counts, int n) {
    std::vector<WORD> p;
    if (kind == kPolyPolygon) {
        p.push_back(WORD(n));
        int total = 0;
        for (int i = 0; i < n; ++i)
            p.push_back(WORD(counts[i])), total += counts[i];
        for (int i = 0; i < total; ++i)
            p.push_back(WORD(pts[i].x)), p.push_back(WORD(pts[i].y));
        RecordWords(META_POLYPOLYGON, p);
        return;
    }
    p.push_back(WORD(counts[0]));
    for (int i = 0; i < counts[0]; ++i)
        p.push_back(WORD(pts[i].x)), p.push_back(WORD(pts[i].y));
    RecordWords(kind == kPolygon ? META_POLYGON : META_POLYLINE, p);
}

// Records a fill with a brush that is not the selected one: create it, select it, fill, then go
// back to the current brush.
void CMetaFileDC::Writer::OnFillRect(LPCRECT rc, HGDIOBJ brush) {
    int slot = CreateObjectRecord(brush);
    if (slot < 0) return;
    Record(META_SELECTOBJECT, {slot});
    OnPatBlt(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, PATCOPY);
    HGDIOBJ current = m_dc->GetCurrentBrush() ? m_dc->GetCurrentBrush()->m_hObject : nullptr;
    // The current brush is recorded anew, since m_selected[1] is -1 until a brush has been
    // selected during the recording. If it was in slot 0, the fill takes slot 1 and the way back
    // slot 2; then 1 and 0 are deleted and 2 becomes the selected slot.
    int back = current ? CreateObjectRecord(current) : -1;
    if (back >= 0) Record(META_SELECTOBJECT, {back});
    Record(META_DELETEOBJECT, {slot});
    m_used[size_t(slot)] = false;
    if (back >= 0) {
        if (m_selected[1] >= 0) {
            Record(META_DELETEOBJECT, {m_selected[1]});
            m_used[size_t(m_selected[1])] = false;
        }
        m_selected[1] = back;
    }
}

// Stores the image as a 24-bit DIB behind the 11 parameter words that the player expects, with the
// whole image as the source rectangle.
void CMetaFileDC::Writer::OnImage(int x, int y, int w, int h, const QImage& image, DWORD rop) {
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    int row = DibRowBytes(rgb.width(), 24);
    std::vector<BYTE> dib(40 + size_t(row) * size_t(rgb.height()), 0);
    BITMAPINFOHEADER bh;
    bh.biWidth = rgb.width();
    bh.biHeight = rgb.height();
    bh.biBitCount = 24;
    bh.biSizeImage = DWORD(row * rgb.height());
    std::memcpy(dib.data(), &bh, 40);
    for (int yy = 0; yy < rgb.height(); ++yy) {
        // A DIB with a positive height has its bottom row first, so the rows are taken from the
        // last up. Within a pixel red and blue change places, as a DIB stores blue, green, red.
        const uchar* s = rgb.constScanLine(rgb.height() - 1 - yy);
        BYTE* d = dib.data() + 40 + size_t(yy) * size_t(row);
        for (int xx = 0; xx < rgb.width(); ++xx)
            d[xx * 3] = s[xx * 3 + 2], d[xx * 3 + 1] = s[xx * 3 + 1], d[xx * 3 + 2] = s[xx * 3];
    }
    std::vector<WORD> p = {WORD(rop & 0xFFFF),
                           WORD(rop >> 16),
                           WORD(DIB_RGB_COLORS),
                           WORD(rgb.height()),
                           WORD(rgb.width()),
                           0,
                           0,
                           WORD(h),
                           WORD(w),
                           WORD(y),
                           WORD(x)};
    if (dib.size() % 2) dib.push_back(0);
    for (size_t i = 0; i < dib.size(); i += 2)
        p.push_back(WORD(dib[i] | (dib[i + 1] << 8)));
    RecordWords(META_STRETCHDIB, p);
}

void CMetaFileDC::Writer::OnText(int x, int y, UINT options, LPCRECT rc, const QString& text,
                                 const int* dx) {
    // The length in the record counts bytes, not characters, so it is taken from the encoded text.
    QByteArray bytes = Cp932::EncodeLenient(text);
    std::vector<WORD> p = {WORD(y), WORD(x), WORD(bytes.size()), WORD(options)};
    if (rc && (options & (ETO_OPAQUE | ETO_CLIPPED)))
        for (LONG v : {rc->left, rc->top, rc->right, rc->bottom})
            p.push_back(WORD(v));
    QByteArray padded = bytes;
    // Parameters are whole words, so an odd length gets a zero byte that the length does not
    // count.
    if (padded.size() % 2) padded.append('\0');
    for (int i = 0; i < padded.size(); i += 2)
        p.push_back(WORD(BYTE(padded[i]) | (BYTE(padded[i + 1]) << 8)));
    if (dx)
        for (int i = 0; i < text.size(); ++i) {
            p.push_back(WORD(dx[i]));
            // The record has one advance per byte. A two-byte character gets its advance on the
            // first byte and 0 on the second, and the player adds them up: the advances 12 and 6
            // for a two-byte and a one-byte character are written as 12, 0, 6.
            if (Cp932::CharBytes(text.at(i).unicode()) == 2) p.push_back(0);
        }
    RecordWords(META_EXTTEXTOUT, p);
}

QByteArray CMetaFileDC::Writer::Finish() {
    QByteArray out;
    // The total in words: 9 for the header, the records, and 3 for the end record. A single record
    // of 5 words gives 9 + 5 + 3 = 17.
    DWORD words = DWORD(9 + m_records.size() / 2 + 3);
    auto put16 = [&](WORD v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    put16(1);
    put16(9);
    put16(0x300);
    put16(WORD(words & 0xFFFF));
    put16(WORD(words >> 16));
    put16(WORD(std::max(m_maxObjects, 1)));
    put16(WORD(m_maxRecord & 0xFFFF));
    put16(WORD(m_maxRecord >> 16));
    put16(0);
    out.append(m_records);
    put16(3);
    put16(0);
    put16(META_EOF);
    return out;
}

// Constructor and destructor stand here because a unique_ptr needs the whole Writer class, which
// is defined only above.
CMetaFileDC::CMetaFileDC() = default;
CMetaFileDC::~CMetaFileDC() {
    // The device context must forget the recorder before the members, and the Writer with them,
    // are destroyed.
    SetRecorder(nullptr);
}

// Drawing goes to an information context of 96 pixels per inch, which can answer questions about
// mapping and fonts while the calls are recorded. A named file is not touched until Close.
BOOL CMetaFileDC::Create(LPCTSTR file) {
    CreateInfoContext(96, 96, QSize(1920, 1080));
    m_kind = kMetafile;
    m_file = file ? CString(file) : CString();
    m_writer = std::make_unique<Writer>(this);
    SetRecorder(m_writer.get());
    return TRUE;
}

// Ends the recording and hands over the metafile, which the caller must delete. It works once: a
// second call finds no writer and answers nullptr, as does a call without Create.
HMETAFILE CMetaFileDC::Close() {
    if (!m_writer) return nullptr;
    // Unhooked first, so that no call is recorded after the header has been made up and the device
    // context is not left with a pointer to the deleted writer.
    SetRecorder(nullptr);
    QByteArray bits = m_writer->Finish();
    m_writer.reset();
    if (!m_file.IsEmpty()) {
        QFile f(m_file.q());
        if (!f.open(QIODevice::WriteOnly) || f.write(bits) != bits.size()) return nullptr;
    }
    DeleteDC();
    return SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
}
