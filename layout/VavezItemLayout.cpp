/*
 * Turns the stored texts of one card's items into positioned line records on the strokes bound for
 * output. Binding picks the strokes and clears their lines; item texts and size limits are stored
 * separately by item number, and LayoutAll then walks the bound strokes in a fixed order. Postal
 * codes go into boxes or onto one fitted line, while LayoutItemLine does the sizing, splitting and
 * spreading of a single item. Its result depends on members that outlive one call, such as the
 * name reference size, the company size and the block flags, so these must be right before it
 * runs. Vertical lines get horizontal insets for numbers and company marks once their box and font
 * size are final.
 */
#include "layout/VavezItemLayout.h"

#include "layout/AddressConvert.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/core/Cp932.h"
#include "platform/core/Markers.h"
#include "platform/kst/StringFuncs.h"

#include <QVarLengthArray>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The index is the item number, and the same numbers are written as literals in the switches and
// range tests below. Reordering or inserting an entry therefore means changing those too. A table
// shorter than kItemCount would still compile and leave null pointers at its end.
const char16_t* const kItemNames[CVavezItemLayout::kItemCount] = {
    u"宛名〒",
    u"宛名住所１",
    u"宛名住所２",
    u"宛名会社名",
    u"宛名部署名",
    u"宛名役職名",
    u"宛名氏名",
    u"敬称",
    u"宛名連名１",
    u"宛名連名２",
    u"宛名連名３",
    u"連名敬称１",
    u"連名敬称２",
    u"連名敬称３",
    u"差出〒",
    u"差出住所１",
    u"差出住所２",
    u"差出会社名",
    u"差出部署名",
    u"差出役職名",
    u"差出氏名",
    u"差出連名１",
    u"差出連名２",
    u"差出連名３",
    u"差出Tel.",
    u"差出Fax.",
    u"宛名連名４",
    u"宛名連名５",
    u"連名敬称４",
    u"連名敬称５",
    u"差出連名４",
    u"差出連名５",
    u"差出e-mail",
    u"備考１",
    u"備考２",
    u"備考３",
    u"備考４",
    u"備考５",
    u"旧姓･年齢(連名１)",
    u"旧姓･年齢(連名２)",
    u"旧姓･年齢(連名３)",
    u"旧姓･年齢(連名４)",
    u"旧姓･年齢(連名５)",
    u"宛名Tel.",
    u"宛名Fax.",
    u"宛名e-mail",
    u"旧姓･年齢(氏名)",
};

// Names and joint names of both sides. LayoutItemLine takes their size straight from
// m_nNameRefSize instead of working it out from the text length, and keeps their wider pitch.
bool IsNameItem(int item) {
    switch (item) {
    case 6:
    case 8:
    case 9:
    case 10:
    case 20:
    case 21:
    case 22:
    case 23:
    case 26:
    case 27:
    case 30:
    case 31:
        return true;
    default:
        return false;
    }
}

// Address lines, titles, names and joint names never go into two lines.
bool NeverSplits(int item) {
    switch (item) {
    case 1:
    case 2:
    case 5:
    case 15:
    case 16:
    case 19:
        return true;
    default:
        return IsNameItem(item);
    }
}

// These items spread along the run whatever follows them. Company, department and title lines
// spread only under the conditions in LayoutItemLine.
bool IsSpreadNameItem(int item) {
    return item == 2 || item == 16 || IsNameItem(item);
}

// Lengths are counted in CP932 bytes, so a half-width character is 1 and a full-width one is 2.
// The size arithmetic relies on this: a run divided by the bytes and doubled is the room for one
// full-width character.
int Bytes(const CString& s) {
    return Cp932::Length(s);
}

// Full-width digits do not count here, so SetItemText skips them like any other leading character.
bool IsHalfDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

void GetVavezItemName(int item, CString& out) {
    if (item >= 0 && item < CVavezItemLayout::kItemCount) out = CString(kItemNames[item]);
}

// Only the pointer is kept, so the settings must outlive this object, and later changes to them
// take effect on the next call that reads them.
CVavezItemLayout::CVavezItemLayout(const CVavezLayoutSettings* settings) : m_pSettings(settings) {}

