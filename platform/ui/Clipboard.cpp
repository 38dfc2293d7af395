/*
 * Offers the Windows clipboard and global memory calls on top of Qt's clipboard. Memory handles
 * are looked up in a table of blocks, and format names in a table of numbers. Between
 * OpenClipboard and CloseClipboard, blocks that are set gather in g_set; closing after a change
 * turns them into one QMimeData for the desktop. Reading goes the other way, from the desktop's
 * data through MimeFormatData into blocks held in g_got. The Mime functions work on any QMimeData
 * and need no open clipboard.
 */
#include "platform/ui/Clipboard.h"

#include "platform/core/Cp932.h"
#include "platform/ui/Wnd.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>
#include <map>

namespace {
// ---- memory blocks --------------------------------------------------------------
struct Block {
    QByteArray bytes;
    int locks = 0;
};
// The key is the address of the Block itself. Handles are looked up here before use, so an unknown
// or already freed one is refused without being dereferenced.
std::map<HGLOBAL, Block*>& Blocks() {
    static std::map<HGLOBAL, Block*> blocks;
    return blocks;
}
Block* BlockOf(HGLOBAL h) {
    auto it = Blocks().find(h);
    return it == Blocks().end() ? nullptr : it->second;
}
// Blocks are limited to what a clipboard or a picture could sensibly hold.
constexpr size_t kMaxBlock = size_t(1) << 30;

// ---- the clipboard --------------------------------------------------------------
std::map<QString, UINT>& Registered() {
    static std::map<QString, UINT> formats;
    return formats;
}
QString NameOf(UINT format) {
    for (const auto& [name, id] : Registered())
        if (id == format) return name;
    return QString();
}
// The registered name, not the number, goes into the type, because numbers depend on the order of
// registration in a run.
QString MimeOf(UINT format) {
    return QStringLiteral("application/x-postcard-format;name=") + NameOf(format);
}

bool g_open = false;
HWND g_opener = nullptr;
HWND g_owner = nullptr;
bool g_changed = false;
// The data this program put on the desktop's clipboard last; another program's data
// replaces it there.
const QMimeData* g_published = nullptr;
// What the program set: every format by number, published when the clipboard closes.
std::map<UINT, HGLOBAL> g_set;
// Blocks handed out by GetClipboardData, kept until the clipboard changes.
std::map<UINT, HGLOBAL> g_got;

void FreeAll(std::map<UINT, HGLOBAL>& m) {
    for (auto& [f, h] : m)
        GlobalFree(h);
    m.clear();
}

// The blocks the clipboard holds go with the program.
struct ReleaseAtExit {
    // The block table is made first, so that it outlives this.
    ReleaseAtExit() { Blocks(); }
    // g_set and g_got are defined above this object in the same file, so they are destroyed after
    // it and still exist here.
    ~ReleaseAtExit() {
        FreeAll(g_set);
        FreeAll(g_got);
    }
} g_releaseAtExit;

QByteArray BytesOf(HGLOBAL h) {
    Block* b = BlockOf(h);
    return b ? b->bytes : QByteArray();
}

// A DIB (header and bits) as a BMP file and back.
QByteArray DibToBmp(const QByteArray& dib) {
    if (dib.size() < 40) return QByteArray();
    const auto* p = reinterpret_cast<const uchar*>(dib.constData());
    const quint32 headerSize = qFromLittleEndian<quint32>(p);
    const quint16 bits = qFromLittleEndian<quint16>(p + 14);
    quint32 colors = qFromLittleEndian<quint32>(p + 32);
    // Zero colours means a full table at 8 bits or fewer: with a 40-byte header, 8 bits give 256
    // entries and an offset of 14 + 40 + 1024 = 1078. At 24 bits with no table it is 54.
    if (colors == 0 && bits <= 8) colors = 1u << bits;
    const quint32 compression = qFromLittleEndian<quint32>(p + 16);
    // With compression 3, a 40-byte header is followed by three 4-byte masks.
    const quint32 masks = compression == 3 && headerSize == 40 ? 12 : 0;
    QByteArray bmp(14, '\0');
    auto* h = reinterpret_cast<uchar*>(bmp.data());
    h[0] = 'B';
    h[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), h + 2);
    qToLittleEndian<quint32>(quint32(14 + headerSize + masks + colors * 4), h + 10);
    return bmp + dib;
}

QByteArray ImageToDib(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // A null image cannot be saved and so ends as an empty result too.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP") || bmp.size() <= 14)
        return QByteArray();
    // Dropping the file header leaves what CF_DIB holds: information header and bits.
    return bmp.mid(14);
}

void Publish() {
    auto* data = new QMimeData;
    // The map runs upwards by format number, so when both texts are set, CF_UNICODETEXT comes
    // after CF_TEXT and its text is the one that stays.
    for (const auto& [format, h] : g_set)
        SetMimeFormatData(data, format, BytesOf(h));
    // setMimeData takes ownership of data; without a clipboard it has to be deleted here.
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setMimeData(data);
    else
        delete data;
}
} // namespace

