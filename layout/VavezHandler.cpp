#include "layout/VavezHandler.h"

#include "draw/Stroke.h"
#include "draw/StrokeList.h"
#include "layout/VavezStroke.h"
#include "platform/core/CollElements.h"
#include "platform/core/Exception.h"

#include <memory>

IMPLEMENT_SERIAL(CVavezHandler, CLayoutHandler, 0)

namespace {
using StrokeArray = std::vector<CStroke*>;

void DeleteAll(StrokeArray& strokes) {
    for (CStroke* s : strokes)
        delete s;
    strokes.clear();
}

// Frees the strokes of an array being read unless it is handed on.
struct ArrayGuard {
    StrokeArray strokes;
    ~ArrayGuard() { DeleteAll(strokes); }
};

void WriteArray(CArchive& ar, const StrokeArray& strokes) {
    ar.WriteCount(strokes.size());
    for (const CStroke* s : strokes)
        ar.WriteObject(s);
}

// The archived object array; every element must be of the class (or derived
// from it) or null. Any other class named in the file is refused before an
// object of it is made, and so is a reference back to an object read before:
// the handler owns each of its strokes once. The count is checked against the
// archive before anything is reserved for it.
void ReadArray(CArchive& ar, StrokeArray& out, const CRuntimeClass* accepted) {
    for (int n = CollElements::CheckedCount(ar.ReadCount()); n > 0; --n)
        out.push_back(static_cast<CStroke*>(ar.ReadOwnedObject(accepted)));
}

} // namespace

CVavezHandler::CVavezHandler() : CVavezHandler(nullptr, kindDesign) {}

CVavezHandler::CVavezHandler(CZaveveDoc* pOwner, int nKind) : m_pOwner(pOwner) {
    PaperOps::SetStandardPaperByKind(m_paper, CPaperInfo::kindPostcard);
    SetKind(nKind);
}

CVavezHandler::~CVavezHandler() {
    DeleteStrokes();
}

void CVavezHandler::DeleteStrokes() {
    DeleteAll(m_addressSlots);
    DeleteAll(m_freeSlots);
    DeleteAll(m_layoutStrokes);
}

void CVavezHandler::SetKind(int nKind) {
    m_nKind = nKind;
    if (nKind == kindAddress) {
        m_addressSlots.resize(addressSlots, nullptr);
        m_freeSlots.resize(freeItemSlots, nullptr);
    }
}

void CVavezHandler::SetOwner(CZaveveDoc* pOwner) {
    m_pOwner = pOwner;
    for (StrokeArray* a : {&m_addressSlots, &m_freeSlots, &m_layoutStrokes})
        for (CStroke* s : *a)
            if (s) s->SetDocument(pOwner);
}

void CVavezHandler::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE(0) << BYTE(m_nKind) << m_strLayoutName << m_strLayoutFile << m_strMergeText;
        if (m_nKind == kindDesign) ar << m_dwConversionFlags;
        const_cast<CPaperInfo&>(m_paper).Serialize(ar);
        if (m_nKind == kindAddress) {
            WriteArray(ar, m_addressSlots);
            WriteArray(ar, m_freeSlots);
        }
        WriteArray(ar, m_layoutStrokes);
        return;
    }
    BYTE version = 0, kind = 0;
    ar >> version;
    if (version > 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> kind;
    if (kind > kindDesign) AfxThrowArchiveException(CArchiveException::badIndex);
    CString name, file, merge;
    DWORD flags = m_dwConversionFlags;
    ar >> name >> file >> merge;
    if (kind == kindDesign) {
        DWORD stored = 0;
        // The stored word gives way to the application's default of the kind.
        ar >> stored;
    }
    CPaperInfo paper;
    paper.Serialize(ar);
    if (m_bPaperOnly) {
        m_paper = paper;
        AfxThrowArchiveException(CArchiveException::generic);
    }
    ArrayGuard address, free, layout;
    if (kind == kindAddress) {
        // The address slots hold address strokes only.
        ReadArray(ar, address.strokes, RUNTIME_CLASS(CVavezStroke));
        ReadArray(ar, free.strokes, RUNTIME_CLASS(CStroke));
        // Entries beyond the slots are dropped, missing ones stay empty.
        while (address.strokes.size() > addressSlots) {
            delete address.strokes.back();
            address.strokes.pop_back();
        }
        while (free.strokes.size() > freeItemSlots) {
            delete free.strokes.back();
            free.strokes.pop_back();
        }
        address.strokes.resize(addressSlots, nullptr);
        free.strokes.resize(freeItemSlots, nullptr);
    }
    ReadArray(ar, layout.strokes, RUNTIME_CLASS(CStroke));
    std::erase(layout.strokes, nullptr);

    DeleteStrokes();
    m_nKind = kind;
    m_strLayoutName = name;
    m_strLayoutFile = file;
    m_strMergeText = merge;
    m_dwConversionFlags = flags;
    m_paper = paper;
    m_addressSlots.swap(address.strokes);
    m_freeSlots.swap(free.strokes);
    m_layoutStrokes.swap(layout.strokes);
    SetOwner(m_pOwner);
}