void CVavezItemLayout::ResetItems() {
    // A size left from an earlier card would cap the lines of the next one. Bound strokes, slot
    // states and m_nCompanySize are not touched here.
    m_nNameRefSize = 0;
    for (Item& item : m_items) {
        item.text.Empty();
        item.maxSize = 0;
        for (Marker& marker : item.markers) {
            // Slot -1 with an empty key is what LayoutItemLine takes as no marker.
            marker.slot = -1;
            marker.key.Empty();
        }
    }
}

// The items of one slot are not one unbroken range: sender contact lines and the notes 38 to 42
// and 46 all answer the sender's name slot. Numbers outside the table give -1.
int CVavezItemLayout::ItemToSlotKind(int item) {
    if (item == 0) return SLOT_ADDRESSEE_ZIP;
    if (item == 1 || item == 2) return SLOT_ADDRESSEE_ADDRESS;
    if ((item >= 3 && item <= 13) || (item >= 26 && item <= 29) || (item >= 43 && item <= 45))
        return SLOT_ADDRESSEE_NAME;
    if (item == 14) return SLOT_SENDER_ZIP;
    if (item == 15 || item == 16) return SLOT_SENDER_ADDRESS;
    if ((item >= 17 && item <= 25) || (item >= 30 && item <= 32) || (item >= 38 && item <= 42) ||
        item == 46)
        return SLOT_SENDER_NAME;
    if (item >= 33 && item <= 37) return SLOT_NOTES;
    return -1;
}

// Groups overlap on purpose of use: kinds 0, 9 and 11 belong to both 1 and 2, and kinds 3 and 10
// to both 1 and 3. A postal code can thus be rebuilt alone or together with its side.
bool CVavezItemLayout::IsInSlotGroup(int kind, int group) {
    switch (group) {
    case 0:
        return true;
    case 1:
        return kind == 0 || kind == 3 || kind == 9 || kind == 10 || kind == 11;
    case 2:
        return kind == 0 || kind == 1 || kind == 2 || kind == 8 || kind == 9 || kind == 11;
    case 3:
        return kind == 3 || kind == 4 || kind == 5 || kind == 6 || kind == 7 || kind == 10;
    default:
        return false;
    }
}

// For most kinds 0 means shown and 1 hidden, but for the two sender contact kinds it is the
// reverse: 1 means shown and 0 hidden. Those two also answer -1 unless the sender's name slot is
// shown. Any caller has to allow for both readings, as BindStrokes does.
int CVavezItemLayout::GetSlotUse(int kind) const {
    if (kind < 0 || kind >= SLOT_COUNT || m_slotState[kind] == 0) return -1;
    if (kind != SLOT_SENDER_TELFAX && kind != SLOT_SENDER_EMAIL)
        return m_slotState[kind] == 1 ? 0 : 1;
    if (m_slotState[SLOT_SENDER_NAME] != 1) return -1;
    return m_slotState[kind] == 1 ? 1 : 0;
}

void CVavezItemLayout::BindStrokes(CVavezStroke* const* slotStrokes, int group) {
    // All states are filled before the second loop because GetSlotUse for the contact slots looks
    // at the state of the sender's name slot, which may come later in the order.
    for (int kind = 0; kind < SLOT_COUNT; ++kind)
        m_slotState[kind] = slotStrokes[kind] ? (slotStrokes[kind]->IsShown() ? 1 : 2) : 0;
    for (int kind = 0; kind < SLOT_COUNT; ++kind) {
        m_strokes[kind] = nullptr;
        const int use = GetSlotUse(kind);
        const bool take =
            (kind == SLOT_SENDER_TELFAX || kind == SLOT_SENDER_EMAIL) ? use == 1 : use == 0;
        if (take && IsInSlotGroup(kind, group)) {
            m_strokes[kind] = slotStrokes[kind];
            // Only strokes that are taken lose their lines; hidden ones and those outside the
            // group keep their records.
            m_strokes[kind]->ClearLines();
        }
    }
}

// Binds one stroke alone. The old bindings go first, so a bad slot or a null stroke leaves nothing
// bound, with the slot states unchanged. A contact slot bound this way has no sender name beside
// it, so GetSlotUse answers -1 for it although it is bound.
void CVavezItemLayout::BindStroke(int slot, CVavezStroke* stroke) {
    for (CVavezStroke*& s : m_strokes)
        s = nullptr;
    if (slot < 0 || slot >= SLOT_COUNT || !stroke) return;
    for (int kind = 0; kind < SLOT_COUNT; ++kind)
        m_slotState[kind] = kind == slot ? 1 : 0;
    stroke->ClearLines();
    m_strokes[slot] = stroke;
}

