#include "platform/gdi/GlyphBlit.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool g_enabled = true;

// Qt keeps glyphs up to this pixel size in its glyph cache and blends them
// one by one; larger ones it fills as one outline per run.
constexpr double kMaxCachedPixels = 64;
// Positions beyond this many pixels leave 26.6 fixed point.
constexpr double kMaxPosition = 1 << 24;
// How many glyphs ahead the pixels to blend are asked for.
constexpr size_t kPrefetchDistance = 2;
// Coverage kept per thread before the cache starts anew.
constexpr size_t kCacheBudget = size_t(32) << 20;

// A glyph's coverage as Qt blends it: offset from the glyph's pixel origin,
// size and one byte per pixel. Not usable: Qt draws the glyph some other
// way (colour glyphs, glyphs reaching past the capture).
struct Mask {
    bool usable = false;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uchar> coverage;
};

struct FaceSize {
    const void* face;
    qint64 size; // pixel size in 1/64
    bool operator==(const FaceSize&) const = default;
};
size_t qHash(const FaceSize& k, size_t seed = 0) {
    return qHashMulti(seed, k.face, k.size);
}

struct GlyphKey {
    FaceSize font;
    quint32 glyph;
    int fraction; // 1/64 of a pixel right of the pixel origin
    bool operator==(const GlyphKey&) const = default;
};
size_t qHash(const GlyphKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.font.face, k.font.size, k.glyph, k.fraction);
}

struct Cache {
    QHash<GlyphKey, std::shared_ptr<const Mask>> masks;
    // Whether Qt blends a face at a size as Blend does; absent until a glyph
    // with coverage has been compared.
    QHash<FaceSize, bool> verified;
    size_t bytes = 0;
};
thread_local Cache t_cache;

// x * a / 255 rounded, as Qt multiplies a colour channel by an alpha.
inline quint32 ByteMul(quint32 x, quint32 a) {
    const quint32 t = x * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

inline quint32 BlendPixel(quint32 dst, quint32 colour, quint32 m) {
    quint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const quint32 c = (colour >> shift) & 0xff, d = (dst >> shift) & 0xff;
        out |= (ByteMul(c, m) + ByteMul(d, 255 - m)) << shift;
    }
    return out;
}

inline __m128i ByteMul16(__m128i x, __m128i a) {
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Four pixels under four coverage bytes.
inline __m128i Blend4(__m128i d, quint32 m4, __m128i colour16) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i m = _mm_cvtsi32_si128(int(m4));
    m = _mm_unpacklo_epi8(m, m);
    m = _mm_unpacklo_epi16(m, m);
    const __m128i mlo = _mm_unpacklo_epi8(m, zero), mhi = _mm_unpackhi_epi8(m, zero);
    const __m128i lo = _mm_add_epi16(
        ByteMul16(colour16, mlo), ByteMul16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, mlo)));
    const __m128i hi = _mm_add_epi16(
        ByteMul16(colour16, mhi), ByteMul16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, mhi)));
    return _mm_packus_epi16(lo, hi);
}

// Blends colour (opaque) over n pixels of dst by coverage: every channel
// c * m / 255 + d * (255 - m) / 255, each product rounded as Qt rounds it,
// which leaves a pixel of no coverage as it was and makes one of full
// coverage the colour.
void BlendRow(quint32* dst, const uchar* coverage, int n, quint32 colour) {
    const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), _mm_setzero_si128());
    const __m128i solid = _mm_set1_epi32(int(colour));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128())) == 0xffff) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_set1_epi8(char(0xff)))) == 0xffff) {
            for (int k = 0; k < 16; k += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + k), solid);
            continue;
        }
        for (int k = 0; k < 16; k += 4) {
            quint32 m4;
            std::memcpy(&m4, coverage + i + k, 4);
            if (m4 == 0) continue;
            auto* p = reinterpret_cast<__m128i*>(dst + i + k);
            _mm_storeu_si128(p,
                             m4 == 0xffffffffu ? solid : Blend4(_mm_loadu_si128(p), m4, colour16));
        }
    }
    for (; i + 4 <= n; i += 4) {
        quint32 m4;
        std::memcpy(&m4, coverage + i, 4);
        if (m4 == 0) continue;
        auto* p = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(p, m4 == 0xffffffffu ? solid : Blend4(_mm_loadu_si128(p), m4, colour16));
    }
    for (; i < n; ++i)
        if (coverage[i]) dst[i] = BlendPixel(dst[i], colour, coverage[i]);
}

