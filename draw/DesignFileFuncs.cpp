/*
 * Renders design and metafile files into a rectangle of a caller's device context, measures
 * designs, shapes drag rectangles, and converts metafile records to strokes. A design goes through
 * ReadPrivately into a throwaway document, which then draws itself under a mapping set up here; a
 * metafile's bits are checked against the file length and played by PlayMetaFileInRect. The
 * drawing functions bracket their context changes with SaveDC and RestoreDC. For the conversion,
 * EnumMetaFile hands records to MetaToStrokesRecord, which keeps one MetaStrokeState across the
 * walk and plays each record too, so that objects and mappings exist for later ones.
 */
#include "draw/DesignFileFuncs.h"

#include "draw/ArcStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/PolyPolygonStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/CollArrays.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "support/PictureHolder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr UINT kPlaceableSize = 22;
constexpr UINT kMetaHeaderSize = 18;

DWORD Le32(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
WORD Le16(const BYTE* p) {
    return WORD(p[0] | p[1] << 8);
}

// A design read into a document of its own, without messages or progress.
std::unique_ptr<CZaveveDoc> ReadPrivately(LPCTSTR pszPath) {
    if (!pszPath || !*pszPath) return nullptr;
    auto doc = std::make_unique<CZaveveDoc>();
    doc->SetInteractive(FALSE);
    doc->SetUndoSuspended(TRUE);
    CFile file;
    if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return nullptr;
    try {
        // The flag keeps the destructor from flushing when ReadDesign throws and the archive is
        // unwound; the normal path closes it explicitly, still inside the try.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        ar.m_pDocument = doc.get();
        doc->ReadDesign(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return doc;
}

// The target in device units when the mapping stretches.
CRect DeviceTarget(CDC* pDC, const RECT* pRect) {
    // Call this before changing the mapping, since LPtoDP uses the one in force. The conversion
    // can flip edges, hence the normalising. In other mapping modes the caller's rectangle is
    // passed on unchanged.
    CRect target(pRect);
    if (pDC->GetMapMode() == MM_ANISOTROPIC) {
        pDC->LPtoDP(&target);
        target.NormalizeRect();
    }
    return target;
}

// The design side's part in the picture holder.
const bool g_servicesInstalled = [] {
    // Runs during static initialisation and hands the picture holder its two entry points; the
    // constant exists to give this initialiser a place to run.
    PictureDesignFileServices services;
    services.getPaperSize = &GetDesignFilePaperSize;
    services.draw = [](CDC* pDC, const RECT* pRect, LPCTSTR pszPath, BOOL bFit, int a, int b) {
        return DrawDesignFile(pDC, pRect, pszPath, bFit, a, b);
    };
    SetPictureDesignFileServices(services);
    return true;
}();

} // namespace

// The box contributes its size but not its position: (100, 50)-(300, 150) is passed on as 200 by
// 100. TRUE means that the bits made a metafile; the result of playing it is not checked.
BOOL PlayMetaFileInRect(CDC* pDC, const RECT* pTarget, const RECT* pBox, const BYTE* pData,
                        UINT nSize) {
    if (!pDC || !pTarget || !pBox || !pData) return FALSE;
    HMETAFILE mf = SetMetaFileBitsEx(nSize, pData);
    if (!mf) return FALSE;
    const int saved = pDC->SaveDC();
    SetMetaFilePlayState(
        pDC, SIZE{std::abs(pBox->right - pBox->left), std::abs(pBox->bottom - pBox->top)},
        *pTarget);
    pDC->PlayMetaFile(mf);
    DeleteMetaFile(mf);
    pDC->RestoreDC(saved);
    return TRUE;
}

BOOL DrawMetaFileFromFile(CDC* pDC, const RECT* pRect, LPCTSTR pszPath) {
    if (!pDC || !pRect || !pszPath) return FALSE;
    const int saved = pDC->SaveDC();
    BOOL drawn = FALSE;
    try {
        CFile file(pszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
        BYTE head[kPlaceableSize];
        // The longer placeable header is read before its presence is known, so a file under 22
        // bytes fails even without one.
        if (file.Read(head, kPlaceableSize) != kPlaceableSize)
            AfxThrowFileException(CFileException::endOfFile);
        ULONGLONG start = 0;
        CRect box(pRect);
        if (Le32(head) == PLACEABLE_KEY) {
            start = kPlaceableSize;
            // The casts to short keep negative coordinates: bytes F6 FF give -10, not 65526.
            // Without this header the caller's rectangle stays the box.
            box = CRect(short(Le16(head + 6)), short(Le16(head + 8)), short(Le16(head + 10)),
                        short(Le16(head + 12)));
        }
        file.Seek(LONGLONG(start), CFile::begin);
        BYTE meta[kMetaHeaderSize];
        if (file.Read(meta, kMetaHeaderSize) != kMetaHeaderSize)
            AfxThrowFileException(CFileException::endOfFile);
        const WORD type = Le16(meta);
        // The header states its size in 16-bit words. Widening before doubling keeps a damaged
        // size from wrapping to a small one that would pass the check below.
        const ULONGLONG size = ULONGLONG(Le32(meta + 6)) * 2;
        // The stated size must lie within the file before anything is allocated.
        if ((type == 1 || type == 2) && size >= kMetaHeaderSize &&
            size <= file.GetLength() - start) {
            std::vector<BYTE> bits(size_t(size), 0);
            file.Seek(LONGLONG(start), CFile::begin);
            if (file.Read(bits.data(), UINT(size)) != UINT(size))
                AfxThrowFileException(CFileException::endOfFile);
            const CRect target = DeviceTarget(pDC, pRect);
            drawn = PlayMetaFileInRect(pDC, &target, &box, bits.data(), UINT(size));
        }
    } catch (CException* e) {
        e->Delete();
        drawn = FALSE;
    } catch (const std::bad_alloc&) {
        drawn = FALSE;
    }
    pDC->RestoreDC(saved);
    return drawn;
}

BOOL DrawDesignFile(CDC* pDC, const RECT* pRect, LPCTSTR pszPath, BOOL bFitContent, int, int) {
    if (!pDC || !pRect) return FALSE;
    std::unique_ptr<CZaveveDoc> doc;
    try {
        doc = ReadPrivately(pszPath);
    } catch (CException* e) {
        e->Delete();
    }
    if (!doc) return FALSE;
    const int saved = pDC->SaveDC();
    BOOL drawn = FALSE;
    try {
        CRect content;
        doc->GetStrokesExtent(&content);
        const CRect target = DeviceTarget(pDC, pRect);
        CRect window = content;
        // A design without a usable stroke extent falls back to its paper, so that the window does
        // not collapse.
        if (!bFitContent || content.IsRectEmpty()) {
            SIZE layout{0, 0};
            doc->GetVavezHandler()->GetLayoutSize(&layout);
            window = CRect(0, 0, layout.cx, layout.cy);
        }
        // The mode comes first because the extents take effect only in a scalable mode, and the
        // window extent precedes the viewport extent, which isotropic mode then shrinks to keep
        // proportions. A 2000 by 1000 window in a 400 by 400 target uses 400 by 200, placed at the
        // top left.
        pDC->SetMapMode(MM_ISOTROPIC);
        pDC->SetWindowOrg(window.left, window.top);
        pDC->SetWindowExt(std::max(1, window.Width()), std::max(1, window.Height()));
        pDC->SetViewportExt(std::max(1, target.Width()), std::max(1, target.Height()));
        pDC->SetViewportOrg(target.left, target.top);
        doc->DrawDesign(pDC, nullptr, FALSE);
        drawn = TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    pDC->RestoreDC(saved);
    doc->DeleteContents();
    return drawn;
}

BOOL GetDesignFilePaperSize(SIZE* pSize, LPCTSTR pszPath, BOOL bIncludePaper) {
    if (!pSize || !pszPath) return FALSE;
    try {
        // Versions 1 and 2 give their paper from the header alone; a current
        // design keeps its layout at the end, so it is read whole.
        auto doc = std::make_unique<CZaveveDoc>();
        doc->SetInteractive(FALSE);
        BOOL ok = doc->ReadDesignHeaderOnly(pszPath);
        // A failed header read may leave the document half filled, so the full read starts with a
        // new one.
        if (!ok) {
            doc = ReadPrivately(pszPath);
            ok = doc != nullptr;
        }
        if (!ok) return FALSE;
        SIZE layout{0, 0};
        doc->GetVavezHandler()->GetLayoutSize(&layout);
        CRect extent;
        doc->GetStrokesExtent(&extent);
        // The union also covers strokes beyond the paper: (50, 50)-(300, 100) with paper 200 by
        // 150 gives (0, 0)-(300, 150).
        if (bIncludePaper) extent.UnionRect(extent, CRect(0, 0, layout.cx, layout.cy));
        SIZE size{extent.Width(), extent.Height()};
        // One missing dimension discards the whole extent: 100 by 0 becomes the full layout size,
        // not 100 by the layout height.
        if (size.cx < 1 || size.cy < 1) size = layout;
        if (size.cx < 1 || size.cy < 1) size = SIZE{1, 1};
        *pSize = size;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

RECT* CKxbGetEditRect::GetEditRect(RECT* pOut, int x1, int y1, int x2, int y2, UINT nFlags) {
    if (!pOut) return pOut;
    // The shorter side grows to the longer and keeps its drag direction: (10, 10) to (40, 20)
    // moves the second point to (40, 40).
    if (nFlags & 1) {
        const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
        if (w < h)
            x2 = x1 + (x2 < x1 ? -h : h);
        else if (h < w)
            y2 = y1 + (y2 < y1 ? -w : w);
    }
    // Mirrors the second point through the first. This must follow the squaring for both flags to
    // work together: (50, 50) to (60, 55) is squared to (60, 60), then centred as (40, 40)-(60,
    // 60).
    if (nFlags & 2) {
        x1 = 2 * x1 - x2;
        y1 = 2 * y1 - y2;
    }
    CRect rc(x1, y1, x2, y2);
    rc.NormalizeRect();
    *pOut = rc;
    return pOut;
}

namespace {

// What the metafile walk keeps between records.
struct MetaStrokeState {
    CZaveveDoc* pDoc = nullptr;
    CObArray* pStrokes = nullptr;
    // Pen and brush in effect until the metafile selects its own.
    LOGPEN pen{PS_SOLID, {0, 0}, RGB(0, 0, 0)};
    LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
    LOGFONT font{};
    int nPolyFillMode = ALTERNATE;
    int nRop2 = R2_COPYPEN;
    POINT current{0, 0};
};

// Pens of a metafile are measured in thousandths of an inch.
LOGPEN DesignPen(const LOGPEN& pen) {
    LOGPEN out = pen;
    // Converts to tenths of a millimetre, truncating: width 40 becomes 10, and width 3 becomes 0.
    out.lopnWidth.x = pen.lopnWidth.x * 254 / 1000;
    out.lopnWidth.y = pen.lopnWidth.y * 254 / 1000;
    return out;
}

CStroke* NewShapeStroke(WORD function, const METARECORD* pRecord, CZaveveDoc* pDoc) {
    switch (function) {
    case META_POLYGON:
        return new CPolygonStroke(pDoc);
    case META_POLYLINE:
        // A polyline of two points is a line.
        if (pRecord->rdSize >= 4 && short(pRecord->rdParm[0]) == 2) return new CLineStroke(pDoc);
        return new CPolylineStroke(pDoc);
    case META_ELLIPSE:
        return new CEllipseStroke(pDoc);
    case META_RECTANGLE:
        return new CRectStroke(pDoc);
    case META_POLYPOLYGON:
        return new CPolyPolygonStroke(pDoc);
    case META_ROUNDRECT:
        return new CRoundRectStroke(pDoc);
    case META_ARC:
        return new CArcStroke(pDoc);
    case META_PIE:
        return new CPieStroke(pDoc);
    case META_CHORD:
        return new CChordStroke(pDoc);
    default:
        return nullptr;
    }
}

void Append(MetaStrokeState& state, CStroke* pStroke) {
    // Holds the stroke until Add has succeeded, so a throwing Add does not leak it; afterwards the
    // array holds the pointer.
    std::unique_ptr<CStroke> owned(pStroke);
    state.pStrokes->Add(owned.get());
    owned.release();
}

// Updates the tracked state first, then builds a stroke, and plays the record last. A shape is
// therefore initialised under the mapping left by the records before it.
int MetaToStrokesRecord(HDC hDC, HANDLETABLE* pTable, METARECORD* pRecord, int nHandles,
                        LPARAM lParam) {
    auto& state = *reinterpret_cast<MetaStrokeState*>(lParam);
    const WORD function = pRecord->rdFunction;
    // Parameter words after the three header words; zero for a damaged shorter record, which the
    // checks below then pass over.
    const DWORD nParams = pRecord->rdSize >= 3 ? pRecord->rdSize - 3 : 0;
    const WORD* p = pRecord->rdParm;
    switch (function) {
    case META_SETROP2:
        if (nParams >= 1) state.nRop2 = short(p[0]);
        break;
    case META_SETPOLYFILLMODE:
        if (nParams >= 1) state.nPolyFillMode = short(p[0]);
        break;
    case META_MOVETO:
        // Metafile records store y before x.
        if (nParams >= 2) state.current = POINT{short(p[1]), short(p[0])};
        break;
    case META_LINETO:
        if (nParams >= 2) {
            const POINT to{short(p[1]), short(p[0])};
            auto line = std::make_unique<CLineStroke>(state.pDoc);
            if (line->InitFromLineTo(CDC::FromHandle(hDC), state.current, to, &state.pen))
                Append(state, line.release());
            state.current = to;
        }
        break;
    default:
        break;
    }
    // The table slot holds a live object because its creation record was played earlier in this
    // walk. An index outside the table or an empty slot leaves the state as it was.
    if (function == META_SELECTOBJECT && nParams >= 1 && p[0] < nHandles) {
        HGDIOBJ object = pTable->objectHandle[p[0]];
        switch (object ? GetObjectType(object) : 0) {
        case OBJ_PEN: {
            LOGPEN pen{};
            if (GetObject(object, sizeof pen, &pen)) state.pen = DesignPen(pen);
            break;
        }
        case OBJ_BRUSH: {
            LOGBRUSH brush{};
            if (GetObject(object, sizeof brush, &brush)) state.brush = brush;
            break;
        }
        case OBJ_FONT:
            GetObject(object, sizeof state.font, &state.font);
            break;
        default:
            break;
        }
    }
    // A stroke whose initialisation declines the record is deleted here and not appended.
    if (std::unique_ptr<CStroke> stroke{NewShapeStroke(function, pRecord, state.pDoc)}) {
        if (stroke->InitFromMetaRecord(hDC, pRecord, &state.pen, &state.brush, state.nPolyFillMode,
                                       state.nRop2))
            Append(state, stroke.release());
    }
    // Window and mapping records take effect for the records after them.
    PlayMetaFileRecord(hDC, pTable, pRecord, UINT(nHandles));
    // Nonzero keeps the enumeration going, also past records that give no stroke.
    return 1;
}

} // namespace

int MetafileToStrokes(CZaveveDoc* pDoc, HMETAFILE hmf, CObArray& strokes, const RECT* pTarget,
                      const RECT* pWindow) {
    if (!hmf || !pTarget) return 0;
    const INT_PTR before = strokes.GetSize();
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr)) return 0;
    const CRect target(pTarget);
    // This context serves to convert coordinates. With a window of 0 to 1000 and a target of 100
    // to 300, x = 500 maps to 100 + 500 * 200 / 1000 = 200.
    dc.SetMapMode(MM_ANISOTROPIC);
    if (pWindow) {
        const CRect window(pWindow);
        dc.SetWindowOrg(window.left, window.top);
        dc.SetWindowExt(std::max(1, window.Width()), std::max(1, window.Height()));
    }
    dc.SetViewportOrg(target.left, target.top);
    dc.SetViewportExt(std::max(1, target.Width()), std::max(1, target.Height()));
    MetaStrokeState state;
    state.pDoc = pDoc;
    state.pStrokes = &strokes;
    EnumMetaFile(dc.GetSafeHdc(), hmf, &MetaToStrokesRecord, reinterpret_cast<LPARAM>(&state));
    // Strokes already in the array are not counted: growing from 3 to 5 returns 2.
    return int(strokes.GetSize() - before);
}
