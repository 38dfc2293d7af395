/*
 * Puts the document side of an address book on top of the card store: the texts shown for items,
 * edits, titles, form settings, undo recording and progress bars. An edit enters through
 * SetItemText or ToggleItem and is written by the base class; the On... hooks then record undo
 * steps, mark the book modified and send hints to the views. Hints above a threshold also go out
 * as window messages. m_bViewNotify silences most hook notifications, m_nUndoGroup is switched
 * around steps that belong to another one, and m_bBusy holds back work queued with RunWhenIdle
 * until the running work ends. Item numbers and info ids are plain integers shared with the store,
 * so the same id must mean the same thing in both classes.
 */
#include "address/VavezDoc.h"

#include "address/CardConvert.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kst/FlexUndo.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QFileInfo>
#include <array>

// The framework creates books through the default constructor, so a book made this way is in
// modeOwn with the store's default card limit.
IMPLEMENT_DYNCREATE(CVavezDoc, CKstAddrDB)

namespace {

// First entry of the sender choices, and also the text DisplayText falls back to when a card's
// stored sender is empty or no longer in the list.
constexpr const char* kDefaultSender = "ﾃﾞﾌｫﾙﾄ";
constexpr const char* kNoSender = "印刷しない";

// Items handled as display text: 53 and 60 besides those the store calls editable. The test
// decides three things: which reads go through DisplayText, which exports may read the stored card
// directly, and which edits are dropped when the text did not change.
bool IsTextItem(int nItem) {
    return nItem == 53 || nItem == 60 || CKstAddrDB::IsEditable(nItem);
}

// The check items and the sent and received records, kept as field texts too.
bool IsMarkItem(int nItem) {
    return (nItem >= 19 && nItem <= 24) || nItem == 46 || nItem == 47 ||
           (nItem >= 54 && nItem <= 59);
}

// Mark pictures of the history kinds: sent, received.
constexpr std::array<std::array<const char*, 2>, 7> kHistoryPictures = {{
    {"IDB_DU_NNGSEND", "IDB_DU_NNGRECV"},
    {"IDB_DU_SEND", "IDB_DU_RECV"},
    {"IDB_DU_SUMMR", "IDB_DU_SUMMR"},
    {"IDB_DU_ENVLP", "IDB_DU_ENVLP"},
    {"IDB_DU_PRSNT", "IDB_DU_PRSNT"},
    {"IDB_DU_FLOWR", "IDB_DU_FLOWR"},
    {"IDB_DU_XMAS", "IDB_DU_XMAS"},
}};

// One SetInfo call kept as data: the info id and the value it gets. ApplyFormPreset writes the
// base table first and then one of the preset tables, so a preset needs to list just what differs.
// Preset 2, for example, leaves id 32 at 2, because the base's 0 is overwritten.
struct InfoValue {
    int id;
    int value;
};
// Every preset starts from these.
constexpr InfoValue kPresetBase[] = {{29, 1}, {30, 0}, {31, 0}, {32, 0}, {34, 0}, {33, 0}, {54, 0},
                                     {28, 0}, {35, 1}, {36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 1},
                                     {41, 1}, {42, 1}, {43, 1}, {44, 1}, {45, 1}, {46, 1}, {47, 1}};
constexpr InfoValue kPreset1[] = {{31, 1}, {32, 1}, {37, 0}, {41, 0}, {42, 0}, {43, 0}, {54, 0}};
constexpr InfoValue kPreset2[] = {{32, 2}, {54, 0}};
constexpr InfoValue kPreset3[] = {{31, 1}, {37, 0}, {41, 0}, {28, 1}, {32, 1}, {54, 1}};
constexpr InfoValue kPreset4[] = {{42, 0}, {31, 1}, {37, 0}, {41, 0}, {28, 2}, {32, 1}, {54, 1}};

} // namespace

CVavezDoc::CVavezDoc() : CVavezDoc(modeOwn, CKstAddrDB::defaultMaxCards) {}

// The sender list is filled with its two fixed choices at once, so that it is usable before any
// sender names are loaded. The swap callback receives the book as an argument and captures
// nothing, so it stays valid for whichever book it is called with.
CVavezDoc::CVavezDoc(int nMode, DWORD nMaxCards) : CKstAddrDB(nMaxCards), m_nMode(nMode) {
    SetDefaultExtention(".kxa");
    FillSenderChoices(CStringArray());
    swapHomeOffice = [](CVavezDoc& doc, int nRecord) { doc.SwapHomeOffice(nRecord); };
}

// Defined here and not in the header because the header only forward-declares CFlexUndo, and the
// unique_ptr member needs the complete type to delete it.
CVavezDoc::~CVavezDoc() = default;

// Rebuilds the list from nothing, so repeated calls do not pile up names. The default comes at
// index 0 and the "do not print" choice at 1, with the given names from index 2 on.
void CVavezDoc::FillSenderChoices(const CStringArray& senderNames) {
    m_senderChoices.RemoveAll();
    m_senderChoices.Add(kDefaultSender);
    m_senderChoices.Add(kNoSender);
    for (int i = 0; i < senderNames.GetSize(); ++i)
        m_senderChoices.Add(senderNames[i]);
}

// ---------------------------------------------------------------- path and state

void CVavezDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    CString path(lpszPathName);
    // While a converted file opens, only the name the user confirmed is taken.
    if (!m_strPendingPath.IsEmpty() && path != m_strPendingPath) return;
    // A name with another extension, or none, is given .kxa: "data/a.b.txt" becomes "data/a.b.kxa"
    // and "book" becomes "book.kxa". QFileInfo reports "." as the folder of a bare name, so the
    // folder is added back only when the caller really wrote one. An empty path passes unchanged,
    // which leaves the book untitled.
    QFileInfo info(path.q());
    if (!path.IsEmpty() && info.suffix().toLower() != u"kxa") {
        const QString dir = info.path();
        const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
        path = CString((dir == u"." && !path.q().startsWith(u"./") ? QString() : dir + u'/') +
                       base + QStringLiteral(".kxa"));
    }
    CKstAddrDB::SetPathName(path, bAddToMRU);
    UpdateTitle();
}

// The text is kept as the name for a book without a path; the title the frames get is composed in
// UpdateTitle. Once a path is set, GetBaseName prefers the path and this text has no effect.
void CVavezDoc::SetTitle(LPCTSTR lpszTitle) {
    m_strUntitled = lpszTitle;
    UpdateTitle();
}

// Composes the new-book mark, the base name, the first extension of GetExtention (".kxa", cut at
// the first semicolon) and the extraction mark when info 8 is set. Auxiliary books are skipped,
// and a book with neither path nor untitled name keeps the title it had.
void CVavezDoc::UpdateTitle() {
    if (IsAux()) return;
    CString name;
    GetBaseName(name);
    if (!GetPathName().IsEmpty()) {
        const CString exts = GetExtention();
        const int semi = exts.Find(';');
        name += semi < 0 ? exts : exts.Left(semi);
    }
    if (name.IsEmpty()) return;
    CString title;
    title.Format("  %s%s%s", m_bNewBook ? "［新規］" : "", name.c_str(),
                 GetInfo(8) ? "【抽出モード】" : "");
    // Every change of a card comes here: the frames are told only when their
    // titles change (the name, or the modified mark they show).
    const int modified = IsModified() ? 1 : 0;
    if (title == GetTitle() && modified == m_nTitleModified) return;
    m_nTitleModified = modified;
    CDocument::SetTitle(title);
}

// completeBaseName cuts at the last dot only, so "a.b.kxa" gives "a.b".
void CVavezDoc::GetBaseName(CString& name) const {
    if (GetPathName().IsEmpty())
        name = m_strUntitled;
    else
        name = CString(QFileInfo(GetPathName().q()).completeBaseName());
}

CString CVavezDoc::GetExtention() {
    return ".kxa;.~kxaTemp;.~Ta";
}

CString CVavezDoc::GetClipboardKey() {
    return "Dodaz-Address";
}

// ---------------------------------------------------------------- reset

void CVavezDoc::DeleteContents() {
    // Dropped before the contents go, so that nothing done during the reset can be written to the
    // old book's undo log. View notification is off for the same stretch and comes back on near
    // the end, when the settings are consistent again.
    m_pUndo.reset();
    m_bViewNotify = 0;
    CKstAddrDB::DeleteContents();
    m_strUntitled.Empty();
    SetInfo(19, 0, FALSE);
    for (int id : {18, 20, 17})
        SetInfo(id, 1, FALSE);
    CKstAddrDB::ResetColumnOrder();
    m_strListCaption.Empty();
    for (int id = 22; id <= 27; ++id)
        SetInfo(id, 0, FALSE);
    m_colors[0] = 0xC0C0C0;
    m_colors[1] = m_colors[2] = 0xFFFFFF;
    SetInfo(21, 3, FALSE);
    SetInfo(16, GetPrItemCount(), FALSE);
    for (int i = 0; i < 6; ++i)
        SetHistoryStart(54 + i, 13);
    m_highlight[0] = 0;
    m_highlight[1] = -1;
    m_listFont = App().listFont;
    ItemWidthDef();
    SetInfo(4, 7, FALSE);
    // Preset 0 must come first even in manual mode: it alone resets the custom titles and the
    // history kinds (ids 48 to 53), which preset 1 leaves untouched.
    ApplyFormPreset(0, FALSE);
    if (App().bManualMode) ApplyFormPreset(1, FALSE);
    m_bBusy = 0;
    // Work still waiting belongs to the book being emptied, so it is discarded and not run on the
    // next contents.
    m_afterBusy.clear();
    m_strRecoveryName.Empty();
    m_bViewNotify = 1;
    m_bExtractCopy = 0;
    m_bNoAutoConvert = 0;
}

void CVavezDoc::CopyDisplaySettings(CVavezDoc& src) {
    CopyInfo(src);
    // Copies the column order position by position until the end item has been written or both
    // books' counts are passed. Where the source is the shorter one, the remaining positions get
    // 62, so no column of the former order survives there.
    for (int i = 0;; ++i) {
        const int item = i < src.GetPrItemCount() ? src.GetPrItemJun(i) : 62;
        if (i >= GetPrItemCount() && i >= src.GetPrItemCount()) break;
        SetPrItemJun(i, item);
        if (item == ItemNoToID(AddrItems::itemEnd)) break;
    }
    m_colors[0] = src.m_colors[0];
}

// ---------------------------------------------------------------- item texts

int CVavezDoc::ThroughItemFilter(int nItem) {
    if (!App().bPrZip7Dst) {
        if (nItem == 25) return 62;
        if (nItem == 38) return 63;
    }
    return nItem;
}

