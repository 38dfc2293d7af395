/*
 * Answers printer and paper queries and builds QPrinter objects from a device mode. The printer
 * list comes from Qt unless an override is active. The PDF check, MakePrinter and
 * DeviceCapabilities all go through PrinterNames, so they see the same list. Paper sizes stay in
 * tenths of a millimetre, portrait, until MakePrinter converts them and applies the orientation.
 */
#include "platform/gdi/PrintDevice.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstring>

namespace PrintDevice {

const char* const kPdfPrinter = "PDF";

namespace {

// Row order matters: DeviceCapabilities fills numbers, names and sizes by the same index, so entry
// i describes one paper in all three arrays.
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794, "Letter"},
    {DMPAPER_LEGAL, 2159, 3556, "Legal"},
    {DMPAPER_A3, 2970, 4200, "A3"},
    {DMPAPER_A4, 2100, 2970, "A4"},
    {DMPAPER_A5, 1480, 2100, "A5"},
    {DMPAPER_B4, 2570, 3640, "B4 (JIS)"},
    {DMPAPER_B5, 1820, 2570, "B5 (JIS)"},
    {DMPAPER_ENV_10, 1048, 2413, "封筒 #10"},
    {DMPAPER_JAPANESE_POSTCARD, 1000, 1480, "はがき"},
    {DMPAPER_DBL_JAPANESE_POSTCARD, 2000, 1480, "往復はがき"},
    {DMPAPER_A6, 1050, 1480, "A6"},
    {DMPAPER_JENV_KAKU2, 2400, 3320, "角形2号"},
    {DMPAPER_JENV_KAKU3, 2160, 2770, "角形3号"},
    {DMPAPER_JENV_CHOU3, 1200, 2350, "長形3号"},
    {DMPAPER_JENV_CHOU4, 900, 2050, "長形4号"},
    {DMPAPER_B6_JIS, 1280, 1820, "B6 (JIS)"},
    {DMPAPER_JENV_YOU4, 1050, 2350, "洋形4号"},
};

struct Override {
    bool active = false;
    QStringList names;
    QString defaultName;
};
Override& Overrides() {
    static Override o;
    return o;
}

} // namespace

void OverridePrinters(const QStringList& names, const QString& defaultName) {
    // An empty list leaves the override inactive, so the default name passed with it is ignored
    // too.
    Overrides() = Override{!names.isEmpty(), names, defaultName};
}

QStringList PrinterNames() {
    QStringList names;
    if (Overrides().active)
        names = Overrides().names;
    else
        names = QPrinterInfo::availablePrinterNames();
    // Added only when absent, so the list is never empty and a size of one means that the PDF
    // writer stands alone; IsPdf relies on this.
    if (!names.contains(kPdfPrinter)) names << kPdfPrinter;
    return names;
}

QString DefaultPrinter() {
    if (Overrides().active)
        return Overrides().defaultName.isEmpty() ? Overrides().names.value(0)
                                                 : Overrides().defaultName;
    QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? QString(kPdfPrinter) : name;
}

bool IsPdf(const QString& device, const QString& output) {
    // The file suffix outranks the device: a real printer's name with "out.PDF" still selects the
    // PDF writer.
    if (output.endsWith(".pdf", Qt::CaseInsensitive)) return true;
    if (device.isEmpty() || device == kPdfPrinter) return true;
    // Without any printer every job goes to the PDF writer; with printers, a
    // name that is not among them is a printer that is gone.
    return PrinterNames().size() == 1;
}

const Paper* FindPaper(short number) {
    for (const Paper& p : kPapers)
        if (p.number == number) return &p;
    return nullptr;
}

const Paper* Papers(int* count) {
    if (count) *count = int(std::size(kPapers));
    return kPapers;
}

QSizeF PaperSize(const DEVMODE& dm) {
    // A custom size counts only when both sides are positive. Otherwise the paper number decides,
    // and a number without a table row, such as DMPAPER_USER with a zero width, ends as A4, 2100
    // by 2970.
    if (dm.dmPaperSize == DMPAPER_USER || (dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)))
        if (dm.dmPaperWidth > 0 && dm.dmPaperLength > 0)
            return QSizeF(dm.dmPaperWidth, dm.dmPaperLength);
    const Paper* p = FindPaper(dm.dmPaperSize);
    if (!p) p = FindPaper(DMPAPER_A4);
    return QSizeF(p->width, p->height);
}

