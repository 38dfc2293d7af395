#pragma once
// CFontEffectStroke: a decorated-lettering object of designs written by an
// older version. It holds no picture and draws nothing; it keeps its value and
// its clip shape through loading and saving and can be moved and resized.
#include "draw/PictureEffects.h"
#include "draw/Stroke.h"

class CFontEffectStroke : public CStroke {
    DECLARE_SERIAL(CFontEffectStroke)
public:
    CFontEffectStroke();
    explicit CFontEffectStroke(CZaveveDoc* pDoc);

    // After the stroke's part, without a version of its own: the value, the
    // flags (bit 0: a clip shape) and with a clip its rectangle, the two
    // lengths, the name and the shape.
    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    void Draw(CDC*) override {}
    void Offset(int dx, int dy) override;
    BOOL CreateFromShape(const POINT*, int, const LOGPEN*, const LOGBRUSH*, int, int) override {
        return FALSE;
    }
    int GetStrokeType() const override;

    void SetClipRect(const RECT* pRect) override;
    void MoveClipRect(const RECT* pRect) override;
    RECT* GetClipRect(RECT* pOut) const override;
    BOOL HasClip() const override { return (m_flags & kFlagClip) != 0; }
    void ClearClip() override;
    BOOL GetClipName(CString* pName) const override;
    BOOL GetClipRects(RECT* pOut) const override;

    WORD GetValue() const { return m_value; }

private:
    static constexpr WORD kFlagClip = 0x01;
    WORD m_value = 0;
    WORD m_flags = 0;
    PictureClip m_clip;
};
