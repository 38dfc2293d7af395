// The free items of the layout handler: their entries, shown and hidden, the
// text of an item prepared as the composer prepares it, and the layout frames
// that address strokes and free items draw around themselves.
#include "draw/ZaveveDoc.h"
#include "layout/AtnFreeStroke.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"
#include "layout/ZipBoxes.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

namespace {
constexpr COLORREF kFrameColor = 0x02E69600;
} // namespace

void CVavezHandler::SetAreaFont(const CAtnFont* pFont) {
    // The copy is made before the old font is released, so passing GetAreaFont() itself works. The
    // caller keeps the font it passed.
    m_pAreaFont = pFont ? std::make_unique<CAtnFont>(*pFont) : nullptr;
}

CString CVavezHandler::FormatFreeItemText(int nItem, const CString& text, const CString& second,
                                          bool vertical, bool shiftJis) {
    // m_composer reads m_settings through a pointer, so the settings are filled before a branch
    // uses either of them.
    FillSettings();
    switch (nItem) {
    case 0:
    case 14: {
        CZipBoxes boxes;
        boxes.m_bAddressee = nItem == 0;
        boxes.m_bBoxStyle = FALSE;
        // Item 0 asks for the addressee's box count, item 14 for the sender's. When the code comes
        // back empty, its prefix is dropped with it.
        const CZipBoxes::Count count = CZipBoxes::BoxCountFor(nItem == 0, m_settings.addresseeZip7,
                                                              FALSE, m_settings.senderZip7);
        CString prefix;
        const CString code = boxes.NormalizeCode(text, count, m_paper.m_nKind, shiftJis, prefix);
        return code.IsEmpty() ? CString() : prefix + code;
    }
    case 1:
    case 2:
    case 15:
    case 16: {
        CString parts[5];
        m_composer.SplitAddress(text, second, parts, vertical);
        // Items 2 and 16 take the fifth part alone, while 1 and 15 go on to join all five in
        // order.
        if (nItem == 2 || nItem == 16) return parts[4];
        CString joined;
        for (const CString& p : parts)
            joined += p;
        return joined;
    }
    case 3:
    case 17:
        // The company's abbreviation in its horizontal form, whatever the frame.
        return m_composer.PrepareCompanyText(text, vertical, true, false);
    case 4:
    case 5:
    case 18:
    case 19:
        return m_composer.PrepareCompanyText(text, vertical, false, false);
    case 24:
    case 25:
    case 43:
    case 44:
    case 45:
        return m_composer.PrepareContactText(text, nItem, vertical, shiftJis);
    default:
        break;
    }
    // Numbers outside these ranges and the cases above, such as 32 to 37 or 46, come back
    // unchanged.
    if ((nItem >= 6 && nItem <= 13) || (nItem >= 20 && nItem <= 23) ||
        (nItem >= 26 && nItem <= 31) || (nItem >= 38 && nItem <= 42))
        return m_composer.PrepareNameText(text);
    return text;
}

CAtnFreeStroke* CVavezHandler::GetFreeItem(int nItem) const {
    // SetKind sizes the array for the address kind only, so a handler made as a design yields null
    // for each number.
    if (nItem < 0 || size_t(nItem) >= m_freeSlots.size()) return nullptr;
    return dynamic_cast<CAtnFreeStroke*>(m_freeSlots[size_t(nItem)]);
}

void CVavezHandler::SetFreeItem(int nItem, CAtnFreeStroke* pItem) {
    // Ownership passes in either case: a refused item is deleted here, so the caller must not
    // touch it afterwards.
    if (m_nKind != kindAddress || nItem < 0 || nItem >= freeItemSlots) {
        delete pItem;
        return;
    }
    // The old item is deleted first, so pItem must be another object. A null pItem just empties
    // the entry.
    delete m_freeSlots[size_t(nItem)];
    m_freeSlots[size_t(nItem)] = pItem;
    if (pItem) {
        pItem->m_font.SetExtraValue(CAtnFont::extraItem, DWORD(nItem));
        pItem->SetDocument(m_pOwner);
    }
}

int CVavezHandler::GetFreeItemState(int nItem) const {
    const CAtnFreeStroke* item = GetFreeItem(nItem);
    if (!item) return 0;
    return item->IsShown() || !item->IsLayoutStroke() ? 1 : 2;
}

void CVavezHandler::ShowFreeItem(int nItem, BOOL bShow) {
    CAtnFreeStroke* item = GetFreeItem(nItem);
    if (!item || m_nKind == kindDesign) return;
    // An item cannot show beside the address stroke that writes it.
    if (bShow && GetSlotState(CVavezItemLayout::ItemToSlotKind(nItem)) == 1) return;
    // The views are redrawn only when the answer differs from the state asked for, in the 1 and 2
    // coding of GetFreeItemState.
    if (item->SetVisible(bShow) != (bShow ? 1 : 2) && m_pOwner)
        m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
}

BOOL CVavezHandler::AreFramesShown() const {
    if (m_nKind == kindDesign) return FALSE;
    // Mode 0 follows the application's option and mode 3 has frames regardless of it; modes 1 and
    // 2 have none.
    if (m_nViewMode == 0) return GetVavezAppServices().bLayoutFrame;
    return m_nViewMode == 3;
}

void CVavezHandler::DrawFrameRect(CDC* pDC, const RECT* pRect) {
    if (!pDC || !pRect) return;
    CPen pen(PS_SOLID, 1, kFrameColor);
    CPen* oldPen = pDC->SelectObject(&pen);
    // The null brush keeps the inside of the frame untouched. Both old objects go back before the
    // pen is destroyed at the end, because a pen must not be deleted while it is selected.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(pRect);
    pDC->SelectObject(static_cast<CBrush*>(oldBrush));
    pDC->SelectObject(oldPen);
}
