/*
 * Keeps the settings of an item (its font, sender name and two flags) and derives from them the
 * text and attribute block that CStringStroke draws. Draw calls UpdateText, which takes the raw
 * text from GetItemText, passes it through FormatItemText and then fills m_attr, sizing the
 * characters to the frame where the font asks for it. UpdateText leaves early when text and colour
 * are unchanged, so code here that changes the font or frame size empties m_text to force a
 * rebuild. Edit, Serialize and CopyFrom replace the settings themselves.
 */
#include "layout/AtnFreeStroke.h"

#include "draw/KxbBunAdjust.h"
#include "draw/ZaveveDoc.h"
#include "layout/FreeItemDlg.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezItemLayout.h"
#include "layout/VavezStroke.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/WinApp.h"

#include <cstring>

IMPLEMENT_SERIAL(CAtnFreeStroke, CStringStroke, 0)

namespace {

constexpr COLORREF kPlaceholderText = 0xC0C0C0;
constexpr COLORREF kPlaceholderEffect = 0xFFFFFF;
const CString kCurrentSender("CURR_SENDER");

// For these slots GetItemText asks for the current sender even in a design item, so the design
// item's own sender name has no effect on them.
bool IsAddresseeSlot(int slot) {
    return slot == SLOT_ADDRESSEE_ZIP || slot == SLOT_ADDRESSEE_ADDRESS ||
           slot == SLOT_ADDRESSEE_NAME || slot == SLOT_NOTES || slot == SLOT_ADDRESSEE_ZIP2 ||
           slot == SLOT_BARCODE;
}

} // namespace

CAtnFreeStroke::CAtnFreeStroke() : CAtnFreeStroke(0) {}

// The item number is held in the font and not in a member, so whatever replaces m_font must bring
// the right number with it.
CAtnFreeStroke::CAtnFreeStroke(int nItem) {
    m_font.SetExtraValue(CAtnFont::extraItem, DWORD(nItem));
    m_attr = BUNATTR{};
    m_attr.rcFrame = m_rcBounds;
    m_attr.bAutoFit = 1;
    m_attr.wFlags = 12;
    m_attr.crText = 0;
    m_attr.crEffect = 0xC0C0C0;
    m_attr.crBack = 0xFFFFFF;
    m_attr.lfFont = m_font.m_lf;
}

// Emptying the text makes the next UpdateText copy the new frame into m_attr and fit the character
// size to it.
void CAtnFreeStroke::SetBounds(const CRect& rc) {
    m_rcBounds = rc;
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    m_text.Empty();
}

void CAtnFreeStroke::Serialize(CArchive& ar) {
    // The text frame's own part is rebuilt from the card and never stored.
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        m_font.Serialize(ar);
        // The version byte follows the font, so the font is read before the version can be
        // checked. The order here must match the reading below.
        ar << BYTE(0) << m_strSenderName << BYTE(m_bDesignItem ? 1 : 0) << BYTE(m_bShown ? 1 : 0);
        return;
    }
    // Everything is read into locals first, so a refused record leaves this class's own members as
    // they were.
    CAtnFont font;
    font.Serialize(ar);
    BYTE version = 0, design = 0, shown = 0;
    CString sender;
    ar >> version;
    if (version != 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> sender >> design >> shown;
    // The comparison is unsigned, so a negative number is refused too: -1 reads as 0xFFFFFFFF.
    if (font.GetExtraValue(CAtnFont::extraItem) >= DWORD(CVavezHandler::freeItemSlots))
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_font = font;
    m_strSenderName = sender;
    m_bDesignItem = design ? TRUE : FALSE;
    m_bShown = shown ? TRUE : FALSE;
    m_text.Empty();
}

CStroke* CAtnFreeStroke::CopyFrom(const CStroke* pSrc) {
    if (auto* src = dynamic_cast<const CAtnFreeStroke*>(pSrc); src && src != this) {
        m_font = src->m_font;
        // GetSenderName answers the handler's forced sender when there is one, so the copy takes
        // over the name in effect and not just the stored one.
        m_strSenderName = src->GetSenderName();
        m_bDesignItem = src->m_bDesignItem;
        m_bShown = src->m_bShown;
    }
    CStringStroke::CopyFrom(pSrc);
    return this;
}

CVavezHandler* CAtnFreeStroke::GetHandler() const {
    return CVavezHandler::OfStroke(*this);
}

