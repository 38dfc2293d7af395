#pragma once
// The text engine: a LOGFONT resolved to an installed face, one line of text
// laid out in logical units (vertical faces top to bottom, runs split by the
// vertical-orientation property) and drawn as glyph runs.
#include "platform/gdi/GdiTypes.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

class CFontFace;
class QPainter;

// A LOGFONT made concrete for a device whose logical unit is the font's unit.
struct CFontSpec {
    CFontFace* face = nullptr;
    double em = 16;        // em height, logical units
    double scale = 0;      // logical units per font unit
    double widthScale = 1; // stretch along the writing direction
    double ascent = 0, descent = 0, lineGap = 0;
    double angle = 0;            // baseline direction, degrees counter-clockwise
    bool vertical = false;       // top-to-bottom writing
    bool halfWidthForms = false; // half-width characters take half the em
    bool italic = false, underline = false, strikeOut = false;
    bool boldSynthetic = false, italicSynthetic = false;
    int weight = FW_NORMAL;
    BYTE charSet = DEFAULT_CHARSET;
    BYTE pitchAndFamily = 0;

    static CFontSpec FromLogFont(const LOGFONT& lf);
    // Whether a LOGFONT writes top to bottom ("@" face or escapement 2700).
    static bool IsVerticalLogFont(const LOGFONT& lf);
    void GetTextMetrics(TEXTMETRIC* tm) const;
};

// Glyphs of successive lines that share a face, size, colour and frame,
// drawn as one run when something else is to be drawn: a PDF page writes a
// text object with its own graphics state for every run, and address sides
// place their characters one by one.
class CGlyphBatch {
public:
    bool IsEmpty() const { return m_glyphs.isEmpty(); }
    const QTransform& Frame() const { return m_frame; }
    // Whether glyphs of font and colour under frame join the batch.
    bool Accepts(const QRawFont& font, const QTransform& frame, QColor color) const;
    // Starts the batch anew when it does not accept them (the caller flushed it).
    void Add(const QRawFont& font, const QTransform& frame, QColor color,
             const std::vector<quint32>& glyphs, const QList<QPointF>& positions, QPointF offset);
    // Draws the batch and empties it; the painter's transform stays as it was.
    void Flush(QPainter& painter);
    void Clear();

private:
    QRawFont m_font;
    QTransform m_frame;
    QColor m_color;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

class CTextLayout {
public:
    // dx: advances per UTF-16 unit in logical units (ExtTextOut), or nullptr;
    // charExtra: added after every character when dx is not given.
    CTextLayout(const CFontSpec& spec, const QString& text, int charExtra = 0,
                const int* dx = nullptr);
    // The layout of text without advances of its own; a short text's is kept
    // for the next time it is laid out in the same font: an address side lays
    // out the same characters, one at a time, on every card.
    static std::shared_ptr<const CTextLayout> Shared(const std::shared_ptr<const CFontSpec>& spec,
                                                     const QString& text, int charExtra);

    double Extent() const { return m_extent; }
    // Advance of each UTF-16 unit (0 for the second unit of a pair or a
    // character joined into the previous glyph).
    const std::vector<double>& Advances() const { return m_advances; }
    // Transform from the line frame in device units (x along the writing
    // direction, y across towards the descent, baseline origin at 0) to the
    // device: moved by lineOffset (logical units, the alignment), turned by the
    // escapement and put at deviceRef. sx, sy: the mapping's scale.
    QTransform LineToDevice(QPointF deviceRef, double sx, double sy, QPointF lineOffset) const;
    // textMap: told of every glyph drawn, for the text of a PDF.
    // batch: glyphs wait there where they can, and whatever is drawn directly
    // flushes it first; the caller flushes it before it draws anything else.
    void Draw(QPainter& painter, const QTransform& lineToDevice, double sx, double sy, QColor color,
              class CPdfTextMap* textMap = nullptr, CGlyphBatch* batch = nullptr) const;
    const QString& Text() const { return m_text; }
    const CFontSpec& Spec() const { return m_spec; }
    bool HasMissingGlyphs() const { return m_missing; }

    struct Run {
        CFontFace* face;
        bool upright; // a glyph standing upright in a vertical line
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions; // line frame, or column frame when upright
        // The text each glyph stands for (start, length in the line's text);
        // 0 length for the further glyphs of a cluster.
        std::vector<int> textStart, textLength;
    };
    const std::vector<Run>& Runs() const { return m_runs; }

private:
    CFontSpec m_spec;
    QString m_text;
    std::vector<Run> m_runs;
    std::vector<double> m_advances;
    double m_extent = 0;
    bool m_missing = false;
};
