// The card commands of the address menu: first and last card, add, insert,
// delete, copy and paste cards, the selection marks, the exchange of home and
// office addresses, go to card.
#include "address/CardDialogs.h"
#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/store/AddrItems.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// OnCardCmdMsg tests three runs of these values as ranges: 33807 to 33811, 33813 to 33815 and
// 33821 to 33823. Renumbering a command, or giving a new one a value inside a run, changes what
// the document claims as its own.
enum : UINT {
    cmdGoToCard = 33788,
    cmdAddCard = 33807,
    cmdCopyCards = 33808,
    cmdPasteCards = 33809,
    cmdDeleteCards = 33810,
    cmdInsertCard = 33811,
    cmdMarkAll = 33813,
    cmdUnmarkAll = 33814,
    cmdInvertMarks = 33815,
    cmdFirstCard = 33821,
    cmdLastCard = 33822,
    cmdSwapAddresses = 33823,
    cmdBulkZip = 33859,
    cmdZipCheck = 33844,
    cmdIndexJump = 33789,
    cmdDialerSettings = 33791,
};

// The home items and their office counterparts, the stored 7-digit codes last.
constexpr std::pair<int, int> kHomeOffice[] = {{25, 38}, {26, 39}, {27, 40}, {28, 41}, {29, 42},
                                               {30, 43}, {31, 44}, {32, 45}, {62, 63}};
} // namespace

