#include "draw/ZaveveDoc.h"
#include "layout/AtnFreeStroke.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"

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