SIZE* CVavezHandler::GetLayoutSize(SIZE* pOut) const {
    const CSize size = m_paper.GetPaperSize();
    pOut->cx = size.cx;
    pOut->cy = size.cy;
    return pOut;
}

RECT* CVavezHandler::GetPrintFrame(RECT* pOut) const {
    SIZE size;
    GetLayoutSize(&size);
    *pOut = RECT{0, 0, size.cx, size.cy};
    return pOut;
}

RECT* CVavezHandler::GetCellRect(int nCell, RECT* pOut) const {
    if (!m_paper.HasCells()) return GetPrintFrame(pOut);
    const int columns = std::max(1, m_paper.GetColumns());
    const CSize cell = m_paper.GetCellSize();
    const CSize gap = m_paper.GetGap();
    const CPoint origin = m_paper.GetOrigin();
    const int col = nCell % columns, row = nCell / columns;
    const int x = origin.x + col * (cell.cx + gap.cx), y = origin.y + row * (cell.cy + gap.cy);
    *pOut = RECT{x, y, x + cell.cx, y + cell.cy};
    return pOut;
}

void CVavezHandler::SetLegacyPaper(int nPaper, int nWidth, int nHeight, BOOL bPortrait) {
    int kind = CPaperInfo::kindPostcard;
    switch (nPaper) {
    case 1:
        kind = CPaperInfo::kindA3;
        break;
    case 2:
        kind = CPaperInfo::kindA4;
        break;
    case 3:
        kind = CPaperInfo::kindA5;
        break;
    case 4:
        kind = CPaperInfo::kindB4;
        break;
    case 5:
        kind = CPaperInfo::kindB5;
        break;
    case 6:
        kind = CPaperInfo::kindUser;
        break;
    default:
        break;
    }
    CPaperInfo paper;
    PaperOps::SetStandardPaperByKind(paper, kind);
    if (kind == CPaperInfo::kindUser && nWidth > 0 && nHeight > 0) {
        paper.m_nPaperWidth = nWidth;
        paper.m_nPaperHeight = nHeight;
    }
    paper.m_nOrientation = bPortrait ? 0 : 1;
    m_paper = paper;
}

void CVavezHandler::AddLayoutStroke(CStroke* pStroke) {
    if (!pStroke) return;
    pStroke->SetDocument(m_pOwner);
    m_layoutStrokes.push_back(pStroke);
}

void CVavezHandler::AssignLayout(const CLayoutHandler& other) {
    auto* pSrc = dynamic_cast<const CVavezHandler*>(&other);
    if (!pSrc || pSrc == this) return;
    const CVavezHandler& src = *pSrc;
    m_dwConversionFlags = src.m_dwConversionFlags;
    m_strLayoutName = src.m_strLayoutName;
    m_strLayoutFile = src.m_strLayoutFile;
    m_strMergeText = src.m_strMergeText;
    m_paper = src.m_paper;
    if (m_nKind != kindDesign) return;
    StrokeArray copies;
    try {
        for (const CStroke* s : src.m_layoutStrokes)
            if (CStroke* c = CloneStroke(s, m_pOwner)) copies.push_back(c);
    } catch (...) {
        DeleteAll(copies);
        throw;
    }
    DeleteAll(m_layoutStrokes);
    m_layoutStrokes.swap(copies);
}
