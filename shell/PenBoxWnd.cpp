/*
 * Builds the width, pen and brush controls and translates between list positions and the kinds the
 * rest of the program uses. User changes are sent out through Notify, while SetSample fills the
 * same controls silently under m_bSetting.
 */
#include "shell/PenBoxWnd.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>

namespace {
constexpr const char* kPenKinds[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線", "なし"};
// Brush kinds in the order of the list: solid, none, then the six hatches.
constexpr int kBrushKinds[] = {0, 7, 1, 2, 3, 4, 5, 6};
// Runs parallel to kBrushKinds: position 1 is the entry for none and maps to kind 7, so both
// tables must change together.
constexpr const char* kBrushNames[] = {"塗りつぶし",   "なし",         "横線", "縦線",
                                       "右下がり斜線", "右上がり斜線", "十字", "斜め十字"};
} // namespace

void CPenBoxWnd::BuildControls(QWidget* pWidget) {
    auto* form = new QFormLayout(pWidget);
    m_pWidth = new QDoubleSpinBox(pWidget);
    m_pWidth->setRange(1.0, 99.0);
    m_pWidth->setDecimals(1);
    m_pWidth->setSingleStep(0.5);
    m_pWidth->setSuffix(" mm");
    m_pPen = new QComboBox(pWidget);
    for (const char* k : kPenKinds)
        m_pPen->addItem(QString::fromUtf8(k));
    m_pBrush = new QComboBox(pWidget);
    for (const char* k : kBrushNames)
        m_pBrush->addItem(QString::fromUtf8(k));
    form->addRow(QStringLiteral("線の太さ"), m_pWidth);
    form->addRow(QStringLiteral("線の種類"), m_pPen);
    form->addRow(QStringLiteral("塗りつぶし"), m_pBrush);
    // Width and style share one message that carries both values, so either change reports the
    // complete pen.
    auto pen = [this] {
        if (!m_bSetting) Notify(WM_PEN_KIND, WPARAM(GetPenKind()), LPARAM(GetWidth()));
    };
    QObject::connect(m_pWidth, &QDoubleSpinBox::valueChanged, m_pWidth, pen);
    QObject::connect(m_pPen, &QComboBox::currentIndexChanged, m_pPen, pen);
    QObject::connect(m_pBrush, &QComboBox::currentIndexChanged, m_pBrush, [this] {
        if (!m_bSetting) Notify(WM_BRUSH_KIND, 0, LPARAM(GetBrushKind()));
    });
}

void CPenBoxWnd::SetSample(int nWidth, int nPenKind, int nBrushKind) {
    if (!m_pWidth) return;
    // The setters below fire the change signals; the flag keeps them from being reported as the
    // user's edits.
    m_bSetting = true;
    m_pWidth->setValue(nWidth / 10.0);
    // An unknown pen kind falls back to solid, whereas an unknown brush kind leaves the list where
    // it was.
    m_pPen->setCurrentIndex(nPenKind >= 0 && nPenKind <= 5 ? nPenKind : 0);
    for (int i = 0; i < int(std::size(kBrushKinds)); ++i)
        if (kBrushKinds[i] == nBrushKind) m_pBrush->setCurrentIndex(i);
    m_bSetting = false;
}

int CPenBoxWnd::GetWidth() const {
    // Adding 0.5 before the cut to int rounds: 2.5 mm gives 25, and a product of 22.999 gives 23.
    return m_pWidth ? int(m_pWidth->value() * 10 + 0.5) : 0;
}

int CPenBoxWnd::GetPenKind() const {
    return m_pPen ? m_pPen->currentIndex() : 0;
}

int CPenBoxWnd::GetBrushKind() const {
    const int i = m_pBrush ? m_pBrush->currentIndex() : 0;
    return i >= 0 && i < int(std::size(kBrushKinds)) ? kBrushKinds[i] : 0;
}
