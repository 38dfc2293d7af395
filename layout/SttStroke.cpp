/*
 * Draws a mark either as a bitmap resource or as a simple pen and brush shape. The bitmap number
 * worked out from kind and variant decides between the two, so whatever changes either of them
 * must go through LoadPicture. Saving and copying carry kind, variant and colour but not the
 * picture, which is loaded again afterwards. A stamp whose picture cannot be loaded remains a
 * stamp and shows as a grey field.
 */
#include "layout/SttStroke.h"

#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "support/PictureHolder.h"

#include <QByteArray>

#include <new>

IMPLEMENT_SERIAL(CSttStroke, CStroke, 0)

namespace {
constexpr COLORREF kGrey = 0x02C0C0C0;
// Width and height of the corner ellipse given to RoundRect, the same for frames of any size.
constexpr int kCorner = 30;
} // namespace

CSttStroke::CSttStroke(int kind) : m_nKind(kind) {
    LoadPicture();
}

CSttStroke::~CSttStroke() = default;

int CSttStroke::BitmapOfKind(int nKind, int nVariant) {
    // Indexed by kind, and not in resource order: kind 0 is 3060, kind 4 is 3059.
    static constexpr int kStamps[] = {3060, 3062, 3061, 3063, 3059, 3058, 3069, 3057, 3056};
    if (nKind >= 0 && nKind <= 8) return kStamps[nKind];
    switch (nKind) {
    case 16:
        return nVariant == 0 ? 3122 : 3123;
    case 17:
        return 3128;
    case 18:
        return 3130;
    case 19:
        return 3132;
    case 20:
        return 3133;
    case 21:
        return 3134;
    case 22:
        return 3135;
    // Zero covers the shapes 9 to 15 and any number outside the known kinds, and sends drawing to
    // DrawShape.
    default:
        return 0;
    }
}

void CSttStroke::LoadPicture() {
    // The number is kept even if loading fails below, so the stroke does not turn into a shape.
    m_nBitmap = BitmapOfKind(m_nKind, m_nVariant);
    // The old picture goes first, so a failed load cannot leave the previous kind's picture in
    // place.
    m_pPicture.reset();
    if (m_nBitmap == 0) return;
    try {
        auto picture = std::make_unique<CPictureHolder>();
        // Kind 16 chooses its picture by the variant and is never turned.
        const QByteArray name = QByteArray::number(m_nBitmap);
        // Kind 17 with variant 1 loads 3128 with the turn flag set; kind 16 with variant 1 loads
        // 3123 without it.
        picture->LoadBitmapResource(name.constData(), m_nKind != 16 && m_nVariant != 0);
        picture->m_bStretch = TRUE;
        m_pPicture = std::move(picture);
    } catch (CException* e) {
        // No picture: the stroke draws its grey stand-in.
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
}

void CSttStroke::SetKind(int nKind) {
    m_nKind = nKind;
    LoadPicture();
}

void CSttStroke::SetVariant(int nVariant) {
    m_nVariant = nVariant;
    LoadPicture();
}

void CSttStroke::SetBounds(const CRect& rc) {
    m_rcBounds = rc;
    // Width and height duplicate the rectangle and must change together with it.
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
}

void CSttStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        // Kind and variant take one byte each, so a variant must lie within 0 to 255 to be read
        // back unchanged.
        ar << BYTE(0) << BYTE(m_nKind) << BYTE(m_nVariant) << DWORD(m_color);
        return;
    }
    BYTE version = 0, kind = 0, variant = 0;
    DWORD color = 0;
    ar >> version;
    // The version is tested before reading on, because the fields that follow depend on it.
    if (version != 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> kind >> variant >> color;
    // A BYTE cannot be negative, so the upper bound is enough. Members are assigned after both
    // checks, so a refused record leaves kind, variant and colour unchanged.
    if (kind > kindLast) AfxThrowArchiveException(CArchiveException::badIndex);
    m_nKind = kind;
    m_nVariant = variant;
    m_color = color;
    LoadPicture();
}

