/*
 * Keeps two kinds of picture as raw byte blocks that pass unchanged between archive and memory.
 * The metafile kind is made into a GDI metafile afresh on each draw, while the PICT kind is only
 * carried along. Both are stored in the same order: the base stroke, a version record, the
 * stroke's own fields and last the data through StrokeData. Reading has to follow that order
 * exactly, since each value is found only by its position.
 */
#include "draw/MetaFileStroke.h"

#include "draw/ShapeRecords.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MetaFile.h"

#include <algorithm>

IMPLEMENT_SERIAL(CMetaFileStroke, CStroke, 1)
IMPLEMENT_SERIAL(CPictStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_PICT = 25830;
constexpr int STROKE_METAFILE = 19;
constexpr int STROKE_PICT = 20;
constexpr UINT kPiece = 65535;
} // namespace

void StrokeData::Write(CArchive& ar, const QByteArray& data) {
    ar << DWORD(data.size());
    // A block of 70000 bytes goes out as 65535 and then 4465 bytes; an empty block is its count
    // alone.
    for (qsizetype done = 0; done < data.size();) {
        const UINT n = UINT(std::min<qsizetype>(data.size() - done, kPiece));
        ar.Write(data.constData() + done, n);
        done += n;
    }
}

QByteArray StrokeData::Read(CArchive& ar) {
    DWORD size = 0;
    ar >> size;
    // A count past the end of the file is a damaged file, found before the
    // block is made.
    try {
        ar.EnsureReadable(size);
    } catch (CException* e) {
        // A handler that catches an MFC exception by pointer must delete it. The replacement is
        // the same end-of-file exception the loop below throws, so callers meet one kind of error
        // for a short block.
        e->Delete();
        AfxThrowFileException(CFileException::endOfFile);
    }
    QByteArray data(qsizetype(size), '\0');
    for (DWORD done = 0; done < size;) {
        const UINT n = UINT(std::min<DWORD>(size - done, kPiece));
        if (ar.Read(data.data() + done, n) != n) AfxThrowFileException(CFileException::endOfFile);
        done += n;
    }
    return data;
}

// ------------------------------------------------------------------ metafile

CMetaFileStroke::CMetaFileStroke() = default;
CMetaFileStroke::CMetaFileStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

void CMetaFileStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        // The format goes with the bits because Draw cannot tell from the bytes alone which of the
        // two conversions to use.
        ar << m_nFormat;
        StrokeData::Write(ar, m_data);
    } else {
        ShapeRecords::ReadVersion(ar);
        ar >> m_nFormat;
        m_data = StrokeData::Read(ar);
    }
}

CStroke* CMetaFileStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    // A source of another class gives only its base part and leaves the picture here as it was.
    // The byte array is implicitly shared, so the assignment is cheap however large the picture
    // is.
    if (const auto* src = dynamic_cast<const CMetaFileStroke*>(pSrc); src && src != this) {
        m_nFormat = src->m_nFormat;
        m_data = src->m_data;
    }
    return this;
}

void CMetaFileStroke::SetData(WORD nFormat, const QByteArray& bits) {
    m_nFormat = nFormat;
    m_data = bits;
}

void CMetaFileStroke::Draw(CDC* pDC) {
    if (!pDC || m_data.isEmpty()) return;
    const auto* bits = reinterpret_cast<const BYTE*>(m_data.constData());
    const UINT size = UINT(m_data.size());
    // Both branches end in an enhanced metafile handle, so playing and deleting are the same for
    // either format. Only the conversion of Windows bits needs the device context, as its
    // reference device.
    HENHMETAFILE emf = m_nFormat == formatWindows
                           ? SetWinMetaFileBits(size, bits, pDC->GetSafeHdc(), nullptr)
                           : SetEnhMetaFileBits(size, bits);
    // Bits that make no metafile are not drawn.
    if (!emf) return;
    const CRect rc = m_rcBounds;
    pDC->PlayMetaFile(emf, &rc);
    // The handle was made for this one call and belongs to it; without the delete, each redraw
    // would leak a metafile.
    DeleteEnhMetaFile(emf);
}

int CMetaFileStroke::GetStrokeType() const {
    return STROKE_METAFILE;
}

// ------------------------------------------------------------------ PICT

CPictStroke::CPictStroke() = default;
CPictStroke::CPictStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

void CPictStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        StrokeData::Write(ar, m_data);
    } else {
        ShapeRecords::ReadVersion(ar);
        m_data = StrokeData::Read(ar);
    }
}

void CPictStroke::ReadOld(CArchive& ar) {
    const WORD version = ShapeRecords::ReadOldVersion(ar);
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ScaleOld(version, m_rcBounds);
    // Taken after the scaling, so that the size is in the same units as the bounds.
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    m_data = StrokeData::Read(ar);
}

CStroke* CPictStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (const auto* src = dynamic_cast<const CPictStroke*>(pSrc); src && src != this)
        m_data = src->m_data;
    return this;
}

CString CPictStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_PICT);
}

int CPictStroke::GetStrokeType() const {
    return STROKE_PICT;
}
