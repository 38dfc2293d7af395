/*
 * Provides helpers for printing pictures in bands, converting printer pixels, and checking or
 * creating files. A band print first calls CreateBandDib, which may return fewer rows than asked
 * for, and later DrawMaskedBand, which plays a clip metafile twice through PlayClipShape to merge
 * the band into the target. The pixel conversion depends on a process-wide resolution that
 * SetReferenceDpi must install beforehand. The file checks range from a mere look at the suffix to
 * reading the headers.
 */
#include "draw/DesignUtil.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
UINT g_referenceDpi = 0;
// Printers take bands of at most this many pixels.
constexpr long long kMaxPrinterBandPixels = 32766;
constexpr WORD kBitmapType = 19778; // "BM"
} // namespace

UINT GetReferenceDpi() {
    // Falling back to 1 keeps the division in DeviceToDesignSize valid when nothing is installed.
    return g_referenceDpi ? g_referenceDpi : 1;
}

void SetReferenceDpi(UINT nDpi) {
    g_referenceDpi = nDpi;
}

void DeviceToDesignSize(SIZE* pSize) {
    // There are 254 tenths of a millimetre to the inch: 300 pixels at 600 dpi give 300 * 254 / 600
    // = 127. The arithmetic is unsigned 32-bit, so sizes must not be negative or above about 16.9
    // million pixels.
    const UINT dpi = GetReferenceDpi();
    pSize->cx = LONG(UINT(pSize->cx) * 254u / dpi);
    pSize->cy = LONG(UINT(pSize->cy) * 254u / dpi);
}

BOOL CreateBandDib(CDC* pDC, CBitmap* pBitmap, SIZE* pSize) {
    if (!pDC || !pBitmap || pSize->cx <= 0 || pSize->cy <= 0) return FALSE;
    LONG height = pSize->cy;
    if (pDC->GetKind() == CDC::kPrinter) {
        // Halves the rows, rounding up, until the area fits: 2480 by 100 goes through 50 and 25 to
        // 13 rows, 32240 pixels. Since 1 rounds back to 1, the check inside ends the loop for a
        // width that cannot fit.
        while (static_cast<long long>(pSize->cx) * height > kMaxPrinterBandPixels) {
            if (height <= 1) return FALSE;
            height = (height + 1) / 2;
        }
    }
    for (;;) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = pSize->cx;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP h = CreateDIBSection(pDC->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits);
        if (h) {
            // The bitmap object takes over the handle. The height is written back on success
            // alone, and the caller must advance by it, not by the height requested.
            pBitmap->Attach(h);
            pSize->cy = height;
            return TRUE;
        }
        if (height <= 1) return FALSE;
        height = (height + 1) / 2;
    }
}

namespace {
struct MaskPlay {
    COLORREF brushColour;
};

// Plays the clip shape with every brush in one colour.
int PlayInColour(HDC hDC, HANDLETABLE* table, METARECORD* record, int nObjects, LPARAM lParam) {
    const auto* play = reinterpret_cast<const MaskPlay*>(lParam);
    // Three header words plus four parameter words. The record belongs to the metafile being
    // enumerated, so the colour is changed in a copy; other records, pens included, play
    // unchanged.
    if (record->rdFunction == META_CREATEBRUSHINDIRECT && record->rdSize >= 3 + 4) {
        // WORD style, COLORREF colour (two WORDs), WORD hatch.
        std::vector<WORD> copy(record->rdSize);
        std::memcpy(copy.data(), record, copy.size() * sizeof(WORD));
        auto* changed = reinterpret_cast<METARECORD*>(copy.data());
        changed->rdParm[1] = LOWORD(play->brushColour);
        changed->rdParm[2] = HIWORD(play->brushColour);
        return PlayMetaFileRecord(hDC, table, changed, UINT(nObjects));
    }
    return PlayMetaFileRecord(hDC, table, record, UINT(nObjects));
}

} // namespace

void PlayClipShape(CDC& mem, HMETAFILE hmf, const RECT& rcFrame, int nBandOffset, COLORREF colour) {
    int saved = mem.SaveDC();
    mem.SetMapMode(MM_ANISOTROPIC);
    // Subtracting the offset brings the frame into band rows: a frame top of 100 in a band
    // starting at row 80 lands on row 20. No window is set here, so the scale depends on the
    // metafile's own window records.
    mem.SetViewportOrg(rcFrame.left, rcFrame.top - nBandOffset);
    mem.SetViewportExt(rcFrame.right - rcFrame.left, rcFrame.bottom - rcFrame.top);
    MaskPlay play{colour};
    EnumMetaFile(mem.GetSafeHdc(), hmf, PlayInColour, reinterpret_cast<LPARAM>(&play));
    mem.RestoreDC(saved);
}

