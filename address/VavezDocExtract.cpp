// Extraction mode of an address book: the cards that meet a condition built in
// the extraction wizard are shown alone; cards can be taken out of the
// extraction, the extracted cards saved as a book of their own, and the mode
// left again.
#include "address/ExtractCondition.h"
#include "address/ExtractPst.h"
#include "address/VavezDoc.h"
#include "platform/store/RecordPrefetch.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QFileInfo>

namespace {
// Runs the extraction mode, in which the document shows a list of selected records in place of the
// whole book. ExtractCards tests records against a condition and replaces or extends that list;
// OnEndExtractMode drops it, and OnExcludeFromExtract takes cards out of it. The count in info 8
// is what the commands go by: zero means no extraction. Changes to the list record the old one for
// undo first, and the index is rebuilt afterwards inside the same undo step.
enum : UINT {
    cmdSaveExtracted = 33795,
    cmdExclude = 33797,
    cmdEndExtract = 33800,
    cmdExtract = 33801,
};
constexpr const char* kExtractCaption = "ｶｰﾄﾞ抽出";
constexpr const char* kNoneFound = "該当するｶｰﾄﾞはありませんでした";
constexpr const char* kSaveCaption = "抽出ｶｰﾄﾞのﾌｧｲﾙ化";
constexpr const char* kSameName = "編集中住所録と同名のﾌｧｲﾙ名は指定できません";
constexpr const char* kExcludeVerb = "抽出から除外";
} // namespace

// Returns the number of cards now extracted, 0 when none was found and -1 when the user cancelled.
// In the last two cases the list and the mode are as before.
int CVavezDoc::ExtractCards(const ExtractCondition& condition) {
    // Outside extraction mode there is nothing to narrow or add to, so whatever the condition
    // says, the search starts anew.
    const int scope = IsExtractMode() ? condition.scope : ExtractCondition::scopeRestart;
    const CExtractTest test(condition);
    const std::vector<WORD> old = GetOrderList(listExtract);
    // Remembered as a record index, not a position, because positions change with the list shown.
    const int remembered = RecordToRecIdx(recCurrent);
    // The cards examined: the extracted ones when narrowing, else the whole book.
    const std::vector<WORD> scan =
        scope == ExtractCondition::scopeNarrow ? old : GetOrderList(listMain);
    std::vector<char> inOld;
    // One flag per stored record, so that cards already extracted can be skipped without searching
    // the list each time. Without it, adding could list a card twice.
    if (scope == ExtractCondition::scopeAdd) {
        inOld.assign(size_t(GetStoredCount()), 0);
        for (WORD w : old)
            inOld[w] = 1;
    }
    // The test reads through view positions: examine the cards as a temporary
    // extraction of the scanned list, without index view.
    const BOOL notify = m_bViewNotify;
    // The views must not draw the temporary list installed below.
    m_bViewNotify = 0;
    std::vector<WORD> found;
    BOOL cancelled = FALSE;
    {
        // All that the temporary extraction changes is saved here and restored before any result
        // is looked at, so cancelling needs no further repair.
        std::vector<WORD> saved = m_extract;
        const int savedRef = m_nRefMode;
        const int savedInfo8 = m_info[8];
        m_extract = scan;
        m_nRefMode = refAll;
        OnBeginHardWork(16, DWORD(scan.size()));
        for (size_t j = 0; j < scan.size(); ++j) {
            // The user can cancel at every 256th card, starting with the first; asking each time
            // would slow the search.
            if ((j & 255) == 0 && !OnDuringHardWork(DWORD(j))) {
                cancelled = TRUE;
                break;
            }
            // Records are fetched ahead of their turn in two stages: the one 16 places on at stage
            // 0 and the one 8 on at stage 1. The size tests keep the look-ahead inside the list.
            if (j + 16 < scan.size()) PrefetchRecord(GetStoredRecord(scan[j + 16]), 0);
            if (j + 8 < scan.size()) PrefetchRecord(GetStoredRecord(scan[j + 8]), 1);
            if (!inOld.empty() && inOld[scan[j]]) continue;
            // The test gets position j, which now stands for scan[j] because the scanned list is
            // installed as the extraction. What is kept is the record index, which stays valid
            // after the old list returns.
            if (test.IsExtracted(*this, int(j))) found.push_back(scan[j]);
        }
        OnEndHardWork(16, DWORD(scan.size()), DWORD(scan.size()));
        m_extract = std::move(saved);
        m_nRefMode = savedRef;
        m_info[8] = savedInfo8;
        // The index view was built from the old list and is rebuilt now that this list is back.
        if (m_nRefMode) RebuildRefView();
    }
    m_bViewNotify = notify;
    auto backToCard = [&]() {
        // The card may not be visible in the current list; then the position is negative and the
        // current card is left alone.
        const int pos = RecIdxToRecordNo(remembered);
        if (pos >= 0) MoveToCard(pos, TRUE);
    };
    if (cancelled) {
        backToCard();
        UpdateTitle();
        return -1;
    }
    if (found.empty()) {
        backToCard();
        MessageBoxes::Show(nullptr, kNoneFound, kExtractCaption, MB_OK | MB_ICONEXCLAMATION);
        UpdateTitle();
        return 0;
    }
    // The list is recorded before it is replaced; this is what undo returns to.
    CWordArray undo;
    GetOrderList(listExtract, undo);
    RecordListStep(undoOpExtract, listExtract, undo);
    // When adding, the new cards follow the old ones: {2, 5} with {1, 7} found gives {2, 5, 1, 7}.
    // Otherwise the list holds just what was found.
    std::vector<WORD> list = scope == ExtractCondition::scopeAdd ? old : std::vector<WORD>();
    list.insert(list.end(), found.begin(), found.end());
    // A replaced extraction is ended before the new list is set; when adding, the mode simply goes
    // on.
    if (scope != ExtractCondition::scopeAdd) BreakExtractMode(0);
    SetOrderList(listExtract, list);
    const int count = int(list.size());
    // A count above zero is what enables the extraction commands.
    SetInfo(8, count, FALSE);
    // The index is chosen anew inside this one undo step.
    const BOOL suppressed = SetUndoSuppressed(TRUE);
    MakeRef50Index();
    SetUndoSuppressed(suppressed);
    SetDataModify(TRUE);
    // The marks are as they were: extracting changes none.
    MoveToCard(recFirst, TRUE);
    // Read after the move to the first card, so all three updates name the new current card.
    const WPARAM current = WPARAM(GetInfo(0));
    BroadcastUpdate(nullptr, HINT_INDEX_TABS, current);
    BroadcastUpdate(nullptr, HINT_ALL, current);
    BroadcastUpdate(nullptr, HINT_CURRENT_MOVED, current);
    UpdateTitle();
    return count;
}

