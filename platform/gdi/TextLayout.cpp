#include "platform/gdi/TextLayout.h"

#include "platform/core/Cp932.h"
#include "platform/gdi/FaceTable.h"
#include "platform/gdi/FontFace.h"
#include "platform/gdi/GlyphBlit.h"
#include "platform/gdi/PdfTextMap.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace {

// The cell height of a LOGFONT of height 0.
constexpr double kDefaultCellHeight = 16;

QString FaceOf(const LOGFONT& lf) {
    return QString::fromUtf8(lf.lfFaceName);
}

int NormalisedEscapement(LONG esc) {
    int e = int(esc % 3600);
    return e < 0 ? e + 3600 : e;
}

CFontFace* ResolveFace(const QString& face, bool bold, bool italic, BYTE pitchAndFamily) {
    QString family = FaceTable::InstalledFamily(face);
    if (family.isEmpty())
        family = FaceTable::DefaultFamily((pitchAndFamily & 0xF0) == FF_ROMAN ||
                                          face.contains(QString::fromUtf8("明朝")));
    CFontFace* f = CFontFace::Get(family, bold, italic);
    if (!f) f = CFontFace::Get(FaceTable::kAppFamily, bold, italic);
    for (const QString& fb : FaceTable::Fallbacks())
        if (!f) f = CFontFace::Get(fb, bold, italic);
    return f;
}

// Whether a character of a vertical line stands upright, as the Windows
// vertical fonts draw: half-width characters lie on their side, the rest by
// the vertical-orientation property; transformed characters without a
// vertical form in the face are turned as well.
bool IsUpright(CFontFace* face, char32_t ch) {
    if (ch < 0x10000 && Cp932::IsHalfWidth(char16_t(ch))) return false;
    int vo = u_getIntPropertyValue(UChar32(ch), UCHAR_VERTICAL_ORIENTATION);
    if (vo == U_VO_ROTATED) return false;
    if (vo != U_VO_TRANSFORMED_ROTATED) return true;
    static QHash<QPair<CFontFace*, char32_t>, bool> alternates;
    auto key = qMakePair(face, ch);
    auto it = alternates.constFind(key);
    if (it != alternates.constEnd()) return *it;
    const ShapedRun& run = face->Shape(QString::fromUcs4(&ch, 1), true);
    bool hasForm = !run.glyphs.empty() && run.glyphs[0] != face->NominalGlyph(ch);
    alternates.insert(key, hasForm);
    return hasForm;
}

