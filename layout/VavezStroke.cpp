/*
 * Holds the state of one address block, works out the font it writes with and draws its line
 * records. The own font's source value, the sender flag and the handler's area font decide the
 * effective font: PathOf picks the case, and GetItemFont and GetFontStyle both follow it, so they
 * have to be changed together. Records enter through AddLine, are walked with their chains by
 * Draw, and are carried over neither by Serialize nor by CopyFrom. Edit changes the own font and
 * then reports the slot to the handler.
 */
#include "layout/VavezStroke.h"

#include "draw/ZaveveDoc.h"
#include "layout/AreaFontDlg.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/WinApp.h"

#include <QStringView>

IMPLEMENT_SERIAL(CVavezStroke, CStroke, 0)

CVavezStroke::CVavezStroke(int kind) : m_nKind(kind) {}

// Both directions use one order: version, sender flag, kind, shown flag, the name when the flag is
// set, then the font. A change to one side needs the same change to the other.
void CVavezStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ar << BYTE(0) << BYTE(m_bDesignSender ? 1 : 0) << BYTE(m_nKind) << BYTE(m_bShown ? 1 : 0);
        if (m_bDesignSender) ar << m_strSenderName;
        m_font.Serialize(ar);
        return;
    }
    // Reads into locals and assigns at the end, so that an exception halfway leaves the fields of
    // this class as they were. The base part has already been loaded by then.
    BYTE version = 0, sender = 0, kind = 0, shown = 0;
    ar >> version;
    if (version != 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> sender >> kind >> shown;
    // The kind indexes the name table and is sent to the handler as a slot, so 12 and above is
    // refused here. Being a byte, it cannot be negative.
    if (kind >= SLOT_COUNT) AfxThrowArchiveException(CArchiveException::badIndex);
    CString name;
    if (sender) ar >> name;
    CAtnFont font;
    font.Serialize(ar);
    m_bDesignSender = sender ? TRUE : FALSE;
    m_nKind = kind;
    m_bShown = shown ? TRUE : FALSE;
    m_strSenderName = name;
    m_font = font;
    // Records composed for the former content do not belong to the loaded one.
    ClearLines();
}

CVavezStroke::~CVavezStroke() = default;

// From a stroke of another type just the base part is taken. Line records are not copied: the
// target keeps the ones it has until ClearLines.
CStroke* CVavezStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (auto* src = dynamic_cast<const CVavezStroke*>(pSrc); src && src != this) {
        m_bDesignSender = src->m_bDesignSender;
        m_nKind = src->m_nKind;
        m_bShown = src->m_bShown;
        m_font = src->m_font;
        m_strSenderName = src->m_strSenderName;
    }
    return this;
}

// Keeps m_nWidth and m_nHeight in step with the rectangle; assigning m_rcBounds alone would leave
// them stale.
void CVavezStroke::SetBounds(const CRect& rc) {
    m_rcBounds = rc;
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
}

// The stroke owns the record. The returned pointer survives further AddLine calls, because the
// vector moves the owning pointers and not the records, and it ends with ClearLines or the stroke.
CVavezLine* CVavezStroke::AddLine() {
    m_lines.push_back(std::make_unique<CVavezLine>());
    return m_lines.back().get();
}

void CVavezStroke::ClearLines() {
    m_lines.clear();
}

CRect CVavezStroke::GetLinesExtent() const {
    CRect all(0, 0, 0, 0);
    bool first = true;
    for (const auto& line : m_lines) {
        const CRect r = line->GetChainExtent();
        // The first extent replaces the zero rectangle instead of being merged with it; otherwise
        // the result would always reach to the origin. Without records the zero rectangle is
        // returned.
        if (first) {
            all = r;
            first = false;
            continue;
        }
        all.left = std::min(all.left, r.left);
        all.top = std::min(all.top, r.top);
        all.right = std::max(all.right, r.right);
        all.bottom = std::max(all.bottom, r.bottom);
    }
    return all;
}

void CVavezStroke::OffsetLines(int dx, int dy) {
    for (auto& line : m_lines)
        line->OffsetChain(dx, dy);
}

const CAtnFont& CVavezStroke::GetDefaultFont() const {
    return GetVavezAppServices().addressFont;
}

CVavezHandler* CVavezStroke::GetHandler() const {
    return CVavezHandler::OfStroke(*this);
}

