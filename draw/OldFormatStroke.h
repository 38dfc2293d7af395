#pragma once
// Strokes that only the old 16-bit design format holds: COldFormatStroke
// (an old address frame), CAddrSenderStroke and CNameSenderStroke (the old
// sender's address and name). They read their old records and are turned into
// address strokes by the layout handler as soon as they are read; none of them
// is ever written.
#include "draw/Stroke.h"

class COldFormatStroke : public CStroke {
    DECLARE_DYNCREATE(COldFormatStroke)
public:
    COldFormatStroke();
    explicit COldFormatStroke(CZaveveDoc* pDoc);
    // The record's own version is not looked at; the coordinates of a file
    // of version 1 are hundredths of a millimetre.
    void ReadOld(CArchive& ar) override;
    int GetStrokeType() const override;
    const CRect& GetSecond() const { return m_rcSecond; }

private:
    CRect m_rcSecond;
};

class CAddrSenderStroke : public CStroke {
    DECLARE_SERIAL(CAddrSenderStroke)
public:
    CAddrSenderStroke();
    explicit CAddrSenderStroke(CZaveveDoc* pDoc);
    // Version 2 and the bounds; another version is a damaged file.
    void ReadOld(CArchive& ar) override;
};

class CNameSenderStroke : public CAddrSenderStroke {
    DECLARE_SERIAL(CNameSenderStroke)
public:
    CNameSenderStroke();
    explicit CNameSenderStroke(CZaveveDoc* pDoc);
};
