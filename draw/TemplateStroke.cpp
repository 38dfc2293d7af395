/*
 * Implements a stroke that marks a place and may own one other stroke as its content. Drawing and
 * the merge queries go to the content when there is one; an empty place draws a sample instead.
 * The content pointer and its type are changed together, and DeleteContent is the common way to
 * drop the old stroke. SetContentType and the picture methods finish the new content before
 * handing it to SetContent, so a failed or cancelled choice keeps the old one.
 */
#include "draw/TemplateStroke.h"

#include "draw/ImageFileStroke.h"
#include "draw/OleStroke.h"
#include "draw/StringStroke.h"
#include "draw/TemplateKindDlg.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/Menu.h"
#include "support/PictureChoice.h"

#include <QImage>

#include <algorithm>

IMPLEMENT_SERIAL(CTemplateStroke, CStroke, 1)

namespace {
// Written ahead of the place's own fields, and loading refuses any other value, so it has to
// change with the layout of those fields.
constexpr BYTE kVersion = 1;
constexpr UINT ID_EDIT_STROKE = 34819;

// Colours of the samples drawn when a sample picture is not among the
// resources, one set a template kind (0 to 2, then the rest).
struct SampleColours {
    COLORREF back, ink;
};
// The three ids of a case are one column of the tables in GetPlaceholderBitmap: tall title, wide
// title, illustration. The two must be changed together. The other ids used there, 4102 to 4106,
// get the grey pair.
SampleColours ColoursOf(UINT nBitmap) {
    switch (nBitmap) {
    case 4111:
    case 4114:
    case 4117:
        return {RGB(255, 236, 236), RGB(200, 40, 50)};
    case 4112:
    case 4115:
    case 4118:
        return {RGB(236, 246, 255), RGB(40, 90, 170)};
    case 4113:
    case 4116:
    case 4120:
        return {RGB(236, 250, 236), RGB(40, 140, 60)};
    default:
        return {RGB(244, 244, 244), RGB(120, 120, 120)};
    }
}
} // namespace

CTemplateStroke::CTemplateStroke() = default;
CTemplateStroke::CTemplateStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

CTemplateStroke::~CTemplateStroke() {
    DeleteContent();
}

// Resetting both fields lets this run on an empty place or twice in a row, as deleting null does
// nothing.
void CTemplateStroke::DeleteContent() {
    delete m_pContent;
    m_pContent = nullptr;
    m_nContentType = contentNone;
}

void CTemplateStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        // An element of -1 is written as the DWORD 0xFFFFFFFF and becomes -1 again through the int
        // cast on loading.
        ar << kVersion << DWORD(m_nElement) << BYTE(m_pContent ? 1 : 0);
        if (m_pContent) ar.WriteObject(m_pContent);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version != kVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    DWORD element = 0;
    BYTE hasContent = 0;
    ar >> element >> hasContent;
    CStroke* content = nullptr;
    if (hasContent) {
        content = static_cast<CStroke*>(ar.ReadOwnedObject(RUNTIME_CLASS(CStroke)));
        if (content) content->SetDocument(m_pDocument);
    }
    // The old content is dropped only after the whole record has been read, so a read that throws
    // leaves it in place.
    DeleteContent();
    m_nElement = int(element);
    m_pContent = content;
    // The type of a loaded content follows its class.
    if (DYNAMIC_DOWNCAST(CImageFileStroke, content))
        m_nContentType = contentPicture;
    else if (DYNAMIC_DOWNCAST(CStringStroke, content))
        m_nContentType = contentText;
}

CStroke* CTemplateStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    const auto* src = DYNAMIC_DOWNCAST(CTemplateStroke, pSrc);
    // A copy from itself must stop here, because DeleteContent would destroy the very content
    // about to be copied. A source of another class gives only its base part.
    if (!src || src == this) return this;
    DeleteContent();
    m_nElement = src->m_nElement;
    if (src->m_pContent) {
        // The content is duplicated and not shared, since both places delete what they hold. If
        // the object cannot be created, this place stays empty.
        auto* copy = static_cast<CStroke*>(src->m_pContent->GetRuntimeClass()->CreateObject());
        if (copy) {
            copy->SetDocument(m_pDocument);
            copy->Assign(src->m_pContent);
            m_pContent = copy;
            m_nContentType = src->m_nContentType;
        }
    }
    return this;
}

