/*
 * Gives a general record store the behaviour of address cards: item numbers are mapped to stored
 * fields, and the flags of the item table decide how a value is shown, checked and written. Cards
 * are held in m_records, while the main order, the extract and the index tabs are lists of
 * positions in it. Sorting rearranges such a list by keys computed beforehand, and the tab lists
 * have to be rebuilt afterwards to follow the new order. Settings go to the file and back through
 * WriteExtras and ReadExtras. Import, export and the clipboard turn cards into delimited text and
 * report start, progress and end through notification calls.
 */
#include "platform/store/KstAddrDB.h"

#include "platform/kst/Compare.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kst/StringFuncs.h"
#include "platform/kst/Value.h"
#include "platform/store/RecordPrefetch.h"
#include "platform/store/TextExchange.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QStringMatcher>
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CKstAddrDB, CKstDBase)

using namespace AddrItems;

namespace {

// Two digits per year column, 32 in all. The digit of a column and half stands at column * 2 +
// half, so column 3, half 1 is digit 7.
constexpr int kHistoryDigits = historyColumns * 2;
constexpr int kDefaultHistoryStart = 13;

// Takes the year out of today's date text with the date parser; it stays 0 if that text cannot be
// parsed.
int CurrentYear() {
    int y = 0, m = 0, d = 0;
    GetDateFromStr(GetDateOfToday(), y, m, d, 1);
    return y;
}

// An item unknown to the table has no flags, so the property queries built on this answer FALSE
// for it.
bool HasFlag(int nItem, unsigned flag) {
    const Item* it = Find(nItem);
    return it && (it->flags & flag);
}

// JADDRESS column identifiers of the items this program exchanges.
struct JadId {
    int item;
    const char* id;
};
// The order of this table is also the column order of an export. Items that are not listed, such
// as 5 (the age) or the histories 54 to 59, are not exchanged.
constexpr JadId kJadIds[] = {
    {1, "YOMI"},         {2, "NAME"},           {3, "KEISHO"},    {4, "BIRTHDAY"},
    {6, "RENMEI1"},      {7, "RENMEI1KEISHO"},  {8, "RENMEI2"},   {9, "RENMEI2KEISHO"},
    {10, "RENMEI3"},     {11, "RENMEI3KEISHO"}, {12, "RENMEI4"},  {13, "RENMEI4KEISHO"},
    {14, "RENMEI5"},     {15, "RENMEI5KEISHO"}, {16, "BUNRUI"},   {17, "MEMO"},
    {18, "TOUROKUBI"},   {25, "ZIP"},           {26, "ADDRESS1"}, {27, "ADDRESS2"},
    {28, "TEL"},         {29, "FAX"},           {30, "KEITAI"},   {31, "POCKETBELL"},
    {32, "EMAIL"},       {33, "KAISHAYOMI"},    {34, "KAISHA"},   {35, "BUSHO"},
    {36, "YAKUSHOKU"},   {37, "KAISHAMEMO"},    {38, "KZIP"},     {39, "KADDRESS1"},
    {40, "KADDRESS2"},   {41, "KTEL"},          {42, "KFAX"},     {43, "KKEITAI"},
    {44, "KPOCKETBELL"}, {45, "KEMAIL"},        {48, "BIKOU1"},   {49, "BIKOU2"},
    {50, "BIKOU3"},      {51, "BIKOU4"},        {52, "BIKOU5"},
};

QByteArray WordsBlob(const std::vector<WORD>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * sizeof(WORD)));
}

// A trailing odd byte is dropped: 5 bytes give two words. Whether the words make sense is for the
// caller to check.
std::vector<WORD> BlobWords(const QByteArray& b) {
    std::vector<WORD> v(size_t(b.size()) / 2);
    if (!v.empty()) std::memcpy(v.data(), b.constData(), v.size() * 2);
    return v;
}

template <size_t N> QByteArray IntsBlob(const std::array<int, N>& a) {
    return QByteArray(reinterpret_cast<const char*>(a.data()), qsizetype(N * sizeof(int)));
}

// A blob of any other size leaves the array as it is, so the caller's defaults stay in force.
template <size_t N> void BlobInts(const QByteArray& b, std::array<int, N>& a) {
    if (size_t(b.size()) == N * sizeof(int)) std::memcpy(a.data(), b.constData(), N * sizeof(int));
}

} // namespace

CKstAddrDB::CKstAddrDB(DWORD nMaxCards) : CKstDBase(nMaxCards) {
    m_dbInfo[1] = fieldCount;
    ResetSettings();
}

CKstAddrDB::~CKstAddrDB() = default;

CString CKstAddrDB::GetExtention() {
    return m_strDefExt.IsEmpty() ? CString(".kxa") : m_strDefExt;
}

// The caller owns the new record; both loading paths put it into a unique_ptr at once.
CKstDBRecord* CKstAddrDB::NewRecordObject() {
    return new CKstAddrRec;
}

// Back to the defaults without touching the cards. The column order has to be reset first, because
// the print order is derived from it: the printable columns in sequence, closed by the end marker.
// The tab lists are emptied too, so they need rebuilding once there are cards.
void CKstAddrDB::ResetSettings() {
    ResetColumnOrder();
    ItemWidthDef();
    m_printOrder.clear();
    for (WORD id : m_columns)
        if (IsPrintableItem(ItemIDToNo(id))) m_printOrder.push_back(id);
    m_printOrder.push_back(WORD(ItemNoToID(itemEnd)));
    m_historyStart.fill(kDefaultHistoryStart);
    for (CString& t : m_customTitles)
        t.Empty();
    m_fixedItems = 0;
    m_nBaseYear = CurrentYear();
    m_sortInfo = CSrtInfo();
    for (auto& v : m_index50)
        v.clear();
    m_count50.fill(0);
}

// The base class clears first; the settings and the field count are then set again on top of
// whatever it left.
void CKstAddrDB::DeleteContents() {
    CKstDBase::DeleteContents();
    ResetSettings();
    m_dbInfo[1] = fieldCount;
}

BOOL CKstAddrDB::OnNewDocument() {
    if (!CKstDBase::OnNewDocument()) return FALSE;
    m_dbInfo[1] = fieldCount;
    return TRUE;
}

// ---------------------------------------------------------------- properties

BOOL CKstAddrDB::IsEditable(int nItem) {
    return HasFlag(nItem, fEditable);
}
BOOL CKstAddrDB::IsComboBoxItem(int nItem) {
    return HasFlag(nItem, fComboBox);
}
BOOL CKstAddrDB::IsHankakuItem(int nItem) {
    return HasFlag(nItem, fHankaku);
}
BOOL CKstAddrDB::IsKanjiInpItem(int nItem) {
    return HasFlag(nItem, fKanjiInp);
}
BOOL CKstAddrDB::IsPrintableItem(int nItem) {
    return HasFlag(nItem, fPrintable);
}
BOOL CKstAddrDB::IsImageOutable(int nItem) {
    return HasFlag(nItem, fImageOut);
}
BOOL CKstAddrDB::IsZorarePutable(int nItem) {
    return HasFlag(nItem, fZorare);
}
BOOL CKstAddrDB::CheckMovability(int nItem) {
    return HasFlag(nItem, fMovable);
}
BOOL CKstAddrDB::CheckFixability(int nItem) {
    return HasFlag(nItem, fFixable);
}
BOOL CKstAddrDB::IsCheckItem(int nItem) {
    return HasFlag(nItem, fCheck);
}

int CKstAddrDB::GetMaxEditableLen(int nItem) {
    const Item* it = Find(nItem);
    return it ? it->maxLen : 0;
}

// The order of the tests decides: toggled items and the choice-only item 60 are settled before the
// editable flag is asked, and a choice list wins over several lines.
UINT CKstAddrDB::GetItemAttr(int nItem) {
    // The editor an item takes: 0 none, 1 one line, 2 several lines, 3 text
    // with a choice list, 4 choice only, 5 a value toggled by a click.
    const Item* it = Find(nItem);
    if (!it) return 0;
    if (it->flags & (fCheck | fHistory) || nItem == 53) return 5;
    if (nItem == 60) return 4;
    if (!(it->flags & fEditable)) return 0;
    if (it->flags & fComboBox) return 3;
    return it->flags & fMultiLine ? 2 : 1;
}

