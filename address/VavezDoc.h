#pragma once
// CVavezDoc: one open address book, the document of the card and list windows.
// It is the framework's document and the address store at once: the store's
// hooks feed the undo log and the views, and the item texts here are the ones
// every window, command and export shows.
#include "address/AddressAppServices.h"
#include "platform/core/Collections.h"
#include "platform/store/KstAddrDB.h"
#include "platform/ui/Document.h"

#include <QByteArray>

#include <memory>
#include <vector>

class CFlexUndo;
struct _tagMailTo;
struct ExtractCondition;
class KstComboBoxCtrl;
class CView;
class CVavezHandler; // the address window's layout handler

// Update hints of the address book (high word: kind, low word: value).
enum : LPARAM {
    HINT_HIGHLIGHT = 0x00010000,
    HINT_FORM = 0x00020000,
    HINT_FORM_PREVIEW = 0x00040000,
    HINT_REMARKS = 0x00060000,
    HINT_COLUMN_WIDTH = 0x00070000,
    HINT_COLUMN_ORDER = 0x00080000,
    HINT_LIST_FONT = 0x000A0000,
    HINT_SENDERS = 0x0BD50000,
    HINT_ITEM = 0x0BD70000,
    HINT_AGE = 0x0BD70005,
    HINT_UPDATE_DATE = 0x0BD70012,
    HINT_COMMIT = 0x0BD7FFFF,
    HINT_CARD = 0x0BD80000,
    HINT_ALL = 0x0BD90000,
    HINT_INDEX_REBUILT = 0x0BD90001,
    HINT_CURRENT = 0x0BDA0000,
    HINT_CURRENT_INDEX = 0x0BDA0001,
    HINT_REDISPLAY = 0x0BDAFFFE,
    HINT_CURRENT_MOVED = 0x0BDAFFFF,
    HINT_INDEX_TABS = 0x0BDB0000,
};

// Window messages sent to every window under the main frame.
enum : UINT {
    WM_VAVEZ_LISTFONT = 3025,
    WM_VAVEZ_ADDRFONT = 3026,
    WM_VAVEZ_ZIPFONT = 3027,
    WM_VAVEZ_LAYOUT = 3028,
    WM_VAVEZ_SENDERS = 3029,
    WM_VAVEZ_BIND = 3030,
    WM_VAVEZ_ZIPLAYOUT = 3036,
    WM_VAVEZ_NOBOOK = 3039,
    WM_VAVEZ_WHOHANDLER = 3037,
};

class CVavezDoc : public CKstAddrDB {
    DECLARE_DYNCREATE(CVavezDoc)
public:
    enum { modeOwn = 0, modeAux = 1 };
    enum {
        undoOpText = 0,
        undoOpAttr,
        undoOpMark,
        undoOpInsert,
        undoOpDelete,
        undoOpSort,
        undoOpMove,
        undoOpExtract,
        undoOpLeaveExtract,
        undoOpNone,
        undoOpSwap,
        // Ours: a card that undo put back into the extraction leaves it on redo.
        undoOpBackInExtract
    };
    enum { defaultUndoCapacity = 10240000 };

    CVavezDoc();
    CVavezDoc(int nMode, DWORD nMaxCards);
    ~CVavezDoc() override;

    AddressAppServices& App() const { return GetAddressAppServices(); }

    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    void SetTitle(LPCTSTR lpszTitle) override;

