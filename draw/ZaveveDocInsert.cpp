// Pictures and designs inserted into a design by file: the image-file stroke
// placed into a rectangle, and the choice by the file's extension.
#include "draw/ImageFileStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/ui/View.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

// The picture's bounds for a placement code inside rc (see InsertImageFile).
CRect PlacedRect(const CRect& natural, int nPlacement, const CRect& rc, BOOL bCentre) {
    const int w = natural.Width(), h = natural.Height();
    switch (nPlacement) {
    // The picture keeps its size and is centred, overhanging rc when it is larger. A 100 by 50
    // picture in a 200 by 200 rectangle at the origin gets (50, 75, 150, 125).
    case 1: {
        const int x = rc.left + (rc.Width() - w) / 2, y = rc.top + (rc.Height() - h) / 2;
        return CRect(x, y, x + w, y + h);
    }
    case 2:
        return rc;
    case 3: {
        int pw = w, ph = h;
        // A picture is shrunk to fit but not enlarged, and the smaller ratio keeps its
        // proportions: 400 by 200 into 100 by 100 gives a scale of 0.25, so 100 by 50.
        if (w > 0 && h > 0 && (w > rc.Width() || h > rc.Height())) {
            const double scale = std::min(double(rc.Width()) / w, double(rc.Height()) / h);
            // The lower bound of 1 keeps a very thin picture from being scaled away to nothing.
            pw = std::max(1, int(w * scale));
            ph = std::max(1, int(h * scale));
        }
        int x = rc.left, y = rc.top;
        if (bCentre) {
            x += (rc.Width() - pw) / 2;
            y += (rc.Height() - ph) / 2;
        }
        return CRect(x, y, x + pw, y + ph);
    }
    default:
        return natural;
    }
}

} // namespace

POSITION CZaveveDoc::InsertImageFile(LPCTSTR pszPath, int nPlacement, const RECT* pRect) {
    try {
        auto stroke = std::make_unique<CImageFileStroke>(this);
        if (!stroke->LoadFile(pszPath)) return nullptr;
        if (pRect) {
            RECT natural;
            stroke->GetRect(&natural);
            const CRect placed = PlacedRect(CRect(natural), nPlacement, CRect(*pRect), TRUE);
            stroke->SetRectEx(&placed, 0);
        }
        // Ownership passes to the list here, so a null position means that the stroke has to be
        // deleted by hand.
        CImageFileStroke* s = stroke.release();
        POSITION pos = AddStroke(s);
        if (!pos) delete s;
        return pos;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

BOOL CZaveveDoc::InsertFile(LPCTSTR pszPath) {
    RECT rc{0, 0, 0, 0};
    GetDesignRect(&rc);
    // An empty design offers no rectangle to fit into; a picture is then added with its own
    // bounds.
    const bool empty = rc.right <= rc.left || rc.bottom <= rc.top;
    // Lower case lets "A.KXB" match as well, and a null path becomes an empty name without an
    // extension.
    const QString ext = QFileInfo(CString(pszPath ? pszPath : "").q()).suffix().toLower();
    if (ext == QStringLiteral("kxb")) {
        try {
            return InsertDesignFile(pszPath, empty ? -1 : 5, empty ? nullptr : &rc) != nullptr;
        } catch (CException* e) {
            e->Delete();
            return FALSE;
        }
    }
    return InsertImageFile(pszPath, empty ? 0 : 3, empty ? nullptr : &rc) != nullptr;
}

void CZaveveDoc::ReinitDocument() {
    OnNewDocument();
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (CView* view = GetNextView(pos)) view->OnInitialUpdate();
}
