/*
 * Reads records of the old design format into stroke bounds and sizes. The ReadOld methods do the
 * work and must consume the fields in file order, or whatever follows in the archive is misread.
 * The name stroke adds no reading of its own and inherits that of the address stroke.
 */
#include "draw/OldFormatStroke.h"

#include "draw/ShapeRecords.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"

IMPLEMENT_DYNCREATE(COldFormatStroke, CStroke)
IMPLEMENT_SERIAL(CAddrSenderStroke, CStroke, 1)
IMPLEMENT_SERIAL(CNameSenderStroke, CAddrSenderStroke, 1)

namespace {
constexpr int STROKE_OLD_FORMAT = 22;
} // namespace

COldFormatStroke::COldFormatStroke() = default;
COldFormatStroke::COldFormatStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

void COldFormatStroke::ReadOld(CArchive& ar) {
    // The value is dropped, but its bytes have to be consumed to reach the size and rectangles.
    ShapeRecords::ReadOldShort(ar);
    SIZE size{};
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldSize(ar, size);
    ShapeRecords::ReadOldRect(ar, m_rcSecond);
    const WORD units = g_nLegacyVersion == 1 ? 1 : 2;
    ShapeRecords::ScaleOld(units, m_rcBounds);
    ShapeRecords::ScaleOld(units, size);
    ShapeRecords::ScaleOld(units, m_rcSecond);
    // The size comes from the record's own field, not from the bounds as in the sender strokes
    // below.
    m_nWidth = size.cx;
    m_nHeight = size.cy;
}

int COldFormatStroke::GetStrokeType() const {
    return STROKE_OLD_FORMAT;
}

CAddrSenderStroke::CAddrSenderStroke() = default;
CAddrSenderStroke::CAddrSenderStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

void CAddrSenderStroke::ReadOld(CArchive& ar) {
    WORD version = 0;
    ar >> version;
    if (version != 2) AfxThrowFileException(CFileException::generic);
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
}

CNameSenderStroke::CNameSenderStroke() = default;
CNameSenderStroke::CNameSenderStroke(CZaveveDoc* pDoc) : CAddrSenderStroke(pDoc) {}