void CVavezDoc::OnExtractCards() {
    // The search reads the cards, so an edit still open in a view has to be in its card first.
    if (!IsAux()) NotifyViews(HINT_COMMIT);
    CExtractPst wizard(this, nullptr);
    // Finishing without a chosen item (-1) counts as no condition and changes nothing.
    if (wizard.DoWizard() != ID_WIZFINISH || wizard.GetCondition().item == -1) {
        UpdateTitle();
        return;
    }
    ExtractCards(wizard.GetCondition());
}

void CVavezDoc::OnEndExtractMode() {
    if (!IsAux()) NotifyViews(HINT_COMMIT);
    if (!IsExtractMode()) return;
    // As in ExtractCards, the list is recorded while it still exists, so undo can bring the
    // extraction back.
    CWordArray undo;
    GetOrderList(listExtract, undo);
    RecordListStep(undoOpExtract, listExtract, undo);
    BreakExtractMode(1);
    // Rebuilding the index would otherwise leave an undo step of its own.
    const BOOL suppressed = SetUndoSuppressed(TRUE);
    MakeRef50Index();
    SetUndoSuppressed(suppressed);
    MakeInfo50Jmp();
    MoveToCard(recCurrent, TRUE);
    BroadcastUpdate(nullptr, HINT_INDEX_TABS);
    BroadcastUpdate(nullptr, HINT_ALL);
    UpdateTitle();
}

