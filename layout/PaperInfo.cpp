/*
 * Turns a paper definition into oriented sizes, label cell rectangles and printer settings. The
 * size fields hold the sheet before turning; the accessors exchange the pairs for a turned sheet,
 * and cell rectangles are built from those accessors. Matching and resizing work on the raw fields
 * instead, so a caller must know which of the two it holds. The standard table serves both as the
 * source for whole-paper copies and as the list that sizes are matched against. Printer selection
 * starts from the kind, falls back on the size for label sheets, and sets the orientation last.
 */
#include "layout/PaperInfo.h"

#include "platform/core/Archive.h"
#include "platform/gdi/PrintDevice.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

// Indexed by CPaperInfo::Kind, so the order must follow the enum. A name left out would not stop
// the build: the last element would become a null pointer.
const std::array<const char16_t*, CPaperInfo::kindCount> kKindNames = {
    u"はがき",
    u"往復はがき往信",
    u"往復はがき返信",
    u"封筒表",
    u"封筒裏",
    u"タック紙 宛先",
    u"タック紙 差出人",
    u"名刺 宛先",
    u"名刺 差出人",
    u"ラベル",
    u"Ａ３",
    u"Ａ４",
    u"Ａ５",
    u"Ｂ４",
    u"Ｂ５",
    u"長尺",
    u"ユーザー設定",
    u"リフィルＡ５ 右",
    u"リフィルＡ５ 左",
    u"リフィルＡ５ 左右",
    u"リフィルバイブル 右",
    u"リフィルバイブル 左",
    u"リフィルバイブル 左右",
};

// Each row gives the upright sheet with the shorter side as width; MatchStandardPaper relies on
// that when it compares sorted sides.
struct StandardEntry {
    int kind;
    int width;
    int height;
    const char16_t* userName;
};

// The postcard is 147.0 mm high, not 148.
const StandardEntry kStandardEntries[] = {
    {CPaperInfo::kindPostcard, 1000, 1470, u""},  {CPaperInfo::kindA3, 2970, 4200, u""},
    {CPaperInfo::kindA4, 2100, 2970, u""},        {CPaperInfo::kindA5, 1480, 2100, u""},
    {CPaperInfo::kindB4, 2570, 3640, u""},        {CPaperInfo::kindB5, 1820, 2570, u""},
    {CPaperInfo::kindUser, 2100, 2970, u"ﾕｰｻﾞｰ"}, {CPaperInfo::kindEnd, 0, 0, u""},
};

// Counts the end marker too: 8 entries here, of which 7 are papers.
constexpr int kStandardSize = int(std::size(kStandardEntries));

// The entries have no cells, a 1 by 1 grid and no turn. Copying one into a paper therefore also
// clears its label grid, orientation and flap.
std::array<CPaperInfo, kStandardSize> BuildStandardTable() {
    std::array<CPaperInfo, kStandardSize> table;
    for (int i = 0; i < kStandardSize; ++i) {
        const StandardEntry& e = kStandardEntries[i];
        table[i] = CPaperInfo(e.kind, e.width, e.height, 0, 0, 1, 1, 0, 0, 0, 0,
                              CPaperInfo::shapeRect, 0, CString(e.userName));
    }
    return table;
}

// Built before main runs, like every other start-up table, and freed at exit.
const std::array<CPaperInfo, kStandardSize> g_standardPapers = BuildStandardTable();

// Lengths are archived as unsigned words, and this brings negative ones back: an origin of -10 is
// written as 65526 and read as -10. Only values from -32768 to 32767 survive the round trip.
short SignedWord(WORD w) {
    return short(w);
}

} // namespace

// The flap and the two reserved words are not parameters; they start at zero and must be set
// afterwards.
CPaperInfo::CPaperInfo(int kind, int paperWidth, int paperHeight, int cellWidth, int cellHeight,
                       int columns, int rows, int originX, int originY, int gapX, int gapY,
                       int cellShape, int orientation, const CString& userName)
    : m_nKind(kind), m_nPaperWidth(paperWidth), m_nPaperHeight(paperHeight),
      m_nCellWidth(cellWidth), m_nCellHeight(cellHeight), m_nColumns(columns), m_nRows(rows),
      m_nOriginX(originX), m_nOriginY(originY), m_nGapX(gapX), m_nGapY(gapY),
      m_nCellShape(cellShape), m_nOrientation(orientation), m_strUserName(userName) {}