void CVavezItemLayout::SetItemText(const CString& text, int item) {
    if (item < 0 || item >= kItemCount) return;
    CString value = text;
    // The sender's code drops everything before its first half-width digit. Without seven-digit
    // codes, a text over 6 bytes is also cut to two digits after the separator: "〒123-4567"
    // becomes "123-4567", then "123-" plus "45", and gets its mark back as "〒123-45". Digits with
    // no separator, such as "1234567", are all taken by the first loop and stay whole.
    if (item == 14) {
        const QString& s = text.q();
        qsizetype first = 0;
        while (first < s.size() && !IsHalfDigit(s[first]))
            ++first;
        QString v = s.mid(first);
        if (!m_pSettings->senderZip7 && Bytes(text) > 6) {
            qsizetype i = 0;
            while (i < v.size() && IsHalfDigit(v[i]))
                ++i;
            while (i < v.size() && !IsHalfDigit(v[i]))
                ++i;
            CString shortCode = CString(v.left(i)) + Cp932::LeftBytes(CString(v.mid(i)), 2);
            if (text.q().startsWith(u'〒')) shortCode = CString(u"〒") + shortCode;
            v = shortCode.q();
        }
        value = CString(v);
    }
    // The flag is applied when the text is stored, so SetCompanyFlag has to come before the texts.
    // Only the addressee's company, department and title are blanked; the sender's are kept.
    if ((item == 3 || item == 4 || item == 5) && m_nCompanyFlag == 0) value.Empty();
    m_items[item].text = value;
}

void CVavezItemLayout::SetItemMaxSize(int item, int size) {
    // Zero stands for no limit, since LayoutItemLine tests for a size above zero.
    if (item >= 0 && item < kItemCount) m_items[item].maxSize = size;
}

CString CVavezItemLayout::GetItemText(int item) const {
    return (item >= 0 && item < kItemCount) ? m_items[item].text : CString();
}

// Keep the order of the blocks. LayoutItemLine reads m_nNameRefSize and m_nCompanySize, and
// nothing here resets them between blocks, so a value left by one block is what the next one sees.
void CVavezItemLayout::LayoutAll() {
    for (int slot : {0, 9, 11})
        if (m_strokes[slot]) LayoutCodeStroke(slot);
    if (m_strokes[SLOT_ADDRESSEE_NAME]) LayoutNameBlock(SLOT_ADDRESSEE_NAME);
    if (m_strokes[SLOT_ADDRESSEE_ADDRESS]) LayoutAddressBlock(SLOT_ADDRESSEE_ADDRESS);
    if (m_strokes[SLOT_SENDER_NAME]) LayoutNameBlock(SLOT_SENDER_NAME);
    if (m_strokes[SLOT_SENDER_ADDRESS]) LayoutAddressBlock(SLOT_SENDER_ADDRESS);
    for (int slot : {3, 10})
        if (m_strokes[slot]) LayoutCodeStroke(slot);
    for (int slot : {6, 7})
        if (m_strokes[slot]) LayoutNameBlock(slot);
    for (int slot : {5, 2})
        if (m_strokes[slot]) {
            // Spacing comes before fitting because the fit measures the extent of the lines as
            // they then stand.
            SpaceNameBlock(slot);
            FitBlockInStroke(slot);
        }
}

// Takes a cell size down to a font size with integer steps. A cell of 110 in a bold font first
// becomes 100, then 90 in mode 0 or 81 in mode 1. Cells under 11 lose nothing for weight, and a
// cell of 1 gives 0 in modes 0 and 1, which LayoutItemLine refuses to lay out.
int CVavezItemLayout::GetCellFontSize(const CVavezStroke* stroke, int size) const {
    const CVavezStroke::FontStyle style = stroke->GetFontStyle();
    if (style.weight > 400) size -= size / 11;
    switch (style.sizeMode) {
    case 0:
        return size * 10 / 11;
    case 1:
        return size * 9 / 11;
    default:
        return size;
    }
}

// ---------------------------------------------------------------------------
// Postal codes

