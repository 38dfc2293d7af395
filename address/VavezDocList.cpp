// The list settings of a book that the list window and the list print share:
// column order and widths, print settings, cell lines and the history slots.
#include "address/FindReplaceDlg.h"
#include "address/ItemSelectDlg.h"
#include "address/ListSettingsDlg.h"
#include "address/SameCardList.h"
#include "address/SameDataDlg.h"
#include "address/SortDlg.h"
#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "postal/AddressParse.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Index into kSpacingPercent, held once for the process, so every open book shares it.
// SetSpacingLevel keeps it within 0 to 8, which GetItemSpacing relies on when it indexes the table
// unchecked.
int g_spacingLevel = 1;
const int kSpacingPercent[9] = {9, 17, 30, 40, 50, 65, 78, 90, 100};
// With start 13, slots 0 to 2 land on columns 5 to 7 of the eight in GetHistorySlotCaption, that
// is the year before the base year, the base year and the year after.
const int kDefaultHistoryStart = 13;

// Characters of text (from nFrom) whose extent on pDC fits nWidth pixels.
int FittingChars(CDC* pDC, const CString& text, int nFrom, int nEnd, int nWidth, int nMaxChar) {
    // No character is wider than the font's widest: such a line fits unmeasured.
    if (nMaxChar > 0 && (nEnd - nFrom) * nMaxChar <= nWidth) return nEnd - nFrom;
    // Most lines fit whole; else a binary search over the prefix length (the
    // extent grows with the length).
    if (nEnd <= nFrom) return 0;
    // Once the whole text is known not to fit, the search can leave out the full length and begin
    // with hi one below it.
    if (pDC->GetTextExtent(text.Mid(nFrom, nEnd - nFrom)).cx <= nWidth) return nEnd - nFrom;
    int lo = 0, hi = nEnd - nFrom - 1;
    while (lo < hi) {
        // Rounding up makes lo = mid always advance; rounding down would loop forever once hi is
        // lo + 1. With 10 characters of which 6 fit, mid goes 5, 7, 6 and the result is 6.
        const int mid = (lo + hi + 1) / 2;
        if (pDC->GetTextExtent(text.Mid(nFrom, mid)).cx <= nWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    // This is 0 when not even the first character fits, so the caller has to force progress
    // itself.
    return lo;
}
} // namespace

int CVavezDoc::GetSpacingLevel() {
    return g_spacingLevel;
}

void CVavezDoc::SetSpacingLevel(int nLevel) {
    g_spacingLevel = std::clamp(nLevel, 0, 8);
}

// The column order stores item IDs, while the rest of the list code works with item numbers, hence
// the conversion.
int CVavezDoc::GetColumnItem(int nPosition) const {
    return ItemIDToNo(GetColumnID(nPosition));
}

void CVavezDoc::ResetColumnOrder(BOOL bNotify) {
    CKstAddrDB::ResetColumnOrder();
    if (bNotify) NotifyViews(HINT_COLUMN_ORDER);
}

void CVavezDoc::ResetItemWidths(BOOL bNotify) {
    ItemWidthDef();
    if (bNotify) NotifyViews(HINT_ALL);
}

BOOL CVavezDoc::SetItemWidth(int nItem, int nWidth, int nNotify) {
    // A negative width asks for the item's default width.
    if (nWidth < 0) nWidth = GetItemWidthDef(nItem);
    if (!CKstAddrDB::SetItemWidth(nItem, nWidth)) return FALSE;
    SetDataModify(TRUE);
    // The item number is added to the hint, so a view can tell which column changed.
    if (nNotify == 1) NotifyViews(HINT_COLUMN_WIDTH + nItem);
    return TRUE;
}

BOOL CVavezDoc::MoveColumn(int nFrom, int nTo, BOOL bNotify) {
    if (!ChangeFieldNo(nFrom, nTo)) return FALSE;
    SetDataModify(TRUE);
    if (bNotify) NotifyViews(HINT_COLUMN_ORDER);
    return TRUE;
}

// Returns FALSE for an unchanged value, so setting the same value again doesn't mark the book as
// modified.
BOOL CVavezDoc::SetListInfo(int nId, int nValue) {
    if (GetInfo(nId) == nValue) return FALSE;
    SetInfo(nId, nValue, FALSE);
    SetDataModify(TRUE);
    return TRUE;
}

BOOL CVavezDoc::SetPrintColumnCount(int n) {
    if (n < 1 || n > 62) return FALSE;
    return SetListInfo(16, n);
}

BOOL CVavezDoc::SetHeaderText(LPCSTR text) {
    const CString t = text ? text : "";
    if (t == m_strHeader) return FALSE;
    m_strHeader = t;
    SetDataModify(TRUE);
    return TRUE;
}

// Packs the printable items, in column order, into consecutive print positions. The itemEnd entry
// written after them ends the list, and GetRecordLineCount stops there.
void CVavezDoc::BuildPrintOrder() {
    int pos = 0;
    for (WORD id : GetColumnOrder())
        if (IsPrintableItem(ItemIDToNo(id))) SetPrItemJun(pos++, ItemIDToNo(id));
    SetPrItemJun(pos, AddrItems::itemEnd);
}

// The percentage is taken in whole numbers and never drops below 1: a unit of 20 at level 1 gives
// 20 * 17 / 100 = 3, and a unit of 5 gives 0, raised to 1.
int CVavezDoc::GetItemSpacing() const {
    return std::max(1, GetInfo(21) * kSpacingPercent[g_spacingLevel] / 100);
}

// A column counts as shown from two units of width upwards, so with a unit of 8 it needs 16. The
// test for a positive unit matters because with a unit of 0 a width of 0 would pass the
// comparison.
BOOL CVavezDoc::IsItemShown(int nItem) const {
    const int unit = GetInfo(21);
    return GetItemWidth(nItem, unit) >= 2 * unit && unit > 0;
}

// Returns the number of lines in the cell, whichever line was asked for, and puts line nLine into
// text. The text stays empty when only counting, when nLine is out of range, and for a hidden
// column or an empty value, which both count 0 lines.
int CVavezDoc::GetCellLine(CDC* pDC, CString& text, int nRecord, int nItem, int nLine,
                           BOOL bCountOnly) {
    text.Empty();
    const int record = FixRecordNo(nRecord);
    if (!IsItemShown(nItem)) return 0;
    // Item 0 is the running number, counted from 1. It always takes one line and never touches the
    // line cache.
    if (nItem == 0) {
        if (nLine == 0 && !bCountOnly) text.Format("%d ", record + 1);
        return 1;
    }
    CString value;
    GetItemData(value, nItem, record, -1, -1);
    if (value.IsEmpty()) return 0;
    const int width = GetItemWidth(nItem, GetInfo(21));
    // Lines end at the column's width and at each line break; an empty line
    // is a line of its own, so text after it still shows. The lines of the
    // last cell asked for are kept, as printing asks for them one by one.
    CellLines& cache = m_cellLines;
    // The font is part of the cache key because the same text breaks elsewhere in another font.
    const HGDIOBJ font =
        pDC->GetCurrentFont() ? HGDIOBJ(pDC->GetCurrentFont()->GetSafeHandle()) : nullptr;
    auto answer = [&] {
        if (!bCountOnly && nLine >= 0 && nLine < int(cache.lines.size()))
            text = cache.lines[size_t(nLine)];
        return int(cache.lines.size());
    };
    // The value is read afresh on each call and compared too, so an edited cell is broken again
    // even though record and item are the same.
    if (cache.record == record && cache.item == nItem && cache.width == width &&
        cache.font == font && cache.value == value)
        return answer();
    auto keep = [&] {
        cache.record = record;
        cache.item = nItem;
        cache.width = width;
        cache.font = font;
        cache.value = value;
    };
    // Address lines break between their parts when every part fits a line.
    if (nItem == 26 || nItem == 39) {
        CString parts[6];
        SplitAddress(value, &parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5]);
        // Starting with one empty line keeps lines.back() valid. With a width of 100 and parts
        // measuring 60, 30 and 40, the first two share a line and the third starts a new one.
        std::vector<CString> lines(1);
        BOOL fits = TRUE;
        for (const CString& part : parts) {
            if (part.IsEmpty()) continue;
            // One part wider than the column drops the whole attempt, and the address is then
            // broken by characters like any other item.
            if (pDC->GetTextExtent(part).cx > width) {
                fits = FALSE;
                break;
            }
            if (!lines.back().IsEmpty() && pDC->GetTextExtent(lines.back() + part).cx > width)
                lines.emplace_back();
            lines.back() += part;
        }
        if (fits) {
            cache.lines = std::move(lines);
            keep();
            return answer();
        }
    }
    cache.lines.clear();
    // The widest character is looked up once per font. If the metrics can't be read it becomes 0,
    // which turns off the shortcut in FittingChars and makes it measure.
    if (cache.metricsFont != font || !font) {
        TEXTMETRIC tm{};
        cache.maxChar = pDC->GetTextMetrics(&tm) ? int(tm.tmMaxCharWidth) : 0;
        cache.metricsFont = font;
    }
    const int n = value.GetLength();
    int pos = 0;
    while (pos < n) {
        int end = value.Find(u'\n', pos);
        if (end < 0) end = n;
        int lineEnd = end;
        // The carriage return of a CR LF pair belongs to the break, not to the text of the line.
        if (lineEnd > pos && value[lineEnd - 1] == u'\r') --lineEnd;
        int start = pos;
        // The body must run once even for an empty line, so that it gets its own entry: "ab", two
        // line breaks and "cd" give three lines, the middle one empty. A break at the very end of
        // the value adds no further line.
        do {
            int take = FittingChars(pDC, value, start, lineEnd, width, cache.maxChar);
            // In a column narrower than one character this still takes one, as otherwise start
            // would never advance.
            if (take < 1 && start < lineEnd) take = 1;
            cache.lines.push_back(value.Mid(start, take));
            start += take;
        } while (start < lineEnd);
        pos = end + 1;
    }
    keep();
    return answer();
}

