#pragma once
// Printers: the list and default from CUPS, paper sizes by the Windows paper
// numbers, the device mode record, and the QPrinter behind a printer context.
#include "platform/gdi/GdiTypes.h"

#include <QPageSize>
#include <QSizeF>
#include <QStringList>

#include <memory>

class QPrinter;

constexpr int CCHDEVICENAME = 32;
enum : DWORD {
    DM_ORIENTATION = 0x00000001,
    DM_PAPERSIZE = 0x00000002,
    DM_PAPERLENGTH = 0x00000004,
    DM_PAPERWIDTH = 0x00000008,
    DM_SCALE = 0x00000010,
    DM_COPIES = 0x00000100,
    DM_DEFAULTSOURCE = 0x00000200,
    DM_PRINTQUALITY = 0x00000400,
    DM_COLOR = 0x00000800,
    DM_DUPLEX = 0x00001000,
    DM_YRESOLUTION = 0x00002000,
    DM_COLLATE = 0x00008000,
};
enum : short { DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2 };
enum : short {
    DMPAPER_LETTER = 1,
    DMPAPER_LEGAL = 5,
    DMPAPER_A3 = 8,
    DMPAPER_A4 = 9,
    DMPAPER_A5 = 11,
    DMPAPER_B4 = 12,
    DMPAPER_B5 = 13,
    DMPAPER_ENV_10 = 20,
    DMPAPER_JAPANESE_POSTCARD = 43,
    DMPAPER_DBL_JAPANESE_POSTCARD = 69,
    DMPAPER_JENV_KAKU2 = 71,
    DMPAPER_JENV_KAKU3 = 72,
    DMPAPER_JENV_CHOU3 = 73,
    DMPAPER_JENV_CHOU4 = 74,
    DMPAPER_A6 = 70,
    DMPAPER_B6_JIS = 88,
    DMPAPER_JENV_YOU4 = 91,
    DMPAPER_USER = 256,
};
enum : short { DMCOLLATE_FALSE = 0, DMCOLLATE_TRUE = 1 };
enum : short { DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2 };
enum : WORD {
    DC_PAPERS = 2,
    DC_PAPERSIZE = 3,
    DC_BINS = 6,
    DC_DUPLEX = 7,
    DC_ORIENTATION = 17,
    DC_COPIES = 18,
    DC_PAPERNAMES = 16,
    DC_COLLATE = 22,
};

// The device mode: the fields the program reads and writes. The device name
// is UTF-8.
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME * 3] = {};
    WORD dmSpecVersion = 0x401;
    WORD dmSize = sizeof(DEVMODE);
    DWORD dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 0; // tenths of a millimetre, with DMPAPER_USER
    short dmPaperWidth = 0;
    short dmScale = 100;
    short dmCopies = 1;
    short dmDefaultSource = 0;
    short dmPrintQuality = 600;
    short dmColor = DMCOLOR_COLOR;
    short dmDuplex = 1;
    short dmYResolution = 600;
    short dmCollate = DMCOLLATE_FALSE;
};
using LPDEVMODE = DEVMODE*;

namespace PrintDevice {

// The name under which the PDF writer is offered.
extern const char* const kPdfPrinter;

QStringList PrinterNames();
// The system's default printer; the PDF writer when there is no printer.
QString DefaultPrinter();
// Tests and the settings give a printer list of their own (empty: ask CUPS again).
void OverridePrinters(const QStringList& names, const QString& defaultName);
bool IsPdf(const QString& device, const QString& output);

// Paper numbers.
struct Paper {
    short number;
    int width, height; // tenths of a millimetre, portrait
    const char* name;
};
const Paper* FindPaper(short number);
const Paper* Papers(int* count);
// The paper size of a device mode in tenths of a millimetre (portrait).
QSizeF PaperSize(const DEVMODE& dm);

// A printer set up from a device mode; the PDF writer for the PDF device or
// an output file ending in ".pdf". Null when the printer does not exist.
std::unique_ptr<QPrinter> MakePrinter(const QString& device, const QString& output,
                                      const DEVMODE* dm, int resolution = 0);
// A device mode with the printer's defaults.
BOOL GetDefaultDevMode(const QString& device, DEVMODE* dm);

// DeviceCapabilities: DC_PAPERS (WORD array), DC_PAPERNAMES (64-byte UTF-8
// names), DC_PAPERSIZE (POINT array, tenths of a millimetre), DC_COPIES,
// DC_COLLATE, DC_ORIENTATION (90); -1 for an unknown device or capability.
DWORD DeviceCapabilities(const QString& device, WORD capability, void* output, const DEVMODE* dm);

} // namespace PrintDevice