void CVavezItemLayout::LayoutCodeStroke(int slot) {
    // The slot must be bound, and the casts below trust that its stroke is of the class that
    // belongs to the slot number.
    CVavezStroke* s = m_strokes[slot];
    if (slot == SLOT_BARCODE) {
        static_cast<CZipBarCodeStroke*>(s)->UpdateFromRecord(m_items[0].text,
                                                             m_items[1].text + m_items[2].text);
        return;
    }
    auto* zip = static_cast<CZipStroke*>(s);
    const CVavezLayoutSettings& st = *m_pSettings;
    const CZipBoxes::Count count = CZipBoxes::BoxCountFor(zip->IsAddresseeKind(), st.addresseeZip7,
                                                          st.addresseeZip7TwoRows, st.senderZip7);
    // The record is applied before the bounds are read, so the empty test sees the stroke as it
    // stands with this box count and layout width.
    zip->UpdateFromRecord(count, st.layoutWidth, st.labelCells);
    if (zip->GetBounds().IsRectEmpty()) return;
    const int item =
        (slot == 0 || slot == 1 || slot == 2 || slot == 8 || slot == 9 || slot == 11) ? 0 : 14;
    if (m_items[item].text.IsEmpty()) return;
    // Filled by NormalizeCode and used only on the running line; the boxes get the bare code.
    CString prefix;
    const CString code = zip->m_zip.NormalizeCode(m_items[item].text, count, st.paperKind,
                                                  zip->IsSourceShiftJis(), prefix);
    if (code.IsEmpty()) return;
    if (zip->m_zip.m_bDigitsInBoxes)
        LayoutCodeDigits(zip, code, item);
    else
        LayoutCodeLine(zip, prefix + code, item);
}

void CVavezItemLayout::LayoutCodeDigits(CZipStroke* stroke, const CString& code, int item) {
    const QString& s = code.q();
    // Only the first separator is taken out and remembered. "123-4567" gives the digits "1234567"
    // with the separator at 3; a second dash would take up a box.
    qsizetype sep = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == u'-' || s[i] == u'－' || s[i] == u'ー') {
            sep = i;
            break;
        }
    QString digits = s;
    QChar separator;
    if (sep >= 0) {
        separator = s[sep];
        digits.remove(sep, 1);
    }
    const CZipBoxes& z = stroke->m_zip;
    const bool turned = z.m_nDirection == 1;
    CVavezLine* first = nullptr;
    // Stops at the end of the digits, at the box limit or at the first empty box, whichever comes
    // first, and drops digits beyond that.
    for (int i = 0; i < digits.size() && i < CZipBoxes::kMaxBoxes; ++i) {
        CRect box = z.m_boxes[i];
        if (box.IsRectEmpty()) break;
        // The first digit opens a line and the others hang from it as continuations, so the whole
        // code is one line of the stroke.
        CVavezLine* rec = first ? first->AppendContinuation(TRUE) : (first = stroke->AddLine());
        const int w = box.Width(), h = box.Height();
        // The glyph takes nine tenths of the shorter side and the box is trimmed equally at both
        // ends. A box of 57 by 80 gives size 51 and inset 14, leaving a height of 52.
        const int size = std::min(w, h) * 9 / 10;
        const int inset = (std::max(w, h) - size) / 2;
        if (turned)
            box.DeflateRect(inset, 0);
        else
            box.DeflateRect(0, inset);
        rec->m_rcBox = box;
        rec->m_nItem = item;
        rec->m_strText = CString(QString(digits[i]));
        rec->m_nDirection = CVavezLine::dirHorizontal;
        // Centred on its glyph, as the printed boxes want.
        rec->m_nAlign = CVavezLine::alignCentre;
        rec->m_dPitch = size;
        rec->m_nSize = GetCellFontSize(stroke, size);
        rec->m_nEscapement = turned ? -900 : 0;
        // The separator goes into the gap between the third and fourth boxes, reaching a sixth of
        // a box into each. With box three ending at 200 and box four running from 212 to 272, it
        // spans 190 to 222. This waits until the third digit so that the record follows its
        // neighbours.
        if (i == 2 && sep >= 0 && !z.m_boxes[3].IsRectEmpty()) {
            const int sixth = z.m_boxes[3].Width() / 6;
            CVavezLine* mark = first->AppendContinuation(TRUE);
            mark->m_rcBox = CRect(z.m_boxes[2].right - sixth, z.m_boxes[2].top,
                                  z.m_boxes[3].left + sixth, z.m_boxes[2].bottom);
            mark->m_strText = CString(QString(separator));
            mark->m_nSize = GetCellFontSize(stroke, mark->m_rcBox.Width());
            mark->m_dPitch = mark->m_rcBox.Width();
        }
    }
}