void CVavezDoc::GetCellLines(CDC* pDC, int nRecord, int nItem, std::vector<CString>& lines) {
    lines.clear();
    CString text;
    const int n = GetCellLine(pDC, text, nRecord, nItem, 0, FALSE);
    if (n <= 0) return;
    // The running number bypasses the cache, so its line has to come from text; the cache may hold
    // another cell.
    if (nItem == 0) {
        lines.push_back(text);
        return;
    }
    // The lines go to the caller; the cell is broken anew when asked again.
    lines = std::move(m_cellLines.lines);
    m_cellLines.lines.clear();
    // The lines have been moved out, so the key must stop matching, or the next request for this
    // cell would be answered with no lines.
    m_cellLines.record = -1;
}

// The height of a record is that of its tallest printed cell, and at least 1 even if all cells are
// empty. BuildPrintOrder must have filled the print positions first.
int CVavezDoc::GetRecordLineCount(CDC* pDC, int nRecord) {
    int columns = GetInfo(16);
    if (GetInfo(17) == 1) --columns;
    int most = 1;
    for (int i = 0; i < columns; ++i) {
        const int item = GetPrItemJun(i);
        if (item >= AddrItems::itemEnd) break;
        most = std::max(most, CountCellLines(pDC, nRecord, item));
    }
    return most;
}

