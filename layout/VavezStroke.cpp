#include "layout/VavezStroke.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"

IMPLEMENT_SERIAL(CVavezStroke, CStroke, 0)

CVavezStroke::CVavezStroke(int kind) : m_nKind(kind) {}

void CVavezStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << BYTE(0) << BYTE(m_bDesignSender ? 1 : 0) << BYTE(m_nKind) << BYTE(m_bShown ? 1 : 0);
        if (m_bDesignSender) ar << m_strSenderName;
        m_font.Serialize(ar);
        return;
    }
    BYTE version = 0, sender = 0, kind = 0, shown = 0;
    ar >> version;
    if (version != 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> sender >> kind >> shown;
    if (kind >= SLOT_COUNT) AfxThrowArchiveException(CArchiveException::badIndex);
    CString name;
    if (sender) ar >> name;
    CAtnFont font;
    font.Serialize(ar);
    m_bDesignSender = sender ? TRUE : FALSE;
    m_nKind = kind;
    m_bShown = shown ? TRUE : FALSE;
    m_strSenderName = name;
    m_font = font;
    ClearLines();
}

CVavezStroke::~CVavezStroke() = default;

CStroke* CVavezStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (auto* src = dynamic_cast<const CVavezStroke*>(pSrc); src && src != this) {
        m_bDesignSender = src->m_bDesignSender;
        m_nKind = src->m_nKind;
        m_bShown = src->m_bShown;
        m_font = src->m_font;
        m_strSenderName = src->m_strSenderName;
    }
    return this;
}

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