void CVavezItemLayout::LayoutCodeLine(CZipStroke* stroke, const CString& text, int item) {
    const CRect r = stroke->GetBounds();
    CVavezLine* rec = stroke->AddLine();
    rec->m_rcBox = r;
    rec->m_strText = text;
    rec->m_nItem = item;
    rec->m_nDirection = CVavezLine::dirHorizontal;
    rec->m_nEscapement = stroke->m_zip.m_nDirection == 1 ? 900 : 0;
    rec->m_nAlign = CVavezLine::alignStart;
    int n = std::min(r.Width(), r.Height());
    const int longer = std::max(r.Width(), r.Height());
    rec->m_nSize = n;
    rec->m_dPitch = n * 0.7;
    // Starts at the shorter side and shrinks by one until the text fits the longer side. Pitch
    // must change with the size or the measured length would not follow. At size 4 it stops even
    // if the text is still too long.
    while (n > 4 && rec->MeasureLength() > longer) {
        --n;
        rec->m_nSize = n;
        rec->m_dPitch = n * 0.7;
    }
    // Set only after the fitting, so the loop measures with plain start alignment.
    rec->m_nAlign = CVavezLine::alignGlyphStart;
}

// ---------------------------------------------------------------------------
// One item into a stroke

CVavezLine* CVavezItemLayout::LayoutItemLine(CVavezStroke* stroke, int item, int pos, int offset,
                                             int maxCross, int run, int& advance) {
    advance = 0;
    if (item < 0 || item >= kItemCount || !stroke) return nullptr;
    Item& it = m_items[item];
    if (it.text.IsEmpty()) return nullptr;
    const int maxSize = it.maxSize;
    const bool isName = IsNameItem(item);
    int length = Bytes(it.text);

    // Names use this size as it is, without the item's own limit or maxCross. While it is still 0
    // a name gets no line at all, because the font size check below fails.
    int q = m_nNameRefSize;
    if (!isName) {
        // Dividing first keeps the size even: a run of 700 and 24 bytes give 29, doubled to 58.
        q = (run / length) * 2;
        if (maxSize > 0 && maxSize < q) q = maxSize;
        q = std::min(q, maxCross);
        const int t = m_nNameRefSize;
        int u = INT_MAX;
        if (t > 0) {
            // Keeps the lines of a block in proportion to the name. For a name of 100, the company
            // is capped at 84, the department at 79, the title at 48 and contact lines at 43. The
            // department follows the company's actual size when there is one, so a shrunken
            // company line pulls it down too.
            switch (item) {
            case 1:
            case 15:
                if (!stroke->IsNamedSenderBlock()) u = t;
                break;
            case 3:
            case 17:
                u = t * 84 / 100;
                break;
            case 4:
            case 18:
                u = m_nCompanySize > 0 ? m_nCompanySize * 79 / 84 : t * 79 / 100;
                break;
            case 5:
            case 19:
                u = t * 48 / 100;
                break;
            case 24:
            case 25:
            case 32:
                u = t * 43 / 100;
                break;
            default:
                break;
            }
        } else if ((item == 4 || item == 18) && m_nCompanySize > 0 && !m_bBlockHasTitleLine) {
            u = m_nCompanySize * 77 / 79;
        }
        q = std::min(q, u);
    }

    CString lines[2] = {it.text, CString()};
    int lineCount = 1;
    const int reference = (maxSize > 0 && maxSize <= maxCross) ? maxSize : maxCross;
    // Two lines are used only for texts over 20 bytes whose one-line size falls below 40 percent
    // of the cross room. With a room of 80 and no limit, that is a size under 32.
    if (length > 20 && !NeverSplits(item) && q * 20 < reference * 8 && q * 20 < maxCross * 8) {
        // The cut is in bytes and rounded up to an even number, so 25 bytes are cut at 14.
        int cut = (length + 1) / 2;
        if (cut % 2) ++cut;
        const int cutIndex = Cp932::ByteOffsetToIndex(it.text, cut);
        CString first = it.text.Left(cutIndex), second = it.text.Mid(cutIndex);
        int L = cut;
        const int u = FindBreakPosition(first, FALSE);
        const int g = FindBreakPosition(second, TRUE);
        const int tail = Bytes(first) - u;
        // The cut moves to a natural break if that shifts no more than a fifth of the half, and
        // the nearer break wins. For 40 bytes, cut 20 and breaks at 16 in the first half and 6 in
        // the second, the tail of 4 moves down, giving lines of 16 and 24 bytes and L = 26.
        if (u != 0 && tail < g && tail * 5 <= cut) {
            const int at = Cp932::ByteOffsetToIndex(first, u);
            second = first.Mid(at) + second;
            first = first.Left(at);
            L = std::max(cut, Bytes(second) + 2);
        } else if (g != 0 && g * 5 <= cut) {
            const int at = Cp932::ByteOffsetToIndex(second, g);
            first += second.Left(at);
            second = second.Mid(at);
            L = std::max(cut, Bytes(first));
        }
        // Leading blanks push the second line to the end, and trailing full-width blanks bring the
        // first to the same length, so both share one pitch. In the example above the second gains
        // 2 and the first grows from 16 to 26. L is taken again afterwards because a two-byte
        // blank can overshoot by one.
        const int pad = L - Bytes(second);
        if (pad > 0) second = CString(u' ', pad) + second;
        while (Bytes(first) < Bytes(second))
            first += u'　';
        L = std::max(L, Bytes(first));
        lines[0] = first;
        lines[1] = second;
        lineCount = 2;
        length = L;
        q = (run / (L + 2)) * 2;
        if (maxSize > 0 && maxSize < q) q = maxSize;
        // Two lines share the cross room, so each gets at most half. The run then gives up half a
        // character.
        q = std::min(q, maxCross / 2);
        run -= q / 2;
    }

    // Room per full-width character. It lowers the size when the text would not fit. Names keep
    // the wider value: a name of 8 bytes in a run of 400 has pitch 100 even at size 60, while
    // other items close up to their size.
    double pitch = double(run) / length * 2;
    if (pitch < q) q = int(std::lround(pitch));
    if (!isName) pitch = q;
    if (GetCellFontSize(stroke, q) < 1) return nullptr;

    const bool horizontal = !stroke->IsVertical();
    const CRect& r = stroke->GetBounds();
    // A company, department or title spreads only when none of the lines that come after it in the
    // block are present.
    const bool spreads = IsSpreadNameItem(item) ||
                         ((item == 3 || item == 17) && !m_bBlockHasDepartment &&
                          !m_bBlockHasTitle && !m_bBlockHasName) ||
                         ((item == 4 || item == 18) && !m_bBlockHasTitle && !m_bBlockHasName) ||
                         ((item == 5 || item == 19) && !m_bBlockHasName);
    CVavezLine* head = nullptr;
    CVavezLine* rec = nullptr;
    int linePos = pos;
    for (int n = 0; n < lineCount; ++n) {
        rec = head ? head->AppendContinuation(FALSE) : (head = stroke->AddLine());
        rec->m_nItem = item;
        CString text = lines[n];
        // Puts a separator between joined names. With keys "AB" and "CD", the text "AB CD EF" is
        // cut after each key into "AB", " CD" and " EF". The second key is searched from the end
        // of the first, so two equal names are still told apart. If it is missing, the rest counts
        // as one piece; if the first is missing, the text stays as it is.
        if (it.markers[0].slot != -1 || !it.markers[0].key.IsEmpty()) {
            const int a = text.Find(it.markers[0].key);
            if (a >= 0 && !it.markers[0].key.IsEmpty()) {
                const int endA = a + it.markers[0].key.GetLength();
                int endB = -1;
                if (!it.markers[1].key.IsEmpty()) {
                    const int b = text.Find(it.markers[1].key, endA);
                    if (b >= 0) endB = b + it.markers[1].key.GetLength();
                }
                // A separator only stands before a piece that shows a name.
                auto shows = [](CString piece) {
                    piece.Remove(u' ');
                    piece.Remove(u'　');
                    return !piece.IsEmpty();
                };
                const int cut2 = endB >= 0 ? endB : text.GetLength();
                CString joined = text.Left(endA);
                const CString middle = text.Mid(endA, cut2 - endA), last = text.Mid(cut2);
                if (shows(middle)) joined += Markers::kNameSeparator;
                joined += middle;
                if (shows(last)) joined += Markers::kNameSeparator;
                joined += last;
                text = joined;
            }
        }
        rec->m_strText = text;
        rec->m_nDirection = horizontal ? CVavezLine::dirHorizontal : CVavezLine::dirVertical;
        // Vertical lines stack from the right edge leftwards, so the position is subtracted from
        // the right.
        if (horizontal)
            rec->m_rcBox =
                CRect(r.left + offset, r.top + linePos, r.left + offset + run, r.top + linePos + q);
        else
            rec->m_rcBox = CRect(r.right - linePos - q, r.top + offset, r.right - linePos,
                                 r.top + offset + run);
        rec->m_dPitch = pitch;
        rec->m_nSize = q;
        // A single full-width character has nothing to spread. The second line sets a new pitch
        // only when it is longer than the first, and that pitch then goes to every record of the
        // item so the two lines stay in step.
        if (spreads && Bytes(text) > 2 && (n == 0 || Bytes(text) > Bytes(lines[0]))) {
            const double p = rec->SpreadToRun(pitch, run) - 0.2;
            rec->m_dPitch = p;
            if (lineCount == 2)
                for (CVavezLine* c = head; c; c = c->GetNext())
                    c->m_dPitch = p, c->m_nSize = GetCellFontSize(stroke, q);
        }
        int cellQ = q;
        // Merged sender joint names shrink to three quarters and stay against the end of the run:
        // a horizontal box of 400 by 40 becomes 300 by 30 at its top right, a vertical one keeps
        // its bottom right corner. Pitch and cell size shrink alike.
        if (((item >= 21 && item <= 23) || item == 30 || item == 31) && it.markers[0].slot > 0 &&
            m_nJointSmall) {
            CRect& b = rec->m_rcBox;
            const int w = b.Width() * 3 / 4, h = b.Height() * 3 / 4;
            if (horizontal)
                b = CRect(b.right - w, b.top, b.right, b.top + h);
            else
                b = CRect(b.right - w, b.bottom - h, b.right, b.bottom);
            rec->m_dPitch *= 0.75;
            cellQ = q * 3 / 4;
        }
        rec->m_nSize = GetCellFontSize(stroke, cellQ);
        // The insets copy the line's box, pitch and font size, so they must come after all changes
        // to these.
        if (!horizontal) {
            PlaceVerticalNumbers(rec);
            if (item == 3 || item == 17) PlaceVerticalCompanyMark(rec);
        }
        if (n == 0 && lineCount == 2) {
            // From here on the item holds only its second half. Laying the same item out again
            // needs its text to be set again first.
            it.text = lines[1];
            // The two lines overlap by one unit.
            linePos += (horizontal ? rec->m_rcBox.Height() : rec->m_rcBox.Width()) - 1;
        }
    }
    // Taken from the last record, so a reduced joint name advances by its reduced box only.
    advance = (horizontal ? rec->m_rcBox.Height() : rec->m_rcBox.Width()) * lineCount;
    return head;
}