CString CKstAddrDB::GetItemFixedTitle(int nItem) {
    const Item* it = Find(nItem);
    return it ? CString(it->title) : CString();
}

CString CKstAddrDB::GetDefTitle(int nIndex) {
    return DefaultCustomTitle(nIndex);
}

int CKstAddrDB::GetItemWidthDef(int nItem) {
    const Item* it = Find(nItem);
    return it ? it->width : 0;
}

CString CKstAddrDB::GetEtoStr(int nYear) {
    return ::GetEtoStr(nYear);
}

// A custom title counts when it is not empty; otherwise the fixed caption is used. Items without a
// customisable title have index -1 and go straight to the caption.
CString CKstAddrDB::GetItemTitle(int nItem) const {
    const int k = CustomTitleIndex(nItem);
    if (k >= 0 && !m_customTitles[size_t(k)].IsEmpty()) return m_customTitles[size_t(k)];
    return GetItemFixedTitle(nItem);
}

// The default title is stored as an empty one, so setting it removes the customisation. FALSE also
// means that nothing changed. The notification carries the title index 0 to 12, not the item
// number.
BOOL CKstAddrDB::SetRITitle(int nItem, const CString& title, BOOL bNotify) {
    const int k = CustomTitleIndex(nItem);
    if (k < 0) return FALSE;
    const CString value = title == GetDefTitle(k) ? CString() : title;
    if (m_customTitles[size_t(k)] == value) return FALSE;
    m_customTitles[size_t(k)] = value;
    if (bNotify) OnChangeFieldTitle(k, GetItemTitle(nItem));
    return TRUE;
}

// ---------------------------------------------------------------- list settings

int CKstAddrDB::GetItemWidth(int nItem, int nUnit) const {
    // A negative unit returns the width in list characters; otherwise it is multiplied, so width
    // 10 with unit 8 gives 80.
    if (nItem < 0 || nItem >= itemCount) return 0;
    const int w = m_widths[size_t(nItem)];
    return nUnit < 0 ? w : w * nUnit;
}

// TRUE means a real change. An unchanged width, one outside 0 to 1000 and the end marker give
// FALSE.
BOOL CKstAddrDB::SetItemWidth(int nItem, int nWidth) {
    if (nItem < 0 || nItem >= itemCount || nItem == itemEnd || nWidth < 0 || nWidth > 1000)
        return FALSE;
    if (m_widths[size_t(nItem)] == nWidth) return FALSE;
    m_widths[size_t(nItem)] = nWidth;
    return TRUE;
}

void CKstAddrDB::ItemWidthDef() {
    for (int i = 0; i < itemCount; ++i)
        m_widths[size_t(i)] = GetItemWidthDef(i);
}

// The list holds identifiers, not item numbers, and leaves out the end marker, which GetColumnID
// returns past the end.
void CKstAddrDB::ResetColumnOrder() {
    m_columns.clear();
    for (int i = 0; i <= 60; ++i)
        m_columns.push_back(WORD(ItemNoToID(i)));
}

void CKstAddrDB::SetColumnOrder(const std::vector<WORD>& ids) {
    // Keeps only a complete permutation of the items 0 to 60.
    std::vector<char> seen(itemCount, 0);
    // 61 entries that are all within 0 to 60 and never repeat can only be the full set. Anything
    // else returns before the assignment and keeps the present order.
    if (ids.size() != 61) return;
    for (WORD id : ids) {
        const int item = ItemIDToNo(id);
        if (item < 0 || item > 60 || seen[size_t(item)]++) return;
    }
    m_columns = ids;
}

int CKstAddrDB::GetColumnID(int nPos) const {
    return nPos >= 0 && size_t(nPos) < m_columns.size() ? m_columns[size_t(nPos)]
                                                        : ItemNoToID(itemEnd);
}

// The target is counted after the column has been taken out: moving position 0 of A B C D to 2
// gives B C A D.
BOOL CKstAddrDB::ChangeFieldNo(int nFrom, int nTo) {
    const int n = int(m_columns.size());
    if (nFrom < 0 || nFrom >= n || nTo < 0 || nTo >= n || nFrom == nTo) return FALSE;
    if (!CheckMovability(ItemIDToNo(m_columns[size_t(nFrom)]))) return FALSE;
    const WORD id = m_columns[size_t(nFrom)];
    m_columns.erase(m_columns.begin() + nFrom);
    m_columns.insert(m_columns.begin() + nTo, id);
    return TRUE;
}

// Bit n of m_fixedItems pins item n. The range test comes first, because a shift by 64 or more, or
// by a negative number, is undefined.
BOOL CKstAddrDB::IsMovable(int nItem) const {
    return CheckMovability(nItem) &&
           !(nItem >= 0 && nItem < itemCount && (m_fixedItems >> nItem & 1));
}

// Items the table does not know are refused before the shift. Pinning item 3 sets the bit 0x8, and
// making it movable clears that bit again.
BOOL CKstAddrDB::SetEnableMove(int nItem, BOOL bMovable) {
    if (!CheckFixability(nItem)) return FALSE;
    const std::uint64_t bit = std::uint64_t(1) << nItem;
    m_fixedItems = bMovable ? m_fixedItems & ~bit : m_fixedItems | bit;
    return TRUE;
}

// History items get seven units for each of the 16 year columns, which is 112; other known items
// get 100, the end marker and unknown items 0.
int CKstAddrDB::GetWidthMax(int nItem) {
    if (IsHistoryItem(nItem)) return historyColumns * 7;
    return Find(nItem) && nItem != itemEnd ? 100 : 0;
}

// Files of kinds 5 and 6 share the item numbers 0 to 60 with this table, so these pass unchanged;
// everything else gives -1.
int CKstAddrDB::GetOldVerItem(int nOldItem, int nKind) {
    if (nKind != 5 && nKind != 6) return -1;
    return nOldItem >= 0 && nOldItem <= 60 ? nOldItem : -1;
}

int CKstAddrDB::GetPrItemJun(int nPos) const {
    return nPos >= 0 && size_t(nPos) < m_printOrder.size() ? ItemIDToNo(m_printOrder[size_t(nPos)])
                                                           : 62;
}

// Positions skipped over are filled with the end marker. With three entries, setting position 5
// leaves markers at 3 and 4.
void CKstAddrDB::SetPrItemJun(int nPos, int nItem) {
    if (nPos < 0 || nPos >= itemCount || ItemNoToID(nItem) < 0) return;
    if (size_t(nPos) >= m_printOrder.size())
        m_printOrder.resize(size_t(nPos) + 1, WORD(ItemNoToID(itemEnd)));
    m_printOrder[size_t(nPos)] = WORD(ItemNoToID(nItem));
}

int CKstAddrDB::GetHistoryStart(int nItem) const {
    const int k = GetDUIndex(nItem);
    return k < 0 ? -1 : m_historyStart[size_t(k)];
}

// The start column lies within 0 to 15, the range ReadExtras also enforces for loaded values.
// Items without a history return FALSE.
BOOL CKstAddrDB::SetHistoryStart(int nItem, int nColumn) {
    const int k = GetDUIndex(nItem);
    if (k < 0 || nColumn < 0 || nColumn >= historyColumns) return FALSE;
    m_historyStart[size_t(k)] = nColumn;
    return TRUE;
}

// Takes over the settings, not the cards. Entry 0 of m_info is left out because it holds the
// current position in this store's own list, as SortRecords shows; entry 8 keeps its value as
// well.
void CKstAddrDB::CopyInfo(const CKstAddrDB& src) {
    for (int i = 1; i < infoCount; ++i)
        if (i != 8) m_info[size_t(i)] = src.m_info[size_t(i)];
    m_widths = src.m_widths;
    m_columns = src.m_columns;
    m_printOrder = src.m_printOrder;
    m_historyStart = src.m_historyStart;
    m_customTitles = src.m_customTitles;
    m_fixedItems = src.m_fixedItems;
    m_nBaseYear = src.m_nBaseYear;
    m_sortInfo = src.m_sortInfo;
}

// ---------------------------------------------------------------- item data