void CTemplateStroke::SetDocument(CZaveveDoc* pDoc) {
    CStroke::SetDocument(pDoc);
    // The content follows the place to the new document, so the two do not end up with different
    // ones.
    if (m_pContent) m_pContent->SetDocument(pDoc);
}

BOOL CTemplateStroke::HasMergeField() const {
    return m_pContent && m_pContent->HasMergeField();
}
BOOL CTemplateStroke::HasAddressMerge() const {
    return m_pContent && m_pContent->HasAddressMerge();
}
BOOL CTemplateStroke::HasTextMerge() const {
    return m_pContent && m_pContent->HasTextMerge();
}

void CTemplateStroke::SetContent(CStroke* pContent, int nContentType) {
    // Without this test, setting the present content again would delete it and then keep the dead
    // pointer. The content type is left as it was in that case.
    if (pContent == m_pContent) return;
    DeleteContent();
    m_pContent = pContent;
    m_nContentType = pContent ? nContentType : contentNone;
    if (pContent) pContent->SetDocument(m_pDocument);
}

CStroke* CTemplateStroke::DetachContent(BOOL bDetach) {
    CStroke* content = m_pContent;
    // Nothing is deleted here. With bDetach FALSE the place still owns the returned stroke, so the
    // caller must not delete it.
    if (bDetach) {
        m_pContent = nullptr;
        m_nContentType = contentNone;
    }
    return content;
}

BOOL CTemplateStroke::SetContentType(int nType, CZaveveDoc* pDoc) {
    // This comes first because the strokes made below are constructed with m_pDocument.
    if (pDoc) SetDocument(pDoc);
    // Asking for the type the place already has edits the present content. Pictures are excepted,
    // so asking for a picture again opens the chooser.
    if (nType == m_nContentType && m_pContent && !DYNAMIC_DOWNCAST(CImageFileStroke, m_pContent)) {
        if (auto* text = DYNAMIC_DOWNCAST(CStringStroke, m_pContent)) return text->EditInTemplate();
        return m_pContent->Edit(nullptr);
    }
    // A picture replaces the content only once one was taken: choosing none
    // keeps what the place had.
    if (nType == contentPicture) return ChoosePicture();
    // The new content is made first: one that cannot be made, or whose editor
    // is cancelled, leaves the place with what it had.
    CRect rc = m_rcBounds;
    // The corners may be stored in reverse order; the new content gets a rectangle whose left and
    // top are the smaller values.
    rc.NormalizeRect();
    CStroke* made = nullptr;
    switch (nType) {
    case contentText: {
        auto* text = new CStringStroke(m_pDocument);
        text->SetRectEx(&rc, 1);
        if (text->EditInTemplate())
            made = text;
        else
            delete text;
        break;
    }
    case content3DText:
    case contentWordArt: {
        // Each made by its sibling server, which says when it cannot start.
        COleStroke* object = nullptr;
        // CreateNew is called through the concrete class, then the base pointer lets both kinds
        // share the code that keeps or deletes the object.
        BOOL created = FALSE;
        if (nType == content3DText) {
            auto* text3d = new C3DStrOleStroke(m_pDocument);
            created = text3d->CreateNew(&rc);
            object = text3d;
        } else {
            auto* lettering = new CKetOleStroke(m_pDocument);
            created = lettering->CreateNew(&rc);
            object = lettering;
        }
        if (created)
            made = object;
        else
            delete object;
        break;
    }
    default:
        break;
    }
    // A cancelled text editor, an object that could not be created and an unknown type all arrive
    // here with made null, and the old content stays.
    if (!made) return FALSE;
    SetContent(made, nType);
    return TRUE;
}

BOOL CTemplateStroke::ChoosePicture() {
    // In the image browser the pictures of the place's role for the design's
    // kind of card.
    const CString path =
        ChoosePictureFile(nullptr, m_nElement, m_pDocument ? m_pDocument->GetTemplateKind() : -1);
    // An empty path means no picture was chosen, and the place is then left untouched.
    return !path.IsEmpty() && TakePictureFile(path);
}

