#pragma once
// CBlkHandler: a run of consecutive controls of a form view shown, hidden and
// moved as one block, while each control can still be shown or hidden on its
// own. Blocks chain: a block with a next block lays it out directly below (or
// above) itself and the whole chain then behaves as one rectangle.
#include "platform/core/Collections.h"
#include "platform/core/Object.h"
#include "platform/ui/FVCommon.h"

#include <vector>

class CBlkHandler : public CObject {
    DECLARE_DYNAMIC(CBlkHandler)
public:
    enum { placeTab = 0, placeShown = 1, placeHidden = 2 };

    CBlkHandler() = default;
    ~CBlkHandler() override = default;

    void SetOwner(CFVCommon* pView) { m_pOwner = pView; }
    CSize* Build(CSize* out, int firstId, int lastId, BOOL bShow);
    void AddControl(int id);
    int Find(int id) const;
    BOOL IsVisible(int id) const;
    BOOL SetVisible(int id, BOOL bVisible);
    void Show(BOOL bShow);
    BOOL IsShown() const { return m_bShown; }
    void SetInUse(BOOL bInUse) { m_bInUse = bInUse; }
    BOOL IsInUse() const { return m_bInUse; }
    void RecalcBounds();
    void MoveTo(int x, int y);
    void MoveRange(int dx, int dy, int firstId, int lastId);
    void Reset();
    void PlaceIn(int left, int top, int right, int bottom);
    void GetBounds(RECT* pRect) const { *pRect = m_bounds; }
    void GetRect(int id, RECT* pRect) const;
    void Chain(CBlkHandler* pNext, BOOL bBelow);
    void Unchain();
    int FindInChain(int id) const;
    CBlkHandler* GetNext() const { return m_pNext; }
    int GetCount() const { return int(m_ids.GetSize()); }
    int GetId(int i) const { return int(m_ids[i]); }
    int Gap() const { return m_nGap; }

    int m_nPlacement = placeTab;

private:
    void Shift(int dx, int dy);
    CRect OwnBounds() const;

    CFVCommon* m_pOwner = nullptr;
    CRect m_bounds;
    std::vector<CRect> m_current;
    std::vector<CRect> m_template;
    CWordArray m_ids;
    CByteArray m_visible;
    BOOL m_bShown = TRUE;
    BOOL m_bInUse = TRUE;
    CBlkHandler* m_pPrev = nullptr;
    CBlkHandler* m_pNext = nullptr;
    BOOL m_bBelow = TRUE;
    int m_nGap = 0;
};
