#pragma once
// CVavezLine: one placed piece of address-side text (0.1 mm layout coordinates)
// with its chain of continuation records (insets, second lines, honorifics, age
// notes) that it owns.
#include "platform/core/Geometry.h"
#include "platform/core/String.h"

#include <memory>

class CDC;

class CVavezLine {
public:
    // Alignments 0-2 measure with estimated widths, 3-5 every glyph (glyph mode).
    enum {
        alignStart = 0,
        alignEnd = 1,
        alignEndCentre = 2,
        alignGlyphStart = 3,
        alignCentre = 4,
        alignGlyphEnd = 5
    };
    enum { dirHorizontal = 1, dirVertical = 2 };

    CVavezLine() = default;
    // A copy of every field but the chain.
    CVavezLine(const CVavezLine& other);
    CVavezLine& operator=(const CVavezLine& other);

    // A new record at the end of the chain, a copy of the chain's last record when
    // copy is set.
    CVavezLine* AppendContinuation(BOOL copy);
    CVavezLine* GetNext() const { return m_pNext.get(); }
    CVavezLine* GetLast();
    int GetChainLength() const;

    // The union of the boxes of the chain, and a move of all of them.
    CRect GetChainExtent() const;
    void OffsetChain(int dx, int dy);

    bool IsGlyphMode() const { return m_nAlign >= alignGlyphStart; }
    bool IsVertical() const { return m_nDirection == dirVertical; }
    // Length of the text from character from to to (-1: the end) along the line;
    // without a device the glyph widths are estimated. trailing takes off what the
    // last character advances beyond its own cell.
    double MeasureLength(int from = 0, int to = -1, BOOL trailing = FALSE,
                         CDC* pDC = nullptr) const;
    // Spreads the line along run: from pitch up in steps of 0.2 to the first
    // pitch at which the line is no shorter than run (at most 100,000 steps),
    // which is set and answered.
    double SpreadToRun(double pitch, int run);

    // Draws this record (not its chain) character by character with a font of the
    // face and weight at the record's size, in its direction; the device context
    // maps 0.1 mm.
    void Draw(CDC* pDC, const CString& face, int weight) const;

    CRect m_rcBox;
    CString m_strText;
    int m_nItem = 0;
    int m_nSize = 0;
    int m_nDirection = dirVertical;
    int m_nAlign = alignStart;
    int m_nEscapement = 0;
    double m_dPitch = 0;

private:
    std::unique_ptr<CVavezLine> m_pNext;
};