BOOL CAtnFreeStroke::Edit(CZorareView*) {
    CString name;
    GetVavezItemName(GetItem(), name);
    CFreeItemDlg dlg(this, m_font, name, AfxGetMainWnd(), m_bDesignItem);
    if (dlg.DoModal() != IDOK) return FALSE;
    CZaveveDoc* doc = GetDocument();
    const POSITION pos = doc ? doc->FindStroke(this) : nullptr;
    if (dlg.m_bShown) {
        // Recorded before m_font changes, so that the undo step holds the old look. A stroke that
        // is not in the document's list has no position and records nothing.
        if (dlg.m_bModified && pos) doc->RecordStrokeUndo(this);
        m_font = dlg.m_font;
        m_text.Empty();
        UpdateText();
        if (doc) doc->UpdateAllViews(nullptr, 0, nullptr);
        return TRUE;
    }
    m_font = dlg.m_font;
    if (m_bDesignItem) {
        // The stroke may be gone after this call; from here on only the local doc is used and no
        // member.
        if (pos) doc->DeleteStroke(pos);
    } else if (CVavezHandler* h = GetHandler()) {
        h->ShowFreeItem(GetItem(), FALSE);
    } else {
        SetVisible(FALSE);
    }
    if (doc) doc->UpdateAllViews(nullptr, 0, nullptr);
    return TRUE;
}

BOOL CAtnFreeStroke::AddContextMenuItems(CMenu* pMenu) {
    InsertResourceMenu(pMenu, kAddressMenu, 5, FALSE);
    return TRUE;
}

CString CAtnFreeStroke::GetSenderName() const {
    const CVavezHandler* h = GetHandler();
    if (h && !h->GetForcedSenderName().IsEmpty()) return h->GetForcedSenderName();
    return m_strSenderName;
}

CString CAtnFreeStroke::GetTypeName() const {
    CString name;
    GetVavezItemName(GetItem(), name);
    return name;
}

// A design item stays visible whatever is set here, since IsShown tests the design flag as well.
int CAtnFreeStroke::SetVisible(BOOL bShow) {
    const int was = m_bShown ? 1 : 2;
    m_bShown = bShow ? TRUE : FALSE;
    return was;
}

BOOL CAtnFreeStroke::HitTest(POINT pt) const {
    return IsShown() && CStringStroke::HitTest(pt);
}

BOOL CAtnFreeStroke::IsInside(const RECT* pRect) const {
    return IsShown() && CStringStroke::IsInside(pRect);
}

void CAtnFreeStroke::SetRect(const RECT* pRect) {
    m_rcBounds = *pRect;
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
}

void CAtnFreeStroke::Offset(int dx, int dy) {
    CStroke::Offset(dx, dy);
    // A move keeps the size, so the text and fitted characters stay valid. The block's frame must
    // still follow, because UpdateText returns early for unchanged text and would leave the old
    // place in it.
    m_attr.rcFrame = m_rcBounds;
}

void CAtnFreeStroke::MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) {
    CStroke::MapRect(rcOldFrame, rcNewFrame, nHandle);
    // A new frame: the text is set and sized again.
    m_text.Empty();
}

void CAtnFreeStroke::EnsureFont() {
    if (m_font.IsSet()) return;
    // The assignment below overwrites all extra values, so the item number is saved first and put
    // back after it.
    const DWORD item = m_font.GetExtraValue(CAtnFont::extraItem);
    m_font = GetVavezAppServices().addressFont;
    m_font.SetExtraValue(CAtnFont::extraItem, item);
    // This one value holds alignment and fixed size together; 0 gives start alignment and a size
    // fitted to the frame.
    m_font.SetExtraValue(CAtnFont::extraSource, 0);
    m_font.SetExtraValue(CAtnFont::extraColor, 0);
    m_font.SetExtraValue(CAtnFont::extraDecorationColor, 0xC0C0C0);
    m_font.SetExtraValue(CAtnFont::extraDecoration, 0);
}

BOOL CAtnFreeStroke::SetLogFont(const LOGFONT& lf) {
    // Compares every byte, including those behind the end of the face name. Two equal looking
    // fonts may therefore differ here, which costs no more than one rebuild.
    if (std::memcmp(&lf, &m_font.m_lf, sizeof(LOGFONT)) != 0) {
        m_font.m_lf = lf;
        m_text.Empty();
    }
    return TRUE;
}

CString CAtnFreeStroke::GetItemText() const {
    CVavezHandler* h = GetHandler();
    if (!h) return CString();
    const int item = GetItem();
    const int slot = CVavezItemLayout::ItemToSlotKind(item);
    const bool ownChoice = !m_bDesignItem || IsAddresseeSlot(slot);
    return h->GetItemText(item, -1, ownChoice ? kCurrentSender : GetSenderName());
}