    // ---- creation and reset ----
    void DeleteContents() override;
    void CopyDisplaySettings(CVavezDoc& src);
    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode; }
    BOOL IsAux() const { return m_nMode == modeAux; }

    // ---- item texts ----
    int ThroughItemFilter(int nItem) override;
    BOOL GetItemData(CString& text, int nItem, int nRecord, int nColumn = -1,
                     int nHalf = -1) override;
    using CKstAddrDB::GetItemData;
    CString GetFieldData(int nRecord, int nItem) override;
    BOOL SetItemText(LPCTSTR text, int nItem, int nRecord, BOOL bNotify = TRUE, int nColumn = -1,
                     int nHalf = -1);
    BOOL ToggleItem(int nItem, int nColumn = -1, int nHalf = -1);
    CString GetDefaultHonorific() override;
    void SetDefaultHonorific(const CString& text);
    CString StripLegalForm(const CString& reading) const;
    const CStringArray& GetSenderChoices() const { return m_senderChoices; }
    void FillSenderChoices(const CStringArray& senderNames);
    // From the application's sender store (none: the two fixed choices only).
    void FillSenderChoices();

    // ---- choice lists of the combo-box items ----
    enum { choiceNone = 12, choiceSender = 10, companyMemoryMax = 31 };
    static int ItemToChoiceList(int nItem);
    void LoadChoiceList(CStringArray& list, int nItem);
    void SaveChoiceList(CStringArray& list, int nItem);
    // One of the honorifics that every book's list has from the start.
    static BOOL IsBuiltInHonorific(const CString& text);
    void BindChoiceCombo(KstComboBoxCtrl* pCombo, int nItem);
    CString PrepareChoiceCombo(KstComboBoxCtrl* pCombo, int nItem);
    void CommitChoice(KstComboBoxCtrl* pCombo, CString& text, int nItem, int nRecord);
    BOOL SetHonorificText(CString& text, int nItem, int nRecord);
    static void HonorificEditText(CString& text, int nItem);
    // Office data remembered per company name.
    void RememberCompany(int nRecord);
    int GetCompanyMemory(LPCSTR name, CStringArray& values);
    int FindCompanyMemory(LPCSTR name);
    static int CompanyMemoryItem(int nPosition);
    const CStringArray& GetCompanyMemoryList() const { return m_corpItems; }

    // ---- navigation and highlight ----
    CKstDBRecord* MoveToCard(int nRecord, BOOL bUpdate = TRUE, int nFlag = 0);
    void SetHighlight(int nRecord, int nItem, int nStart, int nEnd);
    BOOL GetHighlight(int& nRecord, int& nItem, int& nStart, int& nEnd) const;
    // The highlighted characters when they lie in that item of that card.
    BOOL GetHighlightAt(int nRecord, int nItem, int& nStart, int& nEnd) const;
    CVavezHandler* FindVavezHandler(BOOL bThisDocOnly);
    // The list's colours (0 grid, 1 and 2 the others) and caption.
    COLORREF GetListColor(int n) const { return n >= 0 && n < 3 ? m_colors[n] : 0; }
    void SetListColor(int n, COLORREF c) {
        if (n >= 0 && n < 3) m_colors[n] = c;
    }
    const CString& GetListCaption() const { return m_strListCaption; }
    void SetListCaption(const CString& caption) { m_strListCaption = caption; }
    // An auxiliary book that receives extracted cards.
    void SetExtractCopy(BOOL b) { m_bExtractCopy = b; }
    const LOGFONT& GetListFont() const { return m_listFont; }
    void SetListFont(const LOGFONT& font) { m_listFont = font; }

    // ---- title and names ----
    void UpdateTitle();
    void GetBaseName(CString& name) const;
    CString GetExtention() override;
    CString GetClipboardKey() override;
    const CString& GetPendingPathName() const { return m_strPendingPath; }
    void SetPendingPathName(const CString& path) { m_strPendingPath = path; }
    BOOL IsNewBook() const { return m_bNewBook; }
    BOOL IsChanged() const { return m_bChanged; }
    BOOL IsBusy() const { return m_bBusy; }
    // Work that waits for the end of the long work running now (at once when
    // the book is not busy); a book closed meanwhile forgets it.
    void RunWhenIdle(std::function<void()> work);
    const CString& GetRecoveryName() const { return m_strRecoveryName; }

    // ---- change plumbing ----
    void NotifyViews(LPARAM lHint);
    void BroadcastUpdate(CView* pSender, LPARAM lHint, WPARAM wExtra = 0);
    // A message to every window under the main frame.
    void SendToWindows(UINT message, WPARAM wParam, LPARAM lParam);
    void RefreshRecordViews();
    void SetDataModify(BOOL bModified) override;
    void SetViewNotify(BOOL bOn) { m_bViewNotify = bOn; }
    BOOL GetViewNotify() const { return m_bViewNotify; }
    void SetNoAutoConvert(BOOL b) { m_bNoAutoConvert = b; }

    // ---- form settings ----
    void ApplyFormPreset(int nPreset, BOOL bNotify);
    int GetFormInfo(int nId) const;
    BOOL SetFormInfo(int nId, int nValue, BOOL bNotify);
    void NotifyFormPreview(int nValue);
    // The form wizard previews on the book's own column order and titles and
    // puts them back when cancelled.
    void SaveFormArrays(CWordArray& order, CStringArray& titles) const;
    void KeepFormArrays();
    void RestoreFormArrays(BOOL bNotify);
    void SetFormArrays(const CWordArray& order, const CStringArray& titles, BOOL bNotify);
    LPCSTR GetHistoryKind(int nItem, int& nKind, int nHalf);
    BOOL SetHistoryKind(int nItem, int nKind, BOOL bNotify);

    // ---- undo ----
    BOOL CreateUndoLog(LPCTSTR lpszPath);
    CFlexUndo* GetUndoLog() const { return m_pUndo.get(); }
    BOOL SetUndoSuppressed(BOOL bSuppress);
    BOOL IsUndoSuppressed() const { return m_bUndoSuppressed; }
    void SetUndoGroup(int nWord) { m_nUndoGroup = nWord; }
    int GetUndoGroup() const { return m_nUndoGroup; }
    BOOL BeginUndoSet();
    void RecordTextStep(int nRecord, int nItem, const CString& old);
    void RecordAttrStep(int nRecord, int nWord, WORD wOld);
    void RecordMarkStep(int nRecord, int nOld);
    void RecordCardStep(int nOp, int nRecord, const CKstDBRecord* pRecord);
    void RecordMoveStep(int nNew, int nOld, int nRecIdx, int nMainNew, int nMainOld);
    void RecordListStep(int nOp, int nValue, const CWordArray& list);
    void RecordSimpleStep(int nOp, int nValue, int nValue2 = 0);
    void Replay(int nDirection);
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    void OnEditUndo();
    void OnEditRedo();
    // Exchange of a card's home and office data (the address commands own it);
    // undo replays it through this.
    std::function<void(CVavezDoc&, int nRecord)> swapHomeOffice;

    // ---- conversion while reading ----
    BOOL OnSerializeOneRecord(int nKind, BOOL bLoading, CKstDBRecord* pRecord, DWORD n) override;
    void LookUpPostalCodes(CKstDBRecord* pRecord, int nSide, int nForm);
    void LookUpCardPostalCodes(int nRecord, int nSide, int nForm);
    void CompleteImportedCard(CKstDBRecord* pRecord);

    // ---- file life cycle ----
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                 UINT nIDPDefault) override;
    void Serialize(CArchive& ar) override;
    BOOL SafeSave(LPCTSTR lpszPathName);
    BOOL PromptSaveName(CString& path, BOOL bConvert, LPCTSTR lpszTitle = nullptr);
    BOOL ImportRecords(CVavezDoc* pSource, LPCTSTR lpszSourcePath, BOOL bAppend, BOOL bSameLayout);
    void ReleaseAddressWindow();
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    // ---- hooks of the store ----
    CKstDBRecord* NewRecordObject() override;
    void OnSetInfo(int nId, int nOld, int nValue) override;
    void OnSetRecordMark(int nRecord, int nOld) override;
    void OnChangeFieldTitle(int nIndex, const CString& title) override;
    void OnSetRecordAttr(int nRecord, int nWord, WORD wOld, DWORD dwNew) override;
    void OnSetFieldData(int nRecord, int nItem, const CString& newText,
                        const CString& oldText) override;
    int OnInsertedRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag) override;
    void OnRemoveRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag) override;
    void OnMakeRefIndex(BOOL bAfter) override;
    void RecordUndoStep(int nNew, int nOld, int nRecIdx, int nMainNew, int nMainOld) override;
    void OnBeginSerialize(int nKind, BOOL bLoading, DWORD nTotal) override;
    void OnEndSerialize(int nKind, BOOL bLoading, DWORD nDone, DWORD nTotal) override;
    void OnBeginHardWork(int nKind, DWORD nTotal) override;
    // The sender row of JADDRESS files, written and read (the sender store's
    // field of a JADDRESS item column; 22 for none).
    static int ItemToSenderField(int nItem);
    void OnExportSenderData(CStringArray& values, CWordArray& items, DWORD nTotal) override;
    void OnImportSenderData(CStringArray& values, CWordArray& items, DWORD nDone,
                            DWORD nTotal) override;
    BOOL OnDuringHardWork(DWORD nDone) override;
    void OnEndHardWork(int nKind, DWORD nDone, DWORD nTotal) override;

    // ---- list and history columns ----
    int GetColumnItem(int nPosition) const;
    void ResetColumnOrder(BOOL bNotify);
    void ResetItemWidths(BOOL bNotify);
    BOOL SetItemWidth(int nItem, int nWidth, int nNotify);
    using CKstAddrDB::SetItemWidth;
    BOOL MoveColumn(int nFrom, int nTo, BOOL bNotify);
    BOOL SetPrintColumnCount(int n);
    BOOL SetNumberColumn(int n) { return SetListInfo(17, n); }
    BOOL SetPrintRules(int n) { return SetListInfo(18, n); }
    BOOL SetHeaderFlag(int n) { return SetListInfo(19, n); }
    BOOL SetPageNumbers(int n) { return SetListInfo(20, n); }
    BOOL SetHeaderText(LPCSTR text);
    const CString& GetHeaderText() const { return m_strHeader; }
    void BuildPrintOrder();
    int GetItemSpacing() const;
    // The spacing level 0 to 8 of every list (an application-wide value).
    static int GetSpacingLevel();
    static void SetSpacingLevel(int nLevel);
    BOOL IsItemShown(int nItem) const;
    // Lines of a card's item in its column on pDC; text gets line nLine.
    int GetCellLine(CDC* pDC, CString& text, int nRecord, int nItem, int nLine, BOOL bCountOnly);
    int DrawCellLine(CDC* pDC, CString& text, int nRecord, int nItem, int nLine) {
        return GetCellLine(pDC, text, nRecord, nItem, nLine, FALSE);
    }
    int CountCellLines(CDC* pDC, int nRecord, int nItem) {
        CString text;
        return GetCellLine(pDC, text, nRecord, nItem, 0, TRUE);
    }
    // Every line of a cell at once (empty for an empty or hidden cell).
    void GetCellLines(CDC* pDC, int nRecord, int nItem, std::vector<CString>& lines);
    int GetRecordLineCount(CDC* pDC, int nRecord);
    BOOL GetDUYearText(CString& text, int nColumn, int nColumns) const;
    BOOL GetHistorySlotCaption(int nItem, int nSlot, CString& text) const;
    BOOL CanScrollHistory(int nItem, int nDelta) const;
    BOOL ScrollHistory(int nItem, int nDelta);
    void ResetHistoryStarts();
    // Sorts the book by one item (kind of CSrtInfo, direction 1 or -1); the
    // order before is recorded as one undo step.
    BOOL SortByItem(int nItem, int nKind, int nDirection);
    // Sorts the book by a chain of up to three keys, which becomes the book's;
    // the order before is recorded as one undo step.
    BOOL SortBook(const CSrtInfo& chain);
    // Records the order lists (the extraction first) as one undo step, with
    // the automatic-sort state to return to (-1: the present one).
    void RecordOrderForUndo(int nSortState = -1);
    // The sort dialog; OK with a first key sorts the book as one undo step.
    void OnSortCards();
    // The duplicate check: items chosen, groups of equal cards listed to mark or delete.
    void OnSameDataCheck();
    // Find (modeless) or replace (modal) through the application's dialog.
    void OnFindReplace(BOOL bReplace);
    // The list commands of the book: find, replace, sort.
    BOOL OnListCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // Appends the cards of another book (all of its view) after asking; the
    // card limit stops it with a message. Answers the cards appended.
    int AppendBook(CVavezDoc& other, const CString& otherName);
    // The command: chooses a file, reads it into a book of its own, appends.
    void OnAppendBookFile();
    BOOL AppendBookFile(const CString& path);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- card commands ----
    // -1 cancelled, 0 the current card, else the number of marked cards.
    int ChooseCardScope(LPCTSTR lpszTitleVerb, LPCTSTR lpszVerb, BOOL bConfirmCurrent);
    void SwapHomeOffice(int nRecord);
    void OnAddCard();
    void OnInsertCard();
    void OnDeleteCards();
    void OnCopyCards();
    void OnPasteCards();
    void OnSwapAddresses();
    void OnGoToCard();
    void OnIndexJump();
    // Dials a card's number (item 28, 30, 31, 41, 43 or 44) through the dialer
    // program; record -1 and item -1 open the dialer's settings. The dialer
    // does not exist here: the user is told, and nothing of the card is run.
    void DialNumber(int nRecord, int nItem);
    // The record number of the n-th card (from 0) whose reading begins with the
    // kana code, and its line: reading, then name or company; -1 when none.
    int GetIndex50Entry(CString& text, int nCode, int n);
    BOOL OnCardCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // ---- settings commands ----
    // A check item (19 to 24, 46, 47) of a card; setting
    // home or office as the address to print clears the other.
    void SetCheckItem(int nValue, int nItem, int nRecord);
    void OnContinuousMarking();
    // The form wizard; a change between person- and company-centred forms
    // sets every card's address to print.
    void OnFormWizard();
    // The address, postal-code and list fonts; nRole is the one shown first
    // (0 address, 1 postal code, 2 list).
    void DoFontSetting(int nRole);
    // The picture file of the current card (item 53) chosen in the picture dialog.
    void EditPictureItem(CWnd* pParent);
    void OnListDefaults();
    void OnPdaImport();
    // Appends each received record as a new card, its fields mapped by the
    // tags (one list for all rows); answers the cards added.
    int ImportPdaRecords(const std::vector<std::vector<CString>>& rows,
                         const std::vector<CString>& tags);
    BOOL OnSettingsCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // ---- extraction mode ----
    // Extracts the cards that meet the condition, within its scope when cards
    // are extracted already, as one undo step. Answers the cards now
    // extracted, 0 when none met it (the user is told and nothing changes),
    // -1 when the work was cancelled.
    int ExtractCards(const ExtractCondition& condition);
    // The commands: the wizard and the extraction, leaving extraction mode,
    // taking cards out of the extraction, saving the extracted cards as a book.
    void OnExtractCards();
    void OnEndExtractMode();
    void OnExcludeFromExtract();
    void OnSaveExtracted();
    // The extracted cards as a new book at the path.
    BOOL SaveExtractedAs(const CString& path);
    BOOL OnExtractCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // One command of the book's own: its handler, its enabled state, its work.
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo,
                      BOOL bEnabled, const std::function<void()>& run);

    // ---- writing cards out ----
    // The cards (all, or the marked ones when the user says so) as delimited
    // text with the items chosen in the item selection, or as JADDRESS.
    BOOL SaveAsText(int nKind);
    BOOL PromptExportName(CString& path, int nKind);
    // The guides of the exchange with other programs through the clipboard.
    void OnTakeFromOther();
    void OnCopyToOther();
    BOOL OnExportCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // ---- mail recipients ----
    // The e-mail addresses of a card's item 32 (home) or 45 (office), each
    // with its label; 0 when the item or the card's name is empty.
    int GetMailAddresses(int nRecord, int nItem, CStringArray& addresses, CStringArray& labels,
                         CString& name);
    // Appends an entry for every address of the current card (recCurrent),
    // of every card of the view (-1) or of one card; *pMarked gets the number
    // of entries of marked cards. FALSE (reported, list emptied) without memory.
    BOOL CollectMailRecipients(std::vector<_tagMailTo>& list, int* pMarked, int nRecord);

    // ---- postal codes of cards ----
    // The side and source by item: 26 or 28 home, 39 or 41 office (28 and 41
    // from the telephone number); 1 when the sheet converted.
    int ConvertZipAddress(int nItem, int nRecord, BOOL bInteractive, BOOL bCheckOnly);
    struct TownRename {
        CString prefecture, oldName, newName;
    };
    // Rows of the rename table (prefecture, old town name, new town name).
    static std::vector<TownRename> ParseRenameTable(const QByteArray& bytes);
    // Renames the first whole occurrence of the old town name; 1 when renamed.
    static int RenameTown(CString& address, const TownRename& row);
    void OnBulkZipUpdate();
    // Commits the card being edited and lists the cards whose postal codes the
    // dictionary does not confirm, for converting or accepting them.
    void OnZipCheck();
    void BulkZipUpdate(const std::vector<TownRename>& rows);

