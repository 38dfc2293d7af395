/*
 * Keeps one printer choice as a name and two memory blocks, and answers the printing code's
 * questions from them. SetPrinterName checks the name, builds both blocks and hands them to
 * TakeBlocks; Copy duplicates those of another object, and Clear releases everything. Paper,
 * orientation, copies and collation are read and written in the device mode, reached through
 * LockDevMode, while what the driver can do is asked through DeviceCapabilities and AskDriver. The
 * driver function and the paper setting's source are shared by all objects of the process. Print
 * offsets go to the profile under the printer's name instead.
 */
#include "support/KstPrinter.h"

#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/profile/KsclProfile.h"
#include "platform/profile/KsclSysErrorException.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QPrinterInfo>

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(CKstPrinter, CObject, 1)

namespace {

constexpr LONG kErrorInvalidPrinterName = 1801;
// The device-mode size assumed when the driver does not tell its own.
constexpr DWORD kDefaultDevModeSize = 156;
// More entries than any driver lists are taken for a damaged answer.
constexpr DWORD kMaxListed = 1024;
// Paper names come as fixed 64-byte entries without separators, so entry 2 starts at byte 128. A
// name that fills its entry has no terminating zero, which is why the readers use strnlen.
constexpr int kPaperNameBytes = 64;
const char* const kNoPrinterMessage =
    "通常使うﾌﾟﾘﾝﾀが設定されていません\nｺﾝﾄﾛｰﾙﾊﾟﾈﾙを使って、ﾌﾟﾘﾝﾀを組み込んでから選択してください";

// A function-local static is built on first use, so a driver function can be set even while other
// static objects are still being constructed. AutoSelectSource works the same way.
CKstPrinter::Capabilities& DriverCapabilities() {
    static CKstPrinter::Capabilities capabilities;
    return capabilities;
}

// An empty function tests false and leads to PrintDevice. All capability questions of this class
// pass through here, so a replaced driver answers them consistently.
DWORD AskDriver(const QString& device, WORD capability, void* output, const DEVMODE* dm) {
    const auto& driver = DriverCapabilities();
    return driver ? driver(device, capability, output, dm)
                  : PrintDevice::DeviceCapabilities(device, capability, output, dm);
}

// The copy is a block of its own that the caller must free; the source stays with its owner. Locks
// are counted, so the unlock here does not undo a lock the source's owner is still holding.
HGLOBAL CopyBlock(HGLOBAL source) {
    const size_t size = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    if (from && to) std::memcpy(to, from, size);
    GlobalUnlock(source);
    GlobalUnlock(copy);
    return copy;
}

// How a postcard paper of the driver is recognised when its number is not listed.
struct PostcardPattern {
    const char* name;
    int minWidth, maxWidth; // 0.1 mm, bounds included
};
// Every number other than the single postcard gets the double-postcard pattern, so only those two
// papers may be asked for. The widths allow 1 mm either way around 100 mm and 200 mm.
PostcardPattern PatternFor(short paper) {
    return paper == DMPAPER_JAPANESE_POSTCARD ? PostcardPattern{"はがき", 990, 1010}
                                              : PostcardPattern{"往復", 1990, 2010};
}
// Both postcards share the length of 148 mm, again with 1 mm either way: 1480 passes, 1491 does
// not.
constexpr int kPostcardMinLength = 1470, kPostcardMaxLength = 1490;

std::function<BOOL()>& AutoSelectSource() {
    static std::function<BOOL()> source;
    return source;
}

BOOL AutoSelectPaper() {
    // Without the application's setting there is nothing to refuse by.
    return AutoSelectSource() ? AutoSelectSource()() : TRUE;
}

} // namespace

void CKstPrinter::SetAutoSelectPaperSource(std::function<BOOL()> source) {
    AutoSelectSource() = std::move(source);
}

void CKstPrinter::SetCapabilities(Capabilities capabilities) {
    DriverCapabilities() = std::move(capabilities);
}

