/*
 * Translates between the system's drag-and-drop terms and Qt's. A data source copies bytes by
 * format number, turns them into a QMimeData and runs a QDrag; a data object reads such data back
 * without owning it. A drop target filters the drag events of its registered widget and passes
 * them to its virtual handlers. The effect answered to the last enter or move is remembered and
 * decides what a drop does.
 */
#include "platform/ui/OleData.h"

#include "platform/ui/Wnd.h"

#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {
// Translates a set of effects bit by bit: 3 (copy and move) gives CopyAction | MoveAction.
Qt::DropActions ActionsOf(DROPEFFECT effects) {
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    return actions;
}

// Picks a single action where several bits may be set, with move before copy before link: 3 gives
// MoveAction. DoDragDrop uses this as the default action.
Qt::DropAction ActionOf(DROPEFFECT effect) {
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DROPEFFECT EffectOf(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    // With TargetMoveAction the target has done the whole move itself; it is still reported as a
    // move.
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}
} // namespace

DWORD DropKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    DWORD flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// ---- COleDataObject -----------------------------------------------------------------

BOOL COleDataObject::AttachClipboard() {
    QClipboard* cb = QGuiApplication::clipboard();
    // The data belongs to the clipboard and is only borrowed; it must not be used after the
    // clipboard changes.
    m_data = cb ? cb->mimeData() : nullptr;
    return m_data != nullptr;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const {
    return MimeHasFormat(m_data, format);
}

QByteArray COleDataObject::GetData(UINT format) const {
    return MimeFormatData(m_data, format);
}

HGLOBAL COleDataObject::GetGlobalData(UINT format) const {
    const QByteArray bytes = GetData(format);
    // A format that is present but has no bytes also answers null.
    return bytes.isEmpty() ? nullptr : GlobalAllocCopy(bytes);
}

QStringList COleDataObject::GetFiles() const {
    QStringList files;
    if (!m_data) return files;
    for (const QUrl& url : m_data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

// ---- COleDataSource -----------------------------------------------------------------

void COleDataSource::CacheGlobalData(UINT format, HGLOBAL hGlobal) {
    if (!hGlobal) return;
    if (const void* p = GlobalLock(hGlobal)) {
        // Copies the whole block by its GlobalSize, which can be more than was asked for at
        // allocation. A format cached before is replaced.
        m_formats[format] = QByteArray(static_cast<const char*>(p), qsizetype(GlobalSize(hGlobal)));
        GlobalUnlock(hGlobal);
    }
    // Freed even when the lock failed, since the block was handed over with the call.
    GlobalFree(hGlobal);
}

// Builds a new object at each call, so the cached formats remain for another drag.
QMimeData* COleDataSource::CreateMimeData() const {
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : m_formats)
        SetMimeFormatData(data, format, bytes);
    return data;
}

DROPEFFECT COleDataSource::DoDragDrop(CWnd* pSource, DROPEFFECT allowed) {
    QWidget* widget = pSource ? pSource->GetWidget() : nullptr;
    // A drag needs a widget to start from and at least one format.
    if (!widget || m_formats.empty()) return DROPEFFECT_NONE;
    auto* drag = new QDrag(widget);
    // The drag takes ownership of the data, and Qt deletes the drag object itself, so nothing is
    // freed here.
    drag->setMimeData(CreateMimeData());
    // Blocks until the drag ends, while events are still handled.
    const Qt::DropAction done = drag->exec(ActionsOf(allowed), ActionOf(allowed));
    // Reports only effects the caller allowed: a move (2) under copy only (1) gives 2 & 1 = 0,
    // DROPEFFECT_NONE.
    return EffectOf(done) & allowed;
}

// ---- COleDropTarget -----------------------------------------------------------------

COleDropTarget::~COleDropTarget() {
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* pWnd) {
    // One target serves one window at a time. The earlier one is let go first, even if the new
    // window turns out to have no widget.
    Revoke();
    QWidget* widget = pWnd ? pWnd->GetWidget() : nullptr;
    if (!widget) return FALSE;
    m_pWnd = pWnd;
    m_widget = widget;
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
    return TRUE;
}

void COleDropTarget::Revoke() {
    // The guarded pointer is null once the widget has been deleted, so Revoke can follow the
    // window's destruction or be called twice.
    if (m_widget) {
        m_widget->removeEventFilter(this);
        m_widget->setAcceptDrops(false);
    }
    m_widget = nullptr;
    m_pWnd = nullptr;
}

// The default handlers refuse everything; a derived target must override both this and OnDragOver,
// as each move replaces the effect answered here.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {
    return FALSE;
}

// Returning true keeps the drag events handled here from the widget's own handlers; other events
// pass on.
bool COleDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget || !m_pWnd) return false;
    CWnd* wnd = m_pWnd;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* de = static_cast<QDragMoveEvent*>(event);
        m_data.Attach(de->mimeData());
        const CPoint point(de->position().toPoint().x(), de->position().toPoint().y());
        const DWORD keys = DropKeyState(de->buttons(), de->modifiers());
        // Kept for the drop, which asks for no new effect.
        m_lastEffect = event->type() == QEvent::DragEnter ? OnDragEnter(wnd, &m_data, keys, point)
                                                          : OnDragOver(wnd, &m_data, keys, point);
        // The enter is always taken so that the moves keep coming; a move tells
        // whether a drop would be taken there.
        if (event->type() == QEvent::DragEnter || m_lastEffect != DROPEFFECT_NONE) {
            de->setDropAction(ActionOf(m_lastEffect));
            de->accept();
        } else {
            de->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        OnDragLeave(wnd);
        // The data belongs to the drag, so the borrowed pointer is dropped as soon as the drag
        // leaves.
        m_data.Release();
        m_lastEffect = DROPEFFECT_NONE;
        return true;
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        m_data.Attach(de->mimeData());
        const CPoint point(de->position().toPoint().x(), de->position().toPoint().y());
        const DROPEFFECT effect = m_lastEffect;
        // OnDrop runs only if the last enter or move answered an effect, and gets that effect: a
        // last answer of DROPEFFECT_COPY is passed on as the drop's effect.
        const BOOL taken = effect != DROPEFFECT_NONE && OnDrop(wnd, &m_data, effect, point);
        // A drop on a refused place ends as a leave, so the target can undo what it showed during
        // the drag.
        if (effect == DROPEFFECT_NONE) OnDragLeave(wnd);
        m_data.Release();
        m_lastEffect = DROPEFFECT_NONE;
        if (taken) {
            // The action set here is what the source's drag reports back as its result.
            de->setDropAction(ActionOf(effect));
            de->accept();
        } else {
            de->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
