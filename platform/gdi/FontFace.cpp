/*
 * Loads one font face, reads its measures in font units and shapes text with it through HarfBuzz.
 * Get keeps one result for each family and style; Load sets up the Qt raw font first, because
 * HarfBuzz reads its tables from it, and then takes the measures from those tables. Shape and
 * RawFont fill caches inside the face and answer references into them, so how long a result lasts
 * depends on those caches.
 */
#include "platform/gdi/FontFace.h"

#include <QFont>
#include <QFontDatabase>
#include <QtEndian>

#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <map>

namespace {

// A run cache this large keeps every distinct text of a few thousand pages.
constexpr int kShapeCacheLimit = 20000;

// HarfBuzz asks for tables by tag, packed with the first letter in the highest byte. The blob
// duplicates the data, because the local array is gone when HarfBuzz reads it. Null stands for a
// table the font lacks.
hb_blob_t* ReferenceTable(hb_face_t*, hb_tag_t tag, void* user) {
    auto* raw = static_cast<QRawFont*>(user);
    char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
    QByteArray data = raw->fontTable(name);
    if (data.isEmpty()) return nullptr;
    return hb_blob_create(data.constData(), unsigned(data.size()), HB_MEMORY_MODE_DUPLICATE,
                          nullptr, nullptr);
}

struct FaceKey {
    QString family;
    bool bold, italic;
    bool operator<(const FaceKey& o) const {
        return std::tie(family, bold, italic) < std::tie(o.family, o.bold, o.italic);
    }
};

} // namespace

CFontFace* CFontFace::Get(const QString& family, bool bold, bool italic) {
    static std::map<FaceKey, std::unique_ptr<CFontFace>> faces;
    FaceKey key{family, bold, italic};
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();
    std::unique_ptr<CFontFace> face(new CFontFace);
    // A failed load is kept as null, so a missing family is tried once per style.
    if (!face->Load(family, bold, italic)) face.reset();
    CFontFace* result = face.get();
    faces.emplace(key, std::move(face));
    return result;
}

CFontFace::~CFontFace() {
    if (m_hbFont) hb_font_destroy(m_hbFont);
    if (m_hbFace) hb_face_destroy(m_hbFace);
}

bool CFontFace::Load(const QString& family, bool bold, bool italic) {
    QFont font(family);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setBold(bold);
    font.setItalic(italic);
    font.setPixelSize(100);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return false;
    // Qt may answer with another font when the family is missing, so the name is checked. A
    // differing name passes if the database lists the family, as with a family known by several
    // names.
    if (raw.familyName().compare(family, Qt::CaseInsensitive) != 0 &&
        !QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return false;
    m_family = raw.familyName();
    m_bold = bold;
    m_italic = italic;
    m_syntheticBold = bold && raw.weight() < QFont::DemiBold;
    m_syntheticItalic = italic && raw.style() == QFont::StyleNormal;
    m_raw = raw;
    // HarfBuzz keeps the address of m_raw, so the object must not move and m_raw must outlive
    // m_hbFace; the destructor destroys the HarfBuzz objects before the members go.
    m_hbFace = hb_face_create_for_tables(ReferenceTable, &m_raw, nullptr);
    m_upem = int(hb_face_get_upem(m_hbFace));
    if (m_upem <= 0) return false;
    m_hbFont = hb_font_create(m_hbFace);
    // A scale of one em makes HarfBuzz answer in font units.
    hb_font_set_scale(m_hbFont, m_upem, m_upem);
    hb_ot_font_set_funcs(m_hbFont);

    QByteArray os2 = raw.fontTable("OS/2");
    // The last field read takes bytes 76 and 77, hence 78; a shorter table leaves the measures to
    // HarfBuzz, whose descender is negative.
    if (os2.size() >= 78) {
        auto u16 = [&](int at) { return qFromBigEndian<quint16>(os2.constData() + at); };
        m_avgWidth = qint16(u16(2));
        m_lineGap = qint16(u16(72));
        m_ascent = u16(74);
        m_descent = u16(76);
    } else {
        hb_font_extents_t ext{};
        hb_font_get_h_extents(m_hbFont, &ext);
        m_ascent = ext.ascender;
        m_descent = -ext.descender;
        m_lineGap = ext.line_gap;
    }
    QByteArray hhea = raw.fontTable("hhea");
    if (hhea.size() >= 12) m_maxAdvance = qFromBigEndian<quint16>(hhea.constData() + 10);
    QByteArray post = raw.fontTable("post");
    if (post.size() >= 16) m_fixedPitch = qFromBigEndian<quint32>(post.constData() + 12) != 0;
    // Must come before the division below. With 1000 units to the em this gives 880 and 120, and a
    // centre of 500 - 120 = 380.
    if (m_ascent + m_descent <= 0) m_ascent = m_upem * 88 / 100, m_descent = m_upem - m_ascent;
    m_emCentre = m_upem / 2.0 - double(m_upem) * m_descent / (m_ascent + m_descent);
    if (os2.size() >= 72) {
        const int typoAscent = qFromBigEndian<qint16>(os2.constData() + 68);
        const int typoDescent = qFromBigEndian<qint16>(os2.constData() + 70);
        if (typoAscent > 0 && typoAscent - typoDescent == m_upem)
            m_emCentre = (typoAscent + typoDescent) / 2.0;
    }
    m_kana = HasCharacter(U'あ');
    return true;
}

bool CFontFace::HasCharacter(char32_t ch) const {
    return NominalGlyph(ch) != 0;
}

quint32 CFontFace::NominalGlyph(char32_t ch) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(m_hbFont, ch, &g) ? g : 0;
}