// Lays the three strings one after another behind the header, each with its zero. With "CUPS",
// "Office" and an empty port the offsets are 8, 13 and 20, and the block needs 21 bytes. The
// caller owns the block.
HGLOBAL MakeDevNames(const CString& driver, const CString& device, const CString& port) {
    const QByteArray names[] = {driver.q().toUtf8(), device.q().toUtf8(), port.q().toUtf8()};
    size_t size = sizeof(DEVNAMES);
    for (const QByteArray& n : names)
        size += size_t(n.size()) + 1;
    // The offsets are 16-bit, so a longer block could not be addressed; the caller gets null as
    // for a failed allocation.
    if (size > 0xFFFF) return nullptr;
    // GHND zeroes the block, and the loop below relies on that: it copies only the characters and
    // skips one byte for each terminator.
    HGLOBAL h = GlobalAlloc(GHND, size);
    if (!h) return nullptr;
    auto* bytes = static_cast<BYTE*>(GlobalLock(h));
    DEVNAMES header;
    WORD offsets[3];
    WORD at = WORD(sizeof(DEVNAMES));
    for (int i = 0; i < 3; ++i) {
        offsets[i] = at;
        std::memcpy(bytes + at, names[i].constData(), size_t(names[i].size()));
        at = WORD(at + names[i].size() + 1);
    }
    header.wDriverOffset = offsets[0];
    header.wDeviceOffset = offsets[1];
    header.wOutputOffset = offsets[2];
    std::memcpy(bytes, &header, sizeof header);
    GlobalUnlock(h);
    return h;
}

CKstPrinter::CKstPrinter() {
    Init();
}

// Takes over only the name and the blocks. The paper lock starts at its default, TRUE, and the
// information context and the open state are not shared with the other object.
CKstPrinter::CKstPrinter(const CKstPrinter& other) : CObject() {
    Init();
    Copy(other);
}

CKstPrinter::~CKstPrinter() {
    Clear();
}

void CKstPrinter::Serialize(CArchive&) {
    AfxThrowNotSupportedException();
}

// Forgets the handles without freeing them, so it may run only in a constructor or after Clear has
// released them. The paper lock is left alone and therefore outlives a change of printer.
int CKstPrinter::Init() {
    m_strName.Empty();
    m_hDevNames = nullptr;
    m_hDevMode = nullptr;
    m_pDevMode = nullptr;
    m_bOpen = FALSE;
    m_pIC = nullptr;
    m_nICUsers = 0;
    return 0;
}

// Ends the life of all that was handed out: pointers from GetIC, LockDevMode and GetPrinterInfo
// must not be used afterwards. The shared context is deleted even when users are still counted.
void CKstPrinter::Clear() {
    delete m_pIC;
    m_pIC = nullptr;
    ClosePrinter();
    if (m_hDevMode) {
        // m_pDevMode is set exactly when LockDevMode has taken its one lock, so this unlock
        // matches it.
        if (m_pDevMode) GlobalUnlock(m_hDevMode);
        GlobalFree(m_hDevMode);
    }
    if (m_hDevNames) GlobalFree(m_hDevNames);
    Init();
}

void CKstPrinter::Copy(const CKstPrinter& other) {
    // Without this test a self-assignment would clear the very blocks it is about to copy.
    if (&other == this) return;
    Clear();
    // A source lacking either block leaves this object empty, its name included.
    if (!other.HasDevice()) return;
    HGLOBAL names = CopyBlock(other.m_hDevNames);
    HGLOBAL mode = CopyBlock(other.m_hDevMode);
    // Both copies must succeed before either is taken over; otherwise the one that was made is
    // freed and the object stays empty.
    if (!names || !mode) {
        if (names) GlobalFree(names);
        if (mode) GlobalFree(mode);
        AfxThrowMemoryException();
    }
    TakeBlocks(other.m_strName, names, mode);
}

// Ownership of both blocks passes to the object here, and Clear frees them later. The members must
// be empty before the call, since old handles are overwritten without being freed.
void CKstPrinter::TakeBlocks(const CString& name, HGLOBAL devNames, HGLOBAL devMode) {
    m_strName = name;
    m_hDevNames = devNames;
    m_hDevMode = devMode;
    LockDevMode();
}

