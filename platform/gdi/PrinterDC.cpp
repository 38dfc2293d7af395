// The printing side of CDC: printer and information contexts over QPrinter.
#include "platform/gdi/DC.h"
#include "platform/gdi/PdfTextMap.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/gdi/TextLayout.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <QPrinter>
#include <QStandardPaths>
#include <cmath>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Qt keeps page sizes in whole points; the metrics come from the paper's own
// size in tenths of a millimetre, the margins from the printer.
void PrinterMetrics(QPrinter& printer, const DEVMODE* dm, QSize* page, QSize* paper,
                    QPoint* offset) {
    int dpi = printer.resolution();
    QRect pageRect = printer.pageLayout().paintRectPixels(dpi);
    QRect paperRect = printer.pageLayout().fullRectPixels(dpi);
    DEVMODE defaults;
    QSizeF size = PrintDevice::PaperSize(dm ? *dm : defaults);
    if ((dm ? dm->dmOrientation : defaults.dmOrientation) == DMORIENT_LANDSCAPE) size.transpose();
    *paper = QSize(MulDiv(int(size.width()), dpi, 254), MulDiv(int(size.height()), dpi, 254));
    *offset = pageRect.topLeft() - paperRect.topLeft();
    QSize margins = paperRect.size() - pageRect.size();
    *page = *paper - margins;
}

// Qt's PDF writer compresses every page through two buffers of 10 MB that
// it frees again at once. glibc serves blocks that large from mappings of
// their own, or grows its heap for them and gives the top back when they are
// freed, so each page paid for mapping, faulting in and unmapping 20 MB, a
// third of the time of a page of text. Blocks up to 32 MB stay in the heap
// instead, and up to 64 MB of free heap is kept while a document is written;
// the end of the document gives it back.
void KeepPageBuffers() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}

void ReturnPageBuffers() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

BOOL CDC::CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* devMode) {
    QString name = QString::fromUtf8(device ? device : "");
    if (QString::fromUtf8(driver ? driver : "").compare("DISPLAY", Qt::CaseInsensitive) == 0 ||
        name.compare("DISPLAY", Qt::CaseInsensitive) == 0) {
        // The screen, for its capabilities.
        QScreen* screen = QGuiApplication::primaryScreen();
        QSize size = screen ? screen->size() : QSize(1920, 1080);
        int dpi = screen ? int(std::lround(screen->logicalDotsPerInch())) : 96;
        return CreateInfoContext(dpi, dpi, size);
    }
    if (name.isEmpty() && devMode) name = QString::fromUtf8(devMode->dmDeviceName);
    if (name.isEmpty()) name = PrintDevice::DefaultPrinter();
    std::unique_ptr<QPrinter> printer =
        PrintDevice::MakePrinter(name, QString::fromUtf8(output ? output : ""), devMode);
    if (!printer) return FALSE;
    ReleaseDevice();
    m_printer = std::move(printer);
    m_kind = kPrinter;
    m_bPrinting = TRUE;
    QSize page, paper;
    QPoint offset;
    PrinterMetrics(*m_printer, devMode, &page, &paper, &offset);
    SetDeviceMetrics(m_printer->resolution(), m_printer->resolution(), page, paper, offset, 32);
    InitState();
    return TRUE;
}

BOOL CDC::CreateIC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* devMode) {
    if (!CreateDC(driver, device, output, devMode)) return FALSE;
    // Keeps the printer's metrics, draws nowhere.
    m_printer.reset();
    m_kind = kInfo;
    m_bPrinting = FALSE;
    return TRUE;
}

