#pragma once
// One installed font file as the text engine uses it: its metrics in font
// units, its character coverage and HarfBuzz shaping of runs, cached.
#include <QHash>
#include <QRawFont>
#include <QString>

#include <memory>
#include <vector>

struct hb_face_t;
struct hb_font_t;

// A run shaped in font units. Offsets give the glyph's drawing origin from the
// pen in y-down coordinates; advances are along the run (down for vertical).
struct ShapedRun {
    std::vector<quint32> glyphs;
    std::vector<float> advances;
    std::vector<float> offsetX, offsetY;
    std::vector<int> clusters; // index of the first UTF-16 unit of the glyph's text
};

class CFontFace {
public:
    // Faces live for the whole program; nullptr when the family is not installed.
    static CFontFace* Get(const QString& family, bool bold = false, bool italic = false);
    ~CFontFace();

    const QString& Family() const { return m_family; }
    int UnitsPerEm() const { return m_upem; }
    int Ascent() const { return m_ascent; }   // Windows cell ascent (OS/2 usWinAscent)
    int Descent() const { return m_descent; } // usWinDescent
    int LineGap() const { return m_lineGap; }
    // Height of the em box's centre above the baseline: the typographic
    // ascender and descender when they span the em (the ideographic em box),
    // else the em placed in the Windows cell in the cell's proportions.
    double EmBoxCentre() const { return m_emCentre; }
    int AverageWidth() const { return m_avgWidth; }
    int MaxAdvance() const { return m_maxAdvance; }
    bool IsFixedPitch() const { return m_fixedPitch; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    bool SynthesiseBold() const { return m_syntheticBold; }
    bool SynthesiseItalic() const { return m_syntheticItalic; }
    // Whether the face has kana (the character set its metrics report).
    bool HasKana() const { return m_kana; }

    bool HasCharacter(char32_t ch) const;
    quint32 NominalGlyph(char32_t ch) const;
    // Horizontal advance of a glyph in font units.
    float GlyphAdvance(quint32 glyph) const;
    float GlyphVerticalAdvance(quint32 glyph) const;
    // Ink box in font units, y down from the baseline: x, y, width, height.
    bool GlyphExtents(quint32 glyph, float box[4]) const;
    QByteArray Table(const char tag[4]) const;
    // Shapes text left to right or top to bottom; the result stays valid for the
    // life of the face (the cache is bounded and keeps recently used runs).
    // halfWidth: the half-width forms (of a fixed-pitch Windows face).
    const ShapedRun& Shape(const QString& text, bool vertical, bool halfWidth = false);
    // A raw font at the given pixel size for drawing glyph runs, cached.
    const QRawFont& RawFont(double pixelSize);

private:
    CFontFace() = default;
    bool Load(const QString& family, bool bold, bool italic);

    QString m_family;
    bool m_bold = false, m_italic = false, m_syntheticBold = false, m_syntheticItalic = false;
    QRawFont m_raw;
    hb_face_t* m_hbFace = nullptr;
    hb_font_t* m_hbFont = nullptr;
    int m_upem = 1000, m_ascent = 880, m_descent = 120, m_lineGap = 0;
    int m_avgWidth = 500, m_maxAdvance = 1000;
    double m_emCentre = 380;
    bool m_fixedPitch = false;
    bool m_kana = false;
    QHash<QString, std::shared_ptr<ShapedRun>> m_shapeCache[4];
    std::vector<std::shared_ptr<ShapedRun>> m_retired;
    QHash<qint64, QRawFont> m_rawCache;
};
