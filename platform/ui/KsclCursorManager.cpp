/*
 * Turns cursor handles into Qt cursors and puts them on widgets. A handle is either an IDC_ number
 * or the address of a QCursor in a map kept for the whole program. LoadResourceCursor fills that
 * map and CursorFromHandle reads both kinds back. The manager looks up a key, takes its handle and
 * passes it to the global SetCursor, which picks the window.
 */
#include "platform/ui/KsclCursorManager.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

namespace {
struct SystemCursor {
    UINT idc;
    Qt::CursorShape shape;
};
constexpr SystemCursor kSystemCursors[] = {
    {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
    {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
    {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
    {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
    {IDC_NO, Qt::ForbiddenCursor},       {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},
};

// Loaded cursors live for the whole run; their handles point at them.
std::map<UINT, std::unique_ptr<QCursor>>& Loaded() {
    // Built on first use, so it is ready even for a call made during static initialization.
    static std::map<UINT, std::unique_ptr<QCursor>> loaded;
    return loaded;
}

// A .cur file: the image through Qt's icon reader, the hot spot from the directory entry.
bool ReadCur(const QByteArray& bytes, QCursor& out) {
    // 22 bytes are the 6-byte header and one 16-byte directory entry, which keeps the reads below,
    // up to byte 13, in range.
    if (bytes.size() < 22) return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    if (qFromLittleEndian<quint16>(p + 2) != 2 || qFromLittleEndian<quint16>(p + 4) < 1)
        return false;
    // The first entry starts at byte 6 and holds the hot spot in its bytes 4 to 7, hence offsets
    // 10 and 12.
    const int hotX = qFromLittleEndian<quint16>(p + 10), hotY = qFromLittleEndian<quint16>(p + 12);
    QImage image = QImage::fromData(bytes, "cur");
    if (image.isNull()) image = QImage::fromData(bytes, "ico");
    if (image.isNull()) return false;
    out = QCursor(QPixmap::fromImage(image), hotX, hotY);
    return true;
}
} // namespace

QCursor CursorFromHandle(HCURSOR hCursor) {
    // The handle is only compared, not dereferenced, so an unknown one gives the arrow.
    const UINT_PTR value = reinterpret_cast<UINT_PTR>(hCursor);
    for (const SystemCursor& c : kSystemCursors)
        if (c.idc == value) return QCursor(c.shape);
    for (const auto& [id, cursor] : Loaded())
        if (cursor.get() == reinterpret_cast<QCursor*>(hCursor)) return *cursor;
    return QCursor(Qt::ArrowCursor);
}

HCURSOR LoadResourceCursor(UINT nID) {
    auto it = Loaded().find(nID);
    if (it != Loaded().end()) return reinterpret_cast<HCURSOR>(it->second.get());
    QCursor cursor;
    bool ok = false;
    QFile cur(QStringLiteral(":/cursors/%1.cur").arg(nID));
    if (cur.open(QIODevice::ReadOnly)) ok = ReadCur(cur.readAll(), cursor);
    if (!ok) {
        const QImage png(QStringLiteral(":/cursors/%1.png").arg(nID));
        if (!png.isNull()) {
            cursor = QCursor(QPixmap::fromImage(png));
            ok = true;
        }
    }
    // A failure is not remembered; the next call looks for the files again.
    if (!ok) return nullptr;
    // The slot is made only after a successful load. An empty one would match a null handle in
    // CursorFromHandle and be dereferenced.
    auto& slot = Loaded()[nID];
    slot = std::make_unique<QCursor>(cursor);
    return reinterpret_cast<HCURSOR>(slot.get());
}

HCURSOR CKsclSystemCursor::GetHandle() const {
    return LoadCursorFromSystem(m_idc);
}

// Loads at once, and QPixmap needs a running QGuiApplication, so create these objects after it.
CKsclResourceCursor::CKsclResourceCursor(UINT nID, HINSTANCE)
    : m_hCursor(LoadResourceCursor(nID)) {}

void CKsclCursorManager::RegisterCursor(int nKey, CKsclCursor* pCursor) {
    // A null pointer leaves the key's present cursor in place. Pass an object that is not
    // registered yet, as the map deletes what it holds.
    if (pCursor) m_cursors[nKey].reset(pCursor);
}

HCURSOR CKsclCursorManager::GetCursor(int nKey) const {
    auto it = m_cursors.find(nKey);
    // Null means an unknown key or a failed load; SetCursor does its own lookup to tell them
    // apart.
    return it == m_cursors.end() ? nullptr : it->second->GetHandle();
}

BOOL CKsclCursorManager::SetCursor(int nKey) {
    auto it = m_cursors.find(nKey);
    if (it == m_cursors.end()) return FALSE;
    // A resource cursor that could not be loaded shows the arrow.
    HCURSOR h = it->second->GetHandle();
    ::SetCursor(h ? h : LoadCursorFromSystem(IDC_ARROW));
    return TRUE;
}

void CKsclCursorManager::UnRegisterAllCursor() {
    // Handles given out earlier stay valid, because the QCursor objects belong to Loaded().
    m_cursors.clear();
}

namespace {
HCURSOR g_current = nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor) {
    const HCURSOR previous = g_current;
    g_current = hCursor;
    // The cursor belongs to the window of the message being handled (WM_SETCURSOR,
    // mouse messages), else to the window that holds the mouse.
    CWnd* wnd = nullptr;
    if (const MSG* msg = MessageQueue::Current()) wnd = CWnd::FromHandlePermanent(msg->hwnd);
    if (!wnd) wnd = CWnd::GetCapture();
    if (wnd && wnd->GetWidget()) {
        // A null handle hides the cursor, as in Windows.
        if (hCursor)
            wnd->GetWidget()->setCursor(CursorFromHandle(hCursor));
        else
            wnd->GetWidget()->setCursor(Qt::BlankCursor);
    }
    return previous;
}
