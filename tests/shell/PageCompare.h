#pragma once
// Printed pages against what the program showed: a PDF page rasterised to the
// size of a picture, and the share of pixels in which two pictures differ.
#include "tests/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QString>

#include <cstdlib>

namespace {

// The PDF's page rasterised to the size of the picture, grey.
inline QImage PdfPage(const QString& pdf, int page, QSize size) {
    const QString out = TestSupport::TempDir() + QString("/page%1").arg(page);
    QProcess p;
    p.start("pdftoppm", {"-f", QString::number(page), "-l", QString::number(page), "-gray",
                         "-singlefile", "-png", "-scale-to-x", QString::number(size.width()),
                         "-scale-to-y", QString::number(size.height()), pdf, out});
    p.waitForFinished(60000);
    return QImage(out + ".png").convertToFormat(QImage::Format_Grayscale8);
}

// The share of pixels whose grey differs by more than a third.
inline double Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1.0;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    int differ = 0;
    for (int y = 0; y < ga.height(); ++y)
        for (int x = 0; x < ga.width(); ++x)
            if (std::abs(int(ga.constScanLine(y)[x]) - int(gb.constScanLine(y)[x])) > 85) ++differ;
    return double(differ) / (ga.width() * ga.height());
}

} // namespace
