/*
 * A tab control made of a child QTabBar and a page frame painted below it. Clicks, arrow keys and
 * Select all change the bar's current tab, and the bar's currentChanged handler turns that into
 * event 2. m_current remembers the tab before the change, so the event can tell the old index.
 * Code that changes tabs without telling the owner sets m_quiet around the bar's call and clears
 * it afterwards.
 */
#include "platform/kstctrl/KstTabCtrl.h"

#include "platform/core/Geometry.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

const std::vector<KstCtrl::Member<KstTabCtrl>>& KstTabCtrl::Table() {
    using T = KstTabCtrl;
    static const std::vector<Member<T>> table = {
        {4, nullptr, nullptr,
         [](T& t, const QVariantList& a) { return QVariant(t.m_bar->tabData(Arg(a, 0)).toInt()); }},
        {5, nullptr, nullptr,
         [](T& t, const QVariantList& a) {
             t.AddTab(ArgText(a, 0), Arg(a, 1));
             return QVariant(TRUE);
         }},
        {6, nullptr, nullptr, [](T& t, const QVariantList&) { return QVariant(t.Count()); }},
        {8, nullptr, nullptr, [](T& t, const QVariantList&) { return QVariant(t.Current()); }},
        {9, nullptr, nullptr,
         [](T& t, const QVariantList& a) { return QVariant(int(t.Select(Arg(a, 0)))); }},
        {11, nullptr, nullptr,
         [](T& t, const QVariantList& a) {
             if (Arg(a, 0) < 0 || Arg(a, 0) >= t.Count()) return QVariant(FALSE);
             t.m_bar->setTabText(Arg(a, 0), ArgText(a, 1));
             return QVariant(TRUE);
         }},
        {13, nullptr, nullptr,
         [](T& t, const QVariantList& a) {
             if (Arg(a, 0) < 0 || Arg(a, 0) >= t.Count()) return QVariant(FALSE);
             // Removing a tab can make the bar choose another current one or shift its index,
             // which must not look like a user's change. With tab 2 current, removing tab 0 leaves
             // 1 as the current index, so m_current is read again.
             t.m_quiet = true;
             t.m_bar->removeTab(Arg(a, 0));
             t.m_current = t.m_bar->currentIndex();
             t.m_quiet = false;
             return QVariant(TRUE);
         }},
        {14, nullptr, nullptr,
         [](T& t, const QVariantList&) {
             t.m_quiet = true;
             while (t.Count())
                 t.m_bar->removeTab(0);
             t.m_current = -1;
             t.m_quiet = false;
             return QVariant(TRUE);
         }},
        {16, nullptr, nullptr,
         [](T& t, const QVariantList& a) {
             if (Arg(a, 0) < 0 || Arg(a, 0) >= t.Count()) return QVariant(FALSE);
             const QString name = ArgText(a, 1);
             QIcon icon(QStringLiteral(":/bitmaps/%1.png").arg(name));
             if (icon.isNull()) icon = QIcon(QStringLiteral(":/bitmaps/%1.bmp").arg(name));
             t.m_bar->setTabIcon(Arg(a, 0), icon);
             return QVariant(TRUE);
         }},
        {17, nullptr, nullptr,
         [](T& t, const QVariantList& a) {
             if (Arg(a, 0) < 0 || Arg(a, 0) >= t.Count()) return QVariant(FALSE);
             t.m_bar->setTabEnabled(Arg(a, 0), Arg(a, 1) != 0);
             return QVariant(TRUE);
         }},
        {19, nullptr, nullptr,
         [](T& t, const QVariantList& a) {
             RECT* rc = ArgPtr<RECT>(a, 0);
             if (!rc) return QVariant(FALSE);
             // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past
             // them. For a page 192 wide from 4, right() is 195 and the RECT gets 196.
             const QRect r = t.PageRect();
             *rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
             return QVariant(TRUE);
         }},
    };
    return table;
}

KstTabCtrl::KstTabCtrl(QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this)) {
    Register(this);
    // paintEvent draws the frame, so the bar must not draw a base line of its own.
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    // The bar takes no focus, so that this widget gets it and the arrow keys reach keyPressEvent.
    m_bar->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::TabFocus);
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        const int old = m_current;
        // Updated even when quiet, or the next event would name an outdated old tab. An index of
        // -1 means the bar has become empty, and no event goes out.
        m_current = index;
        if (m_quiet || index < 0) return;
        Fire(2, {old, index});
    });
}

QVariant KstTabCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstTabCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstTabCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

int KstTabCtrl::AddTab(const QString& text, int data) {
    // The first tab added becomes current inside addTab, before its data is set, so the event is
    // held back.
    m_quiet = true;
    const int i = m_bar->addTab(text);
    m_bar->setTabData(i, data);
    m_current = m_bar->currentIndex();
    m_quiet = false;
    // No layout manages the bar, so its size has to follow the tabs here and the control's width
    // in resizeEvent.
    m_bar->resize(std::min(width(), m_bar->sizeHint().width()), m_bar->sizeHint().height());
    update();
    return i;
}

bool KstTabCtrl::Select(int code) {
    const bool notify = code < 0;
    // Undoes the coding of a notifying selection: -1 selects tab 0 and -3 tab 2, both with the
    // event, while 2 selects tab 2 quietly.
    const int index = notify ? -1 - code : code;
    if (index < 0 || index >= Count()) return false;
    if (notify && index == m_current) {
        // Selecting the current tab again still lets the page follow.
        Fire(2, {m_current, index});
        return true;
    }
    // The bar emits currentChanged within setCurrentIndex, so the flag is needed only for that
    // call.
    m_quiet = !notify;
    m_bar->setCurrentIndex(index);
    m_quiet = false;
    return true;
}

int KstTabCtrl::Current() const {
    return m_bar->currentIndex();
}
int KstTabCtrl::Count() const {
    return m_bar->count();
}

QRect KstTabCtrl::PageRect() const {
    const int top = m_bar->sizeHint().height();
    // Keeps 4 pixels free on each side. With tabs 24 high in a control of 200 by 150, the page is
    // at 4, 28 and measures 192 by 118. A control too small gives a size of 0, not a negative one.
    return QRect(4, top + 4, std::max(0, width() - 8), std::max(0, height() - top - 8));
}

void KstTabCtrl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_bar->resize(std::min(width(), m_bar->sizeHint().width()), m_bar->sizeHint().height());
}

void KstTabCtrl::keyPressEvent(QKeyEvent* e) {
    const int step = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
    if (!step || !Count()) {
        QWidget::keyPressEvent(e);
        return;
    }
    // Disabled tabs are skipped and the search ends at the first or last tab without wrapping
    // round. m_quiet is clear here, so the owner gets event 2.
    for (int i = Current() + step; i >= 0 && i < Count(); i += step)
        if (m_bar->isTabEnabled(i)) {
            m_bar->setCurrentIndex(i);
            break;
        }
    // Accepted even when no tab was found, so that the arrow key does not travel on to the parent.
    e->accept();
}

void KstTabCtrl::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    const int top = m_bar->sizeHint().height();
    // The frame starts one pixel above the lower edge of the tabs so that the two join. With tabs
    // 24 high and a height of 150 it starts at 23, is 127 high and still ends at 150.
    opt.rect = QRect(0, top - 1, width(), height() - top + 1);
    opt.tabBarSize = m_bar->size();
    opt.shape = QTabBar::RoundedNorth;
    p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}