CString CKstAddrDB::ItemText(const CKstDBRecord& r, int nItem) {
    // Computed items have no stored field and read as empty here; their values are worked out by
    // GetItemData.
    const int f = ItemToField(nItem);
    return f < 0 ? CString() : r.GetField(f);
}

// Returns exactly 32 digits whatever is stored: an empty field gives 32 zeros, "21" gives 21 and
// 30 zeros, and characters other than 0 to 2 count as 0. Callers can therefore index the result
// without testing its length.
QByteArray CKstAddrDB::HistoryOf(const CKstDBRecord& r, int nItem) const {
    QByteArray h(kHistoryDigits, '0');
    const QStringView v = r.FieldView(ItemToField(nItem));
    for (qsizetype i = 0; i < std::min<qsizetype>(v.size(), kHistoryDigits); ++i) {
        const char16_t c = v.at(i).unicode();
        if (c >= u'0' && c <= u'2') h[i] = char(c);
    }
    return h;
}

// The position one past the last card stands for the blank new card, which succeeds with an empty
// text. The text is emptied first, so a failed call leaves nothing old in it.
BOOL CKstAddrDB::GetItemData(CString& text, int nItem, int nRecord, int nColumn, int nHalf) {
    text.Empty();
    const Item* it = Find(nItem);
    if (!it || nItem == itemEnd) return FALSE;
    const int pos = FixRecordNo(nRecord);
    const CKstDBRecord* r = GetRecordObj(pos);
    // Handled before the record is needed, since the blank new card has a running number too:
    // after 12 cards it shows 13.
    if (nItem == 0) {
        if (pos >= 0 && pos <= GetRecordCount()) text = FormatString("%d", pos + 1);
        return TRUE;
    }
    if (!r) return pos == GetRecordCount();
    // The age is computed from the birthday in item 4 at each call. An unusable birthday yields an
    // empty text, which still counts as success.
    if (nItem == 5) {
        const int age = GetAge(ItemText(*r, 4), GetDateOfToday());
        if (age >= 0) text = FormatString("%d", age);
        return TRUE;
    }
    if (it->flags & fHistory) {
        const QByteArray h = HistoryOf(*r, nItem);
        // A negative column asks for the whole history as 32 digits, otherwise one digit is
        // returned.
        if (nColumn < 0) {
            text = CString(QString::fromLatin1(h));
            return TRUE;
        }
        if (nColumn >= historyColumns || nHalf < 0 || nHalf > 1) return FALSE;
        text = CString(char16_t(h[nColumn * 2 + nHalf]));
        return TRUE;
    }
    if (it->flags & fCheck) {
        // Anything other than "1", an empty field included, reads as unchecked.
        text = r->FieldView(ItemToField(nItem)) == u"1" ? "1" : "0";
        return TRUE;
    }
    text = ItemText(*r, nItem);
    return TRUE;
}

BOOL CKstAddrDB::GetItemData(int& nValue, int nItem, int nRecord, int nColumn, int nHalf) {
    if (nItem == recFirst || nItem == recLast) {
        const int pos = FixRecordNo(nRecord);
        if (!GetRecordObj(pos)) return FALSE;
        // The shift binds tighter than the mask: from the word 0x0305, recFirst reads 5 and
        // recLast reads 3.
        nValue = GetRecordAttr(pos, 1) >> (nItem == recFirst ? 0 : 8) & 0xFF;
        return TRUE;
    }
    const Item* it = Find(nItem);
    if (!it || nItem == itemEnd) return FALSE;
    const int pos = FixRecordNo(nRecord);
    const CKstDBRecord* r = GetRecordObj(pos);
    if (nItem == 0) {
        nValue = pos + 1;
        return pos >= 0;
    }
    // Unlike the text form, the blank new card has no numeric values apart from its number.
    if (!r) return FALSE;
    if (it->flags & fHistory) {
        if (nColumn < 0 || nColumn >= historyColumns || nHalf < 0 || nHalf > 1) return FALSE;
        // One digit of the history, read in place (HistoryOf for every card is costly).
        const QStringView v = r->FieldView(ItemToField(nItem));
        // Stored text may be shorter than 32 digits; a position beyond its end counts as 0, the
        // same rule HistoryOf follows.
        const qsizetype at = nColumn * 2 + nHalf;
        const char16_t c = at < v.size() ? v.at(at).unicode() : u'0';
        nValue = c >= u'0' && c <= u'2' ? c - u'0' : 0;
        return TRUE;
    }
    if (it->flags & fCheck) {
        nValue = r->FieldView(ItemToField(nItem)) == u"1" ? 1 : 0;
        return TRUE;
    }
    CString text;
    // The remaining items go through their text. Text that is no number gives FALSE, and a
    // fraction is cut off, so 3.7 becomes 3.
    GetItemData(text, nItem, pos, nColumn, nHalf);
    double v = 0;
    if (!CValue::StrToVal(text, v)) return FALSE;
    nValue = int(v);
    return TRUE;
}

// Returns the position of the card or -1. Writing to the position after the last card creates a
// card when there is something to store. Computed items are refused, as they have no field.
int CKstAddrDB::SetItemData(LPCTSTR text, int nItem, int nRecord, BOOL bNotify, int nColumn,
                            int nHalf) {
    const Item* it = Find(nItem);
    if (!it || (it->flags & fComputed) || nItem == itemEnd) return -1;
    const CString value(text);
    int pos = FixRecordNo(nRecord);
    if (pos < 0 || pos > GetRecordCount()) return -1;
    if (it->flags & (fHistory | fCheck)) {
        double v = 0;
        // An empty text skips the number test and leaves v at 0, so it clears the mark or check.
        if (!value.IsEmpty() && !CValue::StrToVal(value, v)) return -1;
        if (it->flags & fHistory && nColumn < 0) {
            // The whole history as digits.
            if (pos == GetRecordCount()) {
                if (value.IsEmpty()) return pos;
                // The insertion returns the place of the new card, which has to be used for the
                // write that follows.
                if ((pos = InsertEmptyRecord(recNew)) < 0) return -1;
            }
            // Other characters are dropped, so "1-0 2" becomes "102". A history of nothing but
            // zeros is stored as an empty field, and digits past the 32nd are cut off.
            QString digits;
            for (QChar c : value.q())
                if (c >= u'0' && c <= u'2') digits += c;
            if (digits.count(u'0') == digits.size()) digits.clear();
            return SetFieldData(pos, ItemToField(nItem), CString(digits.left(kHistoryDigits)),
                                bNotify)
                       ? pos
                       : -1;
        }
        // One mark or check goes to the numeric form, which holds the range tests.
        return SetItemData(int(v), nItem, pos, bNotify, nColumn, nHalf) ? pos : -1;
    }
    if (pos == GetRecordCount()) {
        // Nothing typed on the blank new card creates no card.
        if (value.IsEmpty()) return pos;
        pos = InsertEmptyRecord(recNew);
        if (pos < 0) return -1;
    }
    return SetFieldData(pos, ItemToField(nItem), value, bNotify) ? pos : -1;
}

