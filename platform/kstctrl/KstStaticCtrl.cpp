/*
 * Paints a caption line by line, or lets the owner paint when the draw mode asks for it. The
 * property setters in Table only store their value and call update(); the next paintEvent builds
 * the font from them through CaptionFont. Marked lines are kept by line index in m_marked and
 * drawn bold. SetCaption empties that set, so marks have to be set after the text.
 */
#include "platform/kstctrl/KstStaticCtrl.h"

#include "platform/core/Geometry.h"

#include <QMouseEvent>
#include <QPainter>

const std::vector<KstCtrl::Member<KstStaticCtrl>>& KstStaticCtrl::Table() {
    using S = KstStaticCtrl;
    static const std::vector<Member<S>> table = {
        {1, [](const S& s) { return QVariant(s.m_caption); },
         [](S& s, const QVariant& v) { s.SetCaption(v.toString()); }, nullptr},
        {2, [](const S& s) { return QVariant(int(s.m_bold)); },
         [](S& s, const QVariant& v) {
             s.m_bold = v.toInt() != 0;
             s.update();
         },
         nullptr},
        {3, nullptr, nullptr, nullptr},
        {4, [](const S& s) { return QVariant(int(s.m_italic)); },
         [](S& s, const QVariant& v) {
             s.m_italic = v.toInt() != 0;
             s.update();
         },
         nullptr},
        {6, [](const S& s) { return QVariant(s.m_height); },
         [](S& s, const QVariant& v) {
             s.m_height = v.toInt();
             s.update();
         },
         nullptr},
        {7, nullptr, nullptr, nullptr},
        {15, [](const S& s) { return QVariant(s.m_face); },
         [](S& s, const QVariant& v) {
             s.m_face = v.toString();
             s.update();
         },
         nullptr},
        {16, [](const S& s) { return QVariant(s.m_drawMode); },
         [](S& s, const QVariant& v) {
             s.m_drawMode = v.toString();
             s.update();
         },
         nullptr},
        {23, nullptr, nullptr, nullptr},
        {24, nullptr, nullptr, nullptr},
        {25, nullptr, nullptr, nullptr},
        {34, nullptr, nullptr,
         [](S& s, const QVariantList& a) {
             // Argument 0 is the line index, counted from 0, and argument 2 marks or unmarks it.
             // The index is not checked against the caption: one past the last line is kept but
             // draws nothing.
             if (Arg(a, 2))
                 s.m_marked.insert(Arg(a, 0));
             else
                 s.m_marked.remove(Arg(a, 0));
             s.update();
             return QVariant();
         }},
    };
    return table;
}

KstStaticCtrl::KstStaticCtrl(QWidget* parent) : QWidget(parent) {
    Register(this);
    setFocusPolicy(Qt::NoFocus);
}

QVariant KstStaticCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstStaticCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstStaticCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

void KstStaticCtrl::SetCaption(const QString& caption) {
    m_caption = caption;
    // The marks are indices into the old lines and would make the wrong lines of the new text
    // bold.
    m_marked.clear();
    update();
}

QFont KstStaticCtrl::CaptionFont() const {
    QFont f = font();
    // The preview's face is the face asked for; everything else keeps the dialog's.
    if (!m_face.isEmpty()) f.setFamilies({m_face, font().family()});
    // A negative height is a size in pixels, so -16 gives 16. A positive one scales the dialog's
    // font with 50 as its normal size: a 12 pixel font at 100 becomes 24. A font set in points has
    // no pixel size and is converted at 96 dpi first, 9 points to 12 pixels. 0 keeps the size.
    if (m_height < 0)
        f.setPixelSize(-m_height);
    else if (m_height > 0)
        f.setPixelSize(std::max(1, f.pixelSize() > 0
                                       ? f.pixelSize() * m_height / 50
                                       : int(f.pointSizeF() * 96 / 72 * m_height / 50)));
    f.setBold(m_bold);
    f.setItalic(m_italic);
    return f;
}

void KstStaticCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (IsOwnerDraw()) {
        // The rectangle and the painter live in this call, so the handler must not keep the
        // pointers after the event.
        RECT rc{0, 0, width(), height()};
        Fire(1, {KstPainterArg(&painter), KstPtr(&rc), QString()});
        return;
    }
    QString caption = m_caption;
    // The two control characters are removed for drawing only; Caption() still answers them.
    caption.remove(QChar(0x1E)).remove(QChar(0x1F));
    const QStringList lines = caption.split(QStringLiteral("\r\n"));
    const QFont base = CaptionFont();
    QFontMetrics fm(base);
    const int lineHeight = fm.height();
    // Centres the lines as one block: 3 lines of 16 in a height of 100 start at 26. When the lines
    // need more than the height, y is negative and the text is cut at both ends. Without
    // AlignVCenter the block starts at the top.
    int y = (m_align & Qt::AlignVCenter) ? (height() - lineHeight * int(lines.size())) / 2 : 0;
    for (int i = 0; i < lines.size(); ++i, y += lineHeight) {
        QFont f = base;
        // The line height comes from the base font, so a marked line does not shift those below
        // it.
        if (m_marked.contains(i)) f.setBold(true);
        painter.setFont(f);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(QRect(0, y, width(), lineHeight),
                         int((m_align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), lines.at(i));
    }
}

void KstStaticCtrl::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    // The pressed widget also receives a release outside its area; the test lets the user cancel a
    // click by dragging away.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Fire(2);
}