CSize CPaperInfo::GetPaperSize() const {
    return IsTurned() ? CSize(m_nPaperHeight, m_nPaperWidth) : CSize(m_nPaperWidth, m_nPaperHeight);
}

CSize CPaperInfo::GetCellSize() const {
    return IsTurned() ? CSize(m_nCellHeight, m_nCellWidth) : CSize(m_nCellWidth, m_nCellHeight);
}

int CPaperInfo::GetColumns() const {
    return IsTurned() ? m_nRows : m_nColumns;
}

int CPaperInfo::GetRows() const {
    return IsTurned() ? m_nColumns : m_nRows;
}

CSize CPaperInfo::GetGap() const {
    return IsTurned() ? CSize(m_nGapY, m_nGapX) : CSize(m_nGapX, m_nGapY);
}

// Turning makes the old top edge the left edge and the old right edge the top edge, so the new top
// margin is what the columns leave free on the right. With width 2100, two columns of 800, a gap
// of 100 and an origin x of 150, y becomes 2100 - 100 - 1600 - 150 = 250.
CPoint CPaperInfo::GetOrigin() const {
    if (!IsTurned()) return CPoint(m_nOriginX, m_nOriginY);
    return CPoint(m_nOriginY, m_nPaperWidth - m_nGapX * (m_nColumns - 1) -
                                  m_nColumns * m_nCellWidth - m_nOriginX);
}

// Kinds outside the table, kindEnd included, give an empty string.
CString CPaperInfo::GetKindName(int kind) {
    if (kind < 0 || kind >= kindCount) return CString();
    return CString(kKindNames[size_t(kind)]);
}

CString CPaperInfo::GetName() const {
    return m_strUserName.IsEmpty() ? GetKindName(m_nKind) : m_strUserName;
}

// Both halves must keep the same order and field widths, or older archives are misread; note that
// the second reserved word comes before the first. Kind, columns, rows, orientation and shape take
// one byte each, so a kind of -1 would come back as 255.
void CPaperInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE(m_nKind) << WORD(m_nPaperWidth) << WORD(m_nPaperHeight) << WORD(m_nCellWidth)
           << WORD(m_nCellHeight) << BYTE(m_nColumns) << BYTE(m_nRows) << BYTE(m_nOrientation)
           << WORD(m_nOriginX) << WORD(m_nOriginY) << WORD(m_nGapX) << WORD(m_nGapY)
           << BYTE(m_nCellShape) << m_strUserName << m_dwFlap << m_dwReserved2 << m_dwReserved1;
        return;
    }
    BYTE kind = 0, columns = 0, rows = 0, orientation = 0, shape = 0;
    WORD pw = 0, ph = 0, cw = 0, ch = 0, ox = 0, oy = 0, gx = 0, gy = 0;
    CString name;
    DWORD flap = 0, reserved1 = 0, reserved2 = 0;
    ar >> kind >> pw >> ph >> cw >> ch >> columns >> rows >> orientation >> ox >> oy >> gx >> gy >>
        shape >> name >> flap >> reserved2 >> reserved1;
    // Fields change only once the whole block was read.
    m_nKind = kind;
    m_nPaperWidth = SignedWord(pw);
    m_nPaperHeight = SignedWord(ph);
    m_nCellWidth = SignedWord(cw);
    m_nCellHeight = SignedWord(ch);
    m_nColumns = columns;
    m_nRows = rows;
    m_nOrientation = orientation;
    m_nOriginX = SignedWord(ox);
    m_nOriginY = SignedWord(oy);
    m_nGapX = SignedWord(gx);
    m_nGapY = SignedWord(gy);
    m_nCellShape = shape;
    m_strUserName = std::move(name);
    m_dwFlap = flap;
    m_dwReserved1 = reserved1;
    m_dwReserved2 = reserved2;
}

const CPaperInfo* GetStandardPaperTable() {
    return g_standardPapers.data();
}