BOOL CKstAddrDB::SetItemData(int nValue, int nItem, int nRecord, BOOL bNotify, int nColumn,
                             int nHalf) {
    if (nItem == recFirst || nItem == recLast) {
        // Per-side state of the postal-code check (home -100, office -99), one
        // byte each in attribute word 1.
        const int pos = FixRecordNo(nRecord);
        if (!GetRecordObj(pos) || nValue < 0 || nValue > 0xFF) return FALSE;
        const int shift = nItem == recFirst ? 0 : 8;
        const WORD old = GetRecordAttr(pos, 1);
        // Replaces one byte and keeps the other side's: setting the office state to 4 turns 0x0305
        // into 0x0405.
        return SetRecordAttr(pos, 1, WORD((old & ~(0xFF << shift)) | (nValue << shift)), bNotify);
    }
    const Item* it = Find(nItem);
    if (!it) return FALSE;
    int pos = FixRecordNo(nRecord);
    if (pos < 0 || pos > GetRecordCount()) return FALSE;
    if (it->flags & fHistory) {
        // The first history item knows three states, 0 to 2; the other histories are plain marks,
        // 0 or 1.
        const int maxValue = nItem == historyFirst ? 2 : 1;
        if (nColumn < 0 || nColumn >= historyColumns || nHalf < 0 || nHalf > 1 || nValue < 0 ||
            nValue > maxValue)
            return FALSE;
        if (pos == GetRecordCount()) {
            // Clearing a mark on the blank new card creates no card.
            if (nValue == 0) return TRUE;
            if ((pos = InsertEmptyRecord(recNew)) < 0) return FALSE;
        }
        // The digits are filled up to 32 before one is replaced, so a short or empty field needs
        // no special case. If all are zero afterwards, the field goes back to empty, which
        // ShiftHistories relies on to skip cards.
        QByteArray h = HistoryOf(*GetRecordObj(pos), nItem);
        h[nColumn * 2 + nHalf] = char('0' + nValue);
        const QString digits = h.count('0') == h.size() ? QString() : QString::fromLatin1(h);
        return SetFieldData(pos, ItemToField(nItem), CString(digits), bNotify);
    }
    if (it->flags & fCheck) {
        if (nValue != 0 && nValue != 1) return FALSE;
        if (pos == GetRecordCount()) {
            if (nValue == 0) return TRUE;
            if ((pos = InsertEmptyRecord(recNew)) < 0) return FALSE;
        }
        // Unchecked is stored as an empty field and not as "0", matching how it is read.
        return SetFieldData(pos, ItemToField(nItem), nValue ? CString("1") : CString(), bNotify);
    }
    return SetItemData(FormatString("%d", nValue), nItem, pos, bNotify) >= 0;
}

namespace {
// Validity bits of attribute word 0: the seven-digit and the short code of the
// home and of the office side.
BOOL ZipValid(const CKstAddrDB& db, int nRecord, int nZipItem, BOOL bSeven) {
    const int pos = db.FixRecordNo(nRecord);
    if (!db.GetRecordObj(pos)) return FALSE;
    const BOOL office = nZipItem == 38 || nZipItem == 63;
    // Items 38 and 63 belong to the office side, anything else to the home side. The seven-digit
    // test of item 38 looks at 0x400, that of a home item at 0x100. A state byte of 5 makes the
    // code valid even without the bit.
    const WORD bit = office ? (bSeven ? 0x400 : 0x800) : (bSeven ? 0x100 : 0x200);
    const int state = (db.GetRecordAttr(pos, 1) >> (office ? 8 : 0)) & 0xFF;
    return (db.GetRecordAttr(pos, 0) & bit) != 0 || state == 5;
}
} // namespace

BOOL CKstAddrDB::IsValidZip7(int nRecord, int nZipItem) const {
    return ZipValid(*this, nRecord, nZipItem, TRUE);
}

BOOL CKstAddrDB::IsValidZip5(int nRecord, int nZipItem) const {
    return ZipValid(*this, nRecord, nZipItem, FALSE);
}

CString CKstAddrDB::GetFieldData(int nRecord, int nItem) {
    // A negative number carries the complement of a storage index: -1 means stored record 0 and -8
    // stored record 7. Export and clipboard use this to read cards without going through the
    // current view.
    const CKstDBRecord* r = nRecord < 0 ? GetStoredRecord(~nRecord) : GetRecordObj(nRecord);
    return r ? ItemText(*r, nItem) : CString();
}

// Moves the marks towards the old end: two years drop the first four digits and append four zeros.
// The shift is capped at 16 columns, which clears the history altogether. Empty fields are
// skipped, and a history that ends up all zero is stored as empty.
void CKstAddrDB::ShiftHistories(int nYears) {
    if (nYears <= 0) return;
    const int shift = std::min(nYears, int(historyColumns)) * 2;
    for (auto& rec : m_records)
        for (int item = historyFirst; item <= historyLast; ++item) {
            const int f = ItemToField(item);
            if (rec->IsFieldEmpty(f)) continue;
            QByteArray h = HistoryOf(*rec, item);
            h = h.mid(shift) + QByteArray(shift, '0');
            rec->SetField(f,
                          h.count('0') == h.size() ? CString() : CString(QString::fromLatin1(h)));
        }
}

// ---------------------------------------------------------------- persistence

void CKstAddrDB::WriteExtras(Extras& extras) const {
    // The keys and layouts here must match ReadExtras. CardStore adds its own prefix when it
    // writes them.
    extras["columns"] = WordsBlob(m_columns);
    extras["print"] = WordsBlob(m_printOrder);
    extras["widths"] = IntsBlob(m_widths);
    extras["histstart"] = IntsBlob(m_historyStart);
    QByteArray titles;
    // Each title ends with a zero byte, which UTF-8 text does not otherwise contain unless the
    // title itself holds one. Empty titles keep their place, so the index survives.
    for (const CString& t : m_customTitles)
        titles += t.q().toUtf8() + '\0';
    extras["titles"] = titles;
    // The blob holds 32-bit integers, so the 64 pin bits are split into a low and a high half,
    // followed by the base year.
    const std::array<int, 4> misc{int(m_fixedItems & 0xFFFFFFFF), int(m_fixedItems >> 32),
                                  m_nBaseYear, 0};
    extras["misc"] = IntsBlob(misc);
    extras["sort"] = m_sortInfo.ToBytes();
}

// A missing key reads as an empty blob, which leaves most settings as they are. The cards must
// already be loaded, because the end of this method may shift their histories.
void CKstAddrDB::ReadExtras(const Extras& extras) {
    auto get = [&](const char* key) {
        const auto it = extras.find(key);
        return it == extras.end() ? QByteArray() : it->second;
    };
    SetColumnOrder(BlobWords(get("columns")));
    const std::vector<WORD> print = BlobWords(get("print"));
    if (!print.empty() && print.size() <= size_t(itemCount)) m_printOrder = print;
    BlobInts(get("widths"), m_widths);
    BlobInts(get("histstart"), m_historyStart);
    for (int& s : m_historyStart)
        s = std::clamp(s, 0, historyColumns - 1);
    // The zero after the last title yields one additional empty piece; the loop stops at the
    // number of titles and ignores it.
    const QList<QByteArray> titles = get("titles").split('\0');
    for (size_t i = 0; i < m_customTitles.size() && qsizetype(i) < titles.size(); ++i)
        m_customTitles[i] = CString(QString::fromUtf8(titles[qsizetype(i)]));
    std::array<int, 4> misc{0, 0, 0, 0};
    BlobInts(get("misc"), misc);
    // Each half goes through an unsigned 32-bit type first. Otherwise a negative low half would be
    // sign-extended and set all the bits of the high half.
    m_fixedItems = std::uint64_t(std::uint32_t(misc[0])) | std::uint64_t(std::uint32_t(misc[1]))
                                                               << 32;
    // Read into a local, so that unusable bytes leave the present sort settings alone.
    CSrtInfo sort;
    if (sort.FromBytes(get("sort"))) m_sortInfo = sort;
    // The newest history column always stands for this year.
    const int year = CurrentYear();
    const int saved = misc[2];
    // A file saved with base year 2020 and opened in 2023 is shifted by three years. Without a
    // saved year nothing moves, and if the clock is behind the saved year, that year is kept so
    // the same years are not shifted twice.
    if (saved > 0 && year > saved) ShiftHistories(year - saved);
    m_nBaseYear = saved > 0 ? std::max(saved, year) : year;
}

// ---------------------------------------------------------------- 50-sound index