// The second column from the right is the base year, and only for that one is the result TRUE.
// With base year 2020 and 8 columns, column 0 is 2014, column 6 is 2020 and column 7 is 2021. A
// column out of range leaves the text empty.
BOOL CVavezDoc::GetDUYearText(CString& text, int nColumn, int nColumns) const {
    text.Empty();
    if (nColumn < 0 || nColumn >= nColumns) return FALSE;
    const int year = GetBaseYear() + nColumn - nColumns + 2;
    text.Format("%d%s", year, (LPCSTR)GetEtoStr(year));
    return nColumn == nColumns - 2;
}

BOOL CVavezDoc::GetHistorySlotCaption(int nItem, int nSlot, CString& text) const {
    text.Empty();
    if (!IsHistoryItem(nItem)) return FALSE;
    return GetDUYearText(text, GetHistoryStart(nItem) + nSlot - 8, 8);
}

// Starts run from 8, which puts slot 0 on column 0. The visible slots, one per 7 units of width,
// must end by column 7, so start plus slots may not exceed 16.
BOOL CVavezDoc::CanScrollHistory(int nItem, int nDelta) const {
    if (!IsHistoryItem(nItem)) return FALSE;
    const int s = GetHistoryStart(nItem);
    const int v = GetItemWidth(nItem) / 7;
    return s + nDelta > 7 && s + nDelta + v <= 16;
}

// Tries the full step first, then shorter ones, so a large step stops at the edge instead of
// failing. From start 13 with 3 visible slots, a step of -7 is cut to -5 and ends at 8, while +1
// finds no room and returns FALSE.
BOOL CVavezDoc::ScrollHistory(int nItem, int nDelta) {
    for (int d = nDelta; d != 0; d += d > 0 ? -1 : 1) {
        if (CanScrollHistory(nItem, d)) {
            SetHistoryStart(nItem, GetHistoryStart(nItem) + d);
            return TRUE;
        }
    }
    return FALSE;
}