int GetStandardPaperCount() {
    return kStandardSize - 1;
}

namespace PaperOps {

// The exchange undoes what GetPaperSize does: 3000 by 2000 on a sheet of orientation 1 is stored
// as 2000 by 3000, and the accessor returns 3000 by 2000 again.
BOOL SetUserPaperSize(CPaperInfo& paper, int cx, int cy) {
    if (paper.m_nKind != CPaperInfo::kindUser) return FALSE;
    if (paper.m_nOrientation == 1) std::swap(cx, cy);
    paper.m_nPaperWidth = cx;
    paper.m_nPaperHeight = cy;
    return TRUE;
}

// Walks up to the index instead of reading it directly, so the end marker stops a large index
// before the table is overrun: 6 is the last paper, 7 meets the marker and returns FALSE.
BOOL SetStandardPaperByIndex(CPaperInfo& paper, int n) {
    if (n < 0) return FALSE;
    const CPaperInfo* table = GetStandardPaperTable();
    for (int i = 0; i <= n; ++i)
        if (table[i].m_nKind == CPaperInfo::kindEnd) return FALSE;
    paper.Copy(table[n]);
    return TRUE;
}

// Asking for kindEnd returns FALSE, since the loop stops at the marker before comparing it. The
// paper stays as it was when nothing is found.
BOOL SetStandardPaperByKind(CPaperInfo& paper, int kind) {
    for (const CPaperInfo* p = GetStandardPaperTable(); p->m_nKind != CPaperInfo::kindEnd; ++p) {
        if (p->m_nKind == kind) {
            paper.Copy(*p);
            return TRUE;
        }
    }
    return FALSE;
}

// The sides are sorted first, so a sheet matches in either direction: 1480 by 1000 differs from
// the postcard's 1000 by 1470 by 0 and 10 and gives kindPostcard. The user entry has the size of
// A4 but stands after it, so kindUser is never the result.
int MatchStandardPaper(const CPaperInfo& paper) {
    constexpr int kTolerance = 15;
    const int shorter = std::min(paper.m_nPaperWidth, paper.m_nPaperHeight);
    const int longer = std::max(paper.m_nPaperWidth, paper.m_nPaperHeight);
    for (const CPaperInfo* p = GetStandardPaperTable(); p->m_nKind != CPaperInfo::kindEnd; ++p) {
        if (std::abs(p->m_nPaperWidth - shorter) <= kTolerance &&
            std::abs(p->m_nPaperHeight - longer) <= kTolerance)
            return p->m_nKind;
    }
    return -1;
}

// Cells repeat at a pitch of cell plus gap. With two columns and two rows, cells of 800 by 500, a
// gap of 100 by 0 and the origin at (150, 200), index 3 is column 1, row 1: left 1050, top 700,
// right 1849, bottom 1199.
BOOL GetCellRect(const CPaperInfo& paper, int nIndex, RECT* pOut, BOOL bWithoutOrigin) {
    const int nCols = paper.GetColumns();
    const int nRows = paper.GetRows();
    // A damaged layout may carry an empty grid.
    if (nCols <= 0 || nRows <= 0 || nIndex < 0 || nIndex >= nCols * nRows || pOut == nullptr)
        return FALSE;
    const CSize cell = paper.GetCellSize();
    const CSize gap = paper.GetGap();
    const CPoint origin = paper.GetOrigin();
    const int c = nIndex % nCols;
    const int r = (nIndex / nCols) % nRows;
    LONG left = c * (cell.cx + gap.cx) + origin.x;
    LONG top = r * (cell.cy + gap.cy) + origin.y;
    // Relative to the first cell, which then starts at (0, 0).
    if (bWithoutOrigin) {
        left -= origin.x;
        top -= origin.y;
    }
    pOut->left = left;
    pOut->top = top;
    pOut->right = left + cell.cx - 1;
    pOut->bottom = top + cell.cy - 1;
    return TRUE;
}

// Kinds not listed get A4, among them envelopes, labels and the double-page refills. Postcards
// would as well, which is why SelectPrinterPaper handles them before asking here.
short GetPrinterPaperId(int kind) {
    struct Entry {
        int kind;
        short paper;
    };
    static const Entry kPapers[] = {
        {CPaperInfo::kindA3, DMPAPER_A3},
        {CPaperInfo::kindA5, DMPAPER_A5},
        {CPaperInfo::kindRefillA5Right, DMPAPER_A5},
        {CPaperInfo::kindRefillA5Left, DMPAPER_A5},
        {CPaperInfo::kindRefillBibleRight, DMPAPER_A5},
        {CPaperInfo::kindRefillBibleLeft, DMPAPER_A5},
        {CPaperInfo::kindB4, DMPAPER_B4},
        {CPaperInfo::kindB5, DMPAPER_B5},
        {CPaperInfo::kindUser, DMPAPER_USER},
    };
    for (const Entry& e : kPapers)
        if (e.kind == kind) return e.paper;
    return DMPAPER_A4;
}

// The kinds with their own rules come first, then sheets with cells, then plain sheets; the order
// matters because a postcard or a flapped envelope could also carry cells.
void SelectPrinterPaper(const CPaperInfo& paper, IPaperPrinter& printer) {
    if (!printer.HasDeviceName()) return;
    const CSize size = paper.GetPaperSize();
    const int w = size.cx;
    const int h = size.cy;
    // The size is already turned here. A square sheet counts as landscape.
    short o = w < h ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    const int kind = paper.m_nKind;

    if (kind == CPaperInfo::kindPostcard) {
        printer.SetPostcardPaper(DMPAPER_JAPANESE_POSTCARD);
    } else if (kind == CPaperInfo::kindReplyOutgoing || kind == CPaperInfo::kindReplyReturn) {
        // The double card lies across the printer.
        if (printer.SetPostcardPaper(DMPAPER_DBL_JAPANESE_POSTCARD)) {
            // Opposite to the default: a paper of 1000 by 1480 prints landscape on the double
            // postcard, but portrait on the A5 or B5 sheet tried next.
            o = h < w ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        } else if (printer.SetPaperSize(DMPAPER_A5) || printer.SetPaperSize(DMPAPER_B5)) {
            o = h < w ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        } else {
            printer.SetPaperSize(DMPAPER_A4);
        }
    } else if ((kind == CPaperInfo::kindEnvelopeFront || kind == CPaperInfo::kindEnvelopeBack) &&
               paper.GetFlapSide() != 0) {
        // Envelopes longer than 273 mm with their flap need A3.
        printer.SetPaperSize(DMPAPER_A4);
        // A4 is already selected, and a longest side of exactly 2730 keeps it. If the printer
        // refuses A3, A4 is selected again.
        if (std::max(w, h) > 2730 && !printer.SetPaperSize(DMPAPER_A3))
            printer.SetPaperSize(DMPAPER_A4);
    } else if (paper.HasCells()) {
        // The kind of a label sheet does not tell its size, so the size is looked up. An unknown
        // size becomes the user paper.
        const int k = MatchStandardPaper(paper);
        if (k == -1)
            printer.SetPaperSize(DMPAPER_USER);
        else if (k == CPaperInfo::kindPostcard)
            printer.SetPostcardPaper(DMPAPER_JAPANESE_POSTCARD);
        else
            printer.SetPaperSize(GetPrinterPaperId(k));
    } else {
        const short p = GetPrinterPaperId(kind);
        BOOL ok = FALSE;
        if (printer.IsPaperSupported(p)) {
            if (p == DMPAPER_USER) {
                // The printer gets the sides in stored order. A sheet stored as 2000 by 3000 with
                // orientation 1 has w 3000 and h 2000 here, so it is passed as 2000 by 3000 and
                // printed landscape.
                const bool turned = paper.m_nOrientation == 1;
                ok = turned ? printer.SetUserPaperSize(short(h), short(w))
                            : printer.SetUserPaperSize(short(w), short(h));
                // For a user size the orientation follows the turn, not the shape: an unturned
                // sheet wider than high still prints portrait.
                o = turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            } else {
                ok = printer.SetPaperSize(p);
            }
        }
        // Reached both when the printer lacks the paper and when it refuses the setting.
        if (!ok) printer.SetPaperSize(DMPAPER_A4);
    }
    printer.SetOrientation(o);
}

} // namespace PaperOps
