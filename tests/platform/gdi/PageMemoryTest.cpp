#include "platform/gdi/PageMemory.h"

#include <gtest/gtest.h>

namespace {

// A page at printing resolution keeps every pixel when its memory is moved
// onto large pages, painted once, twice or more; small and empty images are
// left be.
TEST(PageMemory, LargePagesKeepEveryPixel) {
    QImage page(1181, 1736, QImage::Format_RGB32);
    for (int y = 0; y < page.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x)
            row[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    const QImage copy = page.copy();
    const uchar* bits = page.constBits();
    for (int k = 0; k < 3; ++k)
        Gdi::PreferLargePages(page);
    EXPECT_EQ(page.constBits(), bits);
    EXPECT_EQ(page, copy);

    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    Gdi::PreferLargePages(small);
    EXPECT_EQ(small.pixel(5, 5), qRgb(255, 0, 0));
    Gdi::PreferLargePages(QImage());
}

} // namespace