// ---- formats in the desktop's data ---------------------------------------------------

namespace {
// Pictures of other programs come as image files of these types.
constexpr const char* kImageMimes[] = {"image/png", "image/jpeg", "image/bmp",
                                       "image/gif", "image/tiff", "image/webp"};

// An image offered directly comes first, then the image files in the order of the list; one that
// fails to decode does not end the search.
QImage ImageOf(const QMimeData* data) {
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) return image;
    }
    for (const char* mime : kImageMimes) {
        const QString type = QString::fromLatin1(mime);
        if (!data->hasFormat(type)) continue;
        QImage image;
        if (image.loadFromData(data->data(type))) return image;
    }
    return QImage();
}

// Only looks whether a picture is offered, without decoding it. ImageOf can therefore still come
// back null after a yes here.
bool HasImage(const QMimeData* data) {
    if (data->hasImage()) return true;
    for (const char* mime : kImageMimes)
        if (data->hasFormat(QString::fromLatin1(mime))) return true;
    return false;
}
} // namespace

BOOL MimeHasFormat(const QMimeData* data, UINT format) {
    if (!data) return FALSE;
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return data->hasText();
    case CF_DIB:
    case CF_BITMAP:
        return HasImage(data);
    case CF_HDROP:
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) return TRUE;
        return FALSE;
    default:
        // A number nobody registered has no name and is refused, as are the unlisted formats below
        // 0xC000.
        return format >= 0xC000 && !NameOf(format).isEmpty() && data->hasFormat(MimeOf(format));
    }
}

QByteArray MimeFormatData(const QMimeData* data, UINT format) {
    if (!MimeHasFormat(data, format)) return QByteArray();
    switch (format) {
    case CF_TEXT:
        // Readers of CF_TEXT expect a closing zero byte, and those of CF_UNICODETEXT two: "AB"
        // becomes 3 bytes here and 6 there.
        return Cp932::EncodeLenient(data->text()) + '\0';
    case CF_UNICODETEXT: {
        const QString text = data->text();
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) +
               QByteArray(2, '\0');
    }
    case CF_DIB:
    case CF_BITMAP:
        return ImageToDib(ImageOf(data));
    case CF_HDROP:
        return QByteArray();
    default:
        return data->data(MimeOf(format));
    }
}

void SetMimeFormatData(QMimeData* data, UINT format, const QByteArray& bytes) {
    if (!data) return;
    switch (format) {
    case CF_TEXT: {
        // A block may be larger than its text, so the text ends at the first zero; without one all
        // bytes count.
        const int nul = int(bytes.indexOf('\0'));
        data->setText(Cp932::DecodeLenient(nul >= 0 ? bytes.left(nul) : bytes));
        break;
    }
    case CF_UNICODETEXT: {
        // Two bytes make one character; an odd last byte is left out.
        QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
        if (const int nul = int(text.indexOf(QChar(0))); nul >= 0) text.truncate(nul);
        data->setText(text);
        break;
    }
    case CF_DIB: {
        const QImage image = QImage::fromData(DibToBmp(bytes), "BMP");
        // Bits that cannot be read as a picture add nothing to data.
        if (image.isNull()) break;
        data->setImageData(image);
        // Other programs take pictures as PNG files.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, "PNG")) data->setData(QStringLiteral("image/png"), png);
        break;
    }
    default:
        // CF_BITMAP, CF_HDROP and other formats below 0xC000 are passed over, so they do not reach
        // the desktop.
        if (format >= 0xC000 && !NameOf(format).isEmpty()) data->setData(MimeOf(format), bytes);
        break;
    }
}

// The flags are not looked at: every block is zeroed and movable. More than kMaxBlock bytes gives
// null.
HGLOBAL GlobalAlloc(UINT, size_t dwBytes) {
    if (dwBytes > kMaxBlock) return nullptr;
    auto* b = new Block;
    b->bytes = QByteArray(qsizetype(dwBytes), '\0');
    const HGLOBAL h = reinterpret_cast<HGLOBAL>(b);
    Blocks()[h] = b;
    return h;
}

HGLOBAL GlobalAllocCopy(const QByteArray& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size_t(bytes.size()));
    if (h) BlockOf(h)->bytes = bytes;
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, size_t dwBytes, UINT) {
    Block* b = BlockOf(hMem);
    // A locked block is refused, since resizing may move the bytes away from the pointer that
    // GlobalLock gave out.
    if (!b || dwBytes > kMaxBlock || b->locks > 0) return nullptr;
    // Growing fills with zeros. The handle stays the same because it names the Block, not its
    // bytes.
    b->bytes.resize(qsizetype(dwBytes), '\0');
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
    Block* b = BlockOf(hMem);
    if (!b) return nullptr;
    ++b->locks;
    return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    Block* b = BlockOf(hMem);
    if (!b || b->locks == 0) return FALSE;
    // TRUE means still locked: after two locks the first unlock gives TRUE and the second FALSE.
    // FALSE also comes back for an unknown or unlocked block.
    return --b->locks > 0;
}

