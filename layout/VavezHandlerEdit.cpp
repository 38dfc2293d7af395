/*
 * Finds the layout stroke under a point and builds the context menu for it. BuildContextMenu fills
 * the caller's menu from menu resources through InsertResourceMenu and InsertMenuItems, which put
 * their items at the top of the destination, so a block inserted later stands above the earlier
 * ones. The stroke that was hit, if there is one, adds its own items last and supplies the result.
 */
#include "address/AddressAppServices.h"
#include "draw/ZaveveDoc.h"
#include "layout/AtnFreeStroke.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"
#include "platform/ui/Menu.h"

CVavezHandler* CVavezHandler::OfStroke(const CStroke& stroke) {
    CZaveveDoc* doc = stroke.GetDocument();
    return doc ? dynamic_cast<CVavezHandler*>(doc->GetVavezHandler()) : nullptr;
}

CStroke* CVavezHandler::HitTestLayoutStroke(POINT pt) const {
    // The free items are drawn after the address strokes, so they lie in front.
    for (auto it = m_freeSlots.rbegin(); it != m_freeSlots.rend(); ++it)
        if (*it && (*it)->HitTest(pt)) return *it;
    for (auto it = m_addressSlots.rbegin(); it != m_addressSlots.rend(); ++it)
        if (*it && (*it)->HitTest(pt)) return *it;
    return nullptr;
}

int InsertMenuItems(CMenu* pDest, CMenu* pSrc, BOOL bSeparator) {
    if (!pDest) return 0;
    if (!pDest->GetSafeHmenu()) pDest->CreatePopupMenu();
    if (!pSrc) return int(pDest->GetMenuItemCount());
    // Counting up from position 0 keeps the source order and pushes existing items down: A and B
    // put into a menu holding X give A, B, X.
    UINT at = 0;
    for (UINT i = 0; i < pSrc->GetMenuItemCount(); ++i) {
        const UINT id = pSrc->GetMenuItemID(int(i));
        if (id == UINT(-1)) continue; // sub-menus are not taken over
        CString text;
        pSrc->GetMenuString(i, text, MF_BYPOSITION);
        if (id == 0 || text.IsEmpty())
            pDest->InsertMenu(at++, MF_BYPOSITION | MF_SEPARATOR);
        else
            pDest->InsertMenu(at++, MF_BYPOSITION | MF_STRING, id, text);
    }
    if (bSeparator) pDest->InsertMenu(at, MF_BYPOSITION | MF_SEPARATOR);
    return int(pDest->GetMenuItemCount());
}

int InsertResourceMenu(CMenu* pDest, UINT nMenuId, int nPos, BOOL bSeparator) {
    if (!pDest) return 0;
    if (!pDest->GetSafeHmenu()) pDest->CreatePopupMenu();
    CMenu menu;
    if (!menu.LoadMenu(nMenuId)) return int(pDest->GetMenuItemCount());
    CMenu* src = nPos < 0 ? &menu : menu.GetSubMenu(nPos);
    if (!src) return int(pDest->GetMenuItemCount());
    return InsertMenuItems(pDest, src, bSeparator);
}

BOOL CVavezHandler::BuildContextMenu(CMenu* pMenu, CStroke* pHit) {
    if (!pMenu) return FALSE;
    InsertResourceMenu(pMenu, 4072, 0, FALSE);
    const auto* free = dynamic_cast<const CAtnFreeStroke*>(pHit);
    const bool layoutStroke = pHit ? dynamic_cast<const CVavezStroke*>(pHit) != nullptr ||
                                         (free && free->IsLayoutStroke())
                                   : m_nKind == kindAddress;
    // When nothing was hit, the handler's kind decides: an address layout loses both commands,
    // other kinds keep them. The removal runs before the address menu goes in, so it cannot take
    // an item from there.
    if (layoutStroke) {
        pMenu->DeleteMenu(34777, MF_BYCOMMAND);
        pMenu->DeleteMenu(34778, MF_BYCOMMAND);
    }
    if (m_nKind == kindAddress)
        InsertResourceMenu(pMenu, GetAddressAppServices().bManualMode ? 3054 : kAddressMenu, 1,
                           TRUE);
    return pHit ? pHit->AddContextMenuItems(pMenu) : TRUE;
}