void CVavezDoc::ResetHistoryStarts() {
    for (int item = AddrItems::historyFirst; item <= AddrItems::historyLast; ++item)
        SetHistoryStart(item, kDefaultHistoryStart);
}

// Has to run before the sort, while the old order still exists. The sort state goes into the upper
// 16 bits and the list into the lower ones; a negative argument takes the current state. In
// extract mode the order of the extract list is recorded as well as that of the main list.
void CVavezDoc::RecordOrderForUndo(int nSortState) {
    const int state = (nSortState < 0 ? GetInfo(14) : nSortState) << 16;
    CWordArray list;
    if (IsExtractMode()) {
        GetOrderList(listExtract, list);
        RecordListStep(undoOpSort, state | listExtract, list);
        SetUndoGroup(-1);
    }
    GetOrderList(listMain, list);
    RecordListStep(undoOpSort, state | listMain, list);
    SetUndoGroup(0);
}

BOOL CVavezDoc::SortByItem(int nItem, int nKind, int nDirection) {
    CSrtInfo key;
    key.m_nItem = short(ItemNoToID(nItem));
    key.m_nKind = short(nKind);
    key.m_nDirection = short(nDirection);
    key.m_nCase = 1;
    // Zero here, as the chain consists of this one key.
    key.m_dwContinue = 0;
    return SortBook(key);
}

BOOL CVavezDoc::SortBook(const CSrtInfo& chain) {
    RecordOrderForUndo();
    if (!SortRecords(&chain)) return FALSE;
    SetDataModify(TRUE);
    BroadcastUpdate(nullptr, HINT_ALL);
    return TRUE;
}

