#pragma once
// CKstPrinter: one printer choice of the program: the printer's name, its
// device-names and device-mode blocks (movable memory, owned), a shared
// information context, and what the printing code asks of the printer (paper,
// postcard paper, orientation, copies, collation, the per-printer print
// offset). Never stored in a file; the print offset lives in the profile.
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/ui/Clipboard.h"

#include <functional>

class CDC;
class CPrintInfo;
class CWnd;

// The device-names block: offsets (from the block's start) of the driver, the
// device and the port, each a zero-terminated UTF-8 string after the header.
struct DEVNAMES {
    WORD wDriverOffset = 0;
    WORD wDeviceOffset = 0;
    WORD wOutputOffset = 0;
    WORD wDefault = 0;
};

// Capabilities beyond those of PrintDevice.
enum : WORD { DC_SIZE = 8, DC_VERSION = 10, DC_DRIVER = 11, DC_BINNAMES = 12 };

// What the print queue tells of a printer, by the levels of the original's
// printer information (level 3, the security descriptor, has no counterpart
// here). The texts live as long as the printer stays open.
struct PRINTER_INFO_1 {
    DWORD Flags = 0;
    LPCSTR pDescription = "";
    LPCSTR pName = "";
    LPCSTR pComment = "";
};
struct PRINTER_INFO_2 {
    LPCSTR pServerName = "";
    LPCSTR pPrinterName = "";
    LPCSTR pPortName = "";
    LPCSTR pDriverName = "";
    LPCSTR pComment = "";
    LPCSTR pLocation = "";
    const DEVMODE* pDevMode = nullptr;
    DWORD Attributes = 0;
    DWORD Status = 0; // 0 ready, 0x400 printing, 0x1 paused, 0x2 error
    DWORD cJobs = 0;
};
struct PRINTER_INFO_4 {
    LPCSTR pPrinterName = "";
    LPCSTR pServerName = "";
    DWORD Attributes = 0;
};
struct PRINTER_INFO_5 {
    LPCSTR pPrinterName = "";
    LPCSTR pPortName = "";
    DWORD Attributes = 0;
};
// Attributes: the default printer, a queue of another machine.
enum : DWORD { PRINTER_ATTRIBUTE_DEFAULT = 0x4, PRINTER_ATTRIBUTE_NETWORK = 0x10 };

struct PrinterInfoCache;

class CKstPrinter : public CObject {
    DECLARE_SERIAL(CKstPrinter)
public:
    // The driver's answers; tests put a driver of their own in place (an empty
    // function brings PrintDevice back).
    using Capabilities = std::function<DWORD(const QString& device, WORD capability, void* output,
                                             const DEVMODE* dm)>;
    static void SetCapabilities(Capabilities capabilities);
    // The application's "AutoSelectPaper" setting, asked whenever a paper
    // setter runs (none: paper may be chosen).
    static void SetAutoSelectPaperSource(std::function<BOOL()> source);

    // Profile section of the print offsets (string 24777, "Vavez Values").
    static constexpr UINT kOffsetSection = 24777;
    static constexpr short kPaperUser = DMPAPER_USER;

    CKstPrinter();
    CKstPrinter(const CKstPrinter& other);
    CKstPrinter& operator=(const CKstPrinter& other) {
        Copy(other);
        return *this;
    }
    ~CKstPrinter() override;

    // The object is never archived.
    void Serialize(CArchive& ar) override;

    int Init();
    void Clear();
    void Copy(const CKstPrinter& other);

    // Throws CKsclSysErrorException (the object cleared) for a printer that is
    // not installed, CMemoryException when the blocks cannot be had.
    void SetPrinterName(LPCSTR name);
    // The system's default printer; the object stays empty when there is none.
    void SetDefaultPrinter();
    const CString& GetName() const { return m_strName; }
    HGLOBAL GetDevNames() const { return m_hDevNames; }
    HGLOBAL GetDevModeHandle() const { return m_hDevMode; }
    BOOL HasDevice() const { return m_hDevNames != nullptr && m_hDevMode != nullptr; }

    // The printer's own settings of the document; TRUE when confirmed (the
    // device mode then holds the choice).
    BOOL EditDocumentProperties(CWnd* pParent);
    // Printer set-up: 1 when confirmed, 0 when cancelled, 3 (after the message)
    // when no printer device context can be made.
    int PrinterSetup(CWnd* pParent);
    // Completes a job of the framework; FALSE (after the message) without a
    // working printer.
    BOOL PreparePrintInfo(CPrintInfo* pInfo);

    BOOL OpenPrinter();
    void ClosePrinter();
    BOOL IsPrinterOpen() const { return m_bOpen; }
    // The printer information of a level (1, 2, 4 or 5; cast to its
    // PRINTER_INFO_ record), read once after the printer opened; null when it
    // cannot be opened or the level has nothing here.
    const void* GetPrinterInfo(int level);
    DEVMODE* LockDevMode();
    DWORD DeviceCapabilities(WORD capability, LPSTR output, BOOL withoutDevMode);

    CDC* GetIC();
    void ReleaseIC();
    // A new information context of the printer, the caller's to delete; null
    // without a printer or when the driver makes none.
    CDC* CreateIC();
    int GetDeviceCaps(int index);
    BOOL CreatePrinterDC(CDC* pDC);

    // The paper setters refuse to work while the paper is locked and the
    // application does not choose paper itself ("AutoSelectPaper").
    void SetPaperLocked(BOOL locked) { m_bPaperLocked = locked; }
    BOOL IsPaperLocked() const { return m_bPaperLocked; }
    BOOL IsPaperSupported(short paper);
    // widthLength, when given, takes the user paper's width and length (0.1 mm).
    short GetPaperSize(int* widthLength = nullptr);
    BOOL GetPaperName(CString* name);
    BOOL SetPaperSize(short paper);
    BOOL SetUserPaperSize(short width, short length);
    // 43 postcard or 69 double postcard, by number or else by the driver's
    // paper of that name and size.
    BOOL SetPostcardPaper(short paper);
    short GetOrientation();
    BOOL SetOrientation(short orientation);
    BOOL CanSetCopies();
    BOOL SetCopies(WORD copies);
    BOOL SetCopiesAndResetDC(CDC* pDC, WORD copies);
    BOOL CanCollate();
    short GetCollate();
    BOOL SetCollate(BOOL collate);

    // 0.1 mm; positive vertical moves the print down, horizontal right.
    void GetPrintOffset(int* vertical, int* horizontal) const;
    void SetPrintOffset(int vertical, int horizontal) const;

private:
    BOOL PaperRefused() const;
    CString DevNamesPart(int which) const;
    void TakeBlocks(const CString& name, HGLOBAL devNames, HGLOBAL devMode);
    CString OffsetEntry() const;
    QList<WORD> Papers();

    CString m_strName;
    HGLOBAL m_hDevNames = nullptr;
    HGLOBAL m_hDevMode = nullptr;
    DEVMODE* m_pDevMode = nullptr;
    BOOL m_bOpen = FALSE;
    CDC* m_pIC = nullptr;
    int m_nICUsers = 0;
    BOOL m_bPaperLocked = TRUE;
    PrinterInfoCache* m_pInfo = nullptr;
};

// A new information context of the printer the blocks name, the caller's to
// delete (CDC::FromHandle); null without device names.
HDC CreateICFromHandles(HGLOBAL devNames, HGLOBAL devMode);

// A new device-names block for the three names; null when out of memory.
HGLOBAL MakeDevNames(const CString& driver, const CString& device, const CString& port);