struct Area {
    int left, top, right, bottom; // pixels of the image under a mask
};
Area AreaOf(const QImage& image, const Mask& mask, int x, int y) {
    return {std::max(0, x + mask.x), std::max(0, y + mask.y),
            std::min(image.width(), x + mask.x + mask.w),
            std::min(image.height(), y + mask.y + mask.h)};
}

inline void PrefetchRow(const uchar* bits, qsizetype bpl, const Area& a, int row) {
    const uchar* p = bits + row * bpl + a.left * 4;
    const uchar* end = bits + row * bpl + a.right * 4;
    for (; p < end; p += 64)
        _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(end - 1), _MM_HINT_T0);
}

// Blends mask into image with its pixel origin at (x, y), cut to the image;
// asks for the pixels of ahead, the area blended next, row by row meanwhile.
void BlendMask(QImage& image, uchar* bits, const Mask& mask, int x, int y, quint32 colour,
               const Area* ahead = nullptr) {
    const Area a = AreaOf(image, mask, x, y);
    const qsizetype bpl = image.bytesPerLine();
    int next = 0, nextRows = 0;
    if (ahead && ahead->left < ahead->right && ahead->top < ahead->bottom) {
        next = ahead->top;
        nextRows = ahead->bottom - ahead->top;
    }
    if (a.left < a.right && a.top < a.bottom) {
        const int rows = a.bottom - a.top;
        for (int row = a.top; row < a.bottom; ++row) {
            // Spread the next area's rows evenly over these.
            const int due = nextRows * (row - a.top + 1) / rows;
            for (; next < (nextRows ? ahead->top + due : 0); ++next)
                PrefetchRow(bits, bpl, *ahead, next);
            auto* dst = reinterpret_cast<quint32*>(bits + row * bpl) + a.left;
            const uchar* coverage = mask.coverage.data() +
                                    size_t(row - y - mask.y) * size_t(mask.w) +
                                    (a.left - x - mask.x);
            BlendRow(dst, coverage, a.right - a.left, colour);
        }
    }
    if (nextRows)
        for (; next < ahead->bottom; ++next)
            PrefetchRow(bits, bpl, *ahead, next);
}

// The glyph drawn by Qt in ink over paper with its pen at (origin + fraction
// / 64, origin), exact in 26.6 fixed point.
QImage DrawnByQt(const QRawFont& font, quint32 glyph, int fraction, int origin, QRgb ink,
                 QRgb paper) {
    QImage image(2 * origin, 2 * origin, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QColor::fromRgb(ink));
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(origin + fraction / 64.0, origin)});
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.end();
    return image;
}

// The pen's place in the capture, an em and a little from every edge: a
// glyph reaching an edge is left to Qt.
int CaptureOrigin(const QRawFont& font) {
    return int(std::ceil(font.pixelSize() * 1.25)) + 4;
}

// The glyph's coverage read back from Qt's black on white: a channel of
// coverage m comes out as 255 - m.
std::shared_ptr<Mask> Capture(const QRawFont& font, quint32 glyph, int fraction) {
    auto mask = std::make_shared<Mask>();
    const int origin = CaptureOrigin(font);
    const QImage drawn = DrawnByQt(font, glyph, fraction, origin, 0xff000000, 0xffffffff);
    int left = drawn.width(), top = drawn.height(), right = -1, bottom = -1;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = line[x];
            if ((p & 0xffffff) == 0xffffff) continue;
            if (qRed(p) != qBlue(p) || qGreen(p) != qBlue(p)) return mask;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    mask->usable = true;
    if (right < 0) return mask;
    if (left == 0 || top == 0 || right == drawn.width() - 1 || bottom == drawn.height() - 1) {
        mask->usable = false;
        return mask;
    }
    mask->x = left - origin;
    mask->y = top - origin;
    mask->w = right - left + 1;
    mask->h = bottom - top + 1;
    mask->coverage.resize(size_t(mask->w) * size_t(mask->h));
    for (int y = 0; y < mask->h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(top + y)) + left;
        for (int x = 0; x < mask->w; ++x)
            mask->coverage[size_t(y * mask->w + x)] = uchar(255 - qBlue(line[x]));
    }
    return mask;
}

