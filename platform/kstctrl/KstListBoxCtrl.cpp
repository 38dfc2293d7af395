/*
 * Turns a Qt list widget into a list box with check marks, divider lines, right-aligned second
 * texts and optional drawing by the event handler. Numbered calls reach the control through one
 * table; selection, double click, check changes and owner drawing go out through Fire. What an
 * item carries beyond its text lies in item data roles, which the insert methods write and
 * ListDelegate reads when it paints and measures. m_quiet is the shared switch that keeps changes
 * made by program from being reported as the user's. It is a plain flag and not a counter, so a
 * method that sets it must not rely on it after calling another that does.
 */
#include "platform/kstctrl/KstListBoxCtrl.h"

#include "platform/core/Geometry.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// These values are kept in the item itself under roles from Qt's user range, so they move with the
// item and go when it is deleted.
constexpr int kDividerRole = Qt::UserRole + 1;
constexpr int kDataRole = Qt::UserRole + 2;
constexpr int kSubTextRole = Qt::UserRole + 3;

// Draws divider lines, and the second text of an item right-aligned.
class ListDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's parent and deletes it, so m_list stays valid for as long as
    // the delegate is used.
    explicit ListDelegate(KstListBoxCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // In this mode the handler of event 5 paints the whole item; neither the divider nor the
        // texts are drawn here.
        if (m_list->IsOwnerDraw()) {
            // QRect::right() is the last pixel inside, while a RECT ends one past it: an item at 0
            // and 100 wide has right() 99 and gets 100 here.
            RECT rc{option.rect.left(), option.rect.top(), option.rect.right() + 1,
                    option.rect.bottom() + 1};
            // Bit 1 marks the selected item and bit 0x10 the one with the focus, so an item with
            // both gives 17.
            const int state = ((option.state & QStyle::State_Selected) ? 1 : 0) |
                              ((option.state & QStyle::State_HasFocus) ? 0x10 : 0);
            // The rectangle is a local and the painter belongs to this paint call, so a handler
            // must not keep either of them.
            m_list->Fire(5, {KstPainterArg(p), KstPtr(&rc), index.row(), 1, state});
            return;
        }
        if (index.data(kDividerRole).toBool()) {
            p->save();
            p->setPen(option.palette.color(QPalette::Mid));
            const int y = option.rect.center().y();
            p->drawLine(option.rect.left() + 2, y, option.rect.right() - 2, y);
            p->restore();
            return;
        }
        QStyledItemDelegate::paint(p, option, index);
        const QString sub = index.data(kSubTextRole).toString();
        if (!sub.isEmpty()) {
            p->save();
            p->setPen(option.palette.color(QPalette::Text));
            // Painted over the finished item, 4 pixels in from the right edge.
            p->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, sub);
            p->restore();
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Comes before the divider test, so in owner drawing a divider is as high as any other
        // item.
        if (m_list->IsOwnerDraw()) return QSize(s.width(), m_list->OwnerItemHeight());
        // Dividers take half the normal height but at least 5 pixels: 20 becomes 10, and 8 becomes
        // 5.
        if (index.data(kDividerRole).toBool()) s.setHeight(std::max(5, s.height() / 2));
        return s;
    }

private:
    KstListBoxCtrl* m_list;
};
} // namespace