CFontFace* FaceForCharacter(CFontFace* primary, char32_t ch) {
    if (ch < 0x20 || primary->HasCharacter(ch)) return primary;
    // Variation selectors and joiners stay with the character they follow.
    if (u_getIntPropertyValue(UChar32(ch), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return nullptr;
    for (const QString& family : FaceTable::Fallbacks()) {
        CFontFace* f = CFontFace::Get(family, primary->IsBold(), primary->IsItalic());
        if (f && f->HasCharacter(ch)) return f;
    }
    return primary;
}

} // namespace

bool CFontSpec::IsVerticalLogFont(const LOGFONT& lf) {
    return lf.lfFaceName[0] == '@' || NormalisedEscapement(lf.lfEscapement) == 2700;
}

CFontSpec CFontSpec::FromLogFont(const LOGFONT& lf) {
    CFontSpec s;
    QString face = FaceOf(lf);
    s.vertical = IsVerticalLogFont(lf);
    if (face.startsWith('@')) face.remove(0, 1);
    bool bold = lf.lfWeight > FW_MEDIUM;
    s.italic = lf.lfItalic != 0;
    s.face = ResolveFace(face, bold, s.italic, lf.lfPitchAndFamily);
    s.halfWidthForms = FaceTable::IsFixedPitchFace(face);
    s.weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : int(lf.lfWeight);
    s.underline = lf.lfUnderline != 0;
    s.strikeOut = lf.lfStrikeOut != 0;
    s.charSet = lf.lfCharSet;
    s.pitchAndFamily = lf.lfPitchAndFamily;
    if (!s.face) return s;
    s.boldSynthetic = s.face->SynthesiseBold();
    s.italicSynthetic = s.face->SynthesiseItalic();
    double upem = s.face->UnitsPerEm();
    double cell = s.face->Ascent() + s.face->Descent();
    // A negative height is the em height, a positive one the cell height.
    if (lf.lfHeight < 0)
        s.scale = -double(lf.lfHeight) / upem;
    else if (lf.lfHeight > 0)
        s.scale = double(lf.lfHeight) / cell;
    else
        s.scale = kDefaultCellHeight / cell;
    s.em = s.scale * upem;
    s.ascent = s.face->Ascent() * s.scale;
    s.descent = s.face->Descent() * s.scale;
    s.lineGap = s.face->LineGap() * s.scale;
    if (lf.lfWidth > 0) {
        double normal = s.face->AverageWidth() * s.scale;
        // A width far from the face's own (metafiles carry any) is held to a
        // stretch the glyph rasteriser can make.
        if (normal > 0) s.widthScale = std::clamp(double(lf.lfWidth) / normal, 1.0 / 32, 32.0);
    }
    // The escapement is the direction of the baseline: a vertical line runs
    // down at 2700, and a vertical face at 0 lies turned to the left as on Windows.
    s.angle = NormalisedEscapement(lf.lfEscapement) / 10.0;
    return s;
}

void CFontSpec::GetTextMetrics(TEXTMETRIC* tm) const {
    *tm = TEXTMETRIC();
    if (!face) return;
    tm->tmAscent = LONG(std::lround(ascent));
    tm->tmDescent = LONG(std::lround(descent));
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = tm->tmHeight - LONG(std::lround(em));
    tm->tmExternalLeading = LONG(std::lround(lineGap));
    tm->tmAveCharWidth = LONG(std::lround(face->AverageWidth() * scale * widthScale));
    tm->tmMaxCharWidth = LONG(std::lround(face->MaxAdvance() * scale * widthScale));
    tm->tmWeight = weight;
    tm->tmItalic = italic ? 1 : 0;
    tm->tmUnderlined = underline ? 1 : 0;
    tm->tmStruckOut = strikeOut ? 1 : 0;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFC;
    tm->tmDefaultChar = 0x81;
    tm->tmBreakChar = 0x20;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    // The "fixed pitch" bit set means a variable-pitch font, as on Windows.
    tm->tmPitchAndFamily = BYTE((pitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR |
                                (face->IsFixedPitch() ? 0 : TMPF_FIXED_PITCH));
    bool japanese = face->HasKana();
    tm->tmCharSet =
        charSet == DEFAULT_CHARSET ? BYTE(japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET) : charSet;
}

CTextLayout::CTextLayout(const CFontSpec& spec, const QString& text, int charExtra, const int* dx)
    : m_spec(spec), m_text(text) {
    int n = int(text.size());
    m_advances.assign(size_t(n), 0.0);
    if (!spec.face || n == 0) return;
    // Logical units per font unit of a face: fallback faces have their own em.
    auto scaleOf = [&](const CFontFace* f) { return spec.em / f->UnitsPerEm(); };

    // Split into runs of one face and one orientation.
    struct Piece {
        int start, length;
        CFontFace* face;
        bool upright;
        bool half;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < n;) {
        char32_t ch = text.at(i).unicode();
        int len = 1;
        if (QChar::isHighSurrogate(ch) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        CFontFace* face = FaceForCharacter(spec.face, ch);
        bool upright = false;
        if (!face && !pieces.empty()) {
            pieces.back().length += len;
            i += len;
            continue;
        }
        if (!face) face = spec.face;
        if (spec.vertical) upright = IsUpright(face, ch);
        bool half = spec.halfWidthForms && face == spec.face && ch < 0x10000 &&
                    Cp932::IsHalfWidth(char16_t(ch));
        if (!pieces.empty() && pieces.back().face == face && pieces.back().upright == upright &&
            pieces.back().half == half)
            pieces.back().length += len;
        else
            pieces.push_back({i, len, face, upright, half});
        i += len;
    }

    // Pen positions of the characters along the line.
    std::vector<double> pens(size_t(n) + 1, 0.0);
    double pen = 0;
    struct Shaped {
        const ShapedRun* run;
    };
    std::vector<Shaped> shaped;
    shaped.reserve(pieces.size());
    for (const Piece& p : pieces) {
        const ShapedRun& run = p.face->Shape(text.mid(p.start, p.length), p.upright, p.half);
        shaped.push_back({&run});
        const double scale = scaleOf(p.face);
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            if (run.glyphs[g] == 0) m_missing = true;
            m_advances[size_t(p.start + run.clusters[g])] +=
                run.advances[g] * scale * spec.widthScale;
        }
    }
    for (int i = 0; i < n; ++i) {
        pens[size_t(i)] = pen;
        bool trailing = text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate();
        if (dx) {
            pen += dx[i];
            m_advances[size_t(i)] = dx[i];
        } else {
            if (!trailing) m_advances[size_t(i)] += charExtra;
            pen += m_advances[size_t(i)];
        }
    }
    pens[size_t(n)] = pen;
    m_extent = pen;

    // Glyph positions: along the line from the pen of their cluster.
    // Upright glyphs of a vertical line are centred on the column, the middle
    // of the Windows cell; turned glyphs (Latin, the ellipses) have their em box
    // centred there too, so that they stand in line with the upright ones.
    const double crossCentre = (spec.ascent - spec.descent) / 2;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        const double scale = scaleOf(p.face);
        const double turnedShift =
            spec.vertical && !p.upright ? p.face->EmBoxCentre() * scale - crossCentre : 0;
        const ShapedRun& run = *shaped[k].run;
        Run out{p.face, p.upright, run.glyphs, {}, {}, {}};
        out.positions.resize(run.glyphs.size());
        out.textStart.assign(run.glyphs.size(), 0);
        out.textLength.assign(run.glyphs.size(), 0);
        int cluster = -1;
        double within = 0;
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            if (run.clusters[g] != cluster) {
                cluster = run.clusters[g];
                within = 0;
                int next = p.length;
                for (int c : run.clusters)
                    if (c > cluster && c < next) next = c;
                out.textStart[g] = p.start + cluster;
                out.textLength[g] = next - cluster;
            }
            double along = pens[size_t(p.start + cluster)] / spec.widthScale + within +
                           run.offsetY[g] * (p.upright ? scale : 0);
            if (p.upright)
                out.positions[g] = QPointF(crossCentre + run.offsetX[g] * scale, along);
            else
                out.positions[g] =
                    QPointF(along + run.offsetX[g] * scale, run.offsetY[g] * scale + turnedShift);
            within += run.advances[g] * scale;
        }
        m_runs.push_back(std::move(out));
    }
}