// Whether Qt draws the glyph in a colour over a coloured ground as Blend
// does (no gamma correction of the coverage, no other blending).
bool BlendsAsQt(const QRawFont& font, quint32 glyph, int fraction, const Mask& mask) {
    const QRgb ink = 0xff1f9b5a, paper = 0xffc0703f;
    const int origin = CaptureOrigin(font);
    const QImage drawn = DrawnByQt(font, glyph, fraction, origin, ink, paper);
    QImage ours(drawn.size(), QImage::Format_RGB32);
    ours.fill(paper);
    BlendMask(ours, ours.bits(), mask, origin, origin, ink);
    return ours == drawn;
}

std::shared_ptr<const Mask> MaskFor(const FaceSize& fs, const QRawFont& font, quint32 glyph,
                                    int fraction) {
    Cache& cache = t_cache;
    const GlyphKey key{fs, glyph, fraction};
    auto it = cache.masks.constFind(key);
    if (it != cache.masks.constEnd()) return *it;
    if (cache.bytes > kCacheBudget) {
        cache.masks.clear();
        cache.bytes = 0;
    }
    std::shared_ptr<Mask> mask = Capture(font, glyph, fraction);
    if (mask->usable && mask->w > 0 && !cache.verified.contains(fs))
        cache.verified.insert(fs, BlendsAsQt(font, glyph, fraction, *mask));
    cache.bytes += mask->coverage.size() + sizeof(Mask) + 64;
    cache.masks.insert(key, mask);
    return mask;
}

} // namespace

namespace GlyphBlit {

void SetEnabled(bool enabled) {
    g_enabled = enabled;
}

bool IsEnabled() {
    return g_enabled;
}

bool Draw(QPainter& painter, const void* faceKey, const QRawFont& font, const quint32* glyphs,
          const QPointF* positions, int count, QPointF offset, QColor color) {
    if (!g_enabled || count <= 0 || !font.isValid()) return false;
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = painter.device();
    if (!engine || engine->type() != QPaintEngine::Raster || !device ||
        device->devType() != QInternal::Image)
        return false;
    auto* image = static_cast<QImage*>(device);
    if ((image->format() != QImage::Format_RGB32 &&
         image->format() != QImage::Format_ARGB32_Premultiplied) ||
        image->devicePixelRatio() != 1.0)
        return false;
    if (color.alpha() != 255 || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.hasClipping() || painter.viewTransformEnabled() ||
        !painter.testRenderHint(QPainter::TextAntialiasing) ||
        painter.testRenderHint(QPainter::VerticalSubpixelPositioning))
        return false;
    const QTransform& t = painter.worldTransform();
    if (t.type() > QTransform::TxTranslate) return false;
    const double pixels = font.pixelSize();
    if (!(pixels > 0 && pixels <= kMaxCachedPixels)) return false;
    const FaceSize fs{faceKey, qint64(std::llround(pixels * 64))};

    // Where Qt puts each glyph: its position through the transform in 26.6
    // fixed point, the pixel origin at the whole pixel left of it and at the
    // nearest one vertically.
    struct Placed {
        std::shared_ptr<const Mask> mask;
        int x, y;
    };
    std::vector<Placed> placed;
    placed.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QPointF device = t.map(offset + positions[i]);
        if (!(std::abs(device.x()) < kMaxPosition && std::abs(device.y()) < kMaxPosition))
            return false;
        const int fx = int(device.x() * 64.0), fy = int(device.y() * 64.0);
        // Qt takes no sub-pixel position for a glyph exactly at 0.
        if (fx == 0 || fy == 0) return false;
        std::shared_ptr<const Mask> mask = MaskFor(fs, font, glyphs[i], fx & 63);
        if (!mask->usable) return false;
        placed.push_back({std::move(mask), fx >> 6, (fy + 32) >> 6});
    }
    auto verified = t_cache.verified.constFind(fs);
    if (verified != t_cache.verified.constEnd() && !*verified) return false;

    uchar* bits = const_cast<uchar*>(image->constBits());
    const quint32 colour = color.rgba();
    // The page is seldom in the cache: the pixels of the glyph after next
    // are asked for while a glyph is blended.
    for (size_t k = 0; k < placed.size(); ++k) {
        const Placed& p = placed[k];
        if (p.mask->w == 0) continue;
        Area ahead{0, 0, 0, 0};
        if (k + kPrefetchDistance < placed.size()) {
            const Placed& next = placed[k + kPrefetchDistance];
            ahead = AreaOf(*image, *next.mask, next.x, next.y);
        }
        BlendMask(*image, bits, *p.mask, p.x, p.y, colour, &ahead);
    }
    return true;
}

} // namespace GlyphBlit