void DrawMaskedBand(CDC* pTarget, CDC* pBand, int x, int y, const RECT& rcFrame, int nBandWidth,
                    int nBandHeight, int nBandOffset, const BYTE* pMetafileBits, UINT nSize) {
    int saved = pTarget->SaveDC();
    // With the mapping reset, x, y and the band sizes count as device pixels.
    pTarget->SetMapMode(MM_TEXT);
    pTarget->SetViewportOrg(0, 0);
    pTarget->SetWindowOrg(0, 0);
    HMETAFILE hmf = pMetafileBits ? SetMetaFileBitsEx(nSize, pMetafileBits) : nullptr;
    if (!hmf) {
        pTarget->RestoreDC(saved);
        AfxThrowMemoryException();
    }
    CDC mem;
    CBitmap mask;
    if (!mem.CreateCompatibleDC(pTarget) ||
        !mask.CreateBitmap(nBandWidth, nBandHeight, 1, 1, nullptr)) {
        // The metafile is a bare handle that unwinding would not free, so it is released by hand
        // before the throw.
        DeleteMetaFile(hmf);
        pTarget->RestoreDC(saved);
        AfxThrowMemoryException();
    }
    CBitmap* pOld = mem.SelectObject(&mask);
    // Pass 1: the picture kept inside the shape, black outside.
    mem.PatBlt(0, 0, nBandWidth, nBandHeight, BLACKNESS);
    PlayClipShape(mem, hmf, rcFrame, nBandOffset, RGB(255, 255, 255));
    // This alters the caller's band: outside the shape it is now black, which the final OR relies
    // on to leave the target untouched there.
    pBand->BitBlt(0, 0, nBandWidth, nBandHeight, &mem, 0, 0, SRCAND);
    // Pass 2: the shape's area of the target cleared, then the picture painted in.
    mem.PatBlt(0, 0, nBandWidth, nBandHeight, WHITENESS);
    PlayClipShape(mem, hmf, rcFrame, nBandOffset, RGB(0, 0, 0));
    // Inside the shape, AND with black gives 0 and OR then brings in the band pixel; outside, AND
    // with white and OR with black keep the target pixel.
    pTarget->BitBlt(x, y + nBandOffset, nBandWidth, nBandHeight, &mem, 0, 0, SRCAND);
    pTarget->BitBlt(x, y + nBandOffset, nBandWidth, nBandHeight, pBand, 0, 0, SRCPAINT);
    // A bitmap must be deselected before it can be deleted.
    mem.SelectObject(pOld);
    mask.DeleteObject();
    DeleteMetaFile(hmf);
    pTarget->RestoreDC(saved);
}

void NormalizeLineBreaks(CString& text) {
    QString& s = text.q();
    // The increment inside insert steps onto the new line feed, so the loop passes it by. CR CR LF
    // becomes CR LF CR LF; a lone line feed stays.
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == u'\r' && (i + 1 == s.size() || s[i + 1] != u'\n')) s.insert(++i, u'\n');
}

BOOL IsBmpFile(LPCTSTR pszPath) {
    if (!pszPath) return FALSE;
    // Judges by the text after the last dot; the file is not opened and need not exist.
    return QFileInfo(QString::fromUtf8(pszPath)).suffix().compare(u"BMP", Qt::CaseInsensitive) == 0;
}

namespace {
template <class T> T LittleEndian(const BYTE* p) {
    T v = 0;
    // Assembling byte by byte works for any host byte order and alignment: 42 4D gives 0x4D42,
    // which is 19778.
    for (size_t i = 0; i < sizeof(T); ++i)
        v = T(v | (T(p[i]) << (8 * i)));
    return v;
}

void Warn(const char* format, LPCTSTR pszPath, LPCTSTR pszCaption) {
    CString text;
    text.Format(format, pszPath);
    MessageBox(nullptr, text, pszCaption, MB_OK | MB_ICONEXCLAMATION);
}
} // namespace

BOOL CheckBmpFile(LPCTSTR pszPath, LPCTSTR pszCaption) {
    CFile file;
    CFileException error;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone, &error)) {
        // Other open errors, and short reads below, return FALSE without a message.
        if (error.m_cause == CFileException::fileNotFound)
            Warn("%sﾌｧｲﾙが見つかりません", pszPath, pszCaption);
        return FALSE;
    }
    try {
        BYTE header[14];
        if (file.Read(header, sizeof header) != sizeof header) return FALSE;
        if (LittleEndian<WORD>(header) != kBitmapType) {
            Warn("%sはﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙではありません", pszPath, pszCaption);
            return FALSE;
        }
        BYTE size[4];
        if (file.Read(size, 4) != 4) return FALSE;
        // An info header (40 bytes) or the core header (12) of older files.
        const UINT rest = LittleEndian<DWORD>(size) == 40 ? 36 : 8;
        BYTE info[36];
        return file.Read(info, rest) == rest;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

CString MakeTempFileName(LPCTSTR pszExt) {
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return CString();
    const QString ext = QString::fromUtf8(pszExt ? pszExt : "TMP");
    for (int i = 0; i < 10000; ++i) {
        const QString name =
            folder + u'/' + QStringLiteral("KXB%1.").arg(i, 4, 10, QChar(u'0')) + ext;
        const QByteArray path = QFile::encodeName(name);
        int fd = ::open(path.constData(), O_RDONLY);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        // An error other than a missing file, such as denied access, would probably repeat for
        // each number, so the search ends.
        if (errno != ENOENT) return CString();
        // Exclusive creation, so that a name another process just took is passed by.
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) continue;
        ::close(fd);
        // The empty file stays on disk to reserve the name; removing it is left to the caller.
        return CString(name);
    }
    return CString();
}