CStroke* CSttStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    // A source of another class gives only its CStroke part, and copying onto itself skips the
    // reload.
    if (auto* src = dynamic_cast<const CSttStroke*>(pSrc); src && src != this) {
        m_nKind = src->m_nKind;
        m_nVariant = src->m_nVariant;
        m_color = src->m_color;
        LoadPicture();
    }
    return this;
}

void CSttStroke::MoveTo(const RECT* pRect) {
    if (GetDocument()) {
        CStroke::MoveTo(pRect);
        return;
    }
    SetBounds(CRect(*pRect));
}

CString CSttStroke::GetTypeName() const {
    return CString(m_nBitmap != 0 ? "切手" : "図形");
}

void CSttStroke::Draw(CDC* pDC) {
    DrawAt(pDC, CPoint(0, 0), FALSE);
}

void CSttStroke::DrawAt(CDC* pDC, CPoint offset, BOOL bOutlineOnly) {
    if (!pDC) return;
    CRect rc = m_rcBounds;
    rc.NormalizeRect();
    rc.OffsetRect(offset);
    if (m_nBitmap != 0) {
        if (m_pPicture) {
            m_pPicture->m_rcDisplay = rc;
            // A picture that fails to draw falls through to the grey field, just like one that was
            // never loaded.
            if (m_pPicture->Draw(pDC)) return;
        }
        // The picture is missing: a grey field where the stamp would be.
        m_color = kGrey;
        pDC->FillSolidRect(&rc, kGrey);
        return;
    }
    int kind = m_nKind;
    // The plain filled frame, kind 10, stays filled even when outlines are asked for.
    if (bOutlineOnly && kind == kindFilledRoundFrame) kind = kindRoundFrame;
    if (bOutlineOnly && kind == kindFilledEllipse) kind = kindEllipse;
    DrawShape(pDC, rc, kind);
}

void CSttStroke::DrawShape(CDC* pDC, const CRect& rc, int nKind) {
    CPen pen(PS_SOLID, 1, m_color);
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush fill(m_color);
    CBrush white(RGB(255, 255, 255));
    CGdiObject* oldBrush = nullptr;
    CBrush* oldSolid = nullptr;
    // Unfilled frames are white on paper and in the preview, see-through on screen.
    const auto* doc = GetDocument();
    const auto* handler =
        doc ? dynamic_cast<const CVavezHandler*>(doc->GetVavezHandler()) : nullptr;
    // View modes other than 0 and 3 count as paper. Without a document or handler the frames are
    // see-through.
    const bool onPaper = handler && handler->GetViewMode() != 0 && handler->GetViewMode() != 3;
    // The first switch picks the brush and the second draws, so a new kind needs a case in both.
    // Ellipse and cross take the default and are hollow in all modes.
    switch (nKind) {
    case kindFilledFrame:
    case kindFilledRoundFrame:
    case kindFilledEllipse:
        oldSolid = pDC->SelectObject(&fill);
        break;
    case kindFrame:
    case kindRoundFrame:
        if (onPaper)
            oldSolid = pDC->SelectObject(&white);
        else
            oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        break;
    default:
        oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        break;
    }
    switch (nKind) {
    case kindFrame:
    case kindFilledFrame:
        pDC->Rectangle(rc);
        break;
    case kindRoundFrame:
    case kindFilledRoundFrame:
        pDC->RoundRect(rc, CPoint(kCorner, kCorner));
        break;
    case kindEllipse:
    case kindFilledEllipse:
        pDC->Ellipse(rc);
        break;
    case kindCross: {
        const CPoint c = rc.CenterPoint();
        pDC->MoveTo(rc.left, c.y);
        pDC->LineTo(rc.right, c.y);
        pDC->MoveTo(c.x, rc.top);
        pDC->LineTo(c.x, rc.bottom);
        break;
    }
    default:
        break;
    }
    // The pen and brushes are locals, so the old objects must be back in the DC before these are
    // destroyed. Just one of the two old brush pointers is set.
    if (oldSolid) pDC->SelectObject(oldSolid);
    if (oldBrush) pDC->SelectObject(static_cast<CBrush*>(oldBrush));
    pDC->SelectObject(oldPen);
}
