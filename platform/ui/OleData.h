#pragma once
// Drag and drop between the program's windows and with other programs, over the
// desktop's drag and drop. COleDataObject reads the data of a drag (or of the
// clipboard) by format number, as Clipboard.h maps formats onto the desktop's
// data; COleDataSource offers data in formats and runs a drag from a window;
// COleDropTarget lets a window take drops: a derived target's OnDragEnter,
// OnDragOver, OnDragLeave and OnDrop answer the drag. Effects are the system's
// numbers, points the window's client coordinates, key states MK_ flags.
#include "platform/core/Geometry.h"
#include "platform/ui/Clipboard.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <map>

class CWnd;
class QMimeData;
class QWidget;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2,
                     DROPEFFECT_LINK = 4;

class COleDataObject {
public:
    COleDataObject() = default;
    explicit COleDataObject(const QMimeData* data) : m_data(data) {}
    void Attach(const QMimeData* data) { m_data = data; }
    // The clipboard's data as it is now; FALSE when the clipboard holds none.
    BOOL AttachClipboard();
    void Release() { m_data = nullptr; }
    const QMimeData* GetMimeData() const { return m_data; }
    BOOL IsDataAvailable(UINT format) const;
    // The format's bytes; empty when the format is not offered.
    QByteArray GetData(UINT format) const;
    // A new block with the format's bytes that the caller frees; null without them.
    HGLOBAL GetGlobalData(UINT format) const;
    // The local files of CF_HDROP, in the order of the drag.
    QStringList GetFiles() const;

private:
    const QMimeData* m_data = nullptr;
};

class COleDataSource {
public:
    // The source takes the block and frees it.
    void CacheGlobalData(UINT format, HGLOBAL hGlobal);
    void CacheData(UINT format, const QByteArray& bytes) { m_formats[format] = bytes; }
    BOOL IsEmpty() const { return m_formats.empty(); }
    // The offered formats as the desktop's data, which the caller owns.
    QMimeData* CreateMimeData() const;
    // Runs a drag from the window and answers what the drop did with it:
    // DROPEFFECT_NONE when it was dropped nowhere or cancelled.
    DROPEFFECT DoDragDrop(CWnd* pSource, DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE);

private:
    std::map<UINT, QByteArray> m_formats;
};

class COleDropTarget : public QObject {
public:
    COleDropTarget() = default;
    ~COleDropTarget() override;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    // The window takes drops from now on; FALSE for a window without its widget.
    BOOL Register(CWnd* pWnd);
    void Revoke();
    BOOL IsRegistered() const { return m_widget != nullptr; }

    // A drag came in, moved, left; nothing is taken unless these say so.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                   CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                  CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    // TRUE when the drop was taken.
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect,
                        CPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_widget;
    CWnd* m_pWnd = nullptr;
    COleDataObject m_data;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};

// The key flags of a mouse message (MK_*) for the desktop's buttons and keys.
DWORD DropKeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