namespace {

const CAtnFont* AreaFontOf(const CVavezStroke& stroke) {
    const CVavezHandler* h = stroke.GetHandler();
    return h ? h->GetAreaFont() : nullptr;
}

// Which path of the effective font a stroke takes.
enum class FontPath { addressFont, addressFaceOwnStyle, ownFont };

// The sender flag wins over the source value, and a source value that is neither of the two named
// ones falls back to the own font.
FontPath PathOf(const CVavezStroke& stroke) {
    if (stroke.m_bDesignSender) return FontPath::ownFont;
    switch (stroke.m_font.GetSourceMode()) {
    case CAtnFont::sourceAddressFont:
        return FontPath::addressFont;
    case CAtnFont::sourceAddressFaceOwnStyle:
        return FontPath::addressFaceOwnStyle;
    default:
        return FontPath::ownFont;
    }
}

// Reduces a weight to regular or bold: 0 and 400 give 400, 500 gives 700.
LONG OwnWeight(const CAtnFont& own) {
    return own.m_lf.lfWeight <= 400 ? 400 : 700;
}

} // namespace

void CVavezStroke::GetItemFont(CAtnFont& out) const {
    const CAtnFont& def = GetDefaultFont();
    switch (PathOf(*this)) {
    case FontPath::addressFont:
        out = def;
        return;
    case FontPath::addressFaceOwnStyle:
        // Starts from the own font to keep what lies outside m_lf, takes the whole m_lf of the
        // default font, then puts back weight and italic. The order matters, since the m_lf
        // assignment overwrites both.
        out = m_font;
        out.m_lf = def.m_lf;
        if (KeepsOwnStyle()) {
            out.m_lf.lfWeight = OwnWeight(m_font);
            out.m_lf.lfItalic = m_font.m_lf.lfItalic;
        }
        return;
    case FontPath::ownFont:
        out = m_font.IsSet() ? m_font : def;
        // The area font replaces m_lf alone; the other settings stay those of the font chosen
        // above.
        if (const CAtnFont* area = AreaFontOf(*this)) out.m_lf = area->m_lf;
        return;
    }
}

// Differs from PathOf for source 2: the own font is returned there, although the face drawn is the
// default one. The result is a reference into this stroke, the handler or the default font, not a
// copy.
const CAtnFont& CVavezStroke::GetSourceFont() const {
    const int source = m_font.GetSourceMode();
    if (source != CAtnFont::sourceAddressFont && source != CAtnFont::sourceOwnFont) return m_font;
    if (source == CAtnFont::sourceAddressFont && !m_bDesignSender) return GetDefaultFont();
    const CAtnFont* area = AreaFontOf(*this);
    return area ? *area : m_font;
}

CVavezStroke::FontStyle CVavezStroke::GetFontStyle() const {
    const CAtnFont& def = GetDefaultFont();
    FontStyle style;
    switch (PathOf(*this)) {
    case FontPath::addressFont:
        style.sizeMode = def.GetSizeMode();
        style.weight = int(def.m_lf.lfWeight);
        break;
    case FontPath::addressFaceOwnStyle:
        style.sizeMode = m_font.GetSizeMode();
        style.weight = int(KeepsOwnStyle() ? OwnWeight(m_font) : def.m_lf.lfWeight);
        break;
    case FontPath::ownFont: {
        const CAtnFont& base = m_font.IsSet() ? m_font : def;
        const CAtnFont* area = AreaFontOf(*this);
        // The size mode comes from the base font even when the area font supplies the weight,
        // matching GetItemFont, which replaces m_lf alone.
        style.sizeMode = base.GetSizeMode();
        style.weight = int((area ? *area : base).m_lf.lfWeight);
        break;
    }
    }
    // A weight of 0 means unspecified in a LOGFONT; Draw falls back to the same 400.
    if (style.weight <= 0) style.weight = 400;
    return style;
}

namespace {

// Fixed-pitch and proportional forms of the same face.
CString FaceFor(const CString& face, const CVavezLine& line) {
    const QString f = face.q();
    const bool fixed = line.IsGlyphMode() || line.m_strText.q().contains(QChar(0x1C)) ||
                       line.m_strText.q().contains(u'(') || line.m_strText.q().contains(u'（');
    const QString ms = QStringLiteral("ＭＳ "), msp = QStringLiteral("ＭＳ Ｐ");
    if (fixed && f.contains(msp)) return CString(QString(f).replace(msp, ms));
    // The proportional prefix begins with the fixed one, so both are tested. Without the second
    // test "ＭＳ Ｐ明朝" would become "ＭＳ ＰＰ明朝".
    if (!fixed && f.contains(ms) && !f.contains(msp)) return CString(QString(f).replace(ms, msp));
    return face;
}

void DrawShrunk(CDC* pDC, const CVavezLine& line, const CString& face, int weight) {
    const int along = line.IsVertical() ? line.m_rcBox.Height() : line.m_rcBox.Width();
    // Nothing to shrink at size 6 or below, for a box without length, or when the text already
    // fits.
    if (line.m_nSize <= 6 || along <= 0 || line.MeasureLength(0, -1, TRUE) <= along) {
        line.Draw(pDC, face, weight);
        return;
    }
    // Shrinks a copy, so that the record keeps its composed size and the next drawing starts from
    // it again. At size 6 the text is drawn even if it is still too long.
    CVavezLine smaller(line);
    while (smaller.m_nSize > 6 && smaller.MeasureLength(0, -1, TRUE) > along)
        --smaller.m_nSize;
    smaller.Draw(pDC, face, weight);
}

} // namespace