CString CAtnFreeStroke::FormatItemText(const CString& text) const {
    CVavezHandler* h = GetHandler();
    if (!h) return text;
    const int item = GetItem();
    // A square frame counts as vertical, the same rule by which UpdateText sets nDirection; the
    // two must agree.
    const bool vertical = m_rcBounds.Height() >= m_rcBounds.Width();
    const bool shiftJis = m_font.m_lf.lfCharSet == SHIFTJIS_CHARSET;
    // An address is split over both of its lines.
    CString second;
    if (item == 1 || item == 2 || item == 15 || item == 16) {
        // Either half of an address fetches both lines: item 16 gives first = 15, so line1 is item
        // 15 and second is item 16. The item number passed on tells the handler which half is
        // wanted.
        const int first = item < 14 ? 1 : 15;
        const CString sender =
            m_bDesignItem && item >= 14 ? GetSenderName() : CString(kCurrentSender);
        const CString line1 = h->GetItemText(first, -1, sender);
        second = h->GetItemText(first + 1, -1, sender);
        return h->FormatFreeItemText(item, line1, second, vertical, shiftJis);
    }
    return h->FormatFreeItemText(item, text, second, vertical, shiftJis);
}

void CAtnFreeStroke::UpdateText() {
    CVavezHandler* h = GetHandler();
    const int viewMode = h ? h->GetViewMode() : 3;
    COLORREF text = m_font.GetExtraValue(CAtnFont::extraColor);
    COLORREF effect = m_font.GetExtraValue(CAtnFont::extraDecorationColor);
    CString value = GetItemText();
    if (!value.IsEmpty() || viewMode == 1 || viewMode == 2) {
        value = FormatItemText(value);
    } else if (viewMode != 3) {
        // An empty item shows its name in grey on screen and prints nothing.
        GetVavezItemName(GetItem(), value);
        text = kPlaceholderText;
        effect = kPlaceholderEffect;
    }
    // The colour is compared because a real text can equal the item's name shown as placeholder,
    // which differs only in being grey. Size, alignment and effect are not compared, hence the
    // need to empty m_text when they change.
    if (value == m_text && m_attr.lfFont.lfFaceName[0] != 0 && m_attr.crText == text) return;
    m_text = value;
    m_attr = BUNATTR{};
    EnsureFont();
    LOGFONT lf = m_font.m_lf;
    // The area font lends its face, weight and slant but not its size. The weight becomes one of
    // two values: 400 and below give 400, and 500 gives 700.
    if (const CAtnFont* area = h ? h->GetAreaFont() : nullptr) {
        std::memcpy(lf.lfFaceName, area->m_lf.lfFaceName, sizeof(lf.lfFaceName));
        lf.lfWeight = area->m_lf.lfWeight <= 400 ? 400 : 700;
        lf.lfItalic = area->m_lf.lfItalic;
    }
    const int size = std::abs(int(m_font.m_lf.lfHeight));
    m_attr.rcFrame = m_rcBounds;
    m_attr.nDirection = m_rcBounds.Width() <= m_rcBounds.Height() ? 1 : 0;
    m_attr.nCharWidth = short(size);
    m_attr.nCharHeight = short(size);
    m_attr.nEffect = short(m_font.GetExtraValue(CAtnFont::extraDecoration));
    m_attr.lfFont = lf;
    m_attr.crText = text;
    m_attr.crEffect = effect;
    m_attr.crBack = BUNATTR_NO_BACK;
    const int align = m_font.GetAlignment();
    // Alignments 0 to 2 pass unchanged; 3 and any larger stored value become 3.
    m_attr.nAlign = short(align >= 0 && align <= 2 ? align : 3);
    if (!m_font.IsFixedSize() && !m_text.IsEmpty()) {
        // Sized on the reference device, as every other text of the layout.
        CKxbBunAdjust adjust(GetDocument());
        adjust.Adjust(GetReferenceDC(), &m_attr, m_text, 10, 1500, CKxbBunAdjust::kModeAuto);
    }
}

void CAtnFreeStroke::Draw(CDC* pDC) {
    if (!pDC || !IsShown()) return;
    UpdateText();
    if (!m_text.IsEmpty()) CStringStroke::Draw(pDC);
    // The frame is drawn even when the text is empty, so an item without content can still be
    // found on the layout.
    if (const CVavezHandler* h = GetHandler(); h && h->AreFramesShown()) {
        const RECT r = m_rcBounds;
        CVavezHandler::DrawFrameRect(pDC, &r);
    }
}