float CFontFace::GlyphAdvance(quint32 glyph) const {
    return float(hb_font_get_glyph_h_advance(m_hbFont, glyph));
}

float CFontFace::GlyphVerticalAdvance(quint32 glyph) const {
    return float(-hb_font_get_glyph_v_advance(m_hbFont, glyph));
}

// HarfBuzz measures y upwards and gives the height as negative: a top of 700 and a height of -720
// become -700 and 720.
bool CFontFace::GlyphExtents(quint32 glyph, float box[4]) const {
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(m_hbFont, glyph, &e)) return false;
    box[0] = float(e.x_bearing);
    box[1] = float(-e.y_bearing);
    box[2] = float(e.width);
    box[3] = float(-e.height);
    return true;
}

QByteArray CFontFace::Table(const char tag[4]) const {
    return m_raw.fontTable(tag);
}

const ShapedRun& CFontFace::Shape(const QString& text, bool vertical, bool halfWidth) {
    // Vertical and half-width runs can have glyphs of their own, so each combination has its
    // cache: vertical and half-width together use number 3.
    auto& cache = m_shapeCache[(vertical ? 1 : 0) + (halfWidth ? 2 : 0)];
    auto it = cache.constFind(text);
    if (it != cache.constEnd()) return **it;
    if (cache.size() >= kShapeCacheLimit) {
        // Earlier results may still be referenced by the caller's current layout.
        m_retired.clear();
        // A cleared run lives on in m_retired until a cache of this face is next cleared; that
        // list serves the four caches together.
        for (auto& run : cache)
            m_retired.push_back(run);
        cache.clear();
    }
    auto run = std::make_shared<ShapedRun>();
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_guess_segment_properties(buf);
    hb_buffer_set_direction(buf, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    static hb_language_t ja = hb_language_from_string("ja", -1);
    hb_buffer_set_language(buf, ja);
    static const hb_feature_t hwid = {HB_TAG('h', 'w', 'i', 'd'), 1, HB_FEATURE_GLOBAL_START,
                                      HB_FEATURE_GLOBAL_END};
    hb_shape(m_hbFont, buf, halfWidth ? &hwid : nullptr, halfWidth ? 1 : 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    run->glyphs.resize(n);
    run->advances.resize(n);
    run->offsetX.resize(n);
    run->offsetY.resize(n);
    run->clusters.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        run->glyphs[i] = info[i].codepoint;
        run->clusters[i] = int(info[i].cluster);
        run->advances[i] = vertical ? float(-pos[i].y_advance) : float(pos[i].x_advance);
        run->offsetX[i] = float(pos[i].x_offset);
        run->offsetY[i] = float(-pos[i].y_offset);
    }
    hb_buffer_destroy(buf);
    // Taken before the move, which empties run but leaves the ShapedRun where it is.
    const ShapedRun& result = *run;
    cache.insert(text, std::move(run));
    return result;
}

const QRawFont& CFontFace::RawFont(double pixelSize) {
    // Sizes are rounded to 1/64 pixel: 12.34 becomes 790/64 = 12.34375 and shares its font with
    // neighbours that round alike. The answer refers into the hash, so adding another size may
    // invalidate it.
    qint64 key = qint64(std::llround(pixelSize * 64));
    auto it = m_rawCache.find(key);
    if (it == m_rawCache.end()) {
        QRawFont raw = m_raw;
        raw.setPixelSize(key / 64.0);
        it = m_rawCache.insert(key, raw);
    }
    return *it;
}