int CKstAddrDB::FuriTop(const CKstDBRecord& r, BOOL bCompany) {
    // The result is the code of the index tab: 0xB1 to 0xDC for kana, A to Z for Latin letters, 0
    // for anything else or an empty reading. Example: hiragana U+304B becomes katakana U+30AB,
    // then half-width U+FF76, and 0xB1 + 5 gives 0xB6.
    const QStringView reading = r.FieldView(ItemToField(bCompany ? 33 : 1));
    if (reading.isEmpty()) return 0;
    char16_t c = reading.at(0).unicode();
    // Hiragana and katakana lie 0x60 apart in Unicode, so one addition merges the two.
    if (c >= 0x3041 && c <= 0x3096) c = char16_t(c + 0x60);
    // The half-width form of the full-width letters and kana, worked out once:
    // the index of every card asks for it.
    static const auto kHalf = [] {
        std::array<char16_t, 0x10000> table{};
        for (std::size_t u = 0; u < table.size(); ++u) {
            const auto ch = char16_t(u);
            const bool wide =
                (ch >= 0x2018 && ch <= 0x201F) || (ch >= 0x3000 && ch <= 0x30FF) || ch >= 0xFF00;
            const QString han = wide ? StringToHan(CString(QString(QChar(ch)))).q() : QString();
            // Just the first character is kept, so a half-width form made of a letter and a sound
            // mark is filed under the plain letter.
            table[u] = han.isEmpty() ? ch : han.at(0).unicode();
        }
        return table;
    }();
    c = kHalf[c];
    // Small kana are filed with their full-size letters, for example 0xFF6F under 0xFF82.
    static constexpr char16_t kSmall[][2] = {{0xFF67, 0xFF71}, {0xFF68, 0xFF72}, {0xFF69, 0xFF73},
                                             {0xFF6A, 0xFF74}, {0xFF6B, 0xFF75}, {0xFF6C, 0xFF94},
                                             {0xFF6D, 0xFF95}, {0xFF6E, 0xFF96}, {0xFF6F, 0xFF82}};
    for (const auto& s : kSmall)
        if (c == s[0]) c = s[1];
    if (c >= 0xFF71 && c <= 0xFF9C) return 0xB1 + (c - 0xFF71);
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    if (c >= u'A' && c <= u'Z') return c;
    return 0;
}

int CKstAddrDB::GetFuriTop(int nRecord, BOOL bCompany) const {
    const CKstDBRecord* r = GetRecordObj(nRecord);
    return r ? FuriTop(*r, bCompany) : 0;
}

// Kana codes map to slots 0 to 43, one for each code. The Latin letters share a single slot, as do
// all codes that are neither.
int CKstAddrDB::SlotOfCode(int nCode) {
    if (nCode >= 0xB1 && nCode <= 0xDC) return nCode - 0xB1;
    if (nCode >= 'A' && nCode <= 'Z') return slotLatin;
    return slotOther;
}

// Sorts the cards into tab lists in one pass over the base list, so each tab keeps the order of
// that list. The entries are storage indices. They go stale when cards or their order change, so
// this has to run again then.
void CKstAddrDB::MakeInfo50Jmp() {
    for (auto& v : m_index50)
        v.clear();
    const BOOL company = IsCompanyIndexed();
    const std::vector<WORD>& list = BaseList();
    for (size_t j = 0; j < list.size(); ++j) {
        // The bounds tests keep the look-ahead inside the list during the last 16 cards.
        if (j + 16 < list.size()) PrefetchRecord(m_records[list[j + 16]].get(), 0);
        if (j + 8 < list.size()) PrefetchRecord(m_records[list[j + 8]].get(), 1);
        const WORD idx = list[j];
        m_index50[size_t(SlotOfCode(FuriTop(*m_records[idx], company)))].push_back(idx);
    }
}

// Rebuilds the view before the tab lists. OnMakeRefIndex is called with FALSE ahead of the work
// and TRUE after it, enclosing the work notifications of kind 10.
void CKstAddrDB::MakeRef50Index() {
    OnMakeRefIndex(FALSE);
    const DWORD total = DWORD(m_records.size());
    OnBeginHardWork(10, total);
    RebuildRefView();
    MakeInfo50Jmp();
    OnEndHardWork(10, total, total);
    OnMakeRefIndex(TRUE);
}

int CKstAddrDB::RefModeOf(const CKstDBRecord& record) const {
    // First codes of the rows ｱ ｶ ｻ ﾀ ﾅ ﾊ ﾏ ﾔ ﾗ ﾜ.
    static constexpr int kRowStart[] = {0xB1, 0xB6, 0xBB, 0xC0, 0xC5, 0xCA,
                                        0xCF, 0xD4, 0xD7, 0xDC, 0xDD};
    // Code 0xB8 lies between 0xB6 and 0xBB, the second pair, and gives mode 2. The last table
    // entry, 0xDD, just closes the tenth row.
    const int code = FuriTop(record, IsCompanyIndexed());
    if (code >= 'A' && code <= 'Z') return refLatin;
    for (int row = 0; row < 10; ++row)
        if (code >= kRowStart[row] && code < kRowStart[row + 1]) return row + 1;
    return refOther;
}

int CKstAddrDB::GetCount50(int nCode) const {
    return int(m_index50[size_t(SlotOfCode(nCode))].size());
}

// Any letter from A to Z returns the same list, because SlotOfCode puts them together.
const std::vector<WORD>& CKstAddrDB::GetRefIdx(int nCode) const {
    return m_index50[size_t(SlotOfCode(nCode))];
}

// Looks the card up in the list of its own tab. The answer is -1 when the record does not exist or
// that list does not hold it.
int CKstAddrDB::GetRefRecordIndex(int nRecIdx) const {
    const CKstDBRecord* r = GetStoredRecord(nRecIdx);
    if (!r) return -1;
    const auto& list = GetRefIdx(FuriTop(*r, IsCompanyIndexed()));
    const auto it = std::find(list.begin(), list.end(), WORD(nRecIdx));
    return it == list.end() ? -1 : int(it - list.begin());
}

// nTab receives the tab code of FuriTop, not a view mode. The extract position is -1 outside
// extract mode. On FALSE just nRecIdx has been written.
BOOL CKstAddrDB::GetCardPlace(int nRecord, int& nMainPos, int& nRecIdx, int& nTab, int& nTabPos,
                              int& nExtractPos) const {
    nRecIdx = RecordToRecIdx(nRecord);
    const CKstDBRecord* r = GetStoredRecord(nRecIdx);
    if (!r) return FALSE;
    nMainPos = GetMainPosition(nRecIdx);
    nTab = FuriTop(*r, IsCompanyIndexed());
    nTabPos = GetRefRecordIndex(nRecIdx);
    nExtractPos = IsExtractMode() ? GetExtractPosition(nRecIdx) : -1;
    return TRUE;
}

int CKstAddrDB::RefIndexToRecordNo(int nCode, int n) const {
    const auto& list = GetRefIdx(nCode);
    return n >= 0 && size_t(n) < list.size() ? RecIdxToRecordNo(list[size_t(n)]) : -1;
}

// ---------------------------------------------------------------- sorting

