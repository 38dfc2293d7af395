/*
 * Shows, hides and moves runs of controls from cached rectangles in the owner's client
 * coordinates, held in step with arrays of ids and visible flags. Build fills them and needs the
 * owner set first, or the block stays empty. Once blocks are chained, RecalcBounds on the head
 * places the later ones and stores the union in each, which MoveTo relies on. Changing a flag, a
 * link or a part of the block leaves the bounds stale until RecalcBounds runs.
 */
#include "address/BlkHandler.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

IMPLEMENT_DYNAMIC(CBlkHandler, CObject)

namespace {
constexpr UINT kMoveFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
}

CSize* CBlkHandler::Build(CSize* out, int firstId, int lastId, BOOL bShow) {
    m_current.clear();
    m_template.clear();
    m_ids.RemoveAll();
    m_visible.RemoveAll();
    m_bShown = TRUE;
    // One vertical dialog unit: a base height of 16 gives a gap of 2 pixels.
    m_nGap = HIWORD(GetDialogBaseUnits()) / 8;
    for (int id = firstId; id <= lastId; ++id)
        AddControl(id);
    RecalcBounds();
    // Hiding a block that is already marked shown hides its controls.
    if (!bShow) Show(FALSE);
    *out = CSize(m_bounds.Width(), m_bounds.Height());
    return out;
}

void CBlkHandler::AddControl(int id) {
    CWnd* ctrl = m_pOwner ? m_pOwner->GetDlgItem(id) : nullptr;
    // Missing ids are skipped, so an index is not simply id minus firstId; Find does the mapping.
    if (!ctrl) return;
    CRect r;
    ctrl->GetWindowRect(&r);
    m_pOwner->ScreenToClient(&r);
    m_current.push_back(r);
    m_template.push_back(r);
    m_ids.Add(WORD(id));
    m_visible.Add(1);
}

int CBlkHandler::Find(int id) const {
    for (int i = 0; i < m_ids.GetSize(); ++i)
        if (int(m_ids[i]) == id) return i;
    return -1;
}

BOOL CBlkHandler::IsVisible(int id) const {
    for (const CBlkHandler* b = this; b; b = b->m_pNext) {
        const int i = b->Find(id);
        // The first block that holds the id decides. A control of a block hidden by Show still
        // counts as visible here, since m_bShown is not consulted.
        if (i >= 0) return b->m_bInUse && b->m_visible[i];
    }
    return FALSE;
}

// Looks in this block only, unlike IsVisible. FALSE means the id is not here; an unchanged flag
// still answers TRUE.
BOOL CBlkHandler::SetVisible(int id, BOOL bVisible) {
    const int i = Find(id);
    if (i < 0) return FALSE;
    const BYTE flag = bVisible ? 1 : 0;
    if (m_visible[i] == flag) return TRUE;
    m_visible[i] = flag;
    // While the block is hidden, a control switched on only gets its flag; the next Show(TRUE)
    // brings it up.
    if (m_bInUse && (!bVisible || m_bShown))
        m_pOwner->ShowCtrl(UINT(id), bVisible ? SW_SHOWNA : SW_HIDE);
    return TRUE;
}

void CBlkHandler::Show(BOOL bShow) {
    if (bool(m_bShown) != bool(bShow)) {
        m_bShown = bShow;
        std::vector<UINT> ids;
        // Hiding takes every control, showing only the flagged ones, so a control hidden on its
        // own stays hidden.
        for (int i = 0; i < m_ids.GetSize(); ++i)
            if (!bShow || m_visible[i]) ids.push_back(m_ids[i]);
        if (m_pOwner && !ids.empty())
            m_pOwner->ShowCtrls(ids.data(), int(ids.size()), bShow ? SW_SHOWNA : SW_HIDE);
        // Qt repaints what the hidden controls covered; no trace is left to fill.
    }
    // Passed on even when this block did not change, because each block keeps its own shown state.
    if (m_pNext) m_pNext->Show(bShow);
}

CRect CBlkHandler::OwnBounds() const {
    CRect u(0x7FFF, 0x7FFF, 0, 0);
    bool any = false;
    for (size_t i = 0; i < m_current.size(); ++i) {
        if (!m_visible[int(i)]) continue;
        const CRect& r = m_current[i];
        u.left = std::min(u.left, r.left);
        u.top = std::min(u.top, r.top);
        u.right = std::max(u.right, r.right);
        u.bottom = std::max(u.bottom, r.bottom);
        any = true;
    }
    // With nothing visible the result is an empty rectangle, which RecalcBounds takes as needing
    // no room.
    if (!any) return CRect();
    // Leaves a margin of one pixel: controls spanning 10 to 50 give bounds of 9 to 51.
    u.InflateRect(1, 1);
    return u;
}