// Turns a stored text into the one shown, without changing the card. The filter applies to the
// stored text alone; the tests below use the item the caller asked for.
CString CVavezDoc::DisplayText(const CKstDBRecord& r, int nItem, BOOL bNewCard) {
    CString text = ItemText(r, ThroughItemFilter(nItem));
    if (nItem == 60) {
        BOOL known = FALSE;
        for (int i = 0; i < m_senderChoices.GetSize() && !known; ++i)
            known = m_senderChoices[i] == text;
        if (text.IsEmpty() || !known) text = kDefaultSender;
    }
    // An honorific depends on more than its own field, so the name of the same side, the position,
    // the company and the department are gathered for the choice, together with the application's
    // default. For a new card the stored text is returned as it is.
    if (CardConvert::IsHonorificItem(nItem) && !bNewCard) {
        CardConvert::HonorificContext c;
        c.stored = text;
        c.name = ItemText(r, CardConvert::NameItemOf(nItem));
        c.position = ItemText(r, 36);
        c.company = ItemText(r, 34);
        c.department = ItemText(r, 35);
        text = CardConvert::DisplayHonorific(nItem, c, GetDefaultHonorific());
    }
    return text;
}

// Answers FALSE when there is no such card or cell. Text items go through DisplayText, history
// items are turned into mark characters here, and the rest is left to the store.
BOOL CVavezDoc::GetItemData(CString& text, int nItem, int nRecord, int nColumn, int nHalf) {
    const int pos = FixRecordNo(nRecord);
    if (IsTextItem(nItem)) {
        const CKstDBRecord* r = GetRecordObj(pos);
        if (!r) {
            // The blank new-card position reads empty; anything else is no card.
            text = nItem == 60 ? CString(kDefaultSender) : CString();
            return pos == GetRecordCount();
        }
        text = DisplayText(*r, nItem, FALSE);
        return TRUE;
    }
    if (IsHistoryItem(nItem)) {
        text.Empty();
        // Column numbers from callers count from the first visible column, so the scroll start is
        // added before the store is asked. After a reset the start is 13, and visible column 0
        // reads stored column 13.
        const int first = GetHistoryStart(nItem);
        auto cell = [&](int viewColumn, int half) -> BOOL {
            int value = 0;
            if (!CKstAddrDB::GetItemData(value, nItem, pos, viewColumn + first, half)) return FALSE;
            static const char* const kMarks[2] = {"出", "受"};
            // An empty cell adds a full-width space and not nothing, so that later marks stay in
            // their columns. Value 1 gives the mark of its half, sent for half 0 and received for
            // half 1; higher values give the mourning mark whichever half it is.
            text += value == 0 ? CString("　") : value == 1 ? CString(kMarks[half]) : CString("喪");
            return TRUE;
        };
        if (nHalf < 0) {
            // With no half given, the text covers as many columns as the item's width holds,
            // received before sent in each. With info 21 at 3 a column is 21 wide, so a width of
            // 105 gives 5 columns and 10 characters. The lower bound of 1 keeps the division valid
            // when info 21 is 0.
            const int unit = std::max(1, GetInfo(21) * 7);
            const int columns = GetItemWidth(nItem) / unit;
            const int start = nColumn < 0 ? 0 : nColumn;
            for (int c = 0; c < columns; ++c)
                if (!cell(start + c, 1) || !cell(start + c, 0)) return FALSE;
            return TRUE;
        }
        return cell(nColumn, nHalf);
    }
    return CKstAddrDB::GetItemData(text, nItem, pos, nColumn, nHalf);
}

// A negative nRecord is the complement of a stored index: -1 means stored card 0 and -3 means
// stored card 2. Values from 0 up are record numbers in the present view. A card that cannot be
// found gives an empty text, not an error.
CString CVavezDoc::GetFieldData(int nRecord, int nItem) {
    // Exports ask card by card and item by item: the stored card is read
    // directly, without looking its position up.
    if (nRecord < 0 && IsTextItem(nItem)) {
        const CKstDBRecord* r = GetStoredRecord(~nRecord);
        return r ? DisplayText(*r, nItem, FALSE) : CString();
    }
    CString text;
    const int record = nRecord < 0 ? RecIdxToRecordNo(~nRecord) : nRecord;
    if (record >= 0) GetItemData(text, nItem, record, -1, -1);
    return text;
}

// Writes one item and then follows the card, since the store may answer with another position than
// the one written to. Returns FALSE only when the store refused the write.
BOOL CVavezDoc::SetItemText(LPCTSTR text, int nItem, int nRecord, BOOL bNotify, int nColumn,
                            int nHalf) {
    const CString value(text);
    const BOOL bCurrent = GetFileKind() == kindBook;
    int item = nItem;
    int before = FixRecordNo(nRecord);
    // Items 25 and 38 each have a second form, 62 and 63, and bPrZip7Dst decides which one is
    // shown and written. Emptying the field clears both forms; otherwise the hidden one would
    // reappear as soon as the setting changed.
    if (bCurrent && (nItem == 25 || nItem == 38)) {
        const int other = nItem == 25 ? 62 : 63;
        if (!App().bPrZip7Dst) {
            item = other;
            if (value.IsEmpty()) CKstAddrDB::SetItemData("", nItem, before, TRUE);
        } else if (value.IsEmpty()) {
            CKstAddrDB::SetItemData("", other, before, TRUE);
        }
    }
    const int written = CKstAddrDB::SetItemData(value, item, before, TRUE, nColumn, nHalf);
    if (written < 0) return FALSE;
    // Compared with the current position: when the written card is not the current one and its
    // number changed, the book moves to it so that the user keeps seeing the card just edited. Its
    // new number, not the old one, is used for the address check below.
    if (written != GetInfo(0)) {
        if (written != before) MoveToCard(written, TRUE);
        if (bNotify) NotifyViews(HINT_ALL);
    }
    if (bCurrent && !m_bNoAutoConvert) {
        // The edited side's code is checked against its address, which keeps
        // the code's validity for the postal-code check.
        auto check = [this, written](int nAddressItem) {
            if (App().checkZipAddress)
                App().checkZipAddress(*this, nAddressItem, written);
            else
                ConvertZipAddress(nAddressItem, written, FALSE, TRUE);
        };
        if (nItem == 25 || nItem == 26 || nItem == 62) check(26);
        if (nItem == 38 || nItem == 39 || nItem == 63) check(39);
    }
    return TRUE;
}