namespace {

// Sort values of one key for every record of a list; empty texts go last in
// either direction.
struct KeyColumn {
    int kind = CSrtInfo::kindJis;
    int direction = 1;
    // The three lists run parallel: FillKey appends one entry to each for a record, so index j
    // stands for the same record in all of them.
    std::vector<QByteArray> bytes;
    std::vector<double> numbers;
    std::vector<char> valid; // 0 empty, 1 value, 2 text that is no number or date
};

CString SortText(const CKstDBRecord& r, int item) {
    // The age has no stored field, so it is computed from the birthday to make it sortable.
    if (item == 5) {
        const int age = GetAge(CKstAddrDB::ItemText(r, 4), GetDateOfToday());
        return age < 0 ? CString() : FormatString("%d", age);
    }
    return CKstAddrDB::ItemText(r, item);
}

int CompareKey(const KeyColumn& k, size_t a, size_t b) {
    // Returned before the direction is applied, which is what keeps empty values at the end of a
    // descending sort as well.
    if (k.valid[a] == 0 || k.valid[b] == 0) return (k.valid[a] == 0) - (k.valid[b] == 0);
    int r = 0;
    if ((k.kind == CSrtInfo::kindNumber || k.kind == CSrtInfo::kindDate) && k.valid[a] == 1 &&
        k.valid[b] == 1) {
        r = k.numbers[a] < k.numbers[b] ? -1 : k.numbers[a] > k.numbers[b] ? 1 : 0;
    } else if (k.valid[a] != k.valid[b]) {
        // This result is multiplied by the direction, so a descending sort places unparsable texts
        // ahead of the numbers or dates.
        r = k.valid[a] < k.valid[b] ? -1 : 1; // values before texts
    } else {
        const QByteArray& x = k.bytes[a];
        const QByteArray& y = k.bytes[b];
        // Keys are compared byte by byte over the shorter length; if that part is equal, the
        // shorter key comes first.
        const int c =
            std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
        r = c ? (c < 0 ? -1 : 1) : (x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1);
    }
    return r * k.direction;
}

void FillKey(KeyColumn& k, const CKstDBRecord& r, int item, const CSrtInfo& key) {
    // Code order reads the stored text where it is kept.
    if (k.kind == CSrtInfo::kindJis && item != 5) {
        const int field = CKstAddrDB::ItemToField(item);
        const QStringView view = field < 0 ? QStringView() : r.FieldView(field);
        k.valid.push_back(view.isEmpty() ? 0 : 1);
        k.numbers.push_back(0);
        k.bytes.push_back(view.isEmpty() ? QByteArray() : CCompare::JisKey(view, key.m_nCase));
        return;
    }
    const CString text = SortText(r, item);
    if (text.IsEmpty()) {
        k.valid.push_back(0);
        k.bytes.emplace_back();
        k.numbers.push_back(0);
        return;
    }
    double v = 0;
    int y, m, d;
    if (k.kind == CSrtInfo::kindNumber && CValue::StrToVal(text, v)) {
        k.valid.push_back(1);
        k.numbers.push_back(v);
        k.bytes.emplace_back();
        return;
    }
    if (k.kind == CSrtInfo::kindDate && GetDateFromStr(text, y, m, d, 2)) {
        k.valid.push_back(1);
        // Packs the date into one comparable number: 7 March 1985 becomes 19850307.
        k.numbers.push_back(y * 10000.0 + m * 100 + d);
        k.bytes.emplace_back();
        return;
    }
    // Text that failed to parse as a number or date is marked 2 and compared among its kind by
    // code order. For the text kinds, 1 is the normal mark.
    k.valid.push_back(k.kind == CSrtInfo::kindNumber || k.kind == CSrtInfo::kindDate ? 2 : 1);
    k.numbers.push_back(0);
    k.bytes.push_back(k.kind == CSrtInfo::kindKana ? CCompare::KanaKey(text)
                                                   : CCompare::JisKey(text, key.m_nCase));
}

} // namespace

// The sort of a list under long work of nKind: begun here, and ended here only
// when it stops early; the caller ends a completed one.
BOOL CKstAddrDB::SortList(int nKind, std::vector<WORD>& list, const CSrtInfo& chain) {
    // First collects the usable keys of the chain, ending at an unset or unknown item and after
    // nine keys at most. Then one key value per card and key is computed, so that the comparisons
    // read no records.
    std::vector<KeyColumn> keys;
    for (const CSrtInfo* p = &chain; p && p->m_nItem >= 0; p = p->m_pNext) {
        const int item = ItemIDToNo(p->m_nItem);
        if (item < 0) break;
        KeyColumn k;
        k.kind = p->m_nKind;
        k.direction = p->m_nDirection < 0 ? -1 : 1;
        keys.push_back(std::move(k));
        if (keys.size() > 8) break;
    }
    // Returns before the work is announced, so no end call is due.
    if (keys.empty()) return FALSE;
    const size_t n = list.size();
    OnBeginHardWork(nKind, DWORD(n));
    try {
        size_t i = 0;
        // Walks the chain in step with the collected keys. The first loop stopped at the first
        // unusable link, so p is valid for each of them.
        for (const CSrtInfo* p = &chain; i < keys.size(); p = p->m_pNext, ++i) {
            KeyColumn& k = keys[i];
            k.valid.reserve(n);
            k.numbers.reserve(n);
            k.bytes.reserve(n);
            const int item = ItemIDToNo(p->m_nItem);
            for (size_t j = 0; j < n; ++j) {
                if (j + 16 < n) PrefetchRecord(m_records[list[j + 16]].get(), 0);
                if (j + 8 < n) PrefetchRecord(m_records[list[j + 8]].get(), 1);
                // Asks every 4096 cards whether to go on. A stop leaves the list as it was, since
                // it is replaced after the sort.
                if (j % 4096 == 0 && !WorkStep(DWORD(j))) {
                    OnEndHardWork(nKind, DWORD(j), DWORD(n));
                    return FALSE;
                }
                FillKey(k, *m_records[list[j]], item, *p);
            }
        }
        // Sorts positions rather than the list itself, because the key columns are addressed by a
        // card's original position.
        std::vector<size_t> perm(n);
        for (size_t j = 0; j < n; ++j)
            perm[j] = j;
        // The first key that differs decides. The sort is stable, so cards equal in every key keep
        // their previous order.
        std::stable_sort(perm.begin(), perm.end(), [&](size_t a, size_t b) {
            for (const KeyColumn& k : keys)
                if (const int c = CompareKey(k, a, b)) return c < 0;
            return false;
        });
        std::vector<WORD> sorted(n);
        for (size_t j = 0; j < n; ++j)
            sorted[j] = list[perm[j]];
        list = std::move(sorted);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a result code. Sorted data is moved into the list as the
        // last step, so the old order survives.
        m_nResult = resultNoMemory;
        OnEndHardWork(nKind, 0, DWORD(n));
        return FALSE;
    }
    return TRUE;
}

// SortList uses the entries as record indices without testing them, so a list from outside is
// checked here. This form also supplies the end call for a completed sort.
BOOL CKstAddrDB::SortRecords(int nKind, std::vector<WORD>& list, const CSrtInfo& chain) {
    for (WORD w : list)
        if (w >= m_records.size()) return FALSE;
    if (!SortList(nKind, list, chain)) return FALSE;
    OnEndHardWork(nKind, DWORD(list.size()), DWORD(list.size()));
    return TRUE;
}

// Works on a copy and writes it back after success, so a cancelled sort leaves the caller's array
// alone.
BOOL CKstAddrDB::SortRecords(int nKind, CWordArray& list, const CSrtInfo& chain) {
    std::vector<WORD> v(list.GetData(), list.GetData() + list.GetSize());
    if (!SortRecords(nKind, v, chain)) return FALSE;
    for (int i = 0; i < list.GetSize(); ++i)
        list[i] = v[size_t(i)];
    return TRUE;
}

// Null sorts again with the stored settings. In extract mode the main order is sorted as well,
// under work kind 13, before the visible list under kind 12.
BOOL CKstAddrDB::SortRecords(const CSrtInfo* pNewInfo) {
    if (pNewInfo) m_sortInfo = *pNewInfo;
    if (m_sortInfo.GetKeyCount() == 0) return FALSE;
    // The storage index is kept because positions change during the sort while it does not.
    const int cur = RecordToRecIdx(recCurrent);
    if (IsExtractMode()) {
        std::vector<WORD> main = m_order;
        if (!SortList(13, main, m_sortInfo)) return FALSE;
        OnEndHardWork(13, DWORD(main.size()), DWORD(main.size()));
        m_order = std::move(main);
    }
    std::vector<WORD> view = BaseList();
    if (!SortList(12, view, m_sortInfo)) return FALSE;
    (IsExtractMode() ? m_extract : m_order) = std::move(view);
    if (m_nRefMode) RebuildRefView();
    // Points the current position at the same card in its new place, or at 0 if the view does not
    // contain it.
    if (cur >= 0) m_info[0] = std::max(0, RecIdxToRecordNo(cur));
    MakeInfo50Jmp();
    OnEndHardWork(12, DWORD(-1), DWORD(-1));
    return TRUE;
}