private:
    CString DisplayText(const CKstDBRecord& r, int nItem, BOOL bNewCard);
    void LookUpAsCurrent(CKstDBRecord* pRecord);
    void OpenProgress(const CString& label, DWORD nTotal, BOOL bCancel);
    void EndBusy();
    void RemoveRecoveryFiles(const CString& savedPath);
    int RestoreDeletedCard(CKstDBRecord* pRecord, int nMainPos, int nRecIdx, int nTab, int nTabPos,
                           int nExtractPos);

    int m_bViewNotify = 0;
    int m_nMode = modeOwn;
    int m_bNewBook = 0;
    int m_bChanged = 0;
    // The modified state the frames' titles were last given (-1: none yet).
    int m_nTitleModified = -1;
    CString m_strRecoveryName;
    int m_bBusy = 0;
    std::vector<std::function<void()>> m_afterBusy;
    CStringArray m_senderChoices;
    CStringArray m_corpItems;
    CString m_strUntitled;
    int m_bNoAutoConvert = 0;
    int m_bLoading = 0;
    int m_highlight[5] = {0, -1, 0, 0, 0};
    int m_bExtractCopy = 0;
    CString m_strPendingPath;
    LOGFONT m_listFont{};
    CWordArray m_savedOrder;
    CStringArray m_savedTitles;
    std::unique_ptr<CFlexUndo> m_pUndo;
    int m_bReplaying = 0;
    BOOL m_bUndoSuppressed = FALSE;
    int m_nUndoGroup = 0;
    BOOL m_bProgressOpen = FALSE;
    CString m_strListCaption;
    CString m_strHeader;
    // The lines of the cell last broken into lines.
    struct CellLines {
        int record = -1, item = -1, width = 0;
        HGDIOBJ font = nullptr;
        HGDIOBJ metricsFont = nullptr;
        int maxChar = 0;
        CString value;
        std::vector<CString> lines;
    } m_cellLines;
    BOOL SetListInfo(int nId, int nValue);
    COLORREF m_colors[3] = {0xC0C0C0, 0xFFFFFF, 0xFFFFFF};
    // The last answer of GetIndex50Entry: code, number and position in the index.
    int m_index50Cache[3] = {0, -1, -1};
};