// Works in the order clear, check the name, build both blocks, take them over. The old printer is
// given up first, so a failure leaves the object empty and not on its former choice.
void CKstPrinter::SetPrinterName(LPCSTR name) {
    Clear();
    m_strName = name ? name : "";
    if (!OpenPrinter()) {
        Clear();
        KsclThrowSysErrorException(kErrorInvalidPrinterName);
    }
    const bool pdf = m_strName == PrintDevice::kPdfPrinter;
    HGLOBAL names = MakeDevNames(pdf ? "PDF" : "CUPS", m_strName, "");
    DEVMODE defaults;
    const BOOL known = PrintDevice::GetDefaultDevMode(m_strName.q(), &defaults);
    size_t size = sizeof(DEVMODE);
    if (!known) {
        // A driver without a device mode of its own: a zeroed one of the size
        // the driver asks for, with only the name, versions and size set.
        const DWORD asked = AskDriver(m_strName.q(), DC_SIZE, nullptr, nullptr);
        // No answer (-1) or one that does not fit the 16-bit dmSize falls back to 156 bytes. The
        // result is never below sizeof(DEVMODE), because whole DEVMODE structures are later
        // assigned into the block; an answer of 0 thus gives sizeof(DEVMODE).
        size = std::max<size_t>(asked == DWORD(-1) || asked > 0xFFFF ? kDefaultDevModeSize : asked,
                                sizeof(DEVMODE));
    }
    HGLOBAL mode = GlobalAlloc(GHND, size);
    if (!names || !mode) {
        if (names) GlobalFree(names);
        if (mode) GlobalFree(mode);
        Clear();
        AfxThrowMemoryException();
    }
    auto* dm = static_cast<DEVMODE*>(GlobalLock(mode));
    if (known) {
        *dm = defaults;
    } else {
        std::memset(static_cast<void*>(dm), 0, size);
        const QByteArray bytes = m_strName.q().toUtf8();
        // One byte of the field is left out of the copy, so a name that is too long is cut and
        // still ends in a zero from the memset.
        std::memcpy(dm->dmDeviceName, bytes.constData(),
                    std::min<size_t>(size_t(bytes.size()), sizeof dm->dmDeviceName - 1));
        dm->dmSpecVersion = WORD(AskDriver(m_strName.q(), DC_VERSION, nullptr, nullptr));
        dm->dmSize = WORD(size);
    }
    GlobalUnlock(mode);
    // The printer was opened only to check the name; the object ends up closed, and OpenPrinter
    // looks the name up again when needed.
    ClosePrinter();
    TakeBlocks(m_strName, names, mode);
}

// The former printer is dropped even when the system names no default.
void CKstPrinter::SetDefaultPrinter() {
    Clear();
    const QString name = PrintDevice::DefaultPrinter();
    if (name.isEmpty()) return;
    try {
        SetPrinterName(CString(name));
    } catch (CException* e) {
        // No usable default: the object stays empty.
        e->Delete();
    }
}

// Opening means finding the name among the installed printers. The answer is remembered, so a
// printer removed later still counts as open until ClosePrinter; a failed search is repeated at
// the next call.
BOOL CKstPrinter::OpenPrinter() {
    if (m_strName.IsEmpty()) return FALSE;
    if (!m_bOpen) m_bOpen = PrintDevice::PrinterNames().contains(m_strName.q());
    return m_bOpen;
}

// The printer information read from the queue, kept while the printer is open.
struct PrinterInfoCache {
    QByteArray name, description, location, model, port, driver;
    PRINTER_INFO_1 level1;
    PRINTER_INFO_2 level2;
    PRINTER_INFO_4 level4;
    PRINTER_INFO_5 level5;
};

// Deletes the information cache as well, so the records and texts from GetPrinterInfo end here.
void CKstPrinter::ClosePrinter() {
    m_bOpen = FALSE;
    delete m_pInfo;
    m_pInfo = nullptr;
}

