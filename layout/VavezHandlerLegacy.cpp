// The old sender strokes of the 16-bit design format, turned into the sender
// blocks of today.
#include "layout/AdrStroke.h"
#include "layout/VavezHandler.h"
#include "layout/ZipStroke.h"

#include "draw/OldFormatStroke.h"
#include "platform/core/CollArrays.h"

#include <algorithm>
#include <memory>

namespace {

struct SenderParts {
    CRect zip, address, name, tel, mail;
};

// The old rectangle divided into the parts of a sender block, in tenths of a
// millimetre with integer division.
SenderParts DivideOldSender(const CStroke& old, const CRect& r) {
    SenderParts p;
    const int w = r.Width(), h = r.Height();
    const bool vertical = w < h;
    CRect a, n;
    if (dynamic_cast<const CNameSenderStroke*>(&old)) {
        n = r;
    } else if (dynamic_cast<const CAddrSenderStroke*>(&old)) {
        a = r;
    } else if (vertical) {
        a = CRect(r.right - w / 3, r.top, r.right, r.bottom);
        n = CRect(r.left, r.top, r.right - w / 3, r.bottom);
    } else {
        a = CRect(r.left, r.top, r.right, r.top + h / 3);
        n = CRect(r.left, r.top + h / 3, r.right, r.bottom);
    }
    if (!a.IsRectEmpty()) {
        if (vertical) {
            const int l = std::min(h / 10, 2 * (w / 8));
            p.zip = CRect(a.left, a.top, a.right, a.top + l);
            a.top += 3 * l / 2;
        } else {
            const int l = h / 5;
            p.zip = CRect(a.left, a.top, a.left + 6 * l, a.top + l);
            a.top += l;
        }
    }
    if (!n.IsRectEmpty()) {
        const int nw = n.Width(), nh = n.Height();
        if (vertical) {
            const int top = n.top + 3 * nh / 10;
            p.mail = CRect(n.left, top, n.left + nw / 10, n.bottom);
            p.tel = CRect(p.mail.right, top, p.mail.right + 2 * nw / 10, n.bottom);
            n.left += 3 * nw / 10;
        } else {
            // Bands of a tenth and two tenths of the part's height: bands of
            // its width would leave no room for the name in a wide part.
            const int left = n.left + nw / 4;
            p.mail = CRect(left, n.bottom - nh / 10, n.right, n.bottom);
            p.tel = CRect(left, p.mail.top - 2 * nh / 10, n.right, p.mail.top);
            n.bottom = p.tel.top;
        }
    }
    p.address = a;
    p.name = n;
    return p;
}

} // namespace

int CVavezHandler::ConvertLegacySenderStroke(CStroke* pOld, CObArray& newStrokes) {
    if (!pOld) return 0;
    RECT bounds;
    pOld->GetRect(&bounds);
    const SenderParts parts = DivideOldSender(*pOld, CRect(bounds));
    const INT_PTR before = newStrokes.GetSize();
    auto add = [&](std::unique_ptr<CVavezStroke> s, const CRect& rc) {
        if (rc.IsRectEmpty()) return;
        s->SetDocument(m_pOwner);
        s->SetBounds(rc);
        s->m_bDesignSender = TRUE;
        s->m_bShown = TRUE;
        newStrokes.Add(s.get());
        s.release();
    };
    add(std::make_unique<CZipStroke>(SLOT_SENDER_ZIP), parts.zip);
    add(std::make_unique<CAdrStroke>(SLOT_SENDER_ADDRESS), parts.address);
    add(std::make_unique<CAdrStroke>(SLOT_SENDER_NAME), parts.name);
    add(std::make_unique<CAdrStroke>(SLOT_SENDER_TELFAX), parts.tel);
    add(std::make_unique<CAdrStroke>(SLOT_SENDER_EMAIL), parts.mail);
    return int(newStrokes.GetSize() - before);
}