BOOL CTemplateStroke::TakePictureFile(LPCTSTR pszPath) {
    auto* picture = new CImageFileStroke(m_pDocument);
    if (!picture->LoadFile(pszPath)) {
        delete picture;
        return FALSE;
    }
    // Fitted into the place, centred, keeping its proportions.
    CRect place = m_rcBounds;
    place.NormalizeRect();
    SIZE size{};
    picture->GetStoredSize(&size);
    // Guards the divisions below against a zero size. When it fails, the picture keeps the
    // rectangle it has after loading.
    if (size.cx > 0 && size.cy > 0 && !place.IsRectEmpty()) {
        // The smaller ratio makes both sides fit. A 400 by 100 picture in a 300 by 200 place has
        // ratios 0.75 and 2, so it becomes 300 by 75 and starts (200 - 75) / 2 = 62 below the top.
        const double scale =
            std::min(double(place.Width()) / size.cx, double(place.Height()) / size.cy);
        // Adding 0.5 rounds to the nearest unit, and the minimum of 1 keeps a very long or narrow
        // picture from shrinking to nothing.
        const int w = std::max(1, int(size.cx * scale + 0.5));
        const int h = std::max(1, int(size.cy * scale + 0.5));
        // Only the left and top of this rectangle are used; the far corner is worked out in the
        // next statement.
        const CRect rc(place.left + (place.Width() - w) / 2, place.top + (place.Height() - h) / 2,
                       0, 0);
        const RECT fitted{rc.left, rc.top, rc.left + w, rc.top + h};
        picture->SetRect(&fitted);
    }
    SetContent(picture, contentPicture);
    return TRUE;
}

UINT CTemplateStroke::GetPlaceholderBitmap() const {
    CRect rc = m_rcBounds;
    rc.NormalizeRect();
    // A square place counts as wide.
    const BOOL tall = rc.Height() > rc.Width();
    const int kind = m_pDocument ? m_pDocument->GetTemplateKind() : -1;
    // Column 3 serves a place without a document and a template kind outside 0 to 2. A tall title
    // with kind 1 gives 4112. Illustrations ignore the shape of the place, and the remaining
    // elements ignore the kind.
    const int column = kind >= 0 && kind <= 2 ? kind : 3;
    switch (m_nElement) {
    case elementTitle: {
        static const UINT tallIds[] = {4111, 4112, 4113, 4104};
        static const UINT wideIds[] = {4114, 4115, 4116, 4105};
        return tall ? tallIds[column] : wideIds[column];
    }
    case elementIllustration: {
        static const UINT ids[] = {4117, 4118, 4120, 4102};
        return ids[column];
    }
    default:
        return tall ? 4106 : 4103;
    }
}

void CTemplateStroke::Draw(CDC* pDC) {
    if (!pDC) return;
    if (m_pContent) {
        m_pContent->Draw(pDC);
        return;
    }
    DrawPlaceholder(pDC);
}

