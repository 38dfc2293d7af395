#pragma once
// CMetaFileStroke: a picture kept as Windows or enhanced metafile bits and
// played into its bounds. CPictStroke: the data of a Macintosh PICT picture,
// kept so that it survives loading and saving; it draws nothing.
#include "draw/Stroke.h"

#include <QByteArray>

class CMetaFileStroke : public CStroke {
    DECLARE_SERIAL(CMetaFileStroke)
public:
    enum : WORD { formatWindows = 1, formatEnhanced = 2 };
    CMetaFileStroke();
    explicit CMetaFileStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    BOOL CanDrawMetaFile() const override { return TRUE; }
    int GetStrokeType() const override;

    // The bits as a format of the enumeration (any value other than 1 means
    // enhanced).
    void SetData(WORD nFormat, const QByteArray& bits);
    WORD GetFormat() const { return m_nFormat; }
    const QByteArray& GetData() const { return m_data; }

private:
    WORD m_nFormat = formatWindows;
    QByteArray m_data;
};

class CPictStroke : public CStroke {
    DECLARE_SERIAL(CPictStroke)
public:
    CPictStroke();
    explicit CPictStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC*) override {}
    void ReadOld(CArchive& ar) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

    const QByteArray& GetData() const { return m_data; }
    void SetData(const QByteArray& data) { m_data = data; }

private:
    QByteArray m_data;
};

// Data blocks of these strokes: a DWORD count and the bytes, read in pieces of
// at most 65535 bytes once the archive is known to hold them all.
namespace StrokeData {
void Write(CArchive& ar, const QByteArray& data);
QByteArray Read(CArchive& ar);
} // namespace StrokeData