// The first call reads the queue and fills the records of all four levels; later calls return the
// same records until the printer is closed. An unsupported level is turned away before anything is
// opened.
const void* CKstPrinter::GetPrinterInfo(int level) {
    if (level != 1 && level != 2 && level != 4 && level != 5) return nullptr;
    if (!m_pInfo) {
        if (!OpenPrinter()) return nullptr;
        auto* c = new PrinterInfoCache;
        const QPrinterInfo queue = QPrinterInfo::printerInfo(m_strName.q());
        // A name that is installed but unknown to Qt's printer list is treated as the PDF printer:
        // no attributes, status 0.
        const bool pdf = queue.isNull();
        c->name = m_strName.q().toUtf8();
        c->description = pdf ? QByteArray() : queue.description().toUtf8();
        c->location = pdf ? QByteArray() : queue.location().toUtf8();
        c->model = pdf ? QByteArray("PDF") : queue.makeAndModel().toUtf8();
        c->driver = DevNamesPart(0).q().toUtf8();
        c->port = DevNamesPart(2).q().toUtf8();
        DWORD attributes = 0;
        if (!pdf && queue.isDefault()) attributes |= PRINTER_ATTRIBUTE_DEFAULT;
        if (!pdf && queue.isRemote()) attributes |= PRINTER_ATTRIBUTE_NETWORK;
        DWORD status = 0;
        if (!pdf) switch (queue.state()) {
            case QPrinter::Active:
                status = 0x400;
                break;
            case QPrinter::Aborted:
                status = 0x1;
                break;
            case QPrinter::Error:
                status = 0x2;
                break;
            default:
                break;
            }
        // The records only point into the byte arrays of the cache, so the arrays must be filled
        // first and not changed afterwards. The PDF printer has no description and shows its name
        // instead.
        c->level1 = {0, (pdf ? c->name : c->description).constData(), c->name.constData(),
                     c->model.constData()};
        c->level2.pPrinterName = c->name.constData();
        c->level2.pPortName = c->port.constData();
        c->level2.pDriverName = c->driver.constData();
        c->level2.pComment = c->description.constData();
        c->level2.pLocation = c->location.constData();
        // This is the live device mode and not a copy: later changes by the setters show through
        // it.
        c->level2.pDevMode = m_hDevMode ? LockDevMode() : nullptr;
        c->level2.Attributes = attributes;
        c->level2.Status = status;
        c->level4 = {c->name.constData(), "", attributes};
        c->level5 = {c->name.constData(), c->port.constData(), attributes};
        m_pInfo = c;
    }
    switch (level) {
    case 1:
        return &m_pInfo->level1;
    case 2:
        return &m_pInfo->level2;
    case 4:
        return &m_pInfo->level4;
    default:
        return &m_pInfo->level5;
    }
}

// The block is locked at the first call and stays locked until Clear, so the pointer remains valid
// across calls and callers do not unlock it. Without a block it throws, which is why most callers
// test m_hDevMode or HasDevice first.
DEVMODE* CKstPrinter::LockDevMode() {
    if (!m_pDevMode) {
        if (!m_hDevMode) AfxThrowMemoryException();
        m_pDevMode = static_cast<DEVMODE*>(GlobalLock(m_hDevMode));
        if (!m_pDevMode) AfxThrowMemoryException();
    }
    return m_pDevMode;
}

// Part 0 is the driver, 1 the device, 2 the port. An offset outside the block gives an empty
// string, and the search for the terminator stops at the block's end.
CString CKstPrinter::DevNamesPart(int which) const {
    if (!m_hDevNames) return CString();
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(m_hDevNames));
    if (!bytes) return CString();
    const size_t size = GlobalSize(m_hDevNames);
    DEVNAMES header;
    std::memcpy(&header, bytes, sizeof header);
    const WORD offsets[] = {header.wDriverOffset, header.wDeviceOffset, header.wOutputOffset};
    const WORD at = offsets[which];
    CString part;
    if (at < size) {
        const auto* start = reinterpret_cast<const char*>(bytes + at);
        part = CString(QString::fromUtf8(start, qsizetype(strnlen(start, size - at))));
    }
    GlobalUnlock(m_hDevNames);
    return part;
}

