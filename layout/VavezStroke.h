#pragma once
// CVavezStroke: the base of the address strokes, one per slot kind of an address
// layout (postal codes, address and name blocks, the sender's contact lines, the
// customer barcode), and of the sender blocks placed on a card's design. The
// composer fills its line records; the stroke draws them.
#include "draw/Stroke.h"
#include "layout/AtnFont.h"
#include "layout/VavezLine.h"

#include <functional>
#include <memory>
#include <vector>

// Slot kinds of an address layout.
enum VavezSlotKind : int {
    SLOT_ADDRESSEE_ZIP = 0,
    SLOT_ADDRESSEE_ADDRESS = 1,
    SLOT_ADDRESSEE_NAME = 2,
    SLOT_SENDER_ZIP = 3,
    SLOT_SENDER_ADDRESS = 4,
    SLOT_SENDER_NAME = 5,
    SLOT_SENDER_TELFAX = 6,
    SLOT_SENDER_EMAIL = 7,
    SLOT_NOTES = 8,
    SLOT_ADDRESSEE_ZIP2 = 9,
    SLOT_SENDER_ZIP2 = 10,
    SLOT_BARCODE = 11,
    SLOT_COUNT = 12,
};

class CVavezHandler;

class CVavezStroke : public CStroke {
    DECLARE_SERIAL(CVavezStroke)
public:
    explicit CVavezStroke(int kind = SLOT_ADDRESSEE_ADDRESS);
    ~CVavezStroke() override;

    // After the stroke's part: version 0, the design-sender flag, the kind and
    // the shown flag as bytes, the sender name of a design sender block, the own
    // font. Line records are never stored. Another version, or a kind outside
    // the slot kinds, is refused.
    void Serialize(CArchive& ar) override;
    // Flag, kind, shown, font, sender name and the stroke's own part.
    CStroke* CopyFrom(const CStroke* pSrc) override;

    int GetSlotKind() const { return m_nKind; }
    BOOL IsShown() const { return m_bShown; }
    const CRect& GetBounds() const { return m_rcBounds; }
    void SetBounds(const CRect& rc);
    // Vertical writing: not wider than high.
    bool IsVertical() const { return m_rcBounds.Width() <= m_rcBounds.Height(); }
    // A sender block of the design side that names its sender record.
    bool IsNamedSenderBlock() const { return m_bDesignSender && !m_strSenderName.IsEmpty(); }

    // Line records.
    CVavezLine* AddLine();
    void ClearLines();
    int GetLineCount() const { return int(m_lines.size()); }
    CVavezLine* GetLine(int i) const { return m_lines[size_t(i)].get(); }
    CRect GetLinesExtent() const;
    // The texts of every record and its chain, in order.
    CString GetLinesText() const;
    void OffsetLines(int dx, int dy);

    // The handler of the stroke's design; none outside a design.
    CVavezHandler* GetHandler() const;

    // The font the stroke writes with, by the source value of its own font: the
    // default font (source 0), or the default font's face and size with the own
    // font's weight (400 or 700) and italic flag (2); otherwise, and always in a
    // design sender block, the own font (the default font while the own one is
    // not set), whose face, size and style the handler's area font replaces when
    // it holds one.
    void GetItemFont(CAtnFont& out) const;
    // The font of source 0: the application's address font.
    virtual const CAtnFont& GetDefaultFont() const;
    // The font whose character set decides the conversions of the composer: the
    // own font for a source other than 0 and 1, the default font for source 0 in
    // a slot stroke, otherwise the area font when the handler holds one, else the
    // own font.
    const CAtnFont& GetSourceFont() const;
    // What the composer sizes by of the effective font (GetItemFont), without
    // copying it.
    struct FontStyle {
        int weight = 400;
        int sizeMode = 0;
    };
    FontStyle GetFontStyle() const;
    BOOL IsSourceShiftJis() const { return GetSourceFont().m_lf.lfCharSet == SHIFTJIS_CHARSET; }

    // The line records in the effective font's face and weight; each record is
    // drawn a unit smaller at a time (down to 6) while it is longer than its box.
    void Draw(CDC* pDC) override;
    CString GetTypeName() const override;
    // A block of the layout: its area font in the dialog of that name; OK
    // takes the font and composes the card again. A sender block of a card's
    // design is not edited here.
    BOOL Edit(CZorareView* pView) override;
    // The editor of a design's sender block, which the design side installs
    // (unset, such a block is not edited).
    using DesignSenderEditor = std::function<BOOL(CVavezStroke&, CZorareView*)>;
    static void SetDesignSenderEditor(DesignSenderEditor editor);
    // TRUE when the font changed.
    BOOL SetFont(const CAtnFont* pFont);
    // The stroke's items of the window's context menu at its top.
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    // A stroke that is not shown is never hit.
    BOOL HitTest(POINT pt) const override;
    BOOL IsInside(const RECT* pRect) const override;

protected:
    // Source 2 keeps the own font's weight and italic flag over the default
    // font's face; a stroke that answers FALSE takes the default font whole.
    virtual BOOL KeepsOwnStyle() const { return TRUE; }
    // The sub-menu of the address menu that holds the stroke's items (-1 none).
    virtual int GetContextSubMenu() const { return m_bDesignSender ? 7 : 4; }
    // The version byte a derived stroke writes after this part (0), checked on
    // loading: another version is refused.
    static void SerializeVersion(CArchive& ar);

public:
    // The stroke's own font; its source value says whether the address font,
    // the own font or the address font with the own style is in effect.
    CAtnFont m_font;
    BOOL m_bDesignSender = FALSE;
    int m_nKind;
    BOOL m_bShown = TRUE;
    CString m_strSenderName;

private:
    std::vector<std::unique_ptr<CVavezLine>> m_lines;
};