namespace {

struct LayoutKey {
    const CFontSpec* spec;
    int charExtra;
    QString text;
    bool operator==(const LayoutKey&) const = default;
};

size_t qHash(const LayoutKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.spec, k.charExtra, k.text);
}

struct KeptLayout {
    std::shared_ptr<const CFontSpec> spec; // keeps the key's font from being reused
    std::shared_ptr<const CTextLayout> layout;
};

} // namespace

std::shared_ptr<const CTextLayout> CTextLayout::Shared(const std::shared_ptr<const CFontSpec>& spec,
                                                       const QString& text, int charExtra) {
    // Only short texts come again often enough to be worth keeping (an
    // address side draws its characters one at a time); the cells of a list
    // or lines of a letter are laid out each time.
    constexpr qsizetype kKeptLength = 4;
    if (text.size() > kKeptLength)
        return std::make_shared<const CTextLayout>(*spec, text, charExtra);
    static QHash<LayoutKey, KeptLayout> kept;
    constexpr qsizetype kLimit = 4096;
    LayoutKey key{spec.get(), charExtra, text};
    auto it = kept.constFind(key);
    if (it != kept.constEnd()) return it->layout;
    if (kept.size() >= kLimit) kept.clear();
    auto layout = std::make_shared<const CTextLayout>(*spec, text, charExtra);
    kept.insert(std::move(key), KeptLayout{spec, layout});
    return layout;
}

QTransform CTextLayout::LineToDevice(QPointF deviceRef, double sx, double sy,
                                     QPointF lineOffset) const {
    // Text stands upright on the device whichever way the mapping turns y; the
    // frame is in device units, turned by the escapement.
    return QTransform::fromTranslate(lineOffset.x() * std::abs(sx), lineOffset.y() * std::abs(sy)) *
           QTransform().rotate(-m_spec.angle) *
           QTransform::fromTranslate(deviceRef.x(), deviceRef.y());
}

