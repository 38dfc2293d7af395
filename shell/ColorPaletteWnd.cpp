/*
 * Builds a tool window with a pen swatch and a brush swatch above a grid of colour buttons.
 * Clicking a swatch sets m_bBrush, and clicking a colour stores it in the member that flag
 * selects, redraws the swatches and notifies the frame. The setters change the same members
 * without notifying, so the frame can pass in its colours without getting a message back.
 */
#include "shell/ColorPaletteWnd.h"

#include <QColor>
#include <QGridLayout>
#include <QToolButton>

QString CColorPaletteWnd::SwatchStyle(COLORREF c, bool chosen) {
    // The label stays readable on a dark colour.
    const int light = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
    // Each channel is padded to two hex digits with zeros; a red of 5 must become 05 or the colour
    // would be malformed.
    return QStringLiteral("QToolButton{background:#%1%2%3;color:%4;border:%5 solid #1e326e;}")
        .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
        .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
        .arg(GetBValue(c), 2, 16, QLatin1Char('0'))
        .arg(light < 128 ? QStringLiteral("#ffffff") : QStringLiteral("#000000"))
        .arg(chosen ? QStringLiteral("3px") : QStringLiteral("1px"));
}

const std::vector<COLORREF>& CColorPaletteWnd::PaletteColors() {
    // Eight hues in five shades, then the greys.
    static const std::vector<COLORREF> colors = [] {
        std::vector<COLORREF> c;
        const int hues[] = {0, 30, 55, 120, 180, 220, 270, 320};
        // Each pair is value, then saturation, the reverse of the order fromHsv takes them in. The
        // 5 shades of 8 hues and the 8 greys make 48 colours, six full rows of eight.
        const std::pair<int, int> shades[] = {
            {255, 90}, {230, 160}, {200, 230}, {140, 230}, {90, 200}};
        for (const auto& [v, s] : shades)
            for (int h : hues) {
                const QColor q = QColor::fromHsv(h, s, v);
                c.push_back(RGB(BYTE(q.red()), BYTE(q.green()), BYTE(q.blue())));
            }
        for (int g : {0, 64, 128, 160, 192, 224, 240, 255})
            c.push_back(RGB(BYTE(g), BYTE(g), BYTE(g)));
        return c;
    }();
    return colors;
}

void CColorPaletteWnd::BuildControls(QWidget* pWidget) {
    auto* grid = new QGridLayout(pWidget);
    grid->setSpacing(2);
    m_pPenSwatch = new QToolButton(pWidget);
    m_pPenSwatch->setText(QStringLiteral("線"));
    m_pBrushSwatch = new QToolButton(pWidget);
    m_pBrushSwatch->setText(QStringLiteral("面"));
    for (QToolButton* b : {m_pPenSwatch, m_pBrushSwatch})
        b->setFixedSize(36, 28);
    grid->addWidget(m_pPenSwatch, 0, 0, 1, 4);
    grid->addWidget(m_pBrushSwatch, 0, 4, 1, 4);
    QObject::connect(m_pPenSwatch, &QToolButton::clicked, m_pPenSwatch,
                     [this] { ChooseBrush(FALSE); });
    QObject::connect(m_pBrushSwatch, &QToolButton::clicked, m_pBrushSwatch,
                     [this] { ChooseBrush(TRUE); });
    const std::vector<COLORREF>& colors = PaletteColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        auto* b = new QToolButton(pWidget);
        b->setFixedSize(16, 16);
        b->setStyleSheet(SwatchStyle(colors[i], false));
        // The colour is captured by value, while m_bBrush is read at the click, so one button
        // serves whichever swatch is chosen at that moment.
        const COLORREF c = colors[i];
        QObject::connect(b, &QToolButton::clicked, b, [this, c] {
            if (m_bBrush)
                m_brush = c;
            else
                m_pen = c;
            ShowSwatches();
            Notify(WM_TOOL_COLOR, m_bBrush ? 1 : 0, LPARAM(c));
        });
        // Row 0 belongs to the swatches: colour 40, the first grey, lands in row 6, column 0.
        grid->addWidget(b, 1 + int(i) / 8, int(i) % 8);
        m_buttons.push_back(b);
    }
    ShowSwatches();
}

void CColorPaletteWnd::ShowSwatches() {
    // The setters may run before the controls exist. The colour is kept then, and BuildControls
    // shows it with its closing call. Testing one pointer is enough, as both swatches are created
    // before the first drawing.
    if (!m_pPenSwatch) return;
    m_pPenSwatch->setStyleSheet(SwatchStyle(m_pen, !m_bBrush));
    m_pBrushSwatch->setStyleSheet(SwatchStyle(m_brush, m_bBrush));
}

void CColorPaletteWnd::SetPenColor(COLORREF color) {
    m_pen = color;
    ShowSwatches();
}

void CColorPaletteWnd::SetBrushColor(COLORREF color) {
    m_brush = color;
    ShowSwatches();
}

void CColorPaletteWnd::ChooseBrush(BOOL bBrush) {
    m_bBrush = bBrush;
    ShowSwatches();
}