// Acts on the current card. Check items flip between 0 and 1. History cells step through their
// values and wrap: item 54 goes 0, 1, 2, 0, while the others go 0, 1, 0.
BOOL CVavezDoc::ToggleItem(int nItem, int nColumn, int nHalf) {
    if ((nItem >= 19 && nItem <= 24) || nItem == 46 || nItem == 47) {
        int value = 0;
        if (!CKstAddrDB::GetItemData(value, nItem, recCurrent)) return FALSE;
        return CKstAddrDB::SetItemData(value ? 0 : 1, nItem, recCurrent, TRUE);
    }
    if (IsHistoryItem(nItem)) {
        const int column = nColumn + GetHistoryStart(nItem);
        int value = 0;
        if (column >= 0 && column < AddrItems::historyColumns &&
            CKstAddrDB::GetItemData(value, nItem, recCurrent, column, nHalf)) {
            if (++value > (nItem == 54 ? 2 : 1)) value = 0;
            return CKstAddrDB::SetItemData(value, nItem, recCurrent, TRUE, column, nHalf);
        }
        // A column outside the stored range gets a message, because scrolling can bring such
        // columns into view; a failed read of a valid column just answers FALSE.
        if (column < 0 || column >= AddrItems::historyColumns) {
            CString text;
            text.LoadString(24831);
            MessageBoxes::Show(nullptr, text, "ｴﾗｰ", MB_ICONEXCLAMATION | MB_TASKMODAL);
        }
        return FALSE;
    }
    return FALSE;
}

CString CVavezDoc::GetDefaultHonorific() {
    return App().strDefaultHonorific;
}

// A choice containing "なし" is kept as an empty text, meaning no default. The value belongs to the
// application, while the redraw sent here reaches this book's views.
void CVavezDoc::SetDefaultHonorific(const CString& text) {
    App().strDefaultHonorific = text.Find("なし") >= 0 ? CString() : text;
    NotifyViews(HINT_ALL);
}

CString CVavezDoc::StripLegalForm(const CString& reading) const {
    return App().bKabuFuri ? CardConvert::StripLegalForm(reading) : reading;
}

// ---------------------------------------------------------------- navigation

CKstDBRecord* CVavezDoc::MoveToCard(int nRecord, BOOL bUpdate, int nFlag) {
    CKstDBRecord* r = MoveOn(nRecord, 0, nFlag);
    if (bUpdate) {
        BroadcastUpdate(nullptr, HINT_CURRENT, WPARAM(GetInfo(0)));
        UpdateTitle();
    }
    return r;
}

// Shows one highlighted range at a time. The old one is switched off before its notification, so
// views that redraw in answer no longer find it. Calling with item 0 just clears.
void CVavezDoc::SetHighlight(int nRecord, int nItem, int nStart, int nEnd) {
    if (m_highlight[0]) {
        m_highlight[0] = 0;
        if (GetStoredRecord(m_highlight[1])) NotifyViews(HINT_HIGHLIGHT);
    }
    const int pos = FixRecordNo(nRecord);
    if (pos >= 0 && nItem > 0 && GetRecordObj(pos)) {
        m_highlight[0] = 1;
        // The stored index is kept in place of the record number, so the highlight stays on its
        // card when the order changes. OnRemoveRecord keeps the index right when cards are
        // deleted.
        m_highlight[1] = RecordToRecIdx(pos);
        m_highlight[2] = nItem;
        m_highlight[3] = nStart;
        m_highlight[4] = nEnd;
        NotifyViews(HINT_HIGHLIGHT);
    }
}

BOOL CVavezDoc::GetHighlightAt(int nRecord, int nItem, int& nStart, int& nEnd) const {
    if (!m_highlight[0] || m_highlight[2] != nItem) return FALSE;
    if (RecordToRecIdx(nRecord) != m_highlight[1]) return FALSE;
    nStart = m_highlight[3];
    nEnd = m_highlight[4];
    return TRUE;
}

BOOL CVavezDoc::GetHighlight(int& nRecord, int& nItem, int& nStart, int& nEnd) const {
    // The record number is looked up only when there is a highlight: every
    // painted cell asks.
    nRecord = m_highlight[0] ? RecIdxToRecordNo(m_highlight[1]) : -1;
    nItem = m_highlight[2];
    nStart = m_highlight[3];
    nEnd = m_highlight[4];
    return m_highlight[0];
}

// ---------------------------------------------------------------- change plumbing

void CVavezDoc::NotifyViews(LPARAM lHint) {
    if (!IsAux()) UpdateAllViews(nullptr, lHint);
}

void CVavezDoc::BroadcastUpdate(CView* pSender, LPARAM lHint, WPARAM wExtra) {
    if (IsAux()) return;
    UpdateAllViews(pSender, lHint);
    // Hints above this limit have a high word that doubles as a window message number, and the low
    // word becomes its lParam. HINT_SENDERS, 0x0BD50000, goes out as message 0x0BD5, which is 3029
    // or WM_VAVEZ_SENDERS. Small ones such as HINT_FORM stay with the views. Auxiliary books send
    // neither.
    if (lHint > 0x0400FFFF) {
        SendToWindows(UINT(lHint >> 16), wExtra, lHint & 0xFFFF);
    }
}