std::unique_ptr<QPrinter> MakePrinter(const QString& device, const QString& output,
                                      const DEVMODE* dm, int resolution) {
    DEVMODE defaults;
    // Without a device mode the struct's own initial values apply: A4, portrait, one copy, 600
    // dpi.
    if (!dm) dm = &defaults;
    bool pdf = IsPdf(device, output);
    if (!pdf && !PrinterNames().contains(device)) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pdf) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        if (!output.isEmpty()) printer->setOutputFileName(output);
    } else {
        printer->setPrinterName(device);
        if (!output.isEmpty()) printer->setOutputFileName(output);
    }
    // The caller's resolution wins, then a positive dmPrintQuality; zero or negative values in
    // both give 600.
    int dpi = resolution > 0 ? resolution : (dm->dmPrintQuality > 0 ? dm->dmPrintQuality : 600);
    printer->setResolution(dpi);
    QSizeF size = PaperSize(*dm);
    // Tenths become millimetres, 2100 to 210. ExactMatch keeps a custom size from being taken for
    // a standard one close to it.
    QPageSize page(QSizeF(size.width() / 10.0, size.height() / 10.0), QPageSize::Millimeter,
                   QString(), QPageSize::ExactMatch);
    QPageLayout layout(page,
                       dm->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!pdf) {
        // The printer's own unprintable margins stay.
        QMarginsF minimum = printer->pageLayout().minimumMargins();
        layout.setMargins(minimum);
    }
    printer->setPageLayout(layout);
    printer->setFullPage(false);
    printer->setCopyCount(std::max<int>(dm->dmCopies, 1));
    printer->setCollateCopies(dm->dmCollate == DMCOLLATE_TRUE);
    printer->setColorMode(dm->dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale
                                                            : QPrinter::Color);
    return printer;
}

BOOL GetDefaultDevMode(const QString& device, DEVMODE* dm) {
    if (!dm) return FALSE;
    *dm = DEVMODE();
    QByteArray name = device.toUtf8();
    // At most 95 of the 96 bytes are copied into the freshly reset record, so the name stays
    // zero-terminated.
    std::memcpy(dm->dmDeviceName, name.constData(),
                std::min<size_t>(size_t(name.size()), sizeof dm->dmDeviceName - 1));
    // The PDF writer and overridden names keep the record's initial values, since an overridden
    // name need not exist in the system. For others, an unknown printer returns FALSE with the
    // record already reset and named.
    if (device != kPdfPrinter && !Overrides().active) {
        QPrinterInfo info = QPrinterInfo::printerInfo(device);
        if (info.isNull()) return FALSE;
        QPageSize def = info.defaultPageSize();
        for (const Paper& p : kPapers) {
            QSizeF mm = def.size(QPageSize::Millimeter);
            // Both sides must agree to within 1 mm: 209.5 by 297.4 mm is 5 and 4 tenths off A4 and
            // matches. With no match the paper number stays A4.
            if (std::abs(mm.width() * 10 - p.width) < 10 &&
                std::abs(mm.height() * 10 - p.height) < 10) {
                dm->dmPaperSize = p.number;
                break;
            }
        }
    }
    return TRUE;
}

DWORD DeviceCapabilities(const QString& device, WORD capability, void* output, const DEVMODE*) {
    if (!PrinterNames().contains(device) && device != kPdfPrinter) return DWORD(-1);
    int count = int(std::size(kPapers));
    switch (capability) {
    // For the three paper lists a null output just returns the count, letting a caller size its
    // buffer first; no buffer length is checked, so it must hold that many entries.
    case DC_PAPERS:
        if (output)
            for (int i = 0; i < count; ++i)
                static_cast<WORD*>(output)[i] = WORD(kPapers[i].number);
        return DWORD(count);
    case DC_PAPERNAMES:
        if (output)
            for (int i = 0; i < count; ++i) {
                char* slot = static_cast<char*>(output) + i * 64;
                // Clearing all 64 bytes and copying at most 63 keeps each name terminated.
                std::memset(slot, 0, 64);
                std::strncpy(slot, kPapers[i].name, 63);
            }
        return DWORD(count);
    case DC_PAPERSIZE:
        if (output)
            for (int i = 0; i < count; ++i)
                static_cast<POINT*>(output)[i] = POINT{kPapers[i].width, kPapers[i].height};
        return DWORD(count);
    case DC_COPIES:
        return 999;
    case DC_COLLATE:
        return 1;
    case DC_ORIENTATION:
        return 90;
    case DC_BINS:
        return 0;
    case DC_DUPLEX:
        return 0;
    default:
        return DWORD(-1);
    }
}

} // namespace PrintDevice