void CTemplateStroke::DrawPlaceholder(CDC* pDC) const {
    CRect rc = m_rcBounds;
    rc.NormalizeRect();
    if (rc.IsRectEmpty()) return;
    const UINT id = GetPlaceholderBitmap();
    // The sample is looked up by its number in the resources; a missing one gives a null image,
    // which leads to the drawn substitute below.
    const QImage sample(QStringLiteral(":/bitmaps/%1.png").arg(id));
    const int saved = pDC->SaveDC();
    if (!sample.isNull()) {
        pDC->DrawImage(sample, sample.rect(), rc.left, rc.top, rc.Width(), rc.Height(), SRCCOPY);
    } else {
        // No sample picture among the resources: a sample of the element is
        // drawn here, its characters as bars (in columns when the place is
        // taller than wide) and an illustration as a sun over hills.
        const SampleColours c = ColoursOf(id);
        pDC->FillSolidRect(rc, c.back);
        // The bars run along the longer side and are stacked across the shorter one, so the same
        // sums serve rows and columns.
        const BOOL tall = rc.Height() > rc.Width();
        const int along = tall ? rc.Height() : rc.Width();
        const int across = tall ? rc.Width() : rc.Height();
        if (m_nElement == elementIllustration) {
            CBrush sun(RGB(250, 190, 60));
            CBrush hill(c.ink);
            CPen none(PS_NULL, 0, RGB(0, 0, 0));
            CPen* oldPen = pDC->SelectObject(&none);
            CBrush* oldBrush = pDC->SelectObject(&sun);
            // The sun has a radius of a fifth of the shorter side. In a 300 by 200 place r is 40,
            // so it spans 120 to 40 units from the right edge and 20 to 100 below the top.
            const int r = std::min(rc.Width(), rc.Height()) / 5;
            pDC->Ellipse(rc.right - 3 * r, rc.top + r / 2, rc.right - r, rc.top + r / 2 + 2 * r);
            pDC->SelectObject(&hill);
            // The outline starts and ends in the bottom corners, so the polygon closes along the
            // bottom edge. Its peaks lie at 1/2 and 2/5 of the height from the top, with a dip at
            // 2/3 between them.
            const POINT hills[] = {{rc.left, rc.bottom},
                                   {rc.left + rc.Width() / 3, rc.top + rc.Height() / 2},
                                   {rc.left + rc.Width() / 2, rc.top + rc.Height() * 2 / 3},
                                   {rc.left + rc.Width() * 3 / 4, rc.top + rc.Height() * 2 / 5},
                                   {rc.right, rc.bottom}};
            pDC->Polygon(hills, 5);
            // The former brush and pen go back now because the local ones are destroyed at the end
            // of this block, before RestoreDC runs.
            pDC->SelectObject(oldBrush);
            pDC->SelectObject(oldPen);
        } else {
            const BOOL title = m_nElement == elementTitle;
            // For text in a 240 by 120 place the divisor is 240 / 12 + 1 = 21, which gives 5
            // lines, a pitch of 120 / 6 = 20 and a thickness of 6. A title is one bar through the
            // middle, a third of the shorter side thick.
            const int lines = title ? 1 : std::max(1, across / std::max(1, along / 12 + 1));
            const int pitch = across / (lines + 1);
            const int thick = title ? across / 3 : std::max(1, pitch / 3);
            for (int i = 1; i <= lines && i <= 12; ++i) {
                const int mid = pitch * i;
                // Bars keep a tenth of the length free at both ends, and every third one stops a
                // further quarter short. With 240 units they run from 24 to 216, the third to 156.
                const int from = along / 10, to = along - along / 10 - (i % 3 == 0 ? along / 4 : 0);
                // Columns are counted from the right edge leftwards, as vertical Japanese text is
                // read; rows are counted from the top.
                CRect bar = tall ? CRect(rc.right - mid - thick / 2, rc.top + from,
                                         rc.right - mid + thick / 2, rc.top + to)
                                 : CRect(rc.left + from, rc.top + mid - thick / 2, rc.left + to,
                                         rc.top + mid + thick / 2);
                pDC->FillSolidRect(bar, title ? c.ink : RGB(160, 160, 160));
            }
        }
    }
    // A pen of width 0 draws one pixel wide whatever the scale of the device context.
    CPen pen(PS_SOLID, 0, RGB(0, 0, 255));
    CPen* old = pDC->SelectObject(&pen);
    // Without the hollow brush, Rectangle would fill its inside and cover the sample just drawn.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(rc);
    if (oldBrush) pDC->SelectObject(HGDIOBJ(oldBrush->m_hObject));
    pDC->SelectObject(old);
    pDC->RestoreDC(saved);
}

BOOL CTemplateStroke::Edit(CZorareView*) {
    CTemplateKindDlg dlg;
    // The element values match the kinds of the dialog, -1 for a new place included, so they pass
    // both ways unchanged. The dialog merely borrows the content and the document.
    dlg.m_nKind = m_nElement;
    dlg.m_pContent = m_pContent;
    dlg.m_pDoc = m_pDocument;
    if (dlg.DoModal() != IDOK) return FALSE;
    m_nElement = dlg.m_nKind;
    return TRUE;
}

int CTemplateStroke::EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    const int result = CStroke::EndTrack(nFlags, x, y, pDC, pView);
    // The base class finishes the tracking first, and any result but acceptance becomes a cancel
    // without the dialog being shown.
    if (result != STROKE_TRACK_ACCEPTED) return STROKE_TRACK_CANCELLED;
    return Edit(pView) ? STROKE_TRACK_ACCEPTED : STROKE_TRACK_CANCELLED;
}

BOOL CTemplateStroke::AddContextMenuItems(CMenu* pMenu) {
    if (!pMenu) return FALSE;
    // Both entries are inserted at position 0, so the separator, put in first, ends up below the
    // edit command and above the entries already there.
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_EDIT_STROKE, "編集(&E)\tEnter");
    return TRUE;
}