void CBlkHandler::RecalcBounds() {
    m_bounds = OwnBounds();
    if (!m_pNext) return;
    // The rest of the chain is settled first, so that the next block's bounds cover everything
    // that has to move with it.
    m_pNext->RecalcBounds();
    CRect next;
    m_pNext->GetBounds(&next);
    if (!m_bounds.IsRectEmpty() && !next.IsRectEmpty()) {
        // With a gap of 2, a bottom of 51 puts the next block at 53; laid out above a top of 100,
        // a height of 30 puts it at 68.
        const int y = m_bBelow ? m_bounds.bottom + m_nGap : m_bounds.top - m_nGap - next.Height();
        // MoveTo reads 0 as "leave this axis alone", so a target of 0 becomes 1.
        m_pNext->MoveTo(0, y == 0 ? 1 : y);
        m_pNext->GetBounds(&next);
    }
    CRect u;
    if (m_bounds.IsRectEmpty())
        u = next;
    else if (next.IsRectEmpty())
        u = m_bounds;
    else
        u.UnionRect(&m_bounds, &next);
    for (CBlkHandler* b = m_pNext; b; b = b->m_pNext)
        b->m_bounds = u;
    m_bounds = u;
}

void CBlkHandler::Shift(int dx, int dy) {
    for (size_t i = 0; i < m_current.size(); ++i) {
        if (CWnd* ctrl = m_pOwner->GetDlgItem(m_ids[int(i)]))
            ctrl->SetWindowPos(nullptr, m_current[i].left + dx, m_current[i].top + dy, 0, 0,
                               kMoveFlags);
        m_current[i].OffsetRect(dx, dy);
        // The template moves along, so Reset restores the arrangement at the block's present
        // place, not where Build found it.
        m_template[i].OffsetRect(dx, dy);
    }
}

void CBlkHandler::MoveTo(int x, int y) {
    // Every block of a chain holds the chain's bounds: one offset moves them all.
    const int dx = x ? x - m_bounds.left : 0;
    const int dy = y ? y - m_bounds.top : 0;
    if (!dx && !dy) return;
    for (CBlkHandler* b = this; b; b = b->m_pNext) {
        b->Shift(dx, dy);
        if (!b->m_bounds.IsRectEmpty()) b->m_bounds.OffsetRect(dx, dy);
    }
}

// Shifts part of the block, from firstId to lastId or to its last control when lastId is 0. Only
// m_current changes, so Reset can undo it; a firstId of 0 moves the whole chain from here on
// instead.
void CBlkHandler::MoveRange(int dx, int dy, int firstId, int lastId) {
    if (firstId == 0) {
        MoveTo(dx ? m_bounds.left + dx : 0, dy ? m_bounds.top + dy : 0);
        return;
    }
    const int first = Find(firstId);
    const int last = lastId ? Find(lastId) : GetCount() - 1;
    if (first < 0 || last < first) return;
    for (int i = first; i <= last; ++i) {
        if (CWnd* ctrl = m_pOwner->GetDlgItem(m_ids[i]))
            ctrl->SetWindowPos(nullptr, m_current[size_t(i)].left + dx,
                               m_current[size_t(i)].top + dy, 0, 0, kMoveFlags);
        m_current[size_t(i)].OffsetRect(dx, dy);
    }
}

void CBlkHandler::Reset() {
    for (size_t i = 0; i < m_current.size(); ++i) {
        m_current[i] = m_template[i];
        if (CWnd* ctrl = m_pOwner->GetDlgItem(m_ids[int(i)]))
            ctrl->SetWindowPos(nullptr, m_current[i].left, m_current[i].top, 0, 0, kMoveFlags);
    }
    RecalcBounds();
}

// Centres the chain in the area; a negative left or top leaves that axis alone. A width of 60
// between 10 and 110 has 40 to spare and starts at 30, while a wider block starts at left.
void CBlkHandler::PlaceIn(int left, int top, int right, int bottom) {
    int x = 0, y = 0;
    if (left >= 0) {
        x = left;
        if (m_bounds.Width() < right - left) x += (right - left - m_bounds.Width()) / 2;
    }
    if (top >= 0) {
        y = top;
        if (m_bounds.Height() < bottom - top) y += (bottom - top - m_bounds.Height()) / 2;
    }
    MoveTo(x, y);
}

void CBlkHandler::GetRect(int id, RECT* pRect) const {
    const int i = Find(id);
    *pRect = i >= 0 ? RECT(m_current[size_t(i)]) : RECT{0, 0, 0, 0};
}

// Only links the blocks; nothing moves until RecalcBounds.
void CBlkHandler::Chain(CBlkHandler* pNext, BOOL bBelow) {
    m_pNext = pNext;
    if (pNext) pNext->m_pPrev = this;
    m_bBelow = bBelow;
}

void CBlkHandler::Unchain() {
    if (!m_pNext) return;
    m_pNext->m_pPrev = nullptr;
    // Both parts still hold the old chain's union, so each has to work out its own bounds again.
    m_pNext->RecalcBounds();
    m_pNext = nullptr;
    RecalcBounds();
}

int CBlkHandler::FindInChain(int id) const {
    for (const CBlkHandler* b = this; b; b = b->m_pNext) {
        const int i = b->Find(id);
        // The index counts within the block that holds the id, not along the chain.
        if (i >= 0) return i;
    }
    return -1;
}