// ---------------------------------------------------------------------------
// Insets in vertical lines

void CVavezItemLayout::PlaceVerticalNumbers(CVavezLine* line) {
    // Works on vertical lines only; in others the packed number characters stay in the text.
    if (!line || line->m_nDirection != CVavezLine::dirVertical) return;
    const QString& s = line->m_strText.q();
    qsizetype first = 0;
    while (first < s.size() && !Markers::IsPackedNumber(s[first].unicode()))
        ++first;
    if (first == s.size()) return;
    // Each number leaves two blanks in the line (none at its end) and stands
    // across the line where it was.
    QString text;
    text.reserve(s.size() + 8);
    text.append(QStringView(s).left(first));
    QVarLengthArray<std::pair<qsizetype, int>, 8> numbers;
    for (qsizetype i = first; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (!Markers::IsPackedNumber(c)) {
            text.append(QChar(c));
            continue;
        }
        // The position is that in the new text, not the old one. With a packed 12, "A" + number +
        // "B" becomes "A", two blanks and "B", and the 12 is noted at 1.
        numbers.append({text.size(), Markers::PackedNumberValue(c)});
        if (i + 1 < s.size()) text.append(u"  ");
    }
    // From here on s must not be used, as it may refer straight into the text being replaced. The
    // offsets below are measured on the new text, which is why all numbers are collected first.
    line->m_strText = CString(std::move(text));
    for (const auto& [at, value] : numbers) {
        const double offset = at > 0 ? line->MeasureLength(0, int(at)) : 0;
        // The inset starts as a copy of the line and then gets its own text, direction, size and
        // box.
        CVavezLine* inset = line->AppendContinuation(FALSE);
        *inset = *line;
        const CString digits(QString::number(value));
        inset->m_strText = digits;
        inset->m_nAlign = CVavezLine::alignCentre;
        inset->m_nDirection = CVavezLine::dirHorizontal;
        inset->m_nSize = line->m_nSize * 90 / 100;
        inset->m_dPitch = 0;
        const int top = line->m_rcBox.top + int(offset);
        // One size per digit, centred on the line, so it may stick out on both sides. For a line
        // from 100 to 140 with font size 40, a two-digit number has size 36 and spans 84 to 156.
        const int width = digits.GetLength() * inset->m_nSize;
        const int centre = (line->m_rcBox.left + line->m_rcBox.right) / 2;
        inset->m_rcBox =
            CRect(centre - width / 2, top, centre - width / 2 + width, top + inset->m_nSize);
    }
}