void CVavezDoc::SendToWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    if (App().broadcast)
        App().broadcast(message, wParam, lParam);
    else if (CWnd* main = AfxGetMainWnd())
        main->SendMessageToDescendants(message, wParam, lParam, TRUE, FALSE);
}

// Asks the windows who the handler is: the one concerned writes its pointer to the local variable
// whose address travels in lParam. The message must therefore be handled before the send returns
// and cannot be posted. With bThisDocOnly the answer counts only if the address window shows this
// book.
CVavezHandler* CVavezDoc::FindVavezHandler(BOOL bThisDocOnly) {
    CVavezHandler* handler = nullptr;
    SendToWindows(WM_VAVEZ_WHOHANDLER, 0, LPARAM(&handler));
    if (handler && bThisDocOnly && (!App().addressWindowBook || App().addressWindowBook() != this))
        return nullptr;
    return handler;
}

void CVavezDoc::RefreshRecordViews() {
    if (m_bViewNotify) NotifyViews(HINT_REDISPLAY);
}

// The base class goes first because UpdateTitle reads the modified state it sets. When the book
// becomes unmodified, the undo log is told as well.
void CVavezDoc::SetDataModify(BOOL bModified) {
    CKstAddrDB::SetDataModify(bModified);
    m_bChanged = bModified ? 1 : 0;
    UpdateTitle();
    if (!bModified && m_pUndo) m_pUndo->ClearChanged();
}

// ---------------------------------------------------------------- form settings

void CVavezDoc::ApplyFormPreset(int nPreset, BOOL bNotify) {
    for (const InfoValue& v : kPresetBase)
        SetInfo(v.id, v.value, FALSE);
    auto apply = [this](const auto& table) {
        for (const InfoValue& v : table)
            SetInfo(v.id, v.value, FALSE);
    };
    switch (nPreset) {
    case 0: {
        SetInfo(48, 0, FALSE);
        for (int id = 49; id <= 53; ++id)
            SetInfo(id, 1, FALSE);
        for (int i = 0; i < AddrItems::customTitleCount; ++i)
            SetRITitle(AddrItems::CustomTitleItem(i), GetDefTitle(i), FALSE);
        // Kinds of history items 54 to 59, kept in ids 48 to 53: the first item gets picture pair
        // 0 and the other five pair 1.
        static constexpr int kKinds[6] = {0, 1, 1, 1, 1, 1};
        for (int i = 0; i < 6; ++i)
            SetInfo(48 + i, kKinds[i], FALSE);
        break;
    }
    case 1:
        apply(kPreset1);
        break;
    case 2:
        apply(kPreset2);
        break;
    case 3:
        apply(kPreset3);
        break;
    case 4:
        apply(kPreset4);
        break;
    default:
        break;
    }
    if (bNotify) {
        SetDataModify(TRUE);
        NotifyViews(HINT_FORM);
    }
}

// The readable form settings are ids 28 to 54; -1 means the id is outside them. SetFormInfo keeps
// the same range.
int CVavezDoc::GetFormInfo(int nId) const {
    return nId >= 28 && nId <= 54 ? GetInfo(nId) : -1;
}

BOOL CVavezDoc::SetFormInfo(int nId, int nValue, BOOL bNotify) {
    if (nId < 28 || nId > 54) return FALSE;
    SetInfo(nId, nValue, bNotify);
    return TRUE;
}

void CVavezDoc::NotifyFormPreview(int nValue) {
    NotifyViews(HINT_FORM_PREVIEW + nValue);
}

void CVavezDoc::SaveFormArrays(CWordArray& order, CStringArray& titles) const {
    order.RemoveAll();
    for (WORD id : GetColumnOrder())
        order.Add(id);
    // Titles are stored in slot order, which is how SetFormArrays puts them back by index; the two
    // loops must use the same order.
    titles.RemoveAll();
    for (int i = 0; i < AddrItems::customTitleCount; ++i)
        titles.Add(GetItemTitle(AddrItems::CustomTitleItem(i)));
}

void CVavezDoc::KeepFormArrays() {
    SaveFormArrays(m_savedOrder, m_savedTitles);
}

// Does nothing if no arrays were kept, so calling it without KeepFormArrays before leaves the form
// alone.
void CVavezDoc::RestoreFormArrays(BOOL bNotify) {
    if (m_savedOrder.GetSize() == 0 && m_savedTitles.GetSize() == 0) return;
    SetFormArrays(m_savedOrder, m_savedTitles, bNotify);
}

// An empty order leaves the present one in place, and a short title list replaces only the first
// titles. Extra titles are ignored.
void CVavezDoc::SetFormArrays(const CWordArray& order, const CStringArray& titles, BOOL bNotify) {
    if (order.GetSize() > 0) {
        std::vector<WORD> ids;
        for (int i = 0; i < order.GetSize(); ++i)
            ids.push_back(order[i]);
        SetColumnOrder(ids);
    }
    for (int i = 0; i < titles.GetSize() && i < AddrItems::customTitleCount; ++i)
        SetRITitle(AddrItems::CustomTitleItem(i), titles[i], FALSE);
    if (bNotify) NotifyViews(HINT_FORM);
}

// Finds the picture name for one half of a history item. The kind sits six ids below the item:
// item 55 reads info 49, and kind 1 with half 1 gives IDB_DU_RECV. nKind is filled in even when it
// is out of range and null is returned; for an item without history it is left untouched.
LPCSTR CVavezDoc::GetHistoryKind(int nItem, int& nKind, int nHalf) {
    if (!IsHistoryItem(nItem)) return nullptr;
    nKind = GetInfo(nItem - 6);
    if (nKind < 0 || nKind >= int(kHistoryPictures.size())) return nullptr;
    return kHistoryPictures[size_t(nKind)][nHalf == 1 ? 1 : 0];
}

