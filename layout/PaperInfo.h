#pragma once

// The paper an address or merge layout prints on: kind, sheet size, label
// cell grid, margins, cell shape, orientation and envelope flap. Lengths are
// in 0.1 mm. Also the standard paper table and the paper operations of the
// layout handler, kept apart from windows and from the printer class.

#include "platform/core/Geometry.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CArchive;

class CPaperInfo {
public:
    enum Kind {
        kindPostcard = 0,
        kindReplyOutgoing = 1,
        kindReplyReturn = 2,
        kindEnvelopeFront = 3,
        kindEnvelopeBack = 4,
        kindTackAddressee = 5,
        kindTackSender = 6,
        kindNameCardAddressee = 7,
        kindNameCardSender = 8,
        kindLabel = 9,
        kindA3 = 10,
        kindA4 = 11,
        kindA5 = 12,
        kindB4 = 13,
        kindB5 = 14,
        kindLong = 15,
        kindUser = 16,
        kindRefillA5Right = 17,
        kindRefillA5Left = 18,
        kindRefillA5Both = 19,
        kindRefillBibleRight = 20,
        kindRefillBibleLeft = 21,
        kindRefillBibleBoth = 22,
        kindCount = 23,
        kindEnd = -1,
    };
    enum Shape {
        shapeRect = 0,
        shapeRoundRect = 1,
        shapeEllipse = 2,
        shapeDiamond = 3,
        shapePictureSheet = 4
    };

    CPaperInfo() = default;
    CPaperInfo(int kind, int paperWidth, int paperHeight, int cellWidth, int cellHeight,
               int columns, int rows, int originX, int originY, int gapX, int gapY, int cellShape,
               int orientation, const CString& userName = CString());

    void Copy(const CPaperInfo& other) { *this = other; }

    // The accessors apply the orientation: a turned sheet exchanges every
    // width/height pair and columns with rows.
    CSize GetPaperSize() const;
    CSize GetCellSize() const;
    int GetColumns() const;
    int GetRows() const;
    CSize GetGap() const;
    // On a turned sheet the first cell is the one that was top-right.
    CPoint GetOrigin() const;
    // The user name, else the kind's name; empty for an unknown kind.
    CString GetName() const;
    static CString GetKindName(int kind);

    BOOL IsTurned() const { return m_nOrientation != 0; }
    BOOL HasCells() const { return m_nCellWidth != 0; }
    int GetFlapSide() const { return LOWORD(m_dwFlap); }
    int GetFlapLength() const { return HIWORD(m_dwFlap); }

    // The block inside the layout handler's archived form.
    void Serialize(CArchive& ar);

    int m_nKind = kindPostcard;
    int m_nPaperWidth = 0;
    int m_nPaperHeight = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
    int m_nGapX = 0;
    int m_nGapY = 0;
    int m_nCellShape = shapeRect;
    int m_nOrientation = 0;
    CString m_strUserName;
    DWORD m_dwFlap = 0; // low word flap side, high word flap length
    DWORD m_dwReserved1 = 0;
    DWORD m_dwReserved2 = 0;
};

// The standard papers in search order, ending with an entry of kind -1.
const CPaperInfo* GetStandardPaperTable();
int GetStandardPaperCount(); // without the end marker

// The printer calls the paper choice needs; the layout handler adapts its
// printer (CKstPrinter) to this.
class IPaperPrinter {
public:
    virtual ~IPaperPrinter() = default;
    virtual BOOL HasDeviceName() const = 0;
    virtual BOOL IsPaperSupported(short paper) = 0;
    virtual BOOL SetPaperSize(short paper) = 0;
    virtual BOOL SetUserPaperSize(short width, short length) = 0;
    virtual BOOL SetPostcardPaper(short paper) = 0;
    virtual BOOL SetOrientation(short orientation) = 0;
};

// Paper operations of the layout handler over its paper definition. Printer
// papers are the DEVMODE numbers (DMPAPER_*).
namespace PaperOps {
// Only for the user-size kind; cx and cy are exchanged on a turned sheet.
BOOL SetUserPaperSize(CPaperInfo& paper, int cx, int cy);
BOOL SetStandardPaperByIndex(CPaperInfo& paper, int n);
BOOL SetStandardPaperByKind(CPaperInfo& paper, int kind);
// The kind of the first standard paper within 1.5 mm of the paper's sides; -1 when none.
int MatchStandardPaper(const CPaperInfo& paper);
// Inclusive edges; cells are numbered row by row. FALSE (out untouched) for
// an index outside the grid.
BOOL GetCellRect(const CPaperInfo& paper, int nIndex, RECT* pOut, BOOL bWithoutOrigin);
short GetPrinterPaperId(int kind);
// Chooses the printer paper and orientation for the paper; nothing without a device.
void SelectPrinterPaper(const CPaperInfo& paper, IPaperPrinter& printer);

} // namespace PaperOps