// Only the first company mark is treated; further ones stay as characters in the line.
void CVavezItemLayout::PlaceVerticalCompanyMark(CVavezLine* line) {
    if (!line || line->m_nDirection != CVavezLine::dirVertical) return;
    const QString& s = line->m_strText.q();
    qsizetype at = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (Markers::IsCompanyMark(s[i].unicode())) {
            at = i;
            break;
        }
    if (at < 0) return;
    // The row and the offset are read before the text changes, since s may refer into it. The two
    // blanks then hold the mark's place in the line.
    const int row = Markers::CompanyMarkRow(s[at].unicode());
    const double offset = at > 0 ? line->MeasureLength(0, int(at)) : 0;
    line->m_strText =
        line->m_strText.Left(int(at)) + CString("  ") + line->m_strText.Mid(int(at) + 1);
    CVavezLine* mark = line->AppendContinuation(FALSE);
    *mark = *line;
    mark->m_strText = CompanyMarkText(row);
    mark->m_nAlign = CVavezLine::alignCentre;
    mark->m_nDirection = CVavezLine::dirHorizontal;
    mark->m_nSize = line->m_nSize * 70 / 100;
    mark->m_dPitch = 0;
    const int top = line->m_rcBox.top + int(offset);
    // Half a width on each side makes the box twice as wide as the line: 100 to 140 becomes 80 to
    // 160.
    const int half = line->m_rcBox.Width() / 2;
    mark->m_rcBox =
        CRect(line->m_rcBox.left - half, top, line->m_rcBox.right + half, top + line->m_nSize);
}