BOOL CVavezDoc::SetHistoryKind(int nItem, int nKind, BOOL bNotify) {
    if (!IsHistoryItem(nItem)) return FALSE;
    // Through the hook: the book is modified and the views follow.
    SetInfo(nItem - 6, nKind, bNotify);
    return TRUE;
}

// ---------------------------------------------------------------- hooks

CKstDBRecord* CVavezDoc::NewRecordObject() {
    CKstDBRecord* r = CKstAddrDB::NewRecordObject();
    // In a book file, cards created while info 28 is nonzero, as presets 3 and 4 set it, start
    // with bit 0x2 in attribute word 0. The bits the store already set are kept.
    if (r && GetFileKind() == kindBook && GetInfo(28) != 0)
        r->SetAttr(0, WORD(r->GetAttr(0) | 0x2));
    return r;
}

void CVavezDoc::OnSetInfo(int nId, int nOld, int nValue) {
    CKstAddrDB::OnSetInfo(nId, nOld, nValue);
    // Tested before the range because 44 lies inside 28 to 54: it gets its own hint with the value
    // in the low word, and no modified mark from here.
    if (nId == 44) {
        NotifyViews(HINT_REMARKS + (nValue & 0xFFFF));
    } else if (nId >= 28 && nId <= 54) {
        SetDataModify(TRUE);
        NotifyViews(HINT_FORM);
    } else if (nId >= 55 && nId <= 60) {
        NotifyViews(HINT_COLUMN_ORDER);
    }
}

void CVavezDoc::OnSetRecordMark(int nRecord, int nOld) {
    RecordMarkStep(nRecord, nOld);
    if (m_bViewNotify) NotifyViews(HINT_CARD + (nRecord & 0xFFFF));
}

void CVavezDoc::OnChangeFieldTitle(int nIndex, const CString& title) {
    CKstAddrDB::OnChangeFieldTitle(nIndex, title);
    SetDataModify(TRUE);
    NotifyViews(HINT_FORM);
}

void CVavezDoc::OnSetRecordAttr(int nRecord, int nWord, WORD wOld, DWORD dwNew) {
    CKstAddrDB::OnSetRecordAttr(nRecord, nWord, wOld, dwNew);
    RecordAttrStep(nRecord, nWord, wOld);
}

void CVavezDoc::OnSetFieldData(int nRecord, int nItem, const CString& newText,
                               const CString& oldText) {
    // Writing the same text again is no change: no undo step, no new update date, no modified
    // mark.
    if (IsTextItem(nItem) && newText == oldText) return;
    CKstAddrDB::OnSetFieldData(nRecord, nItem, newText, oldText);
    // The undo step keeps the item really written, so that undo restores 62 or 63 itself, while
    // views and highlight know the field as 25 or 38.
    const int stored = nItem;
    if (nItem == 62) nItem = 25;
    if (nItem == 63) nItem = 38;
    if (IsTextItem(nItem) || (IsMarkItem(nItem) && newText != oldText))
        RecordTextStep(nRecord, stored, oldText);
    // Stamps today's date into item 18 of the changed card. Item 18 is excluded so that the stamp
    // does not cause another, and a replayed undo step must not alter the date. The stamp is
    // written under undo group -1, after which the edit's own group is put back.
    if (nItem != 18 && GetFileKind() == kindBook && App().bDateRenewAuto && !m_bReplaying) {
        const int group = m_nUndoGroup;
        m_nUndoGroup = -1;
        CKstAddrDB::SetItemData(GetDateOfToday(), 18, nRecord, TRUE);
        m_nUndoGroup = group;
    }
    // A highlight marks character positions, which no longer fit once its card's text changes, so
    // it is dropped. The views are told only when the changed item is the highlighted one and the
    // range is not empty.
    if (m_highlight[0] && m_highlight[1] == RecordToRecIdx(nRecord)) {
        if (m_highlight[2] == nItem && m_highlight[3] != m_highlight[4]) SetHighlight(-1, 0, 0, 0);
        m_highlight[0] = 0;
    }
    SetDataModify(TRUE);
    if (m_bViewNotify) {
        // The current card gets a hint for the single item, sent to the other windows too if the
        // item can be shown as an image; another card gets a hint for the whole card.
        if (nRecord == GetInfo(0)) {
            if (IsImageOutable(nItem))
                BroadcastUpdate(nullptr, HINT_ITEM + nItem);
            else
                NotifyViews(HINT_ITEM + nItem);
            if (nItem == 4) NotifyViews(HINT_AGE);
            if (nItem == 46 || nItem == 47) NotifyViews(HINT_CARD + (nRecord & 0xFFFF));
        } else {
            NotifyViews(HINT_CARD + (nRecord & 0xFFFF));
        }
        if (nItem != 18) NotifyViews(HINT_UPDATE_DATE);
    }
}

// Returns the final position, which differs from the inserted one when automatic sorting (info 14)
// moves the card. The insertion is recorded before the sort, at the place where the card first
// went. A nonzero nFlag skips the sort.
int CVavezDoc::OnInsertedRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag) {
    int pos = CKstAddrDB::OnInsertedRecord(pRecord, nRecord, nFlag);
    RecordCardStep(undoOpInsert, pos, nullptr);
    if (nFlag == 0 && GetInfo(14)) {
        m_nUndoGroup = -1;
        // Determined before the sort, so that the current position can follow the card to its new
        // place.
        const BOOL current = pRecord == GetCurrentRecord();
        pos = AutoSortOneRecord(pos);
        if (current) SetInfo(0, pos, FALSE);
    }
    if (m_bViewNotify) {
        NotifyViews(HINT_INDEX_TABS);
        NotifyViews(HINT_ALL);
    }
    if (GetFileKind() == kindBook && GetItemWidth(0) != GetItemWidthDef(0))
        SetItemWidth(0, GetItemWidthDef(0) * GetInfo(21));
    m_nUndoGroup = nFlag ? -1 : 0;
    return pos;
}