// Without device names the answer is -1, the same as a driver's refusal, so callers need one test
// for both. With withoutDevMode the driver is asked without the current settings.
DWORD CKstPrinter::DeviceCapabilities(WORD capability, LPSTR output, BOOL withoutDevMode) {
    if (!m_hDevNames) return DWORD(-1);
    const CString device = DevNamesPart(1);
    const DEVMODE* dm = withoutDevMode || !m_hDevMode ? nullptr : LockDevMode();
    return AskDriver(device.q(), capability, output, dm);
}

// Hands out one shared context and counts its users; each successful call needs one ReleaseIC, a
// null result none. An existing context is returned as it is, even if the device mode has changed
// since.
CDC* CKstPrinter::GetIC() {
    if (!m_pIC) {
        m_pIC = CreateIC();
        if (!m_pIC) return nullptr;
        m_nICUsers = 0;
    }
    ++m_nICUsers;
    return m_pIC;
}

CDC* CKstPrinter::CreateIC() {
    if (!HasDevice()) return nullptr;
    LockDevMode();
    const HDC ic = CreateICFromHandles(m_hDevNames, m_hDevMode);
    return ic ? CDC::FromHandle(ic) : nullptr;
}

HDC CreateICFromHandles(HGLOBAL devNames, HGLOBAL devMode) {
    const auto* bytes = devNames ? static_cast<const char*>(GlobalLock(devNames)) : nullptr;
    if (!bytes) return nullptr;
    DEVNAMES header;
    std::memcpy(&header, bytes, sizeof header);
    const CString driver(bytes + header.wDriverOffset), device(bytes + header.wDeviceOffset),
        port(bytes + header.wOutputOffset);
    GlobalUnlock(devNames);
    const auto* mode = devMode ? static_cast<const DEVMODE*>(GlobalLock(devMode)) : nullptr;
    auto* ic = new CDC;
    const BOOL made = ic->CreateIC(driver, device, port, mode);
    if (mode) GlobalUnlock(devMode);
    if (!made) {
        delete ic;
        return nullptr;
    }
    // On success the CDC is deliberately not deleted here: the handle goes out, and the receiver
    // reaches the object through CDC::FromHandle and deletes it.
    return ic->GetSafeHdc();
}

// After two GetIC calls the first release only lowers the count to 1; the second brings it to 0
// and deletes the context. A call without a context does nothing.
void CKstPrinter::ReleaseIC() {
    if (!m_pIC || --m_nICUsers > 0) return;
    delete m_pIC;
    m_pIC = nullptr;
    m_nICUsers = 0;
}

// Returns 0 when no context can be made, which callers cannot tell from a true value of 0.
int CKstPrinter::GetDeviceCaps(int index) {
    CDC* ic = GetIC();
    if (!ic) return 0;
    const int value = ic->GetDeviceCaps(index);
    ReleaseIC();
    return value;
}

BOOL CKstPrinter::CreatePrinterDC(CDC* pDC) {
    if (!pDC || !HasDevice()) return FALSE;
    // A device context already attached to pDC is deleted first, so the same object can be used
    // again for another printer.
    if (pDC->GetSafeHdc()) pDC->DeleteDC();
    return pDC->CreateDC(DevNamesPart(0), DevNamesPart(1), DevNamesPart(2), LockDevMode());
}

BOOL CKstPrinter::EditDocumentProperties(CWnd* pParent) {
    // The open state is restored at the end, so a printer that the caller had opened keeps its
    // information records.
    const BOOL wasOpen = m_bOpen;
    if (!OpenPrinter()) return FALSE;
    // The system's print dialog stands in for the driver's property sheet: it
    // edits this printer's device mode and nothing else.
    CPrintDialog dlg(TRUE, PD_PRINTSETUP | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE,
                     pParent ? pParent : AfxGetMainWnd());
    dlg.SetDeviceName(m_strName);
    dlg.SetDevMode(LockDevMode());
    BOOL confirmed = FALSE;
    // A choice made for another printer is not taken over and counts as not confirmed, since this
    // object's name and blocks belong together.
    if (dlg.DoModal() == IDOK && dlg.GetDeviceName() == m_strName) {
        if (const DEVMODE* chosen = dlg.GetDevMode()) *LockDevMode() = *chosen;
        confirmed = TRUE;
    }
    if (!wasOpen) ClosePrinter();
    return confirmed;
}