// Finds the new place of one card by binary search, which presumes that the other cards of the
// view are already in sort order. Returns the resulting position, or the unchanged one when there
// is no sort key or no such card.
int CKstAddrDB::AutoSortOneRecord(int nRecord) {
    const int pos = FixRecordNo(nRecord);
    const std::vector<WORD>& view = ViewList();
    if (pos < 0 || size_t(pos) >= view.size() || m_sortInfo.GetKeyCount() == 0) return pos;
    // Keys of the card against every other card; the card goes after its equals.
    std::vector<WORD> others = view;
    const WORD idx = others[size_t(pos)];
    others.erase(others.begin() + pos);
    // Entry 0 is the card to place, entries 1 and up are the others in view order, which is why
    // the search starts at 1.
    std::vector<WORD> probe{idx};
    probe.insert(probe.end(), others.begin(), others.end());
    std::vector<KeyColumn> keys;
    for (const CSrtInfo* p = &m_sortInfo; p && p->m_nItem >= 0; p = p->m_pNext) {
        KeyColumn k;
        k.kind = p->m_nKind;
        k.direction = p->m_nDirection < 0 ? -1 : 1;
        for (WORD w : probe)
            FillKey(k, *m_records[w], ItemIDToNo(p->m_nItem), *p);
        keys.push_back(std::move(k));
    }
    size_t lo = 1, hi = probe.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        int c = 0;
        for (const KeyColumn& k : keys)
            if ((c = CompareKey(k, 0, mid)) != 0) break;
        // An equal card sends the search to the right, so the moved card lands behind its equals.
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    // Entry 0 is the probe itself, hence the minus one. If the card belongs behind two others, lo
    // ends at 3 and the target is 2, counted with the card taken out.
    const int target = int(lo) - 1;
    if (target != pos) MoveRecord(pos, target);
    return target;
}

// ---------------------------------------------------------------- search

int CKstAddrDB::FindString(const CString& text, int nStart, BOOL bForward, BOOL bCase, int& nItem,
                           int& nIndex, const std::vector<int>* items) {
    // The search begins with the card at nStart itself and returns its position in the view. nItem
    // and nIndex are written just on a hit; -1 means none was found.
    if (text.IsEmpty()) return -1;
    std::vector<int> all;
    if (!items) {
        // Without a given selection, the editable items are searched, plus 53 and 60, which hold
        // text although they may not be typed into.
        for (int i = 0; i < itemCount; ++i)
            if (IsEditable(i) || i == 53 || i == 60) all.push_back(i);
        items = &all;
    }
    std::vector<int> fields;
    for (int i : *items)
        fields.push_back(ItemToField(i));
    const Qt::CaseSensitivity cs = bCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QString& pat = text.q();
    const QStringMatcher matcher(pat, cs);
    const int count = GetRecordCount();
    const std::vector<WORD>& view = ViewList();
    for (int pos = std::clamp(FixRecordNo(nStart), 0, count); pos >= 0 && pos < count;
         pos += bForward ? 1 : -1) {
        // The cards ahead are asked for while this one is looked at.
        const int step = bForward ? 1 : -1;
        if (const int ahead = pos + 16 * step; ahead >= 0 && ahead < count)
            PrefetchRecord(m_records[view[size_t(ahead)]].get(), 0);
        if (const int ahead = pos + 8 * step; ahead >= 0 && ahead < count)
            PrefetchRecord(m_records[view[size_t(ahead)]].get(), 1);
        const CKstDBRecord& r = *m_records[view[size_t(pos)]];
        // Most cards hold the text nowhere: one look at all their fields decides.
        if (matcher.indexIn(r.AllFieldsView()) < 0) continue;
        // A hit in the combined text is not yet an answer: it may lie in a field that was not
        // asked for, so the wanted fields are looked at one by one.
        for (size_t k = 0; k < fields.size(); ++k) {
            // Backwards, the fields are taken from last to first and the last occurrence in each
            // is reported, mirroring the forward search.
            const size_t at = bForward ? k : fields.size() - 1 - k;
            // Computed items have no stored field to search.
            if (fields[at] < 0) continue;
            const QStringView v = r.FieldView(fields[at]);
            const qsizetype i = bForward ? v.indexOf(pat, 0, cs) : v.lastIndexOf(pat, -1, cs);
            if (i >= 0) {
                nItem = (*items)[at];
                nIndex = int(i);
                return pos;
            }
        }
    }
    return -1;
}

// ---------------------------------------------------------------- exchange

const char* CKstAddrDB::JaddressId(int nItem) {
    for (const JadId& j : kJadIds)
        if (j.item == nItem) return j.id;
    return nullptr;
}

int CKstAddrDB::JaddressItem(const QString& id) {
    // Spaces around the identifier and its case do not matter: " zip" finds item 25. Unknown names
    // give -1.
    const QByteArray key = id.trimmed().toUpper().toLatin1();
    for (const JadId& j : kJadIds)
        if (key == j.id) return j.item;
    return -1;
}

// Returns storage indices in the order of the current view, not positions; callers complement them
// for GetFieldData.
std::vector<int> CKstAddrDB::MarkedOrAll(BOOL bMarkedOnly) const {
    std::vector<int> out;
    for (WORD idx : ViewList())
        if (!bMarkedOnly || m_records[idx]->IsMarked()) out.push_back(idx);
    return out;
}

// Leaves the arrays empty, so no sender row is written. It also announces the start of the export,
// which ExportBytes leaves to this method for the JADDRESS kind; a replacement has to do the same.
void CKstAddrDB::OnExportSenderData(CStringArray&, CWordArray&, DWORD nTotal) {
    OnBeginSerialize(kindJaddress, FALSE, nTotal);
}

// The counterpart for reading: ReadJaddress does not announce the end itself but leaves it to this
// call.
void CKstAddrDB::OnImportSenderData(CStringArray&, CWordArray&, DWORD nDone, DWORD nTotal) {
    OnEndSerialize(kindJaddress, TRUE, nDone, nTotal);
}

// Builds the whole text in memory and encodes it at the end. Callers must look at m_nResult,
// because a cancelled export returns empty bytes.
QByteArray CKstAddrDB::ExportBytes(int nKind, BOOL bMarkedOnly) {
    m_nResult = resultOk;
    const std::vector<int> cards = MarkedOrAll(bMarkedOnly);
    const DWORD total = DWORD(cards.size());
    QString out;
    const QString crlf = QStringLiteral("\r\n");
    std::vector<int> items;
    if (nKind == exportJaddress) {
        for (const JadId& j : kJadIds)
            items.push_back(j.item);
        CStringArray senderValues;
        CWordArray senderItems;
        for (int i : items)
            senderItems.Add(WORD(i));
        OnExportSenderData(senderValues, senderItems, total);
        QStringList titles{QStringLiteral("T")}, ids{QStringLiteral("I")};
        for (int i : items) {
            titles << GetItemTitle(i).q();
            ids << QString::fromLatin1(JaddressId(i));
        }
        out += QStringLiteral("JADR,1.00") + crlf;
        out += TextExchange::FormatRecord(titles, u',', true) + crlf;
        out += TextExchange::FormatRecord(ids, u',', false) + crlf;
        if (senderValues.GetSize() > 0) {
            // Values that are missing are filled with empty ones, so the sender row has as many
            // columns as the identifier row.
            QStringList row{QStringLiteral("S")};
            for (int c = 0; c < int(items.size()); ++c)
                row << (c < senderValues.GetSize() ? ConvertCR(senderValues[c], 0).q() : QString());
            out += TextExchange::FormatRecord(row, u',', true) + crlf;
        }
    } else {
        OnBeginSerialize(kindText, FALSE, total);
    }
    // An empty selection means all stored fields in their own order.
    std::vector<int> fields = m_exportFields;
    if (fields.empty())
        for (int f = 0; f < fieldCount; ++f)
            fields.push_back(f);
    DWORD done = 0;
    for (; done < total; ++done) {
        // OnSerializeOneRecord gets a copy, so changes it makes for the output do not reach the
        // stored card. FALSE from it cancels the export.
        CKstDBRecord copy(*m_records[size_t(cards[done])]);
        if (!OnSerializeOneRecord(nKind, FALSE, &copy, done)) {
            m_nResult = resultCancelled;
            break;
        }
        QStringList row;
        if (nKind == exportJaddress) {
            row << QStringLiteral("D");
            // The owner's display texts (honorifics resolved and the like).
            for (int i : items)
                row << ConvertCR(GetFieldData(~cards[done], i), 0).q();
            out += TextExchange::FormatRecord(row, u',', true) + crlf;
        } else {
            for (int f : fields)
                row << copy.FieldView(f).toString();
            out += TextExchange::FormatRecord(row, QChar(m_chDelimiter), m_bQuote) + crlf;
        }
    }
    // Sent after a cancellation too, with the number of cards finished so far, to match the start
    // call.
    OnEndSerialize(nKind, FALSE, done, total);
    if (m_nResult != resultOk) return QByteArray();
    TextExchange::Encoding enc;
    QByteArray bytes = TextExchange::Encode(out, &enc);
    // The encoder chooses the encoding from the text; the choice is kept in the member for later
    // queries.
    m_bUnicodeExport = enc == TextExchange::Encoding::Utf8;
    return bytes;
}