BOOL CDC::ResetDC(const DEVMODE* devMode) {
    if (m_kind != kPrinter || !m_printer || !devMode) return FALSE;
    if (m_pageStarted) return FALSE;
    QPageSize size(QSizeF(PrintDevice::PaperSize(*devMode).width() / 10.0,
                          PrintDevice::PaperSize(*devMode).height() / 10.0),
                   QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    m_printer->setPageSize(size);
    m_printer->setPageOrientation(devMode->dmOrientation == DMORIENT_LANDSCAPE
                                      ? QPageLayout::Landscape
                                      : QPageLayout::Portrait);
    m_printer->setCopyCount(std::max<int>(devMode->dmCopies, 1));
    m_printer->setCollateCopies(devMode->dmCollate == DMCOLLATE_TRUE);
    QSize page, paper;
    QPoint offset;
    PrinterMetrics(*m_printer, devMode, &page, &paper, &offset);
    SetDeviceMetrics(m_printer->resolution(), m_printer->resolution(), page, paper, offset, 32);
    return TRUE;
}

int CDC::StartDoc(LPCTSTR docName) {
    DOCINFO info;
    info.lpszDocName = docName;
    return StartDoc(&info);
}

int CDC::StartDoc(const DOCINFO* info) {
    if (m_kind != kPrinter || !m_printer || m_docStarted) return SP_ERROR;
    QString name = QString::fromUtf8(info && info->lpszDocName ? info->lpszDocName : "");
    m_printer->setDocName(name);
    QString output = QString::fromUtf8(info && info->lpszOutput ? info->lpszOutput : "");
    if (!output.isEmpty()) m_printer->setOutputFileName(output);
    if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty()) {
        // The PDF writer without a file name writes beside the user's documents.
        QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (dir.isEmpty()) dir = QDir::homePath();
        m_printer->setOutputFileName(
            QDir(dir).filePath((name.isEmpty() ? QString("document") : name) + ".pdf"));
    }
    KeepPageBuffers();
    m_ownPainter = std::make_unique<QPainter>();
    if (!m_ownPainter->begin(m_printer.get())) {
        m_ownPainter.reset();
        return SP_ERROR;
    }
    m_painter = m_ownPainter.get();
    m_baseTransform = QTransform();
    m_docStarted = true;
    if (m_printer->outputFormat() == QPrinter::PdfFormat)
        m_textMap = std::make_unique<CPdfTextMap>();
    m_glyphBatch = std::make_unique<CGlyphBatch>();
    m_firstPage = true;
    m_clipDirty = true;
    return 1;
}

int CDC::StartPage() {
    if (!m_docStarted || m_pageStarted) return SP_ERROR;
    if (m_abortProc && !m_abortProc(m_hDC, 0)) {
        AbortDoc();
        return SP_APPABORT;
    }
    if (!m_firstPage && !m_printer->newPage()) return SP_ERROR;
    m_firstPage = false;
    m_pageStarted = true;
    // Every page starts with the default state, as the printer driver resets it.
    DropSavedStates();
    InitState();
    m_clipDirty = true;
    return 1;
}

int CDC::EndPage() {
    if (!m_pageStarted) return SP_ERROR;
    FlushMask();
    m_pageStarted = false;
    if (m_abortProc && !m_abortProc(m_hDC, 0)) {
        AbortDoc();
        return SP_APPABORT;
    }
    return 1;
}

int CDC::EndDoc() {
    if (!m_docStarted) return SP_ERROR;
    FlushMask();
    m_pageStarted = false;
    m_docStarted = false;
    m_glyphBatch.reset();
    bool ok = m_ownPainter && m_ownPainter->end();
    if (ok && m_textMap) m_textMap->Mend(m_printer->outputFileName());
    m_textMap.reset();
    m_ownPainter.reset();
    m_painter = nullptr;
    ReturnPageBuffers();
    return ok ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
    if (!m_docStarted) return SP_ERROR;
    m_printer->abort();
    m_textMap.reset();
    m_glyphBatch.reset();
    if (m_ownPainter && m_ownPainter->isActive()) m_ownPainter->end();
    m_ownPainter.reset();
    m_painter = nullptr;
    m_docStarted = m_pageStarted = false;
    ReturnPageBuffers();
    return 1;
}

int CDC::SetAbortProc(ABORTPROC proc) {
    m_abortProc = proc;
    return 1;
}