// Creating a trial device context proves that the printer works before the dialog is shown.
int CKstPrinter::PrinterSetup(CWnd* pParent) {
    if (m_strName.IsEmpty() || !m_hDevNames) SetDefaultPrinter();
    CDC test;
    if (!CreatePrinterDC(&test)) {
        AfxMessageBox(kNoPrinterMessage, MB_OK | MB_ICONEXCLAMATION);
        return 3;
    }
    CPrintDialog dlg(TRUE, PD_PRINTSETUP | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE, pParent);
    dlg.SetDeviceName(m_strName);
    dlg.SetDevMode(LockDevMode());
    if (dlg.DoModal() != IDOK) return 0;
    const DEVMODE* chosen = dlg.GetDevMode();
    // Copied now, because SetPrinterName frees the present device mode and builds a new one.
    const DEVMODE kept = chosen ? *chosen : DEVMODE();
    // Has to be compared before SetPrinterName replaces m_strName.
    const bool sameDevice = dlg.GetDeviceName() == m_strName;
    SetPrinterName(dlg.GetDeviceName());
    // For the same printer the dialog's settings go over the fresh defaults; another printer keeps
    // the mode SetPrinterName has just built.
    if (chosen && sameDevice) *LockDevMode() = kept;
    return 1;
}

BOOL CKstPrinter::PreparePrintInfo(CPrintInfo* pInfo) {
    if (!pInfo) return FALSE;
    if (m_strName.IsEmpty() || !m_hDevNames) SetDefaultPrinter();
    CDC test;
    if (!CreatePrinterDC(&test)) {
        AfxMessageBox(kNoPrinterMessage, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    pInfo->m_strPrinterName = m_strName;
    // A preview shows the whole document, so its range is set to the first and last page allowed.
    if (pInfo->m_bPreview) {
        pInfo->m_pd.nFromPage = pInfo->m_pd.nMinPage;
        pInfo->m_pd.nToPage = pInfo->m_pd.nMaxPage;
    }
    return TRUE;
}

// Refusal needs both: the paper is locked and the application's setting answers FALSE. With no
// setting installed nothing is refused.
BOOL CKstPrinter::PaperRefused() const {
    return m_bPaperLocked && !AutoSelectPaper();
}

// Asks twice, first for the number of papers and then for the list itself. An empty list stands
// for a refusal, no papers or a count above kMaxListed.
QList<WORD> CKstPrinter::Papers() {
    QList<WORD> papers;
    const DWORD count = DeviceCapabilities(DC_PAPERS, nullptr, FALSE);
    if (count == DWORD(-1) || count == 0 || count > kMaxListed) return papers;
    papers.resize(qsizetype(count));
    DeviceCapabilities(DC_PAPERS, reinterpret_cast<LPSTR>(papers.data()), FALSE);
    return papers;
}

// Also FALSE while the paper is refused; SetPaperSize and SetUserPaperSize get their refusal from
// here.
BOOL CKstPrinter::IsPaperSupported(short paper) {
    if (PaperRefused() || !m_hDevMode) return FALSE;
    LockDevMode();
    // The driver lists unsigned numbers, while a short holds those above 32767 as negative: -25536
    // turns back into 40000.
    return Papers().contains(WORD(paper));
}

// A field counts only when its bit in dmFields is set; otherwise 0 is reported whatever the field
// holds.
short CKstPrinter::GetPaperSize(int* widthLength) {
    if (!m_hDevMode) return 0;
    const DEVMODE* dm = LockDevMode();
    if (widthLength) {
        widthLength[0] = dm->dmFields & DM_PAPERWIDTH ? dm->dmPaperWidth : 0;
        widthLength[1] = dm->dmFields & DM_PAPERLENGTH ? dm->dmPaperLength : 0;
    }
    return dm->dmFields & DM_PAPERSIZE ? dm->dmPaperSize : 0;
}

BOOL CKstPrinter::GetPaperName(CString* name) {
    const short paper = GetPaperSize();
    if (!paper || !name) return FALSE;
    // The driver lists numbers and names in the same order, so the position of the number is also
    // the position of the name.
    const qsizetype at = Papers().indexOf(WORD(paper));
    if (at < 0) return FALSE;
    const DWORD count = DeviceCapabilities(DC_PAPERNAMES, nullptr, FALSE);
    if (count == DWORD(-1) || DWORD(at) >= count || count > kMaxListed) return FALSE;
    QByteArray names(qsizetype(count) * kPaperNameBytes, '\0');
    DeviceCapabilities(DC_PAPERNAMES, names.data(), FALSE);
    const char* entry = names.constData() + at * kPaperNameBytes;
    *name = CString(QString::fromUtf8(entry, qsizetype(strnlen(entry, kPaperNameBytes))));
    return TRUE;
}

BOOL CKstPrinter::SetPaperSize(short paper) {
    if (!IsPaperSupported(paper)) return FALSE;
    DEVMODE* dm = LockDevMode();
    // The bit and the value belong together: without the bit GetPaperSize would report 0. The
    // other setters follow the same rule.
    dm->dmFields |= DM_PAPERSIZE;
    dm->dmPaperSize = paper;
    return TRUE;
}

BOOL CKstPrinter::SetUserPaperSize(short width, short length) {
    // Comes first so that a printer without user-defined paper leaves the device mode unchanged.
    if (!SetPaperSize(kPaperUser)) return FALSE;
    DEVMODE* dm = LockDevMode();
    dm->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm->dmPaperWidth = width;
    dm->dmPaperLength = length;
    return TRUE;
}

// Tries the number itself first and only then searches the driver's papers by name and size.
BOOL CKstPrinter::SetPostcardPaper(short paper) {
    if (PaperRefused() || !m_hDevMode) return FALSE;
    if (SetPaperSize(paper)) return TRUE;
    const QList<WORD> papers = Papers();
    const DWORD names = DeviceCapabilities(DC_PAPERNAMES, nullptr, FALSE);
    const DWORD sizes = DeviceCapabilities(DC_PAPERSIZE, nullptr, FALSE);
    const qsizetype count = papers.size();
    // Numbers, names and sizes are matched by position, so the three lists must have equal length.
    // This also rules out a -1 answer and bounds the buffers below.
    if (count == 0 || names != DWORD(count) || sizes != DWORD(count)) return FALSE;
    QByteArray nameBytes(count * kPaperNameBytes, '\0');
    std::vector<POINT> dimensions(static_cast<size_t>(count));
    DeviceCapabilities(DC_PAPERNAMES, nameBytes.data(), FALSE);
    DeviceCapabilities(DC_PAPERSIZE, reinterpret_cast<LPSTR>(dimensions.data()), FALSE);
    const PostcardPattern pattern = PatternFor(paper);
    const QString wanted = QString::fromUtf8(pattern.name);
    for (qsizetype i = 0; i < count; ++i) {
        const char* entry = nameBytes.constData() + i * kPaperNameBytes;
        const QString name = QString::fromUtf8(entry, qsizetype(strnlen(entry, kPaperNameBytes)));
        const POINT size = dimensions[size_t(i)];
        // The name alone is not enough: a paper called 往復はがき, 2000 by 1480, also contains はがき, but
        // its width keeps it from being taken for the single postcard.
        if (name.contains(wanted) && size.x >= pattern.minWidth && size.x <= pattern.maxWidth &&
            size.y >= kPostcardMinLength && size.y <= kPostcardMaxLength)
            return SetPaperSize(short(papers[i]));
    }
    return FALSE;
}

short CKstPrinter::GetOrientation() {
    if (!m_hDevMode) return 0;
    const DEVMODE* dm = LockDevMode();
    return dm->dmFields & DM_ORIENTATION ? dm->dmOrientation : 0;
}

// Orientation is under the same lock as the paper.
BOOL CKstPrinter::SetOrientation(short orientation) {
    if (PaperRefused() || !m_hDevMode) return FALSE;
    DEVMODE* dm = LockDevMode();
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = orientation;
    return TRUE;
}

BOOL CKstPrinter::CanSetCopies() {
    if (!m_hDevMode) return FALSE;
    const DWORD copies = DeviceCapabilities(DC_COPIES, nullptr, TRUE);
    return copies != 0 && copies != DWORD(-1);
}

// The driver's answer is the highest count it accepts: with 99, a request for 100 changes nothing
// and returns FALSE.
BOOL CKstPrinter::SetCopies(WORD copies) {
    if (!m_hDevMode) return FALSE;
    const DWORD most = DeviceCapabilities(DC_COPIES, nullptr, TRUE);
    if (most == DWORD(-1) || most < copies) return FALSE;
    DEVMODE* dm = LockDevMode();
    dm->dmFields |= DM_COPIES;
    dm->dmCopies = short(copies);
    return TRUE;
}

// The new count stays in the device mode even when ResetDC fails.
BOOL CKstPrinter::SetCopiesAndResetDC(CDC* pDC, WORD copies) {
    if (!pDC || !SetCopies(copies)) return FALSE;
    return pDC->ResetDC(LockDevMode());
}

BOOL CKstPrinter::CanCollate() {
    // The device layer answers collation itself rather than through the field mask.
    if (!m_hDevMode) return FALSE;
    const DWORD collate = DeviceCapabilities(DC_COLLATE, nullptr, TRUE);
    return collate != 0 && collate != DWORD(-1);
}

// A printer that cannot collate gives 0, whatever the device mode holds.
short CKstPrinter::GetCollate() {
    return CanCollate() ? LockDevMode()->dmCollate : 0;
}

BOOL CKstPrinter::SetCollate(BOOL collate) {
    if (!CanCollate()) return FALSE;
    DEVMODE* dm = LockDevMode();
    dm->dmFields |= DM_COLLATE;
    dm->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    return TRUE;
}

// While no printer is chosen, the section's own name serves as the entry, so offsets can still be
// read and stored.
CString CKstPrinter::OffsetEntry() const {
    CString section;
    section.LoadString(kOffsetSection);
    return m_strName.IsEmpty() ? section : m_strName;
}

// Either pointer may be null. A missing or unreadable entry gives 0 for both offsets.
void CKstPrinter::GetPrintOffset(int* vertical, int* horizontal) const {
    CString section;
    section.LoadString(kOffsetSection);
    BYTE bytes[8] = {};
    CKsclProfile profile;
    if (!profile.GetProfileBinary(section, OffsetEntry(), bytes, sizeof bytes))
        std::memset(bytes, 0, sizeof bytes);
    // Puts the bytes together lowest first, vertical in bytes 0 to 3 and horizontal in 4 to 7,
    // whatever the byte order of the machine.
    auto read = [&bytes](int at) {
        return int(DWORD(bytes[at]) | DWORD(bytes[at + 1]) << 8 | DWORD(bytes[at + 2]) << 16 |
                   DWORD(bytes[at + 3]) << 24);
    };
    if (vertical) *vertical = read(0);
    if (horizontal) *horizontal = read(4);
}

void CKstPrinter::SetPrintOffset(int vertical, int horizontal) const {
    CString section;
    section.LoadString(kOffsetSection);
    BYTE bytes[8];
    for (int i = 0; i < 4; ++i) {
        // Writes the layout GetPrintOffset reads: 300 becomes 2C 01 00 00 and -5 becomes FB FF FF
        // FF. The cast to DWORD keeps the shifts of negative offsets free of sign bits.
        bytes[i] = BYTE(DWORD(vertical) >> (8 * i));
        bytes[4 + i] = BYTE(DWORD(horizontal) >> (8 * i));
    }
    CKsclProfile profile;
    profile.WriteProfileBinary(section, OffsetEntry(), bytes, sizeof bytes);
}