// The text is complete before the file is opened, so a cancelled export touches no file. QSaveFile
// replaces the target at commit, and a failed write leaves the existing file in place.
BOOL CKstAddrDB::Export(LPCTSTR lpszPath, int nKind, BOOL bMarkedOnly) {
    const QByteArray bytes = ExportBytes(nKind, bMarkedOnly);
    if (m_nResult != resultOk) return FALSE;
    QSaveFile file(CString(lpszPath).q());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        CFileException e(CFileException::generic, -1, lpszPath);
        ReportSaveLoadException(lpszPath, &e, TRUE, 0);
        return FALSE;
    }
    return TRUE;
}

BOOL CKstAddrDB::ReadForeign(const CString& path, const QByteArray& bytes) {
    // The suffix is compared in lower case, so ".JAD" is taken as well; other files go to the base
    // class.
    if (QFileInfo(path.q()).suffix().toLower() == u"jad") {
        ReadJaddress(bytes);
        return TRUE;
    }
    return CKstDBase::ReadForeign(path, bytes);
}

// Works in two passes: the first sorts the rows by their identifier, the second creates cards from
// the data rows. Column identifiers thus apply to data rows wherever they stand in the file.
void CKstAddrDB::ReadJaddress(const QByteArray& bytes) {
    m_nFileKind = kindJaddress;
    // A zero byte does not occur in such a text file, so the bytes are rejected before any
    // parsing.
    if (bytes.contains('\0')) AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<QStringList> rows;
    // Rows beyond the card limit (and a few header and comment rows) are not read.
    TextExchange::Parse(TextExchange::Decode(bytes), u',', true, rows, size_t(GetRecordMax()) + 64);
    bool version = false;
    std::vector<int> columns; // item of each column after the row identifier
    // These pointers refer to elements of rows, which must not be changed or resized from here on.
    std::vector<const QStringList*> data;
    const QStringList* sender = nullptr;
    const QStringList* titles = nullptr;
    for (const QStringList& row : rows) {
        const QString id = row.value(0).trimmed().toUpper();
        if (id == u"JADR")
            version = true;
        else if (id == u"I") {
            // A later identifier row replaces an earlier one. Counting starts at 1 because cell 0
            // is the row identifier, and unknown columns keep their place as -1.
            columns.clear();
            for (qsizetype c = 1; c < row.size(); ++c)
                columns.push_back(JaddressItem(row.at(c)));
        } else if (id == u"T")
            titles = &row;
        else if (id == u"D")
            data.push_back(&row);
        else if (id == u"S")
            sender = &row;
        // "C" comments carry nothing to read.
    }
    // Identifiers we do not know: the column titles may still name our items.
    auto known = [&] {
        return std::any_of(columns.begin(), columns.end(), [](int i) { return i >= 0; });
    };
    // Used when no identifier at all was recognised. A title may match either the user's own or
    // the fixed caption of an editable item.
    if (!known() && titles) {
        columns.assign(size_t(titles->size() - 1), -1);
        for (qsizetype c = 1; c < titles->size(); ++c)
            for (int item = 0; item <= 60; ++item)
                if ((IsEditable(item)) && (titles->at(c).trimmed() == GetItemTitle(item).q() ||
                                           titles->at(c).trimmed() == GetItemFixedTitle(item).q()))
                    columns[size_t(c - 1)] = item;
    }
    // Checked before the start is announced and before cards are added: the version row and at
    // least one known column are required.
    if (!version || !known()) AfxThrowArchiveException(CArchiveException::badIndex);
    const DWORD total = DWORD(data.size());
    OnBeginSerialize(kindJaddress, TRUE, total);
    DWORD done = 0;
    for (const QStringList* row : data) {
        // The cards read up to the limit are kept, and the result code tells that the file held
        // more.
        if (m_records.size() >= GetRecordMax()) {
            m_nResult = resultLimit;
            break;
        }
        std::unique_ptr<CKstDBRecord> r(NewRecordObject());
        // Rows may be shorter than the header: the missing cells stay empty fields, and surplus
        // cells are ignored.
        for (size_t c = 0; c < columns.size() && qsizetype(c + 1) < row->size(); ++c)
            if (columns[c] >= 0)
                r->SetField(ItemToField(columns[c]),
                            ConvertCR(CString(row->at(qsizetype(c + 1))), 1));
        r->SetTouched(FALSE);
        if (!OnSerializeOneRecord(kindJaddress, TRUE, r.get(), done)) break;
        // The present size is the index the card gets in the next line, so this has to come before
        // the record is appended.
        m_order.push_back(WORD(m_records.size()));
        m_records.push_back(std::move(r));
        ++done;
    }
    m_dbInfo[0] = int(m_records.size());
    CStringArray values;
    CWordArray items;
    if (sender) {
        for (size_t c = 0; c < columns.size(); ++c) {
            values.Add(ConvertCR(CString(sender->value(qsizetype(c + 1))), 0));
            // A word cannot hold -1, so an unknown column is passed on as 0xFFFF.
            items.Add(WORD(columns[c] < 0 ? 0xFFFF : columns[c]));
        }
    }
    OnImportSenderData(values, items, done, total);
}

// Mode 2 copies the card nRecord, mode 1 the marked cards of the view, any other mode the whole
// view. The cards go out twice: as tab-separated text for other programs and in the store's own
// format, which PasteFromClipboard reads.
BOOL CKstAddrDB::CopyToClipboard(int nMode, int nRecord) {
    // The clipboard needs a GUI application object; without one the copy is refused.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return FALSE;
    std::vector<int> cards;
    if (nMode == 2) {
        const int idx = RecordToRecIdx(nRecord);
        if (idx < 0) return FALSE;
        cards.push_back(idx);
    } else {
        cards = MarkedOrAll(nMode == 1);
    }
    OnBeginHardWork(1, DWORD(cards.size()));
    QString text;
    for (size_t k = 0; k < cards.size(); ++k) {
        QStringList row;
        // The chosen export fields are translated back to items; without a choice the editable
        // items 0 to 60 form the row.
        if (!m_exportFields.empty()) {
            for (int f : m_exportFields)
                row << GetFieldData(~cards[k], FieldToItem(f)).q();
        } else {
            for (int i = 0; i <= 60; ++i)
                if (IsEditable(i)) row << GetFieldData(~cards[k], i).q();
        }
        text += TextExchange::FormatRecord(row, u'\t', false) + QStringLiteral("\r\n");
    }
    auto* mime = new QMimeData;
    mime->setText(text);
    // PasteFromClipboard must arrive at the same key, or it will not find the cards.
    const CString key = GetClipboardKey().IsEmpty() ? CString("Dodaz-Address") : GetClipboardKey();
    mime->setData(key.q(), CardsToBytes(cards));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    OnEndHardWork(1, DWORD(cards.size()), DWORD(cards.size()));
    return TRUE;
}

// Accepts just the store's own format and returns -1 when it is absent; plain text is left to
// ReadClipboardText.
int CKstAddrDB::PasteFromClipboard() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return -1;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const CString key = GetClipboardKey().IsEmpty() ? CString("Dodaz-Address") : GetClipboardKey();
    if (!mime || !mime->hasFormat(key.q())) return -1;
    return CardsFromBytes(mime->data(key.q()), recCurrent);
}

BOOL CKstAddrDB::ReadClipboardText() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return FALSE;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return FALSE;
    // Reached when there is text to read, so an empty clipboard leaves the present cards alone.
    DeleteContents();
    // One tab anywhere in the text switches the delimiter to tab; otherwise the current delimiter
    // stays in use.
    if (text.contains(u'\t')) m_chDelimiter = u'\t';
    // The three bytes are the UTF-8 byte order mark, put in front to label the encoding of the
    // text for the reader.
    QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    ReadDelimited(utf8, kindClipText);
    return TRUE;
}