namespace {
constexpr double kMaxCachedGlyphPixels = 2048;
constexpr double kMaxGlyphStretch = 32;
// Qt places cached glyphs in 26.6 fixed point: farther off they wrap around.
constexpr double kMaxCachedGlyphOffset = 1 << 24;

// Whether Qt's glyph cache can draw glyphs of pixel size em under the whole
// transform t (the line's and the device's: a picture may be played with a
// mapping of its own).
bool CacheCanDraw(const QTransform& t, double em) {
    const double ax = std::hypot(t.m11(), t.m12()), ay = std::hypot(t.m21(), t.m22());
    return em * std::max(ax, ay) <= kMaxCachedGlyphPixels && ax <= kMaxGlyphStretch * ay &&
           ay <= kMaxGlyphStretch * ax && std::abs(t.dx()) <= kMaxCachedGlyphOffset &&
           std::abs(t.dy()) <= kMaxCachedGlyphOffset;
}
// Whether glyphs meant for transform wanted can be drawn under current, the
// painter's, moved by *shift in current's own units: when both turn and
// scale alike.
bool KeepsFrame(const QTransform& current, const QTransform& wanted, QPointF* shift) {
    if (!current.isAffine() || !wanted.isAffine() || current.m11() != wanted.m11() ||
        current.m12() != wanted.m12() || current.m21() != wanted.m21() ||
        current.m22() != wanted.m22())
        return false;
    bool invertible = false;
    const QTransform inverse =
        QTransform(current.m11(), current.m12(), current.m21(), current.m22(), 0, 0)
            .inverted(&invertible);
    if (!invertible) return false;
    *shift = inverse.map(QPointF(wanted.dx() - current.dx(), wanted.dy() - current.dy()));
    return true;
}

// A pen of the colour, made once for each colour in a row: the painter
// compares pens cheaply when they are the same one, and setting a colour
// builds a new pen every time.
const QPen& PenOf(QColor color) {
    static QPen pen(Qt::black);
    if (pen.color() != color) pen = QPen(color.isValid() ? color : QColor(Qt::black));
    return pen;
}

} // namespace

bool CGlyphBatch::Accepts(const QRawFont& font, const QTransform& frame, QColor color) const {
    return !m_glyphs.isEmpty() && m_color == color && m_frame == frame && m_font == font;
}

void CGlyphBatch::Add(const QRawFont& font, const QTransform& frame, QColor color,
                      const std::vector<quint32>& glyphs, const QList<QPointF>& positions,
                      QPointF offset) {
    if (!Accepts(font, frame, color)) {
        Clear();
        m_font = font;
        m_frame = frame;
        m_color = color;
    }
    m_glyphs.append(QList<quint32>(glyphs.begin(), glyphs.end()));
    for (const QPointF& p : positions)
        m_positions.append(p + offset);
}