// Returns -1 if the user backs out, 0 for the current card, or the number of marked cards, so
// callers test for a negative value first and then use the result as a flag. A position equal to
// the record count is the new card, which has no record yet.
int CVavezDoc::ChooseCardScope(LPCTSTR lpszTitleVerb, LPCTSTR lpszVerb, BOOL bConfirmCurrent) {
    const int current = FixRecordNo(recCurrent);
    const int count = GetRecordCount();
    const int marked = GetDBInfo(3);
    const BOOL newCard = current == count;
    BOOL offered = marked > 1;
    // A single mark gives a choice only if it lies on another card. With card 4 current and the
    // only one marked, both choices mean the same card, so the scope stays 0.
    if (marked == 1) offered = newCard || !IsMarkedRecord(current);
    int scope = 0;
    if (offered) {
        // On the new card there is no current record to choose, so the marked cards are taken
        // without the dialog.
        if (newCard) {
            scope = marked;
        } else {
            CMarkedCardDlg dlg(CString(lpszTitleVerb) + "するレコード", "選択ﾏｰｸｶｰﾄﾞ", "現ｶｰﾄﾞのみ",
                               AfxGetMainWnd());
            const int answer = dlg.Run(marked);
            if (answer == IDCANCEL) return -1;
            scope = answer == 1 ? marked : 0;
        }
    }
    const CString verb(lpszVerb);
    // A verb starting with this particle needs other sentence forms, so it selects 24843 or 24845
    // in place of 24844 or 24846.
    const BOOL no = verb.Left(1) == "の";
    CString text;
    if (scope == 0) {
        // The flag waives the question for the current card only; marked cards are always
        // confirmed.
        if (!bConfirmCurrent) return 0;
        text.Format(no ? 24843 : 24844, current + 1, LPCTSTR(verb));
    } else {
        text.Format(no ? 24845 : 24846, LPCTSTR(verb));
    }
    if (MessageBoxes::Show(nullptr, text, "確認", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return -1;
    return scope;
}

// Exchanges the home and office items of one card and records it as a single undo step. A position
// without a record, such as the new card, is left alone and records nothing.
void CVavezDoc::SwapHomeOffice(int nRecord) {
    const int pos = FixRecordNo(nRecord);
    CKstDBRecord* r = GetRecordObj(pos);
    if (!r) return;
    // One step of its own in the undo log: undo and redo exchange again.
    const BOOL suppressed = SetUndoSuppressed(TRUE);
    for (const auto& [home, office] : kHomeOffice) {
        // Both texts are read before either is written, since the first write overwrites one of
        // them. Equal pairs are skipped.
        const CString h = ItemText(*r, home), o = ItemText(*r, office);
        if (h == o) continue;
        CKstAddrDB::SetItemData(o, home, pos, TRUE);
        CKstAddrDB::SetItemData(h, office, pos, TRUE);
    }
    // The earlier suppression state must be back before the step is recorded, or the swap's own
    // step would fall under the suppression too.
    SetUndoSuppressed(suppressed);
    RecordSimpleStep(undoOpSwap, pos);
}

void CVavezDoc::OnSwapAddresses() {
    NotifyViews(HINT_COMMIT);
    const int scope = ChooseCardScope("住所の入れ替え", "の個人住所と会社住所の入れ替え", TRUE);
    if (scope < 0) return;
    const int count = GetRecordCount();
    const int current = FixRecordNo(recCurrent);
    const BOOL notify = m_bViewNotify;
    // A single card lets views follow the change directly. For many cards notification is off
    // during the loop, and the broadcast at the end refreshes them once.
    m_bViewNotify = scope == 0;
    OnBeginHardWork(15, scope ? DWORD(count) : 1);
    DWORD done = 0;
    // With scope 0 the loop starts at the current card and leaves after one pass; on the new card
    // it does not run at all.
    for (int i = scope ? 0 : current; i < count; ++i) {
        if (!scope || IsMarkedRecord(i)) {
            SwapHomeOffice(i);
            // The first card's step is recorded with the group value found on entry, the later
            // ones with -1. The value returns to 0 after the loop.
            m_nUndoGroup = -1;
        }
        // Progress counts the cards visited, not those swapped. A false return stops the loop, and
        // cards already exchanged stay so.
        if (!OnDuringHardWork(done++) || !scope) break;
    }
    m_nUndoGroup = 0;
    OnEndHardWork(15, done, scope ? DWORD(count) : 1);
    m_bViewNotify = notify;
    BroadcastUpdate(nullptr, HINT_ALL);
}

void CVavezDoc::OnAddCard() {
    MoveToCard(recNew, TRUE);
    BroadcastUpdate(nullptr, HINT_CURRENT_MOVED, WPARAM(GetInfo(0)));
}

// Unlike OnAddCard, this creates the empty record at once, before the current card.
void CVavezDoc::OnInsertCard() {
    if (InsertEmptyRecord(recCurrent) < 0) return;
    UpdateTitle();
    // The new record is taken to have the last record index, which is not its position in the card
    // order, so it is translated first. With 10 cards before, index 10 is looked up.
    MoveToCard(RecIdxToRecordNo(GetRecordCount() - 1), TRUE);
}

void CVavezDoc::OnDeleteCards() {
    const int scope = ChooseCardScope("削除", "削除", TRUE);
    if (scope < 0) return;
    const BOOL extracted = GetInfo(8) != 0;
    if (scope) {
        // The index advances only past unmarked cards, because a deletion moves the next card into
        // the same place. With cards 1 and 2 marked, deleting 1 brings the old 2 to position 1,
        // where it is tested next.
        for (int i = 0; i < GetRecordCount();) {
            if (IsMarkedRecord(i)) {
                DeleteRecord(i, 0);
                m_nUndoGroup = -1;
            } else {
                ++i;
            }
        }
    } else if (FixRecordNo(recCurrent) < GetRecordCount()) {
        DeleteRecord(recCurrent, 0);
    }
    m_nUndoGroup = 0;
    BroadcastUpdate(nullptr, HINT_INDEX_TABS);
    BroadcastUpdate(nullptr, HINT_ALL);
    UpdateTitle();
    // The jump data is rebuilt only if the deletion switched info 8 between zero and nonzero.
    if (extracted != (GetInfo(8) != 0)) MakeInfo50Jmp();
}

void CVavezDoc::OnCopyCards() {
    const int scope = ChooseCardScope("ｺﾋﾟｰ", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ", FALSE);
    if (scope < 0) return;
    std::vector<int> fields;
    // Items 53 and 60 are copied even where IsEditable refuses them.
    for (int item = 0; item <= 60; ++item)
        if (item == 53 || item == 60 || IsEditable(item)) fields.push_back(ItemToField(item));
    // The export field list is shared document state, so a copy is kept and put back after the
    // clipboard has been filled.
    const std::vector<int> keep = GetExportFields();
    SetExportFields(fields);
    CopyToClipboard(scope ? 1 : 2, FixRecordNo(recCurrent));
    SetExportFields(keep);
}

void CVavezDoc::OnPasteCards() {
    const int current = GetInfo(0);
    // The record index is kept because pasted cards can shift positions. It is -1 on the new card.
    const int recIdx = current < GetRecordCount() ? RecordToRecIdx(current) : -1;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    // The program's own format is preferred; plain text is used only when that is absent.
    if (mime->hasFormat(GetClipboardKey().q())) {
        const BOOL notify = m_bViewNotify;
        m_bViewNotify = FALSE;
        PasteFromClipboard();
        m_bViewNotify = notify;
        BroadcastUpdate(nullptr, HINT_ALL);
    } else if (mime->hasText()) {
        // Text is first read into a helper document limited to the free room here, then imported.
        // The unique_ptr owns the helper, so its automatic deletion is turned off.
        auto aux = std::make_unique<CVavezDoc>(modeAux, GetRecordMax() - GetRecordCount());
        aux->m_bAutoDelete = FALSE;
        try {
            if (aux->ReadClipboardText() && aux->GetRecordCount() > 0)
                ImportRecords(aux.get(), "", TRUE, FALSE);
        } catch (const std::bad_alloc&) {
            CString text;
            text.LoadString(24826);
            MessageBoxes::Show(nullptr, text, "貼り付け", MB_OK | MB_ICONSTOP);
        }
    }
    int back = current;
    // With info 14 set, the same record is found again at its new position; otherwise the old
    // position number is used.
    if (GetInfo(14) && recIdx >= 0) back = RecIdxToRecordNo(recIdx);
    MoveToCard(back, FALSE);
    BroadcastUpdate(nullptr, HINT_INDEX_TABS);
    BroadcastUpdate(nullptr, HINT_ALL);
    NotifyViews(HINT_REDISPLAY);
    UpdateTitle();
}

void CVavezDoc::OnGoToCard() {
    CNumInputDlg dlg("指定ｶｰﾄﾞへ", "目的のｶｰﾄﾞ番号を入力してください", AfxGetMainWnd());
    int number = GetInfo(0) + 1;
    // The user counts from 1 and positions from 0, so entering 5 goes to position 4.
    if (dlg.InputInteger(number, 1, GetRecordCount())) MoveToCard(number - 1, TRUE);
}

// Finds the n-th card, from 0, whose reading falls under nCode, fills text with a list line and
// returns the card's position. Past the last match it returns -1 and leaves text untouched.
int CVavezDoc::GetIndex50Entry(CString& text, int nCode, int n) {
    const std::vector<WORD>& refs = GetRefIdx(nCode);
    int* cache = m_index50Cache;
    // Consecutive calls go on from the last answer: the index is read once.
    if (cache[0] != nCode || n <= cache[1]) cache[0] = nCode, cache[1] = -1, cache[2] = -1;
    const BOOL company = IsCompanyIndexed();
    int found = cache[1];
    int record = -1;
    size_t at = size_t(cache[2] + 1);
    for (; at < refs.size(); ++at) {
        const int r = RefIndexToRecordNo(nCode, int(at));
        if (r < 0 || GetFuriTop(r, company) != nCode) continue;
        if (++found == n) {
            record = r;
            break;
        }
    }
    if (record < 0) return -1;
    cache[1] = n;
    cache[2] = int(at);
    CString reading = GetField(record, ThroughFieldFilter(company ? 33 : 1));
    QString r = reading.q();
    // The reading is cut to at most 26 and padded to 28 in CP932 length, so names line up with at
    // least two spaces before them. A length of 27 ending in a double-byte character drops to 25
    // and gets three spaces.
    while (Cp932::Length(r) > 26)
        r.chop(1);
    while (Cp932::Length(r) < 28)
        r += u' ';
    CString name;
    GetItemData(name, 2, record);
    if (name.IsEmpty()) GetItemData(name, 34, record);
    text = CString(r) + name;
    return record;
}

void CVavezDoc::DialNumber(int nRecord, int nItem) {
    if (nRecord != -1 || nItem != -1) {
        CString number;
        GetItemData(number, nItem, nRecord);
        // The number starts at its first digit or parenthesis.
        const QString n = number.q();
        qsizetype at = 0;
        // The ASCII test is needed because isDigit also accepts full-width digits. "TEL 03-1234"
        // becomes "03-1234"; a text without a match is kept whole.
        while (at < n.size() &&
               !(n.at(at).unicode() < 0x80 && (n.at(at).isDigit() || n.at(at) == u'(')))
            ++at;
        if (at > 0 && at < n.size()) number = CString(n.mid(at));
        if (number.IsEmpty()) {
            MessageBoxes::Show(nullptr, "電話番号を入力してください", nullptr,
                               MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    // The dialer program is not installed on this system: its start fails as a
    // missing file, and no text of the card ever reaches a command line.
    MessageBoxes::Show(nullptr, "指定されたファイルが見つかりません。", nullptr,
                       MB_OK | MB_ICONEXCLAMATION);
}

void CVavezDoc::OnIndexJump() {
    CIndex50Dlg dlg(this, AfxGetMainWnd());
    dlg.DoModal();
    if (dlg.GetResult() >= 0) MoveToCard(dlg.GetResult(), TRUE);
}

// Answers three kinds of call for the card commands: who handles them, whether they are enabled,
// and their execution. FALSE means the command was not handled here.
BOOL CVavezDoc::OnCardCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const BOOL ours = nID == cmdGoToCard || nID == cmdBulkZip || nID == cmdZipCheck || nID == cmdIndexJump ||
                      nID == cmdDialerSettings || (nID >= cmdAddCard && nID <= cmdInsertCard) ||
                      (nID >= cmdMarkAll && nID <= cmdInvertMarks) ||
                      (nID >= cmdFirstCard && nID <= cmdSwapAddresses);
    if (!ours) return FALSE;
    // With handler info given, the caller only asks for the target, so nothing is run.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    const int count = GetRecordCount();
    const int current = FixRecordNo(recCurrent);
    const BOOL room = GetInfo(8) == 0 && DWORD(count) < GetRecordMax();
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        if (!ui) return FALSE;
        // Commands without a case below, such as go to card and mark all, keep this default.
        BOOL on = count > 0;
        switch (nID) {
        case cmdAddCard:
            on = current != count && room && count > 0;
            break;
        case cmdCopyCards:
            on = count > 0;
            break;
        case cmdPasteCards: {
            const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
            on = room && mime && (mime->hasText() || mime->hasFormat(GetClipboardKey().q()));
            break;
        }
        case cmdDeleteCards:
            on = GetDBInfo(3) > 0 || current != count;
            break;
        case cmdInsertCard:
            on = room;
            break;
        case cmdUnmarkAll:
            on = GetDBInfo(3) > 0;
            break;
        case cmdFirstCard:
            on = count > 0 && current != 0;
            break;
        case cmdLastCard:
            // Disabled on the last card and also on the new card behind it.
            on = count > 0 && current != count && current != count - 1;
            break;
        case cmdSwapAddresses:
            on = count > 0;
            break;
        case cmdZipCheck:
            on = count > 0;
            break;
        case cmdBulkZip:
        case cmdDialerSettings:
            on = TRUE;
            break;
        default:
            break;
        }
        ui->Enable(on);
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    static const UINT kCommits[] = {cmdAddCard,  cmdCopyCards,    cmdPasteCards,  cmdInsertCard,
                                    cmdMarkAll,  cmdUnmarkAll,    cmdInvertMarks, cmdFirstCard,
                                    cmdLastCard, cmdSwapAddresses};
    // The views are told to commit before these commands read or change cards. Deletion and the
    // jumps are not in the list.
    if (std::find(std::begin(kCommits), std::end(kCommits), nID) != std::end(kCommits))
        NotifyViews(HINT_COMMIT);
    switch (nID) {
    case cmdGoToCard:
        OnGoToCard();
        break;
    case cmdAddCard:
        OnAddCard();
        break;
    case cmdCopyCards:
        OnCopyCards();
        break;
    case cmdPasteCards:
        OnPasteCards();
        break;
    case cmdDeleteCards:
        OnDeleteCards();
        break;
    case cmdInsertCard:
        OnInsertCard();
        break;
    case cmdMarkAll:
        MarkAllRecord(0, TRUE);
        break;
    case cmdUnmarkAll:
        MarkAllRecord(1, TRUE);
        break;
    case cmdInvertMarks:
        MarkAllRecord(2, TRUE);
        break;
    case cmdFirstCard:
        MoveToCard(recFirst, TRUE);
        break;
    case cmdLastCard:
        MoveToCard(recLast, TRUE);
        break;
    case cmdSwapAddresses:
        OnSwapAddresses();
        break;
    case cmdBulkZip:
        OnBulkZipUpdate();
        break;
    case cmdZipCheck:
        OnZipCheck();
        break;
    case cmdIndexJump:
        OnIndexJump();
        break;
    case cmdDialerSettings:
        // Passing -1 twice skips the number check in DialNumber.
        DialNumber(-1, -1);
        break;
    default:
        break;
    }
    return TRUE;
}