// Answers the first match when several lines carry the item, and null when none does. The stroke
// itself must not be null.
CVavezLine* CVavezItemLayout::FindLine(CVavezStroke* stroke, int item) const {
    for (int i = 0; i < stroke->GetLineCount(); ++i)
        if (stroke->GetLine(i)->m_nItem == item) return stroke->GetLine(i);
    return nullptr;
}

// Shifts the whole block across the stroke without changing its sizes. A block as wide as the
// stroke or wider is left alone, as no shift could bring it in.
void CVavezItemLayout::FitBlockInStroke(int slot) {
    CVavezStroke* s = m_strokes[slot];
    if (!s || s->GetLineCount() == 0) return;
    const CRect r = s->GetBounds();
    const CRect u = s->GetLinesExtent();
    if (u.IsRectEmpty()) return;
    const bool vertical = s->IsVertical();
    const int room = vertical ? r.Width() - u.Width() : r.Height() - u.Height();
    if (room < 1) return;
    const int farOut = vertical ? u.right - r.right : u.bottom - r.bottom;
    const int nearOut = vertical ? r.left - u.left : r.top - u.top;
    // The far edge is looked at first and the move never exceeds the spare room. In a horizontal
    // stroke from 0 to 300, lines from 40 to 320 have room 20 and stick out by 20, so they move to
    // 20 to 300.
    int move = 0;
    if (farOut > 0)
        move = -std::min(farOut, room);
    else if (nearOut > 0)
        move = std::min(nearOut, room);
    if (move) {
        if (vertical)
            s->OffsetLines(move, 0);
        else
            s->OffsetLines(0, move);
    }
}