size_t GlobalSize(HGLOBAL hMem) {
    Block* b = BlockOf(hMem);
    return b ? size_t(b->bytes.size()) : 0;
}

// Null means success; an unknown handle is handed back. Locks are not considered, so pointers from
// GlobalLock end here as well.
HGLOBAL GlobalFree(HGLOBAL hMem) {
    Block* b = BlockOf(hMem);
    if (!b) return hMem;
    Blocks().erase(hMem);
    delete b;
    return nullptr;
}

// Registered messages and clipboard formats share one table of names, as the
// system's atoms do: a name has one number from 0xC000 upwards for the whole run.
UINT RegisterWindowMessage(LPCTSTR lpszString) {
    return RegisterClipboardFormat(lpszString);
}

UINT RegisterClipboardFormat(LPCTSTR lpszFormat) {
    const QString name = QString::fromUtf8(lpszFormat ? lpszFormat : "");
    if (name.isEmpty()) return 0;
    auto it = Registered().find(name);
    if (it != Registered().end()) return it->second;
    // Names are never removed, so the table's size gives the next unused number: 0xC000 for the
    // first name, 0xC001 for the second.
    const UINT id = 0xC000 + UINT(Registered().size());
    Registered()[name] = id;
    return id;
}

BOOL OpenClipboard(HWND hWndNewOwner) {
    // Opening does not nest: a second call fails until CloseClipboard, even for the same window.
    if (g_open) return FALSE;
    g_open = true;
    g_opener = hWndNewOwner;
    g_changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!g_open) return FALSE;
    // The previous owner is told before the blocks are freed, and only if it is another window
    // that still exists.
    if (g_owner && g_owner != g_opener)
        if (CWnd* old = CWnd::FromHandlePermanent(g_owner)) old->SendMessage(WM_DESTROYCLIPBOARD);
    FreeAll(g_set);
    FreeAll(g_got);
    g_owner = g_opener;
    // Counts as a change even if nothing is set afterwards, so closing publishes empty data and
    // clears the desktop's clipboard.
    g_changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    if (!g_open || !hMem) return nullptr;
    auto h = static_cast<HGLOBAL>(hMem);
    if (!BlockOf(h)) return nullptr;
    auto it = g_set.find(uFormat);
    // Setting the same block again must not free it; a different one replaces the old block, which
    // the clipboard owned.
    if (it != g_set.end() && it->second != h) GlobalFree(it->second);
    g_set[uFormat] = h;
    g_changed = true;
    return hMem;
}

// After a change in this opening, a block that was set comes back itself, not a copy, so writing
// to it alters what closing will publish.
HANDLE GetClipboardData(UINT uFormat) {
    if (!g_open) return nullptr;
    QClipboard* cb = QGuiApplication::clipboard();
    // Data set since the clipboard was opened, or still ours on the desktop, is given as set.
    auto mine = g_set.find(uFormat);
    if (mine != g_set.end() && (g_changed || (cb && cb->mimeData() == g_published)))
        return mine->second;
    if (!g_changed && cb && cb->mimeData() != g_published) FreeAll(g_set);
    const QMimeData* data = cb ? cb->mimeData() : nullptr;
    if (!data) return nullptr;
    if (!MimeHasFormat(data, uFormat)) return nullptr;
    const QByteArray bytes = MimeFormatData(data, uFormat);
    // A picture that was offered but could not be decoded counts as absent.
    if (bytes.isEmpty() && uFormat == CF_DIB) return nullptr;
    auto& slot = g_got[uFormat];
    if (slot) GlobalFree(slot);
    slot = GlobalAllocCopy(bytes);
    return slot;
}

BOOL CloseClipboard() {
    if (!g_open) return FALSE;
    // Without a change nothing is published, so opening just to read leaves the desktop's data
    // alone.
    if (g_changed) Publish();
    // Blocks read from the clipboard are valid until it closes, as the system keeps them.
    FreeAll(g_got);
    g_open = false;
    g_opener = nullptr;
    g_changed = false;
    return TRUE;
}

// Needs no open clipboard and looks at the desktop's data, so formats set but not yet published
// are not seen.
BOOL IsClipboardFormatAvailable(UINT format) {
    QClipboard* cb = QGuiApplication::clipboard();
    return MimeHasFormat(cb ? cb->mimeData() : nullptr, format);
}

int CountClipboardFormats() {
    int n = 0;
    // CF_UNICODETEXT and CF_BITMAP are left out because they rest on the same text and picture and
    // would count twice.
    for (UINT f : {CF_TEXT, CF_DIB})
        n += IsClipboardFormatAvailable(f) ? 1 : 0;
    for (const auto& [name, id] : Registered())
        n += IsClipboardFormatAvailable(id) ? 1 : 0;
    return n;
}

HWND GetClipboardOwner() {
    // This is the window that last called EmptyClipboard; closing does not reset it.
    return g_owner;
}
