#pragma once
// CAtnFreeStroke: a free item, a text frame that shows one of the 47 address
// items of the current card or sender where the user placed it instead of
// where the composer would. The item and its look are kept in the font's extra
// values (item, alignment and fixed size, colours, decoration); the text and
// the attribute block are rebuilt from the card before each drawing and never
// stored. Slot items belong to the address layout (one a item, shown or
// hidden); design items stand on the message side, always shown, with a
// sender of their own.
#include "draw/StringStroke.h"
#include "layout/AtnFont.h"

class CVavezHandler;

class CAtnFreeStroke : public CStringStroke {
    DECLARE_SERIAL(CAtnFreeStroke)
public:
    CAtnFreeStroke();
    explicit CAtnFreeStroke(int nItem);

    // The stroke's part (not the text frame's), the font, version 0, the sender
    // name, the design flag and the shown flag. Another version is refused.
    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    // The item's text rebuilt, then drawn as a text frame; the handler's frame
    // around it when layout frames are shown.
    void Draw(CDC* pDC) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    void SetRect(const RECT* pRect) override;
    // 1 when it was shown, 2 when it was hidden.
    int SetVisible(BOOL bShow) override;
    BOOL CanMove() const override { return IsShown(); }
    BOOL IsOrdinary() const override { return IsShown(); }
    BOOL CanResize() const override { return IsShown(); }
    int GetDeleteMode() const override { return m_bDesignItem ? 0 : 1; }
    BOOL CanChangeOrder() const override { return m_bDesignItem; }
    BOOL IsLayoutStroke() const override { return !m_bDesignItem; }
    CString GetTypeName() const override;
    int GetStrokeType() const override { return STROKE_STRING; }
    BOOL HitTest(POINT pt) const override;
    BOOL IsInside(const RECT* pRect) const override;
    // The free item's settings in their dialog. On OK the item takes them and
    // is written again; an item the user no longer shows is hidden (a slot
    // item) or taken off the design as one undo step (a design item, which
    // nothing may touch after this returns).
    BOOL Edit(CZorareView* pView) override;
    // The free item's items of the window's context menu at its top.
    BOOL AddContextMenuItems(CMenu* pMenu) override;

    BOOL IsShown() const { return m_bDesignItem || m_bShown; }
    int GetItem() const { return int(m_font.GetExtraValue(CAtnFont::extraItem)); }
    CVavezHandler* GetHandler() const;
    // The sender named in a design item, or the handler's forced sender.
    CString GetSenderName() const;

    // The item's text of the current card (or sender) before formatting.
    CString GetItemText() const;
    // The text as the item is written: codes, addresses, companies, names and
    // contacts prepared as the composer prepares them.
    CString FormatItemText(const CString& text) const;
    // The text and block made again from the card when they changed; unless the
    // size is fixed, the size is chosen for the frame on the reference device,
    // so that screen and paper break the text alike.
    void UpdateText();
    // A font without a face becomes the address font, start-aligned, sized to
    // the frame, black on a light grey decoration.
    void EnsureFont();
    // Takes the font's LOGFONT when it differs; TRUE.
    BOOL SetLogFont(const LOGFONT& lf);
    void SetBounds(const CRect& rc);

    CAtnFont m_font;
    BOOL m_bDesignItem = FALSE;
    BOOL m_bShown = FALSE;
    CString m_strSenderName;
};
