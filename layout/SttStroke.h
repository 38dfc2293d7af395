#pragma once
// CSttStroke: a mark of the address side that belongs to the layout: a postage
// stamp picture (kinds 0-8 and 16-22) or an outline shape (kinds 9-15: frame,
// filled frame, rounded frame and its filled form, ellipse and its filled
// form, a cross through the centre). Outline frames of kind 9 and 11 also mark
// the picture areas of picture sheets.
#include "draw/Stroke.h"

#include <memory>

class CPictureHolder;

class CSttStroke : public CStroke {
    DECLARE_SERIAL(CSttStroke)
public:
    enum {
        kindFrame = 9,
        kindFilledFrame = 10,
        kindRoundFrame = 11,
        kindFilledRoundFrame = 12,
        kindEllipse = 13,
        kindFilledEllipse = 14,
        kindCross = 15,
        kindLast = 22
    };
    static constexpr COLORREF kDefaultColor = 0x02C0C0C0; // palette-relative light grey

    explicit CSttStroke(int kind = kindFrame);
    ~CSttStroke() override;
    CSttStroke(const CSttStroke&) = delete;
    CSttStroke& operator=(const CSttStroke&) = delete;

    // After the stroke's part: version 0, kind, variant, colour. Another version
    // or a kind past 22 is refused; the stamp picture is loaded again.
    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    // Drawn moved by offset for this drawing only; with bOutlineOnly the filled
    // rounded frame and ellipse are drawn as their outlines.
    void DrawAt(CDC* pDC, CPoint offset, BOOL bOutlineOnly);
    // With a document as a recorded move; without, the bounds only.
    void MoveTo(const RECT* pRect) override;
    BOOL IsLayoutStroke() const override { return TRUE; }
    CString GetTypeName() const override;

    int GetKind() const { return m_nKind; }
    void SetKind(int nKind);
    int GetVariant() const { return m_nVariant; }
    void SetVariant(int nVariant);
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    void SetBounds(const CRect& rc);
    // The bitmap resource of a kind (kind 16 by its variant); 0 for outlines.
    static int BitmapOfKind(int nKind, int nVariant);
    BOOL HasPicture() const { return m_pPicture != nullptr; }

private:
    void LoadPicture();
    void DrawShape(CDC* pDC, const CRect& rc, int nKind);

    int m_nKind = kindFrame;
    COLORREF m_color = kDefaultColor;
    int m_nVariant = 0;
    int m_nBitmap = 0;
    std::unique_ptr<CPictureHolder> m_pPicture;
};
