#include "layout/VavezStroke.h"

CVavezStroke::CVavezStroke(int kind) : m_nKind(kind) {}

CVavezStroke::~CVavezStroke() = default;

void CVavezStroke::SetBounds(const CRect& rc) {
    m_rcBounds = rc;
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
}

CVavezLine* CVavezStroke::AddLine() {
    m_lines.push_back(std::make_unique<CVavezLine>());
    return m_lines.back().get();
}

void CVavezStroke::ClearLines() {
    m_lines.clear();
}

CRect CVavezStroke::GetLinesExtent() const {
    CRect all(0, 0, 0, 0);
    bool first = true;
    for (const auto& line : m_lines) {
        const CRect r = line->GetChainExtent();
        if (first) {
            all = r;
            first = false;
            continue;
        }
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    return all;
}

void CVavezStroke::OffsetLines(int dx, int dy) {
    for (auto& line : m_lines)
        line->OffsetChain(dx, dy);
}