void CVavezStroke::Draw(CDC* pDC) {
    if (!pDC || !m_bShown || m_lines.empty()) return;
    CAtnFont font;
    GetItemFont(font);
    const CString face = font.GetFaceName();
    const int weight = font.m_lf.lfWeight > 0 ? int(font.m_lf.lfWeight) : 400;
    for (const auto& line : m_lines)
        for (const CVavezLine* l = line.get(); l; l = l->GetNext())
            DrawShrunk(pDC, *l, FaceFor(face, *l), weight);
}

BOOL CVavezStroke::SetFont(const CAtnFont* pFont) {
    if (!pFont || m_font.IsEqual(*pFont)) return FALSE;
    m_font = *pFont;
    return TRUE;
}

namespace {
// Shared by all strokes and built at first use, so it can be installed at any point of the
// start-up. A later installation replaces the earlier one.
CVavezStroke::DesignSenderEditor& SenderEditor() {
    static CVavezStroke::DesignSenderEditor editor;
    return editor;
}
} // namespace

void CVavezStroke::SetDesignSenderEditor(DesignSenderEditor editor) {
    SenderEditor() = std::move(editor);
}

BOOL CVavezStroke::Edit(CZorareView* pView) {
    if (m_bDesignSender)
        return SenderEditor() ? SenderEditor()(*this, pView) : CStroke::Edit(pView);
    CAreaFontDlg dlg(GetVavezAppServices().addressFont, m_font, CAreaFontDlg::TitleOf(m_nKind),
                     AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return FALSE;
    CAtnFont font = m_font;
    dlg.GetFont(font);
    CZaveveDoc* doc = GetDocument();
    // Strokes of the design's own list go back with undo.
    if (doc && doc->FindStroke(this)) doc->RecordStrokeUndo(this);
    // Comes after the undo record, which has to hold the former font. The handler is told even
    // when the font is unchanged.
    SetFont(&font);
    if (CVavezHandler* handler = GetHandler()) {
        LRESULT result = 0;
        handler->OnMessage(WM_VAVEZ_SLOT_CHANGED, WPARAM(m_nKind), 0, &result, nullptr);
    }
    return TRUE;
}

BOOL CVavezStroke::AddContextMenuItems(CMenu* pMenu) {
    const int sub = GetContextSubMenu();
    if (sub < 0) return CStroke::AddContextMenuItems(pMenu);
    InsertResourceMenu(pMenu, kAddressMenu, sub, FALSE);
    return TRUE;
}

BOOL CVavezStroke::HitTest(POINT pt) const {
    return m_bShown && CStroke::HitTest(pt);
}

BOOL CVavezStroke::IsInside(const RECT* pRect) const {
    return m_bShown && CStroke::IsInside(pRect);
}

CString CVavezStroke::GetTypeName() const {
    // Indexed by slot kind, so the order must follow VavezSlotKind. Kind 8 has an empty name, and
    // a kind out of range, which the constructor does not refuse, gives an empty string.
    static const char* const names[SLOT_COUNT] = {
        "宛名郵便番号",   "宛名住所",       "宛名氏名",
        "差出人郵便番号", "差出人住所",     "差出人氏名",
        "差出人TEL・FAX", "差出人E-MAIL",   "",
        "宛名郵便番号",   "差出人郵便番号", "郵便番号ﾊﾞｰｺｰﾄﾞ"};
    return m_nKind >= 0 && m_nKind < SLOT_COUNT ? CString(names[m_nKind]) : CString();
}

// The texts are joined without a separator, so line ends cannot be recovered from the result.
CString CVavezStroke::GetLinesText() const {
    CString all;
    for (const auto& line : m_lines)
        for (const CVavezLine* l = line.get(); l; l = l->GetNext())
            all += l->m_strText;
    return all;
}

void CVavezStroke::SerializeVersion(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE(0);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version != 0) AfxThrowArchiveException(CArchiveException::badIndex);
}