void CGlyphBatch::Flush(QPainter& painter) {
    if (m_glyphs.isEmpty()) return;
    const QTransform before = painter.worldTransform();
    if (before != m_frame) painter.setWorldTransform(m_frame);
    painter.setPen(PenOf(m_color));
    QGlyphRun run;
    run.setRawFont(m_font);
    run.setGlyphIndexes(m_glyphs);
    run.setPositions(m_positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
    if (before != m_frame) painter.setWorldTransform(before);
    Clear();
}

void CGlyphBatch::Clear() {
    m_glyphs.clear();
    m_positions.clear();
}

void CTextLayout::Draw(QPainter& painter, const QTransform& line, double sx, double sy,
                       QColor color, CPdfTextMap* textMap, CGlyphBatch* batch) const {
    if (m_runs.empty()) return;
    sx = std::abs(sx);
    sy = std::abs(sy);
    // Glyphs are drawn at their device size; only the stretch remains a transform.
    const double stretch = m_spec.widthScale * sx / sy;
    // The painter's state is set only where it differs and is not put back:
    // every change of it costs a PDF page a graphics state of its own, and a
    // card draws its characters one by one. Whoever draws next sets what it needs.
    painter.setPen(PenOf(color));
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The caller fills the background itself; Qt's opaque glyph runs land
    // in the wrong place.
    painter.setBackgroundMode(Qt::TransparentMode);
    // Glyphs far larger or more stretched either way than any page shows
    // (metafiles carry any size and mapping) are filled as outlines: Qt's glyph
    // cache cannot rasterise them and fails inside its rasteriser.
    const double pixels = m_spec.em * sy * std::max(stretch, 1.0);
    const bool outlines = !(pixels <= kMaxCachedGlyphPixels) ||
                          !(stretch >= 1.0 / kMaxGlyphStretch && stretch <= kMaxGlyphStretch);
    const bool keepFrames = painter.paintEngine() && !painter.paintEngine()->isExtended();
    if (!keepFrames) batch = nullptr;
    QList<QPointF> positions;
    for (const Run& r : m_runs) {
        QTransform t = line;
        if (r.upright) t = QTransform().rotate(-90) * t;
        if (stretch != 1)
            t = (r.upright ? QTransform::fromScale(1, stretch)
                           : QTransform::fromScale(stretch, 1)) *
                t;
        if (m_spec.italicSynthetic && !r.upright) t = QTransform(1, 0, -0.2, 1, 0, 0) * t;
        const QRawFont& font = r.face->RawFont(m_spec.em * sy);
        const bool glyphs = !outlines && CacheCanDraw(t, m_spec.em * sy);
        if (textMap)
            for (size_t i = 0; i < r.glyphs.size(); ++i)
                textMap->Use(r.face, r.glyphs[i], m_text, r.textStart[i], r.textLength[i]);
        // A run that differs from its frame (the batch's, or the painter's
        // transform) only by where it starts keeps that frame, its glyphs
        // moved instead. Only on devices that record drawing (PDF, printers):
        // raster engines place glyphs by the whole transform.
        auto place = [&](const QTransform& frame) {
            QPointF shift(0, 0);
            const bool keep = keepFrames && KeepsFrame(frame, t, &shift) &&
                              std::abs(shift.x()) <= kMaxCachedGlyphOffset &&
                              std::abs(shift.y()) <= kMaxCachedGlyphOffset;
            if (!keep) shift = QPointF(0, 0);
            positions.resize(qsizetype(r.positions.size()));
            for (size_t i = 0; i < r.positions.size(); ++i)
                positions[qsizetype(i)] =
                    QPointF(r.positions[i].x() * sy, r.positions[i].y() * sy) + shift;
            return keep;
        };
        if (batch && glyphs) {
            const QTransform frame = batch->IsEmpty() ? painter.worldTransform() : batch->Frame();
            const QTransform into = place(frame) ? frame : t;
            if (!batch->Accepts(font, into, color)) batch->Flush(painter);
            batch->Add(font, into, color, r.glyphs, positions, QPointF(0, 0));
            if (m_spec.boldSynthetic)
                batch->Add(font, into, color, r.glyphs, positions, QPointF(m_spec.em * sy / 32, 0));
            continue;
        }
        if (batch) batch->Flush(painter);
        if (!place(painter.worldTransform())) painter.setWorldTransform(t);
        if (!glyphs) {
            QPainterPath path;
            for (size_t i = 0; i < r.glyphs.size(); ++i)
                path.addPath(font.pathForGlyph(r.glyphs[i]).translated(positions[qsizetype(i)]));
            painter.fillPath(path, color);
            if (m_spec.boldSynthetic)
                painter.fillPath(path.translated(m_spec.em * sy / 32, 0), color);
            continue;
        }
        QGlyphRun run;
        auto drawRun = [&](QPointF at) {
            if (GlyphBlit::Draw(painter, r.face, font, r.glyphs.data(), positions.constData(),
                                int(r.glyphs.size()), at, color))
                return;
            if (run.isEmpty()) {
                run.setRawFont(font);
                run.setGlyphIndexes(QList<quint32>(r.glyphs.begin(), r.glyphs.end()));
                run.setPositions(positions);
            }
            painter.drawGlyphRun(at, run);
        };
        drawRun(QPointF(0, 0));
        if (m_spec.boldSynthetic) drawRun(QPointF(m_spec.em * sy / 32, 0));
    }
    if (m_spec.underline || m_spec.strikeOut) {
        if (batch) batch->Flush(painter);
        painter.setTransform(line);
        double thick = std::max(m_spec.em * sy / 20, 1.0);
        double width = m_extent * sx;
        if (m_spec.underline)
            painter.fillRect(QRectF(0, m_spec.descent * sy / 2 - thick / 2, width, thick), color);
        if (m_spec.strikeOut)
            painter.fillRect(QRectF(0, -m_spec.em * sy * 0.3 - thick / 2, width, thick), color);
    }
}
