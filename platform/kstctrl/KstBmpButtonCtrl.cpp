/*
 * Draws one button or a row of them and turns mouse releases into events. SetCaption splits the
 * caption into m_parts and sizes m_states to match, so an index below Count() is valid in both;
 * painting and hit testing share PartRect. The mode decides whether a part shows its own state or
 * the single selection in m_selected. Owner drawing replaces the painting alone, and clicks are
 * still matched to the parts.
 */
#include "platform/kstctrl/KstBmpButtonCtrl.h"

#include "platform/core/Geometry.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

const std::vector<KstCtrl::Member<KstBmpButtonCtrl>>& KstBmpButtonCtrl::Table() {
    using B = KstBmpButtonCtrl;
    static const std::vector<Member<B>> table = {
        {1, nullptr, nullptr, nullptr},
        {2, [](const B& b) { return QVariant(b.m_mode); },
         [](B& b, const QVariant& v) {
             b.m_mode = v.toInt();
             b.update();
         },
         nullptr},
        {3, [](const B& b) { return QVariant(b.m_caption); },
         [](B& b, const QVariant& v) { b.SetCaption(v.toString()); }, nullptr},
        {6, nullptr, nullptr, nullptr},
        {7, nullptr, nullptr, nullptr},
        {9, nullptr, nullptr, nullptr},
        {18, nullptr, nullptr,
         [](B& b, const QVariantList& a) {
             b.SetSelected(Arg(a, 0), Arg(a, 1) != 0);
             return QVariant();
         }},
        {19, nullptr, nullptr,
         [](B& b, const QVariantList& a) { return QVariant(int(b.IsSelected(Arg(a, 0)))); }},
        {20, nullptr, nullptr,
         [](B& b, const QVariantList& a) {
             return QVariant(int(b.SetState(Arg(a, 0), Arg(a, 1))));
         }},
    };
    return table;
}

KstBmpButtonCtrl::KstBmpButtonCtrl(QWidget* parent) : QWidget(parent) {
    Register(this);
    // The button can be reached with the Tab key, but a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    // Splitting an empty caption still gives one empty part, so Count() is at least 1 from here on
    // and PartRect can divide by it.
    SetCaption(QString());
}

QVariant KstBmpButtonCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstBmpButtonCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstBmpButtonCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

void KstBmpButtonCtrl::SetCaption(const QString& caption) {
    m_caption = caption;
    m_parts = caption.split(QStringLiteral("\r\n"));
    // States are kept by position when the caption changes; added parts start at 0.
    m_states.resize(m_parts.size());
    if (m_selected >= Count()) m_selected = -1;
    update();
}

QRect KstBmpButtonCtrl::PartRect(int index) const {
    if (index < 0 || index >= Count()) return {};
    const int w = width() / Count();
    const int x = index * w;
    // The last part takes the remainder of the division: a width of 100 with three parts gives 33,
    // 33 and 34.
    return QRect(x, 0, index == Count() - 1 ? width() - x : w, height());
}

bool KstBmpButtonCtrl::IsSelected(int index) const {
    // The first test matters because -1 in m_selected means no selection and would equal an index
    // of -1.
    return index >= 0 && index == m_selected;
}

void KstBmpButtonCtrl::SetSelected(int index, bool on) {
    if (index < 0 || index >= Count()) return;
    if (on)
        m_selected = index;
    else if (m_selected == index)
        m_selected = -1;
    update();
}

int KstBmpButtonCtrl::State(int index) const {
    return index >= 0 && index < Count() ? m_states[index] : 0;
}

bool KstBmpButtonCtrl::SetState(int index, int state) {
    if (index < 0 || index >= Count()) return false;
    m_states[index] = state;
    update();
    return true;
}

void KstBmpButtonCtrl::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    if (m_ownerDraw) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.state |= QStyle::State_Raised;
        p.drawControl(QStyle::CE_PushButtonBevel, opt);
        const QRect face = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        // RECT ends one past the last pixel, while right() and bottom() of a QRect name the last
        // pixel itself, hence the + 1.
        RECT rc{face.left(), face.top(), face.right() + 1, face.bottom() + 1};
        p.setClipRect(face);
        // The painter and rc live only during this call, so a handler must not keep the pointers.
        Fire(2, {KstPainterArg(&p), KstPtr(&rc), m_caption, 0});
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = PartRect(i);
        const bool down = IsCheckMode() ? m_states[i] != 0 : IsSelected(i);
        opt.state |= down ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
        const QString& part = m_parts.at(i);
        QPixmap bitmap;
        // The PNG is tried before the BMP; if neither loads, the name itself is drawn as text.
        if (part.startsWith(QLatin1String("IDB_")) &&
            (bitmap.load(QStringLiteral(":/bitmaps/%1.png").arg(part)) ||
             bitmap.load(QStringLiteral(":/bitmaps/%1.bmp").arg(part)))) {
            opt.icon = QIcon(bitmap);
            opt.iconSize = bitmap.size();
        } else {
            opt.text = part;
        }
        p.drawControl(QStyle::CE_PushButton, opt);
    }
}

void KstBmpButtonCtrl::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    for (int i = 0; i < Count(); ++i) {
        // A release outside the control lies in no part and fires nothing.
        if (!PartRect(i).contains(e->position().toPoint())) continue;
        if (IsCheckMode()) {
            // Changed before the event, so a handler that asks for the state gets the new one.
            m_states[i] = m_states[i] ? 0 : 1;
            update();
            Fire(1, {m_states[i], i, 0});
        } else {
            // A single button is not selected by a click, as it would then stay drawn pressed.
            if (Count() > 1) SetSelected(i, true);
            Fire(1, {i});
        }
        return;
    }
}