// Takes out the current card (scope 0) or the marked ones; a negative scope means that the user
// cancelled. The view is refreshed once at the end.
void CVavezDoc::OnExcludeFromExtract() {
    if (!IsExtractMode()) return;
    const int scope = ChooseCardScope(kExcludeVerb, kExcludeVerb, TRUE);
    if (scope < 0) return;
    if (scope == 0) {
        const int current = FixRecordNo(recCurrent);
        if (current >= 0 && current < GetRecordCount()) DeleteRecord(current, 1);
        m_nUndoGroup = -1;
    } else {
        AfxGetApp()->BeginWaitCursor();
        // j moves on only past a card that stays. After a removal the next card slides into the
        // same position: with cards 2 and 3 marked, both are removed at j = 2. Count and mode are
        // asked anew each time because a removal can change both.
        for (int j = 0; j < GetRecordCount() && IsExtractMode();) {
            if (!IsMarkedRecord(j)) {
                ++j;
                continue;
            }
            DeleteRecord(j, 1);
            m_nUndoGroup = -1;
        }
        AfxGetApp()->EndWaitCursor();
    }
    // The group value -1 set after each removal is ended here; ImportRecords brackets its changes
    // in the same way.
    m_nUndoGroup = 0;
    if (IsAux()) return;
    if (GetRefMode() != 0) MoveToCard(recCurrent, TRUE);
    BroadcastUpdate(nullptr, HINT_INDEX_TABS);
    BroadcastUpdate(nullptr, HINT_ALL);
    UpdateTitle();
}

// Builds the new book in a separate helper document, so this document keeps its path, its mode and
// its modified state.
BOOL CVavezDoc::SaveExtractedAs(const CString& path) {
    CVavezDoc copy(modeAux, 30000);
    // The copy lives on the stack, so closing it must not delete it.
    copy.m_bAutoDelete = FALSE;
    if (!copy.OnNewDocument()) return FALSE;
    copy.SetExtractCopy(TRUE);
    copy.CopyDisplaySettings(*this);
    // After the display settings are taken over, the copy is set to no extraction: its cards are
    // to be an ordinary whole book.
    copy.SetInfo(8, 0, FALSE);
    copy += *this;
    // OnNewDocument has marked the copy as a new book, so it is saved even if nothing marks it as
    // modified.
    return copy.OnSaveDocument(path);
}

void CVavezDoc::OnSaveExtracted() {
    if (!IsExtractMode()) return;
    const CString own = GetPathName();
    // Asks again until the name differs from the open book or the user cancels. Absolute paths are
    // compared, so a relative spelling of the same file is recognised too.
    for (;;) {
        CString path = "*.kxa";
        if (!PromptSaveName(path, FALSE)) return;
        if (!own.IsEmpty() &&
            QFileInfo(path.q()).absoluteFilePath() == QFileInfo(own.q()).absoluteFilePath()) {
            MessageBoxes::Show(nullptr, kSameName, kSaveCaption, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        SaveExtractedAs(path);
        return;
    }
}

// Answers the three ways the framework asks about a command: who handles it, whether it is
// enabled, and to carry it out. Only CN_COMMAND runs the work. bEnabled sets the state of the menu
// entry and is not tested again before running, so each command has to check its own
// preconditions.
BOOL CVavezDoc::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo,
                             BOOL bEnabled, const std::function<void()>& run) {
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        if (!ui) return FALSE;
        ui->Enable(bEnabled);
        return TRUE;
    }
    (void)nID;
    if (nCode != CN_COMMAND) return FALSE;
    run();
    return TRUE;
}

// Extraction needs cards; the other three commands need an active extraction. FALSE passes any
// other command on to the next handler.
BOOL CVavezDoc::OnExtractCmdMsg(UINT nID, int nCode, void* pExtra,
                                AFX_CMDHANDLERINFO* pHandlerInfo) {
    switch (nID) {
    case cmdExtract:
        return RouteCommand(nID, nCode, pExtra, pHandlerInfo, GetRecordCount() > 0,
                            [this]() { OnExtractCards(); });
    case cmdEndExtract:
        return RouteCommand(nID, nCode, pExtra, pHandlerInfo, GetInfo(8) != 0,
                            [this]() { OnEndExtractMode(); });
    case cmdExclude:
        return RouteCommand(nID, nCode, pExtra, pHandlerInfo, GetInfo(8) != 0,
                            [this]() { OnExcludeFromExtract(); });
    case cmdSaveExtracted:
        return RouteCommand(nID, nCode, pExtra, pHandlerInfo, GetInfo(8) != 0,
                            [this]() { OnSaveExtracted(); });
    default:
        return FALSE;
    }
}