void CVavezDoc::OnRemoveRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag) {
    // Deleting a card closes the gap in the stored indexes: with the highlight on index 5,
    // removing index 2 moves it to 4, and removing 5 itself ends it.
    if (m_highlight[0] || m_highlight[1] >= 0) {
        const int idx = nRecord < 0 ? -1 : RecordToRecIdx(nRecord);
        if (idx >= 0) {
            if (idx == m_highlight[1]) {
                m_highlight[0] = 0;
                m_highlight[1] = -1;
            } else if (idx < m_highlight[1]) {
                --m_highlight[1];
            }
        }
    }
    // A negative number is the complement of a position in the extraction: the card leaves that
    // list but is not deleted, so the step keeps the position and the stored index. The base call
    // comes last because the lists must still hold the card while the step is recorded.
    if (nRecord < 0) {
        const int extractPos = ~nRecord;
        const std::vector<WORD>& list = GetOrderList(listExtract);
        const int idx = extractPos < int(list.size()) ? list[size_t(extractPos)] : -1;
        RecordSimpleStep(undoOpLeaveExtract, extractPos, idx);
    } else {
        RecordCardStep(undoOpDelete, nRecord, pRecord);
    }
    CKstAddrDB::OnRemoveRecord(pRecord, nRecord, nFlag);
}

void CVavezDoc::OnMakeRefIndex(BOOL bAfter) {
    CKstAddrDB::OnMakeRefIndex(bAfter);
    // Called before and after the index is rebuilt. The extraction list is recorded beforehand,
    // while it still has its old content; the windows are told afterwards.
    if (!bAfter) {
        CWordArray list;
        GetOrderList(listExtract, list);
        RecordListStep(undoOpExtract, listExtract, list);
        return;
    }
    BroadcastUpdate(nullptr, HINT_INDEX_TABS);
    BroadcastUpdate(nullptr, HINT_INDEX_REBUILT);
    BroadcastUpdate(nullptr, HINT_CURRENT_INDEX, WPARAM(GetInfo(0)));
}

void CVavezDoc::RecordUndoStep(int nNew, int nOld, int nRecIdx, int nMainNew, int nMainOld) {
    const int group = m_nUndoGroup;
    m_nUndoGroup = -1;
    RecordMoveStep(nNew, nOld, nRecIdx, nMainNew, nMainOld);
    m_nUndoGroup = group;
}

// ---------------------------------------------------------------- progress

namespace {

// Progress caption of one kind of work, and whether the user may cancel it. Kinds that are not in
// the table run without a progress bar but still make the book busy.
struct Label {
    int kind;
    const char* text;
    bool cancel;
};
constexpr Label kWorkLabels[] = {
    {0, "ｶｰﾄﾞﾃﾞｰﾀ貼り付け", true},
    {1, "ｶｰﾄﾞﾃﾞｰﾀｺﾋﾟｰ", false},
    {2, "ﾌｧｲﾙ連結", true},
    {3, "ﾏｰｸ", false},
    {4, "ﾏｰｸｸﾘｱ", false},
    {5, "ﾏｰｸ反転", false},
    {10, "ｲﾝﾃﾞｯｸｽ作成", false},
    {11, "ｲﾝﾃﾞｯｸｽﾁｪｯｸ", false},
    {12, "並べ替え実行", false},
    {13, "ﾒｲﾝｶｰﾄﾞ並べ替え", false},
    {14, "ﾃﾞｰﾀ変換", true},
    {15, "住所入れ替え", false},
    {16, "ｶｰﾄﾞ抽出：ﾃﾞｰﾀﾁｪｯｸ", false},
    {17, "郵便番号ﾁｪｯｸ", false},
    {18, "郵便番号一括変換", true},
    {19, "町名変更一括処理", true},
    {20, "ﾏｰｸｶｰﾄﾞ削除", false},
    {21, "文字列置換", false},
    {22, "連続ﾏｰｸ", false},
    {23, "ﾒｰﾙｱﾄﾞﾚｽﾁｪｯｸ", true},
    {24, "同一ﾃﾞｰﾀﾁｪｯｸ準備", false},
    {25, "同一ﾃﾞｰﾀﾁｪｯｸ", false},
    {26, "ﾃﾞｰﾀ取り込み", false},
};

} // namespace

// When the book is idle the work runs before this returns, so callers must be ready for either
// case. An empty function is ignored.
void CVavezDoc::RunWhenIdle(std::function<void()> work) {
    if (!work) return;
    if (!m_bBusy) {
        work();
        return;
    }
    m_afterBusy.push_back(std::move(work));
}

void CVavezDoc::EndBusy() {
    m_bBusy = 0;
    // Work kept during the long work runs now, in the order it came.
    std::vector<std::function<void()>> waiting;
    // The queue is emptied into a local list first, since the work may add to it while running. If
    // one piece makes the book busy again, the rest goes back into the queue and waits for that
    // work's end.
    waiting.swap(m_afterBusy);
    for (auto& work : waiting) {
        if (m_bBusy) {
            m_afterBusy.push_back(std::move(work));
            continue;
        }
        work();
    }
}

