/*
 * Puts Qt tool bars and status bars behind the framework's control-bar classes. Creation finds the
 * frame from the parent window, places a Qt widget in its main window, then hands that widget to
 * CreateBar, which attaches it and registers the bar with the frame. Buttons and panes are kept in
 * vectors that are the model: Rebuild turns the buttons into fresh QActions, and ApplyPane copies
 * a pane to its label. At idle time a visible bar sends its commands through CCmdUI objects to the
 * owner's frame, whose handlers set the state shown. The bar must be created first, since the
 * methods that need the widget do nothing or return FALSE without it.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {
// A frame stands for itself; another window is answered with its parent frame. Null in gives null
// out, which the creation methods treat as failure.
CFrameWnd* FrameOf(CWnd* w) {
    if (!w) return nullptr;
    if (w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
    return w->GetParentFrame();
}

// A known dock bar ID wins over the style. Any other ID, such as the 0 passed by CreateEx, falls
// through to the alignment bits, tested left, right, bottom, with top as the fallback.
Qt::ToolBarArea AreaOf(DWORD style, UINT dockBarID) {
    switch (dockBarID) {
    case AFX_IDW_DOCKBAR_LEFT:
        return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT:
        return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return Qt::BottomToolBarArea;
    case AFX_IDW_DOCKBAR_TOP:
        return Qt::TopToolBarArea;
    default:
        break;
    }
    if (style & CBRS_ALIGN_LEFT) return Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT) return Qt::RightToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM) return Qt::BottomToolBarArea;
    return Qt::TopToolBarArea;
}
} // namespace

// ---- control bar ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_WM_DESTROY()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

// Covers a bar that goes away while still registered, so that the frame keeps no pointer to it.
// After OnDestroy the dock site is null and nothing is removed twice.
CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
}

// Takes over the widget even on failure: without a frame it is deleted here, so callers must not
// use it after a FALSE. The order matters at the end, where the bar is attached, given its ID and
// owned by the frame before the frame learns of it.
BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, QWidget* widget) {
    CFrameWnd* frame = FrameOf(pParentWnd);
    if (!frame || !widget) {
        delete widget;
        return FALSE;
    }
    // Just these bits are kept for later; DockTo reads the alignment among them when it gets no
    // dock bar ID.
    m_dwBarStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY | CBRS_TOOLTIPS | CBRS_FLYBY |
                              CBRS_SIZE_DYNAMIC | CBRS_GRIPPER | CBRS_HIDE_INPLACE);
    m_pDockSite = frame;
    if (!Attach(widget)) return FALSE;
    SetDlgCtrlID(int(nID));
    // WS_CHILD is set whether or not the caller gave it, and of the other window styles just
    // WS_VISIBLE survives.
    m_dwStyle = (dwStyle & (WS_VISIBLE | WS_CHILD)) | WS_CHILD;
    SetOwner(frame);
    frame->AddControlBar(this);
    widget->setVisible(dwStyle & WS_VISIBLE);
    m_bVisibleBeforePreview = (dwStyle & WS_VISIBLE) != 0;
    return TRUE;
}

void CControlBar::PostNcDestroy() {
    // An auto-delete bar must come from the heap, and nothing may touch the object after this
    // call.
    if (m_bAutoDelete) delete this;
}

void CControlBar::OnDestroy() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

// wParam carries the flag that disables commands without a handler. Hidden bars are skipped, so
// their states may be out of date until the first idle update after they are shown.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!IsWindowVisible()) return 0;
    CFrameWnd* target = FrameOf(GetOwner());
    if (target) OnUpdateCmdUI(target, BOOL(wParam));
    return 0;
}

// The base records the floating state alone; CToolBar overrides this and FloatAt to move the
// widget as well.
void CControlBar::DockTo(CFrameWnd*, UINT) {
    m_bFloating = FALSE;
}

void CControlBar::FloatAt(CPoint) {
    m_bFloating = TRUE;
}

// ---- toolbar --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
END_MESSAGE_MAP()

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() {
    delete m_pStrip;
}

// Null before creation or when the attached widget is no QToolBar, so callers test the result.
QToolBar* CToolBar::ToolBar() const {
    return qobject_cast<QToolBar*>(GetWidget());
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(), nID);
}

// The extended style and the border rectangle are accepted but ignored. Since the frame is already
// proven here, CreateBar will not take its path that deletes the widget.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
    CFrameWnd* frame = FrameOf(pParentWnd);
    QMainWindow* mw = frame ? frame->MainWindow() : nullptr;
    if (!mw) return FALSE;
    auto* bar = new QToolBar(mw);
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    mw->addToolBar(AreaOf(dwStyle, 0), bar);
    return CreateBar(pParentWnd, dwStyle, nID, bar);
}

// Reads one statement per line: SIZE with width and height, BUTTON with an ID, or SEPARATOR. For
// example "SIZE 16 15" gives a 16 by 15 image and "button 0x10" appends ID 16. IDs are appended
// without clearing the vector, and after a failure both outputs may hold what came before the bad
// line. Empty text succeeds with no buttons.
bool CToolBar::Parse(const QString& text, CSize& imageSize, std::vector<UINT>& ids,
                     int* errorLine) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int ln = 0; ln < lines.size(); ++ln) {
        QString line = lines.at(ln);
        // The rest of a line from "#" on is dropped, so a line with nothing else becomes empty and
        // is skipped below.
        if (const int hash = int(line.indexOf(QLatin1Char('#'))); hash >= 0) line.truncate(hash);
        const QStringList words =
            line.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        // Carriage returns count as white space in the split, so files with CRLF line ends read
        // the same.
        if (words.isEmpty()) continue;
        auto number = [](const QString& s, bool* ok) {
            return s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? s.mid(2).toUInt(ok, 16)
                                                                          : s.toUInt(ok, 10);
        };
        bool ok = true, ok2 = true;
        const QString key = words.at(0).toUpper();
        if (key == QLatin1String("SIZE") && words.size() == 3) {
            imageSize = CSize(int(number(words.at(1), &ok)), int(number(words.at(2), &ok2)));
        } else if (key == QLatin1String("BUTTON") && words.size() == 2) {
            ids.push_back(number(words.at(1), &ok));
        } else if (key == QLatin1String("SEPARATOR") && words.size() == 1) {
            ids.push_back(ID_SEPARATOR);
        } else {
            // An unknown keyword and a known one with the wrong number of words both end here.
            ok = false;
        }
        if (!ok || !ok2) {
            // Reported 1-based: a fault in the first line gives 1.
            if (errorLine) *errorLine = ln + 1;
            return false;
        }
    }
    return true;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    QFile file(QStringLiteral(":/toolbars/%1.tb").arg(nIDResource));
    if (!file.open(QIODevice::ReadOnly)) return FALSE;
    // Parsing goes into locals, so a malformed file leaves the bar's sizes and buttons as they
    // were.
    CSize imageSize = m_sizeImage;
    std::vector<UINT> ids;
    if (!Parse(QString::fromUtf8(file.readAll()), imageSize, ids)) return FALSE;
    m_sizeImage = imageSize;
    // A button is 7 pixels larger than its image each way: 16 by 15 gives 23 by 22.
    m_sizeButton = CSize(imageSize.cx + 7, imageSize.cy + 7);
    if (!SetButtons(ids.data(), int(ids.size()))) return FALSE;
    // The buttons are already in place at this point, so FALSE from here means a bar with its
    // commands but without newly loaded images.
    return LoadBitmap(nIDResource);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    // The images of a bar live beside its buttons, or among the bitmaps.
    for (const char* pattern :
         {":/toolbars/%1.png", ":/toolbars/%1.bmp", ":/bitmaps/%1.png", ":/bitmaps/%1.bmp"}) {
        // A missing or unreadable file gives a null image, and the next pattern is tried; the
        // first that loads wins.
        const QImage strip(QString::fromLatin1(pattern).arg(nIDResource));
        if (!strip.isNull()) return SetBitmapImage(strip);
    }
    return FALSE;
}

// Keeps its own ARGB copy of the strip, replacing the former one, and rebuilds the buttons so that
// their icons are cut from it.
BOOL CToolBar::SetBitmapImage(const QImage& strip) {
    delete m_pStrip;
    m_pStrip = new QImage(strip.convertToFormat(QImage::Format_ARGB32));
    // Bitmaps without alpha show their light grey as the bar's own background.
    if (!strip.hasAlphaChannel()) {
        // The mask leaves out the alpha byte, which the conversion has set to opaque; writing 0
        // makes the pixel fully transparent.
        for (int y = 0; y < m_pStrip->height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(m_pStrip->scanLine(y));
            for (int x = 0; x < m_pStrip->width(); ++x)
                if ((line[x] & 0xFFFFFF) == 0xC0C0C0) line[x] = 0;
        }
    }
    Rebuild();
    return TRUE;
}

// Replaces the whole row. A null array still makes nIDCount entries, with ID 0, and a count of 0
// empties the bar.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0) return FALSE;
    m_buttons.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Button b;
        b.id = lpIDArray ? lpIDArray[i] : 0;
        b.style = b.id == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
        m_buttons.push_back(b);
    }
    Rebuild();
    return TRUE;
}

// The strip is cut by image width, so a new size needs new icons and not just a new icon size on
// the widget.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (QToolBar* bar = ToolBar()) bar->setIconSize(QSize(sizeImage.cx, sizeImage.cy));
    Rebuild();
}

// Makes new actions for the whole row, so pointers got earlier from ButtonAction no longer belong
// to a button, and checked or disabled states must be set again by the next update. Does nothing
// before the widget exists; the stored buttons then wait for a later call.
void CToolBar::Rebuild() {
    QToolBar* bar = ToolBar();
    if (!bar) return;
    bar->clear();
    bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
    int image = 0;
    for (Button& b : m_buttons) {
        if (b.style & TBBS_SEPARATOR) {
            b.action = bar->addSeparator();
            // Separators take no picture: with button, separator, button, the second button uses
            // image 1, not 2.
            continue;
        }
        auto* a = new QAction(bar);
        // The image must fit whole. A strip 48 wide with images of 16 serves images 0 to 2; a
        // fourth button would need 64 and stays without an icon.
        if (m_pStrip && (image + 1) * m_sizeImage.cx <= m_pStrip->width())
            a->setIcon(QIcon(QPixmap::fromImage(
                m_pStrip->copy(image * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy))));
        ++image;
        // The tip is the second line of the command's prompt string.
        CString prompt;
        if (prompt.LoadString(b.id)) {
            const int nl = prompt.Find('\n');
            // "Opens a file\nOpen" gives the text "Open" and the status tip "Opens a file".
            // Without a line break the whole string serves as both.
            a->setText(nl >= 0 ? prompt.Mid(nl + 1).q() : prompt.q());
            a->setStatusTip(nl >= 0 ? prompt.Left(nl).q() : prompt.q());
        }
        a->setCheckable(b.style & TBBS_CHECKBOX);
        // The owner is read at this moment, so the connection made here is to the owner the bar
        // has during the rebuild.
        CMenu::ConnectCommand(a, b.id, GetOwner());
        bar->addAction(a);
        b.action = a;
    }
}

// An index out of range gives 0.
UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && size_t(nIndex) < m_buttons.size() ? m_buttons[size_t(nIndex)].id : 0;
}

// The index counts separators too, and the first match wins when an ID occurs twice; -1 means not
// found.
int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind) return int(i);
    return -1;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    if (nIndex < 0 || size_t(nIndex) >= m_buttons.size()) return 0;
    const Button& b = m_buttons[size_t(nIndex)];
    // Checked and disabled are read from the live action, because update handlers change the
    // action and not the stored style.
    UINT style = b.style & ~(TBBS_CHECKED | TBBS_DISABLED);
    if (b.action && b.action->isChecked()) style |= TBBS_CHECKED;
    if (b.action && !b.action->isEnabled()) style |= TBBS_DISABLED;
    return style;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || size_t(nIndex) >= m_buttons.size()) return;
    Button& b = m_buttons[size_t(nIndex)];
    // The two state bits are not stored; they go to the action below and would be lost in a
    // Rebuild. Changing the separator bit alters the stored style, but the row shows it after the
    // next Rebuild.
    b.style = nStyle & ~(TBBS_CHECKED | TBBS_DISABLED);
    if (b.action && !(nStyle & TBBS_SEPARATOR)) {
        // Checkable comes first, since an action cannot show a check without it; TBBS_CHECKED
        // alone is therefore enough to make it checkable.
        b.action->setCheckable(nStyle & (TBBS_CHECKBOX | TBBS_CHECKED));
        b.action->setChecked(nStyle & TBBS_CHECKED);
        b.action->setEnabled(!(nStyle & TBBS_DISABLED));
    }
}

// The rectangle is relative to the tool bar and stays empty for a bad index or a missing widget.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = RECT{};
    QToolBar* bar = ToolBar();
    QAction* a = ButtonAction(nIndex);
    if (!bar || !a) return;
    if (QWidget* w = bar->widgetForAction(a)) {
        // Right and bottom are exclusive, so they are built from the size: left 10 and width 24
        // give 34, where QRect::right() would say 33.
        const QRect g = w->geometry();
        *lpRect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
}

// Changes just the current action; a Rebuild takes the text from the command's string again.
void CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
    if (QAction* a = ButtonAction(nIndex)) a->setText(QString::fromUtf8(lpszText ? lpszText : ""));
}

QAction* CToolBar::ButtonAction(int nIndex) const {
    return nIndex >= 0 && size_t(nIndex) < m_buttons.size() ? m_buttons[size_t(nIndex)].action
                                                            : nullptr;
}

// A fresh CCmdUI per button keeps one command's result from leaking into the next. Handlers reach
// the button through m_pAction.
void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const Button& b = m_buttons[i];
        if ((b.style & TBBS_SEPARATOR) || !b.action) continue;
        CCmdUI state;
        state.m_pOther = this;
        state.m_nID = b.id;
        state.m_nIndex = UINT(i);
        state.m_nIndexMax = UINT(m_buttons.size());
        state.m_pAction = b.action;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CToolBar::DockTo(CFrameWnd* pFrame, UINT nDockBarID) {
    CControlBar::DockTo(pFrame, nDockBarID);
    QToolBar* bar = ToolBar();
    QMainWindow* mw = pFrame ? pFrame->MainWindow() : nullptr;
    if (!bar || !mw) return;
    // Adding a bar the main window already holds moves it to the new area.
    mw->addToolBar(AreaOf(m_dwBarStyle, nDockBarID), bar);
}

void CToolBar::FloatAt(CPoint point) {
    CControlBar::FloatAt(point);
    QToolBar* bar = ToolBar();
    if (!bar) return;
    // Changing the window flags hides the widget, hence the show() at the end. As a window of its
    // own, the bar is then moved in screen coordinates.
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar->move(point.x, point.y);
    bar->show();
}

// ---- status bar -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

QStatusBar* CStatusBar::StatusBar() const {
    return qobject_cast<QStatusBar*>(GetWidget());
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
    CFrameWnd* frame = FrameOf(pParentWnd);
    QMainWindow* mw = frame ? frame->MainWindow() : nullptr;
    if (!mw) return FALSE;
    auto* bar = new QStatusBar(mw);
    bar->setSizeGripEnabled(true);
    mw->setStatusBar(bar);
    return CreateBar(pParentWnd, dwStyle, nID, bar);
}

// Drops the old labels and builds a new row, so QLabel pointers from PaneLabel do not outlive this
// call. A null array gives panes with ID 0.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    QStatusBar* bar = StatusBar();
    if (!bar || nIDCount < 0) return FALSE;
    for (Pane& p : m_panes)
        delete p.label;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i) {
        Pane p;
        p.id = lpIDArray ? lpIDArray[i] : 0;
        p.label = new QLabel(bar);
        p.label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (p.id != ID_SEPARATOR) {
            p.text.LoadString(p.id);
            // Wide enough for the indicator's own text plus 6 pixels, so a text of 30 pixels
            // reserves 36. Separator panes skip this and keep their default width.
            p.width = p.label->fontMetrics().horizontalAdvance(p.text.q()) + 6;
        }
        // The first pane takes the free width, the others their own.
        if (i == 0) {
            p.style = SBPS_NOBORDERS | SBPS_STRETCH;
            bar->addWidget(p.label, 1);
        } else {
            bar->addPermanentWidget(p.label, 0);
        }
        // The pane must be in the vector before ApplyPane, which looks it up by index.
        m_panes.push_back(p);
        ApplyPane(i);
    }
    return TRUE;
}

// Copies the stored pane to its label. The index is not checked here, so callers must do that
// first.
void CStatusBar::ApplyPane(int nIndex) {
    Pane& p = m_panes[size_t(nIndex)];
    if (!p.label) return;
    // Disabling blanks the label but keeps the stored text, which comes back when the pane is
    // enabled.
    p.label->setText((p.style & SBPS_DISABLED) ? QString() : p.text.q());
    // This is a minimum, so longer text may widen the pane. A width of 0 leaves the former minimum
    // in force.
    if (p.width > 0 && !(p.style & SBPS_STRETCH)) p.label->setMinimumWidth(p.width);
    p.label->setFrameStyle(
        (p.style & SBPS_NOBORDERS)
            ? QFrame::NoFrame
            : (QFrame::Panel | ((p.style & SBPS_POPOUT) ? QFrame::Raised : QFrame::Sunken)));
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].id : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind) return int(i);
    return -1;
}

// The label follows at once; the last argument is ignored. On a disabled pane the text is stored
// but not shown, and null counts as empty text.
BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL) {
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size()) return FALSE;
    m_panes[size_t(nIndex)].text = lpszNewText ? lpszNewText : "";
    ApplyPane(nIndex);
    return TRUE;
}

// Gives the stored text, even while the pane is disabled and shows nothing.
CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].text
                                                          : CString();
}

// Replaces the whole style, including the disabled and stretch bits. The layout share given to the
// first pane in SetIndicators is not changed by this.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size()) return;
    Pane& p = m_panes[size_t(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = cxWidth;
    ApplyPane(nIndex);
}

// A bad index sets all three outputs to 0.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    nID = GetItemID(nIndex);
    nStyle = GetPaneStyle(nIndex);
    cxWidth = nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].width : 0;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || size_t(nIndex) >= m_panes.size()) return;
    m_panes[size_t(nIndex)].style = nStyle;
    ApplyPane(nIndex);
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = RECT{};
    QLabel* l = PaneLabel(nIndex);
    if (!l) return;
    const QRect g = l->geometry();
    *lpRect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

QLabel* CStatusBar::PaneLabel(int nIndex) const {
    return nIndex >= 0 && size_t(nIndex) < m_panes.size() ? m_panes[size_t(nIndex)].label : nullptr;
}

namespace {
// The update of a status-bar pane: disabled panes show no text.
class CStatusCmdUI : public CCmdUI {
public:
    // Must be set before DoUpdate, as the overrides use it without a test.
    CStatusBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override {
        // Records that a handler has decided the enabled state.
        m_bEnableChanged = TRUE;
        const UINT style = m_pBar->GetPaneStyle(int(m_nIndex));
        m_pBar->SetPaneStyle(int(m_nIndex),
                             bOn ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    // A pane has no check mark, so any non-zero value shows as a raised frame and 0 as a sunken
    // one, unless the pane has no border.
    void SetCheck(int nCheck) override {
        const UINT style = m_pBar->GetPaneStyle(int(m_nIndex));
        m_pBar->SetPaneStyle(int(m_nIndex),
                             nCheck ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCTSTR lpszText) override { m_pBar->SetPaneText(int(m_nIndex), lpszText); }
};
} // namespace

// The caller's flag is ignored and FALSE passed on, so a pane is not disabled merely for lacking a
// handler. Separator panes are skipped, which leaves text set through SetPaneText alone.
void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == ID_SEPARATOR) continue;
        CStatusCmdUI state;
        state.m_pBar = this;
        state.m_pOther = this;
        state.m_nID = m_panes[i].id;
        state.m_nIndex = UINT(i);
        state.m_nIndexMax = UINT(m_panes.size());
        state.DoUpdate(pTarget, FALSE);
    }
}