int CVavezDoc::AppendBook(CVavezDoc& other, const CString& otherName) {
    CString question;
    question.Format("現在編集中の住所録ﾌｧｲﾙに%sの%sﾃﾞｰﾀ(%dﾚｺｰﾄﾞ)を連結します。", (LPCSTR)otherName,
                    other.IsExtractMode() ? "抽出" : "全", other.GetRecordCount());
    const int sortState = GetInfo(14);
    // The sort state is set to 0 while cards are appended and put back afterwards, also when the
    // question is declined.
    SetInfo(14, 0, FALSE);
    int added = 0;
    if (MessageBoxes::Show(nullptr, question, "確認", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        const int before = GetDBInfo(0);
        const BOOL notify = GetViewNotify();
        SetViewNotify(FALSE);
        *this += other;
        // Restores the earlier setting rather than TRUE, so a caller that had already silenced the
        // views keeps them silent.
        SetViewNotify(notify);
        added = GetDBInfo(0) - before;
        if (added > 0) SetDataModify(TRUE);
    }
    MakeInfo50Jmp();
    // The state must be back before RecordOrderForUndo below, which reads it from here.
    SetInfo(14, sortState, FALSE);
    if (sortState && added > 0) {
        RecordOrderForUndo();
        SortRecords(nullptr);
    }
    MoveToCard(recFirst, TRUE);
    BroadcastUpdate(nullptr, HINT_ALL);
    return added;
}

BOOL CVavezDoc::AppendBookFile(const CString& path) {
    CVavezDoc other(modeAux, GetRecordMax());
    // The document is a local variable, so the framework must not delete it when it closes.
    other.m_bAutoDelete = FALSE;
    if (!other.OnOpenDocument(path)) return FALSE;
    const QFileInfo info(path.q());
    AppendBook(other, CString(info.fileName()));
    // TRUE means that the file could be opened; the user may still have declined, or no card may
    // have been added.
    return TRUE;
}

void CVavezDoc::OnAppendBookFile() {
    CFileDialog dialog(TRUE, "kxa", nullptr,
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "住所録ﾌｧｲﾙ(*.kxa)|*.kxa|CSV形式住所録(*.csv;*.txt)|*.csv;*.txt|"
                       "JADDRESS形式住所録(*.jad)|*.jad||");
    dialog.m_ofn.lpstrTitle = "住所録ﾌｧｲﾙの連結";
    if (dialog.DoModal() != IDOK) return;
    AppendBookFile(dialog.GetPathName());
}

// ---------------------------------------------------------------- find, replace, sort

namespace {
enum : UINT {
    cmdFind = 33820,
    cmdReplace = 33792,
    cmdSort = 33798,
    cmdSameData = 33804,
    cmdListSettings = 33824
};
} // namespace

void CVavezDoc::OnSortCards() {
    NotifyViews(HINT_COMMIT);
    // Read before the dialog runs, so that the undo step carries the state belonging to the old
    // order even if the dialog changes it.
    const int before = GetInfo(14);
    CSortDlg dialog(this, AfxGetMainWnd());
    if (dialog.Run() != IDOK) return;
    RecordOrderForUndo(before);
    if (!SortRecords(nullptr)) return;
    SetDataModify(TRUE);
    BroadcastUpdate(nullptr, HINT_ALL);
}

void CVavezDoc::OnFindReplace(BOOL bReplace) {
    CFindReplaceDlg* dialog = App().pFindDlg;
    if (!dialog) return;
    NotifyViews(HINT_COMMIT);
    // An open find window only takes the focus.
    dialog->Open(this, bReplace);
}

void CVavezDoc::OnSameDataCheck() {
    NotifyViews(HINT_COMMIT);
    CString caption, section;
    caption.LoadString(24838);
    section.LoadString(24806);
    CWnd* main = AfxGetMainWnd();
    CItemSelectDlg choose(caption, section, this, FALSE, 0, main);
    choose.SetLabels("現住所録ﾌｧｲﾙ", "", "ﾁｪｯｸ項目", "");
    for (int item = 0; item < AddrItems::itemEnd; ++item)
        if (item == 53 || IsEditable(item)) choose.AddCandidate(item);
    if (choose.DoModal() != IDOK) return;
    if (main) main->Invalidate(FALSE);
    std::vector<int> items;
    // The dialog hands back item IDs, while the search and the result columns take item numbers.
    for (int id : choose.m_chosen)
        items.push_back(ItemIDToNo(id));
    CSameCardList list(*this);
    int found = CSameCardList::failed;
    OnBeginHardWork(25, DWORD(GetRecordCount()));
    // Running out of memory is caught here so that OnEndHardWork below still matches
    // OnBeginHardWork.
    try {
        found = list.Find(items);
    } catch (const std::bad_alloc&) {
        found = CSameCardList::failed;
        CString text;
        text.LoadString(803);
        MessageBoxes::Show(nullptr, text, "同一ﾃﾞｰﾀﾁｪｯｸ", MB_OK | MB_ICONSTOP);
    }
    OnEndHardWork(25, DWORD(GetRecordCount()), DWORD(GetRecordCount()));
    if (found == CSameCardList::failed) return;
    // Too many matches only bring a message; the cards found so far are still listed.
    if (found == CSameCardList::tooMany) {
        CString text;
        text.LoadString(24841);
        MessageBoxes::Show(nullptr, text, "同一ﾃﾞｰﾀﾁｪｯｸ", MB_OK | MB_ICONEXCLAMATION);
    }
    if (list.IsEmpty()) {
        CString text;
        text.LoadString(24842);
        MessageBoxes::Show(nullptr, text, "同一ﾃﾞｰﾀﾁｪｯｸ", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CSameDataDlg dialog(list, main);
    for (int item : items)
        dialog.AddColumn(item);
    dialog.Run("同一ﾃﾞｰﾀｶｰﾄﾞﾘｽﾄ", TRUE);
}

BOOL CVavezDoc::OnListCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nID != cmdFind && nID != cmdReplace && nID != cmdSort && nID != cmdSameData &&
        nID != cmdListSettings)
        return FALSE;
    // With handler info the framework only asks who would handle the command, so nothing may be
    // run here.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        if (!ui) return FALSE;
        const int count = GetRecordCount();
        if (nID == cmdListSettings) {
            ui->Enable(TRUE);
            return TRUE;
        }
        // Sorting and the same data check compare cards and need at least two; find and replace
        // need one card and an existing find window.
        ui->Enable(nID == cmdSort || nID == cmdSameData ? count > 1
                                                        : count > 0 && App().pFindDlg != nullptr);
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    if (nID == cmdSort)
        OnSortCards();
    else if (nID == cmdSameData)
        OnSameDataCheck();
    else if (nID == cmdListSettings) {
        CListSettingsDlg dialog(this, AfxGetMainWnd());
        dialog.DoModal();
    } else
        OnFindReplace(nID == cmdReplace);
    return TRUE;
}