const std::vector<KstCtrl::Member<KstListBoxCtrl>>& KstListBoxCtrl::Table() {
    using L = KstListBoxCtrl;
    static const std::vector<Member<L>> table = {
        {22, [](const L& l) { return QVariant(l.Selected()); },
         [](L& l, const QVariant& v) { l.Select(v.toInt()); }, nullptr},
        {24, nullptr, nullptr, [](L& l, const QVariantList&) { return QVariant(l.count()); }},
        {28, nullptr, nullptr,
         [](L& l, const QVariantList&) {
             // The item under a point just inside the top left corner is the first visible one; an
             // empty list answers 0.
             const QModelIndex top = l.indexAt(QPoint(1, 1));
             return QVariant(top.isValid() ? top.row() : 0);
         }},
        {29, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             // item() gives null for an index outside the list, and then nothing scrolls; the
             // index is returned either way.
             if (QListWidgetItem* it = l.item(Arg(a, 0)))
                 l.scrollToItem(it, QAbstractItemView::PositionAtTop);
             return QVariant(Arg(a, 0));
         }},
        {30, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             QListWidgetItem* it = l.item(Arg(a, 0));
             // An item that was never given a number answers 0, a missing item -1.
             return QVariant(it ? it->data(kDataRole).toInt() : -1);
         }},
        {31, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             QListWidgetItem* it = l.item(Arg(a, 0));
             if (!it) return QVariant(-1);
             it->setData(kDataRole, Arg(a, 1));
             return QVariant(0);
         }},
        {44, nullptr, nullptr,
         [](L& l, const QVariantList& a) { return QVariant(l.InsertItem(-1, ArgText(a, 0))); }},
        {45, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             // takeItem hands the item over to the caller, hence the delete. For a bad index it
             // gives null, which delete accepts, and the count stays the same.
             delete l.takeItem(Arg(a, 0));
             return QVariant(l.count());
         }},
        {46, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             return QVariant(l.InsertItem(Arg(a, 0), ArgText(a, 1)));
         }},
        {47, nullptr, nullptr,
         [](L& l, const QVariantList&) {
             // Clearing takes the current row away; the flag keeps that from going out as event 1.
             l.m_quiet = true;
             l.clear();
             l.m_quiet = false;
             return QVariant();
         }},
        {55, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             QListWidgetItem* it = l.item(Arg(a, 0));
             return QVariant(it ? it->text() : QString());
         }},
        {59, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             // A null or missing text asks for a divider here. The dash that InsertItem looks for
             // has no such meaning in this method.
             const bool divider = a.value(0).isNull();
             return QVariant(
                 int(l.InsertCheckItem(-1, ArgText(a, 0), Arg(a, 1), ArgText(a, 2), divider) >= 0));
         }},
        {60, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             // The same rule as above, with the text one place later because the index comes
             // first.
             const bool divider = a.value(1).isNull();
             return QVariant(int(l.InsertCheckItem(Arg(a, 0), ArgText(a, 1), Arg(a, 2),
                                                   ArgText(a, 3), divider) >= 0));
         }},
        {61, nullptr, nullptr,
         [](L& l, const QVariantList& a) { return QVariant(int(l.IsChecked(Arg(a, 0)))); }},
        {62, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             return QVariant(int(l.SetChecked(Arg(a, 0), Arg(a, 1) != 0)));
         }},
        {63, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             if (!(Arg(a, 0) >= 0 && Arg(a, 0) < l.count())) return QVariant(FALSE);
             // A COLORREF has red in its lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and
             // blue 0xFF.
             const auto c = COLORREF(a.value(1).toUInt());
             l.item(Arg(a, 0))->setForeground(
                 QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
             return QVariant(TRUE);
         }},
        {65, nullptr, nullptr,
         [](L& l, const QVariantList&) {
             // The items are painted on the viewport, so that is the widget to be updated.
             l.viewport()->update();
             return QVariant();
         }},
        {66, nullptr, nullptr,
         [](L& l, const QVariantList& a) {
             return QVariant(
                 int((Arg(a, 0) >= 0 && Arg(a, 0) < l.count()) && !l.IsDivider(Arg(a, 0))));
         }},
    };
    return table;
}

KstListBoxCtrl::KstListBoxCtrl(QWidget* parent) : QListWidget(parent) {
    Register(this);
    setItemDelegate(new ListDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Row is -1 when no item is current any more. Select sets m_quiet, so only changes made
    // outside such quiet sections are reported.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_quiet) Fire(1, {row});
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        if (!IsDivider(row(it))) Fire(2, {row(it)});
    });
    // Qt emits itemChanged for changes to an item's data, not only its check mark, so code that
    // sets up an item already in the list has to do so under m_quiet.
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { ItemChanged(it); });
}

QVariant KstListBoxCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstListBoxCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstListBoxCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

