/*
 * Draws the clip shapes both in the opened list and in the closed combo box. Attach hooks two Qt
 * helpers onto the dialog's box: a delegate for the list rows and an event filter for the closed
 * box. Both lead through PaintItem, which wraps the Qt painter in a device context, to the one
 * DrawItem, so a shape looks the same in either place. DrawItem reads the file name from the item
 * and the shape from the folder, so SetFolder has to come before the first painting.
 */
#include "design/ClipShapeList.h"

#include "draw/DesignFileFuncs.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

IMPLEMENT_DYNAMIC(CClipShapeList, CComboBox)

namespace {
// Room left of the shape and between the shape and the label.
constexpr int kGap = 10;

// Paints a rectangle of a Qt painter through the list's drawing.
void PaintItem(CClipShapeList* list, QPainter* painter, const QRect& rect, int index,
               bool selected) {
    // DrawItem works from a zero origin, so the painter is moved to the item's corner. The inner
    // block destroys the device context before the painter gets its state back.
    painter->save();
    painter->translate(rect.topLeft());
    {
        CDC dc;
        dc.AttachPainter(painter, rect.size());
        list->DrawItem(&dc, CRect(0, 0, rect.width(), rect.height()), index, selected);
    }
    painter->restore();
}

class ShapeDelegate : public QStyledItemDelegate {
public:
    ShapeDelegate(CClipShapeList* list, QObject* parent)
        : QStyledItemDelegate(parent), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        PaintItem(m_list, painter, option.rect, index.row(),
                  (option.state & QStyle::State_Selected) != 0);
    }
    // Widens the row beyond its text by the shape's square and both gaps: with an item height of
    // 24 that is 24 + 20 = 44 more.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() +
                         m_list->GetItemHeight() + 2 * kGap,
                     m_list->GetItemHeight());
    }

private:
    CClipShapeList* m_list;
};

// The closed box: its frame and arrow as the style draws them, the chosen
// item drawn in the edit field.
class ClosedBoxPainter : public QObject {
public:
    ClosedBoxPainter(CClipShapeList* list, QComboBox* box) : QObject(box), m_list(list) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QComboBox*>(watched);
        // Other events go on to the box as usual. A paint event is answered with true below, which
        // keeps the box from painting itself over the shape.
        if (!box || event->type() != QEvent::Paint) return false;
        QStylePainter painter(box);
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        // With nothing chosen only the frame and arrow are drawn. Keyboard focus takes the place
        // of the selected state here.
        if (box->currentIndex() >= 0)
            PaintItem(m_list, &painter, field, box->currentIndex(), box->hasFocus());
        return true;
    }

private:
    CClipShapeList* m_list;
};
} // namespace

BOOL CClipShapeList::Attach(CWnd* pDialog, UINT nID) {
    if (!SubclassDlgItem(nID, pDialog)) return FALSE;
    auto* box = qobject_cast<QComboBox*>(GetWidget());
    if (!box) return FALSE;
    // The box is the Qt parent of both helpers and deletes them. They hold a plain pointer to this
    // list, which must therefore live as long as the box can paint.
    box->setItemDelegate(new ShapeDelegate(this, box));
    box->installEventFilter(new ClosedBoxPainter(this, box));
    box->setMinimumHeight(GetItemHeight() + 6);
    return TRUE;
}

int CClipShapeList::GetItemHeight() const {
    const QWidget* w = GetWidget();
    const QFontMetrics metrics(w ? w->font() : QFont());
    // Whole-number arithmetic: a text height of 16 gives 24, and 15 gives 22.
    return metrics.height() * 3 / 2;
}

// Cuts at the first dot, not the last: "star.big.wmf" is shown as "star". A name without a dot is
// shown whole.
CString CClipShapeList::Label(const CString& fileName) {
    const int dot = fileName.Find('.');
    return dot < 0 ? fileName : fileName.Left(dot);
}

void CClipShapeList::DrawItem(CDC* pDC, const CRect& rc, int nIndex, BOOL bSelected) {
    if (!pDC || nIndex < 0 || nIndex >= GetCount()) return;
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CRect item = rc;
    item.DeflateRect(1, 1);
    CString name;
    GetLBText(nIndex, name);
    // The shape in black on white, in a square as high as the item.
    const int side = item.Height();
    // For a rectangle 24 high starting at 0, the one-pixel inset leaves a side of 22; the square
    // runs from 11 to 33 and the label starts at 43.
    const CRect square(item.left + kGap, item.top, item.left + kGap + side, item.top + side);
    if (side > 0) {
        CDC mem;
        CBitmap bitmap;
        // If the memory context or bitmap can't be made, the shape is left out and the label still
        // appears in its usual place.
        if (mem.CreateCompatibleDC(pDC) && bitmap.CreateBitmap(side, side, 1, 1, nullptr)) {
            CBitmap* old = mem.SelectObject(&bitmap);
            mem.PatBlt(0, 0, side, side, WHITENESS);
            const CRect inner(0, 0, side, side);
            DrawMetaFileFromFile(&mem, &inner, m_strFolder + name);
            // By GDI rules a one-bit source takes the target's text and background colours when
            // copied, so the copy comes before the text colour is changed for the label.
            pDC->BitBlt(square.left, square.top, side, side, &mem, 0, 0, SRCCOPY);
            // The bitmap is taken out of the context before both are destroyed at the end of the
            // block.
            mem.SelectObject(old);
        }
    }
    const int mode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF text =
        pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect label(square.right + kGap, item.top, item.right, item.bottom);
    const CString shown = Label(name);
    pDC->DrawText(shown, shown.GetLength(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The colour and background mode go back to what the caller had set, since the context is the
    // caller's.
    pDC->SetTextColor(text);
    pDC->SetBkMode(mode);
}
