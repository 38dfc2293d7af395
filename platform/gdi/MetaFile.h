#pragma once
// Windows metafiles (WMF, with or without the placeable header) and enhanced
// metafiles (EMF): handles over their bytes, record walks, playback onto any
// CDC, and a metafile device context that records drawing calls as WMF.
#include "platform/gdi/DC.h"

#include <QByteArray>
#include <QImage>

struct HMETAFILE__ {
    QByteArray bits; // METAHEADER and records
};
struct HENHMETAFILE__ {
    QByteArray bits; // ENHMETAHEADER and records
    // Made from a Windows metafile (SetWinMetaFileBits): its bits and the
    // window it draws in, played into the bounds.
    QByteArray wmf;
    RECT wmfWindow{0, 0, 0, 0};
};
struct METAFILEPICT {
    LONG mm = MM_ANISOTROPIC;
    LONG xExt = 0, yExt = 0; // hundredths of a millimetre in the scalable modes
    HMETAFILE hMF = nullptr;
};

#pragma pack(push, 2)
struct METAHEADER {
    WORD mtType = 1;
    WORD mtHeaderSize = 9;
    WORD mtVersion = 0x300;
    DWORD mtSize = 0; // in WORDs
    WORD mtNoObjects = 0;
    DWORD mtMaxRecord = 0;
    WORD mtNoParameters = 0;
};
struct METARECORD {
    DWORD rdSize; // in WORDs
    WORD rdFunction;
    WORD rdParm[1];
};
#pragma pack(pop)
struct HANDLETABLE {
    HGDIOBJ objectHandle[1];
};
struct ENHMETAHEADER {
    DWORD iType = 1;
    DWORD nSize = 0;
    RECT rclBounds;
    RECT rclFrame; // hundredths of a millimetre
    DWORD dSignature = 0x464D4520;
    DWORD nVersion = 0x10000;
    DWORD nBytes = 0;
    DWORD nRecords = 0;
    WORD nHandles = 0;
    WORD sReserved = 0;
    DWORD nDescription = 0;
    DWORD offDescription = 0;
    DWORD nPalEntries = 0;
    SIZE szlDevice;
    SIZE szlMillimeters;
};
constexpr DWORD PLACEABLE_KEY = 0x9AC6CDD7;

// Record functions the system reads by number.
enum : WORD {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_REALIZEPALETTE = 0x0035,
    META_SETPALENTRIES = 0x0037,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETRELABS = 0x0105,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_SETTEXTCHAREXTRA = 0x0108,
    META_RESTOREDC = 0x0127,
    META_SELECTCLIPREGION = 0x012C,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_OFFSETCLIPRGN = 0x0220,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_SCALEWINDOWEXT = 0x0410,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_PATBLT = 0x061D,
    META_ROUNDRECT = 0x061C,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_CREATEREGION = 0x06FF,
};

// Handles.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, void* out);
HMETAFILE CopyMetaFile(HMETAFILE mf, LPCTSTR file = nullptr);
BOOL DeleteMetaFile(HMETAFILE mf);
// A metafile file, with or without the placeable header (box returned when
// the header is there); null when it is not a Windows metafile of type 1 or 2.
HMETAFILE GetMetaFile(LPCTSTR path, RECT* placeableBox = nullptr, WORD* unitsPerInch = nullptr);
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
// An enhanced metafile that plays a Windows metafile (the reference device and
// the picture record may be null).
HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC reference,
                                const METAFILEPICT* picture);
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* out);
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE emf, LPCTSTR file = nullptr);
HENHMETAFILE GetEnhMetaFile(LPCTSTR path);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* out);

// Record walks.
using MFENUMPROC = int (*)(HDC, HANDLETABLE*, METARECORD*, int, LPARAM);
BOOL EnumMetaFile(HDC dc, HMETAFILE mf, MFENUMPROC proc, LPARAM param);
BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, METARECORD* record, UINT handles);

// Text of a metafile text record by the font's character set.
QString DecodeMetaText(const QByteArray& bytes, BYTE charSet);

// What a recording device context is told of each drawing call.
class CMetaRecorder {
public:
    enum Shape {
        kRectangle,
        kRoundRect,
        kEllipse,
        kArc,
        kChord,
        kPie,
        kPolygon,
        kPolyline,
        kPolyPolygon
    };
    virtual ~CMetaRecorder() = default;
    virtual void OnSelectObject(HGDIOBJ) {}
    virtual void OnSetMapMode(int) {}
    virtual void OnWindowOrg(int, int) {}
    virtual void OnWindowExt(int, int) {}
    virtual void OnViewportOrg(int, int) {}
    virtual void OnViewportExt(int, int) {}
    virtual void OnSaveDC() {}
    virtual void OnRestoreDC(int) {}
    virtual void OnTextColor(COLORREF) {}
    virtual void OnBkColor(COLORREF) {}
    virtual void OnBkMode(int) {}
    virtual void OnRop2(int) {}
    virtual void OnPolyFillMode(int) {}
    virtual void OnStretchMode(int) {}
    virtual void OnTextAlign(UINT) {}
    virtual void OnCharExtra(int) {}
    virtual void OnIntersectClip(int, int, int, int) {}
    virtual void OnMoveTo(int, int) {}
    virtual void OnLineTo(int, int) {}
    virtual void OnShape(int, int, int, int, int, int, int, int, int) {}
    virtual void OnPoly(int, const POINT*, const int*, int) {}
    virtual void OnFillRect(LPCRECT, HGDIOBJ) {}
    virtual void OnPatBlt(int, int, int, int, DWORD) {}
    virtual void OnImage(int, int, int, int, const QImage&, DWORD) {}
    virtual void OnText(int, int, UINT, LPCRECT, const QString&, const int*) {}
};

// A device context that records what is drawn on it as a Windows metafile.
class CMetaFileDC : public CDC {
    DECLARE_DYNAMIC(CMetaFileDC)
public:
    CMetaFileDC();
    ~CMetaFileDC() override;
    // Records in memory (file null) or into the file given, written on Close.
    BOOL Create(LPCTSTR file = nullptr);
    HMETAFILE Close();

private:
    class Writer;
    std::unique_ptr<Writer> m_writer;
    CString m_file;
};
