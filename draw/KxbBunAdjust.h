#pragma once
// CKxbBunAdjust: the layout engine of text frames. It chooses the character
// size that fills a frame (adjustment), breaks the text into lines by the
// Japanese rules for characters that may not start or end a line, aligns the
// lines and draws them with their effect, underline, background and border.
// Every extent is measured on the reference device, so that the screen, the
// raster bands and the printed page break the same lines at the same places.
#include "draw/BunAttr.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <unordered_map>
#include <vector>

class CDC;
class CFont;
class CZaveveDoc;

class CKxbBunAdjust : public CObject {
    DECLARE_DYNCREATE(CKxbBunAdjust)
public:
    static constexpr int kSmallestSize = 10;
    static constexpr int kLargestSize = 1500;
    enum Mode : int {
        kModeFromHeight = 4,
        kModeFromWidth = 5,
        kModeFromLines = 6,
        kModeFromCharsPerLine = 7,
        kModeAuto = 8,
    };

    explicit CKxbBunAdjust(CZaveveDoc* pDoc = nullptr);
    ~CKxbBunAdjust() override;

    // Chooses sizes and counts and writes them into the block. FALSE, with the
    // block as it was, for an empty text or a frame that leaves no room.
    BOOL Adjust(CDC* pDC, BUNATTR* pAttr, const CString& text, int nMin, int nMax, int nMode);
    // Lays the text out on the reference context (and draws it on pDC when
    // bDraw): the number of lines, or -1 when text is left without room.
    int Layout(CDC* pDC, CDC* pRefDC, BUNATTR* pAttr, const CString& text, BOOL bDraw);
    // The drawing entry: background and border, then the lines.
    int Draw(CDC* pDC, BUNATTR* pAttr, const CString& text, BOOL bDraw);
    // A colour the device shows: greys that would vanish become darker greys.
    static COLORREF GetNearestVisibleColor(CDC* pDC, COLORREF color);

    struct Border {
        int outer = 0, inner = 0, gap = 0, inset = 0;
    };
    static Border BorderOf(const BUNATTR& attr);

    // One line of the last layout: its characters [start, end) of the text,
    // the cells it holds, its measured length and the squeeze (negative) or
    // stretch of each gap with its remainder.
    struct Line {
        int start, end, cells, length;
        int gap = 0, remainder = 0;
    };
    const std::vector<Line>& Lines() const { return m_lines; }
    int LongestLine() const { return m_nLongest; }
    int FullWidthExtent() const { return m_nE; }
    int FullWidthPitch() const { return m_nP; }
    int LinePitch() const { return m_nL; }

private:
    struct Fonts;
    CRect TextRect(const BUNATTR& attr) const;
    BOOL TryLayout(CDC* pRefDC, BUNATTR* pAttr, const CString& text, int size);
    int BreakLine(CDC* pRefDC, const BUNATTR& attr, const CString& text, int& pos, int budget);
    int MeasureChar(CDC* pRefDC, char16_t ch);
    bool IsPairAt(const CString& text, int pos) const;
    bool InRunClass(char16_t ch) const;
    void DrawLine(CDC* pDC, CDC* pRefDC, const BUNATTR& attr, Fonts& fonts, int x, int y,
                  const CString& text, const Line& line);
    int NextGap();

    CZaveveDoc* m_pDoc = nullptr;
    bool m_bVertical = false;
    bool m_bProportional = false;
    bool m_bShiftJis = false;
    int m_nE = 0, m_nP = 0, m_nL = 0;
    int m_nHalfSpacing = 0;
    int m_nCharPercent = 0;
    int m_nEffectOffset = 0;
    int m_nLongest = 0;
    // Per-gap squeeze or stretch of the line being set, and its remainder.
    int m_nGapAdjust = 0, m_nGapRemainder = 0;
    // Justification gap and remainder.
    int m_nJustify = 0, m_nJustifyRemainder = 0;
    std::vector<Line> m_lines;
    std::unordered_map<char16_t, int> m_widths;
};