// Builds on InsertCheckItem and then takes the check box away again. A text of just a dash makes a
// divider, which needs no such step.
int KstListBoxCtrl::InsertItem(int index, const QString& text) {
    const bool divider = text == QLatin1String("-");
    const int at = InsertCheckItem(index, text, false, QString(), divider);
    if (!divider) {
        QListWidgetItem* it = item(at);
        // Needed again, because InsertCheckItem has reset the flag and the two changes below would
        // each emit itemChanged.
        m_quiet = true;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Qt draws a check box for as long as this role has a value, so removing the checkable
        // flag alone would leave the box visible.
        it->setData(Qt::CheckStateRole, QVariant());
        m_quiet = false;
    }
    return at;
}

int KstListBoxCtrl::InsertCheckItem(int index, const QString& text, bool checked,
                                    const QString& subText, bool divider) {
    // An index outside the list appends. The corrected index is returned, which is why InsertItem
    // can use it without a null test.
    if (index < 0 || index > count()) index = count();
    // The item is filled in before it joins the list, so these settings emit nothing; insertItem
    // then makes the list its owner.
    auto* it = new QListWidgetItem;
    if (divider) {
        it->setData(kDividerRole, true);
        // Without flags a divider can be neither selected nor checked by the user.
        it->setFlags(Qt::NoItemFlags);
    } else {
        it->setText(text);
        it->setData(kSubTextRole, subText);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    m_quiet = true;
    insertItem(index, it);
    m_quiet = false;
    return index;
}

// False for an index outside the list as well, so callers that need an existing item have to test
// for that themselves.
bool KstListBoxCtrl::IsDivider(int index) const {
    QListWidgetItem* it = item(index);
    return it && it->data(kDividerRole).toBool();
}

bool KstListBoxCtrl::IsChecked(int index) const {
    QListWidgetItem* it = item(index);
    // Items without a check box have no check state and count as unchecked.
    return it && !IsDivider(index) && it->checkState() == Qt::Checked;
}

// Answers false for a missing item or a divider. The change is made under m_quiet, so the caller
// gets no event 10 for its own call.
bool KstListBoxCtrl::SetChecked(int index, bool checked) {
    QListWidgetItem* it = item(index);
    if (!it || IsDivider(index)) return false;
    m_quiet = true;
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_quiet = false;
    return true;
}

int KstListBoxCtrl::Selected() const {
    return currentRow();
}

void KstListBoxCtrl::Select(int index) {
    m_quiet = true;
    // A divider cannot be the selection: asking for one, or for an index outside the list, leaves
    // no current row.
    if (index < 0 || index >= count() || IsDivider(index))
        setCurrentRow(-1);
    else
        setCurrentRow(index);
    m_quiet = false;
}

void KstListBoxCtrl::ItemChanged(QListWidgetItem* it) {
    // Reached for quiet changes too, since the signal is always connected; this line is what holds
    // them back.
    if (m_quiet || !it || IsDivider(row(it))) return;
    // The event passes its rows as an array with a count, here a single one. The array is a local,
    // so a handler has to copy what it wants to keep.
    LONG indices[1] = {LONG(row(it))};
    Fire(10, {int(it->checkState() == Qt::Checked), KstPtr(indices), 1});
}

void KstListBoxCtrl::SetOwnerDraw(bool bOwnerDraw, int nHeight) {
    m_ownerDraw = bOwnerDraw;
    // Without a usable height an item gets two text lines: a font height of 15 makes it 30.
    m_itemHeight = nHeight > 0 ? nHeight : 2 * fontMetrics().height();
    // Every item asks for its size again.
    setUniformItemSizes(false);
    // The view keeps the item positions from its last layout, so a new height shows only after the
    // layout is redone.
    doItemsLayout();
    viewport()->update();
}

void KstListBoxCtrl::keyPressEvent(QKeyEvent* e) {
    // The space bar turns the check marks of the selected item.
    if (e->key() == Qt::Key_Space && currentItem() && !IsDivider(currentRow())) {
        QListWidgetItem* it = currentItem();
        // m_quiet stays off on purpose of reporting: the change runs through ItemChanged and goes
        // out as event 10, unlike one made by SetChecked.
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // The base class acts on the space bar too and would turn the mark back, so the key must
        // end here.
        return;
    }
    QListWidget::keyPressEvent(e);
}