// Marks the book busy even when no bar is shown. m_bProgressOpen is set only after a bar was
// really opened, which is how the end hooks know whether to close one.
void CVavezDoc::OpenProgress(const CString& label, DWORD nTotal, BOOL bCancel) {
    m_bBusy = 1;
    if (label.IsEmpty() || !App().progressBegin) return;
    App().progressBegin(label + "中･･･", nTotal, bCancel);
    m_bProgressOpen = TRUE;
}

void CVavezDoc::OnBeginSerialize(int nKind, BOOL bLoading, DWORD nTotal) {
    CKstAddrDB::OnBeginSerialize(nKind, bLoading, nTotal);
    // With nothing to read or write the book is not made busy and no bar opens; OnEndSerialize
    // copes with that, as it checks the flag before closing.
    if (nTotal == 0) return;
    CString label;
    BOOL cancel = FALSE;
    if (bLoading) {
        if (nKind == kindText)
            label = "ﾌｧｲﾙ読み込み";
        else if (nKind == kindClipText)
            label = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾃﾞｰﾀ読み込み";
        else if ((nKind == 7 || nKind == 8) && GetFileVersion() >= 4 && GetRevision() >= 0)
            label = "住所録ﾌｧｲﾙ読み込み";
        else if (nKind == 7 || nKind == 8)
            label = "住所録ﾌｧｲﾙｺﾝﾊﾞｰﾄ";
        else
            label = "住所録ﾌｧｲﾙｺﾝﾊﾞｰﾄ", cancel = TRUE;
    } else {
        if (nKind == kindText) label = "ﾃｷｽﾄﾌｧｲﾙに変換";
        if (nKind == kindJaddress) label = "Jｱﾄﾞﾚｽ形式ﾌｧｲﾙに変換";
        if (nKind == kindBook) label = "住所録ﾌｧｲﾙ書き込み";
    }
    OpenProgress(label, nTotal, cancel);
}

void CVavezDoc::OnEndSerialize(int nKind, BOOL bLoading, DWORD nDone, DWORD nTotal) {
    CKstAddrDB::OnEndSerialize(nKind, bLoading, nDone, nTotal);
    if (m_bProgressOpen && App().progressEnd) App().progressEnd();
    m_bProgressOpen = FALSE;
    EndBusy();
    // A file with more cards than a book holds is read up to the limit, and said so.
    if (bLoading && nDone < nTotal && GetResultCode() == resultLimit)
        MessageBoxes::Show(nullptr, "ｶｰﾄﾞ数が最大に達してしまうため、ﾃﾞｰﾀの読み込みを中断しました",
                           "ﾌｧｲﾙ開く", MB_OK);
}

void CVavezDoc::OnBeginHardWork(int nKind, DWORD nTotal) {
    CKstAddrDB::OnBeginHardWork(nKind, nTotal);
    // Busy is set before the size tests, so short work also holds back queued work. A bar needs
    // more than 2 units, and kind 11 needs at least 300: with 299 it runs without one.
    m_bBusy = 1;
    if (nTotal <= 2) return;
    for (const Label& l : kWorkLabels) {
        if (l.kind != nKind) continue;
        if (nKind == 11 && nTotal < 300) return;
        CString label = l.text;
        if (nKind == 2 && m_bExtractCopy) label = "抽出部分ﾌｧｲﾙ化";
        OpenProgress(label, nTotal, l.cancel);
        return;
    }
}

// Without an open bar there is no way to cancel, so the work goes on. nDone counts from 0 and the
// bar is given the number finished. FALSE asks the work to stop, with the result code saying it
// was cancelled.
BOOL CVavezDoc::OnDuringHardWork(DWORD nDone) {
    if (!m_bProgressOpen || !App().progressStep) return TRUE;
    if (App().progressStep(nDone + 1)) return TRUE;
    SetResultCode(resultCancelled);
    return FALSE;
}

// Closes the bar, reports why the work stopped early, and only then releases the queued work, so
// none of it runs behind an open message.
void CVavezDoc::OnEndHardWork(int nKind, DWORD nDone, DWORD nTotal) {
    CKstAddrDB::OnEndHardWork(nKind, nDone, nTotal);
    if (m_bProgressOpen && App().progressEnd) App().progressEnd();
    m_bProgressOpen = FALSE;
    if (nDone < nTotal) {
        // Every work that adds cards says so when the card limit stopped it, so
        // that a book is never cut short silently.
        if (GetResultCode() == resultLimit) {
            const char* caption = nKind == 0    ? "貼り付け"
                                  : nKind == 14 ? "ﾃﾞｰﾀ変換"
                                  : nKind == 26 ? "ﾃﾞｰﾀ取り込み"
                                                : "連結";
            MessageBoxes::Show(nullptr,
                               "ｶｰﾄﾞ数が最大に達してしまうため、ﾃﾞｰﾀの読み込みを中断しました",
                               caption, MB_OK);
        } else if (GetResultCode() == resultNoMemory && (nKind == 2 || nKind == 0 || nKind == 8)) {
            CString text;
            if (nKind == 2 && m_bExtractCopy)
                text.Format(24827, int(nDone));
            else
                text.Format(24828, nKind == 0 ? "貼り付け" : "連結", int(nDone));
            MessageBoxes::Show(nullptr, text, nKind == 0 ? "貼り付け" : "連結",
                               MB_OK | MB_ICONEXCLAMATION);
        }
    }
    EndBusy();
    // Kind 12 with both counts at -1 is a special ending: as the counts are equal no message
    // appears, and after the queued work has run everything is redrawn and the book goes to its
    // first card.
    if (nKind == 12 && nDone == DWORD(-1) && nTotal == DWORD(-1)) {
        BroadcastUpdate(nullptr, HINT_ALL);
        MoveToCard(recFirst, TRUE);
    }
}
