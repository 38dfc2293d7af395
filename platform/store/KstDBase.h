#pragma once
#include "platform/core/Collections.h"
#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/store/KstDBRecord.h"
#include "platform/ui/Document.h"

#include <QByteArray>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The record database, a document of the framework: records with text fields, attribute words and
// marks, numbered settings, per-index titles, and its file. Record numbers count positions in the
// current view: the index view when one is chosen, else the extraction list while one exists
// (information 8 holds its length), else the main order. Stored indices count records in the
// store; the order lists hold stored indices.
//
// The file is a SQLite database of our own (see CardStore.h); delimited text and
// JADDRESS files are read and written as foreign formats. The owner overrides
// the hooks to learn of every change and to show the progress of long work.
class CArchive;

class CKstDBase : public CDocument {
    DECLARE_DYNAMIC(CKstDBase)
public:
    // Record codes of FixRecordNo.
    enum {
        recFirst = -100,
        recLast = -99,
        recPrev = -98,
        recCurrent = -97,
        recNext = -96,
        recShiftPrev = -93,
        recShiftNext = -92,
        recNew = -91,
    };
    // File kinds.
    enum {
        kindText = 0,
        kindClipText = 1,
        kindJaddress = 3,
        kindSaveAtOnce = 4,
        kindBook = 7,
        kindClipCards = 9,
        kindMissing = -2,
    };
    // Result codes of long work.
    enum { resultOk = 0, resultLimit = -93, resultCancelled = -94, resultNoMemory = -100 };
    enum { currentFileVersion = 4 };
    // Order lists by number.
    enum { listMain = 0, listExtract = 13 };
    enum { infoCount = 64 };

    explicit CKstDBase(DWORD nMaxRecords);
    ~CKstDBase() override;

    // ---- document life cycle (the framework's document interface) ----
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void DeleteContents() override;
    // The modified hook: the framework's modified flag follows it.
    virtual void SetDataModify(BOOL bModified);
    // Default report of a failed read or write: the framework's message box;
    // its text is also kept (nIDPDefault: string-table id of the fallback).
    void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                 UINT nIDPDefault) override;
    const CString& GetLastReport() const { return m_strLastReport; }

    // The whole store as the bytes of its file, and back (throws
    // CArchiveException / CMemoryException; a failed read leaves the store
    // empty).
    QByteArray SaveToBytes();
    void LoadFromBytes(const QByteArray& bytes);
    // The same through the framework's archive (the document's safe save and
    // open): storing writes the file's bytes, loading reads the archive to its
    // end and takes the format from the file's name.
    void Serialize(CArchive& ar) override;

    // ---- file values ----
    int GetFileKind() const { return m_nFileKind; }
    void SetFileKind(int n) { m_nFileKind = n; }
    int GetFileVersion() const { return m_nFileVersion; }
    void SetFileVersion(int n) { m_nFileVersion = n; }
    int GetRevision() const { return m_nRevision; }
    void SetRevision(int n) { m_nRevision = n; }
    int GetResultCode() const { return m_nResult; }
    void SetResultCode(int n) { m_nResult = n; }
    void SetDefaultExtention(LPCTSTR ext) { m_strDefExt = ext; }
    virtual CString GetExtention();
    virtual CString GetClipboardKey();
    // Delimited text settings for reading and writing.
    TCHAR GetCSVDelimiter() const { return TCHAR(m_chDelimiter); }
    char16_t GetDelimiterChar() const { return m_chDelimiter; }
    // A delimiter set here is used as it is; until then a text file's delimiter
    // is found from its first lines (tab, semicolon or comma).
    void SetCSVDelimiter(char16_t ch) {
        m_chDelimiter = ch ? ch : u',';
        m_bDelimiterChosen = TRUE;
    }
    BOOL IsDelimiterChosen() const { return m_bDelimiterChosen; }
    BOOL GetQuoteFlag() const { return m_bQuote; }
    void SetQuoteFlag(BOOL b) { m_bQuote = b; }
    // How files are read: -1 by their name (.csv and .txt delimited text, .jad
    // JADDRESS, others the store file), 0 always delimited text.
    void SetReadType(int nType) { m_nReadType = nType; }
    int GetReadType() const { return m_nReadType; }
    // Whether the last text or JADDRESS export had to fall back to UTF-8.
    BOOL WasUnicodeExport() const { return m_bUnicodeExport; }

    // ---- numbered settings ----
    int GetInfo(int nId) const;
    int SetInfo(int nId, int nValue, BOOL bNotify = TRUE);
    int GetDBInfo(int nId) const;
    void SetDBInfo(int nId, int nValue);

    // ---- records and views ----
    virtual DWORD GetRecordMax() const { return m_nMaxRecords; }
    // Rows a delimited text may hold beyond the record limit because its first
    // row can be column titles that the reader's owner takes off afterwards.
    virtual DWORD GetTitleRowRoom() const { return 0; }
    // Fields per record (database information 1): columns of a text source.
    int GetFieldCount() const { return m_dbInfo[1]; }
    // Cards in the current view.
    int GetRecordCount() const;
    // Records in the store.
    int GetStoredCount() const { return int(m_records.size()); }
    int FixRecordNo(int nRecord) const;
    BOOL IsRecordMovable(int nCode) const;
    int RecordToRecIdx(int nRecord) const;
    int RecIdxToRecordNo(int nRecIdx) const;
    BOOL IsExtractMode() const { return !m_extract.empty(); }
    CKstDBRecord* GetRecordObj(int nRecord);
    const CKstDBRecord* GetRecordObj(int nRecord) const;
    CKstDBRecord* GetStoredRecord(int nRecIdx);
    const CKstDBRecord* GetStoredRecord(int nRecIdx) const;
    // The record object of the current card (NULL when there is none).
    CKstDBRecord* GetCurrentRecord() { return GetRecordObj(recCurrent); }

    virtual CKstDBRecord* NewRecordObject();
    // Inserts a record (taking it) before view position nRecord (recNew or the
    // count: at the end); answers the position or -1 (limit: result -93).
    int InsertRecord(CKstDBRecord* pRecord, int nRecord, int nFlag = 0);
    int InsertEmptyRecord(int nRecord = recNew, int nFlag = 0);
    // nFlag 1: the card only leaves the extraction.
    BOOL DeleteRecord(int nRecord, int nFlag = 0);
    // Removes the card from the book whatever the mode; nFlag goes to the hook
    // (stores of their own pass 1).
    BOOL RemoveRecord(int nRecord, int nFlag);
    // Puts a removed record back at its stored index and order positions
    // (extraction position -1 for none); answers FALSE when the store is full.
    BOOL RestoreRecord(CKstDBRecord* pRecord, int nRecIdx, int nMainPos, int nExtractPos);
    // Moves a card within the view's order.
    BOOL MoveRecord(int nFrom, int nTo);
    // Makes a card current; the card left loses its edited state (IsTouched).
    CKstDBRecord* MoveOn(int nRecord, int nMode = 0, int nFlag = 0);

    // Fields of a record by view number or code.
    CString GetField(int nRecord, int nField) const;
    BOOL SetFieldData(int nRecord, int nField, const CString& text, BOOL bNotify = TRUE);
    WORD GetRecordAttr(int nRecord, int nWord) const;
    BOOL SetRecordAttr(int nRecord, int nWord, WORD wValue, BOOL bNotify = TRUE);

    // Marks: nOp 0 set, 1 clear, 2 invert.
    BOOL SetRecordMark(int nRecord, int nOp, BOOL bNotify = TRUE);
    BOOL IsMarkedRecord(int nRecord) const;
    int MarkAllRecord(int nOp, BOOL bNotify = TRUE);
    int CountMarkedRecord();

    // Order lists (listMain, listExtract) as stored indices.
    const std::vector<WORD>& GetOrderList(int nList) const;
    void SetOrderList(int nList, const std::vector<WORD>& list);
    void GetOrderList(int nList, CWordArray& list) const;
    void SetOrderList(int nList, const CWordArray& list);
    int GetMainPosition(int nRecIdx) const;
    int GetExtractPosition(int nRecIdx) const;
    // Leaves extraction mode; nNotify 1 calls the information hook.
    void BreakExtractMode(int nNotify = 1);

    // Index views: 0 all cards of the book or the extraction, 1 to 10 the cards
    // whose reading starts in a row of the 50-sound table (ｱ to ﾜ), 11 with a
    // Latin letter, 12 with anything else. A view holds the cards it had when
    // chosen, plus cards inserted while it is shown; MakeRef50Index and sorting
    // choose its cards anew. SetRefMode answers the current record, or -1 when
    // the view has no cards (nothing changes then).
    enum { refAll = 0, refLatin = 11, refOther = 12, refNewCard = 13 };
    int GetRefMode() const { return m_nRefMode; }
    int SetRefMode(int nMode, int nRecord = recFirst);
    BOOL IsEnableRefMode(int nMode) const;
    int GetRefModeCount(int nMode) const;
    // Chooses the cards of the index view anew (long work of kind 10); the
    // index hook is called before and after.
    virtual void MakeRef50Index();
    virtual void OnMakeRefIndex(BOOL bAfter);
    // The index view a record belongs to (1 to 12); the plain store has none.
    virtual int RefModeOf(const CKstDBRecord& record) const;

    // Field titles by index (sender names, form names, captions).
    int GetFieldTitleCount() const { return int(m_titles.size()); }
    CString GetFieldTitle(int nIndex) const;
    void SetFieldTitle(int nIndex, const CString& title, BOOL bNotify = TRUE);
    void InsertFieldTitle(int nIndex, const CString& title);
    void RemoveFieldTitle(int nIndex);

    // Line breaks: mode 1 turns the one-line form ("\n", backslash and n) into
    // CR LF, mode 0 every line break into the one-line form.
    static CString ConvertCR(const CString& text, int nMode);

    // Adds the cards of the other store's current view at the end (long work
    // of kind 2; a stop for the card limit keeps what was added, a cancel
    // removes it again).
    CKstDBase& operator+=(CKstDBase& other);
    BOOL AppendRecords(CKstDBase& other, int nWorkKind);

    // Record bytes of the card format of the clipboard.
    QByteArray CardsToBytes(const std::vector<int>& recIdx) const;
    // Reads card bytes as new cards before view position nRecord; answers the
    // number added, -1 for bytes that are not cards.
    int CardsFromBytes(const QByteArray& bytes, int nRecord);

    // ---- hooks ----
    virtual void OnBeginSerialize(int nKind, BOOL bLoading, DWORD nTotal);
    virtual BOOL OnSerializeOneRecord(int nKind, BOOL bLoading, CKstDBRecord* pRecord, DWORD n);
    virtual void OnEndSerialize(int nKind, BOOL bLoading, DWORD nDone, DWORD nTotal);
    virtual void OnBeginHardWork(int nKind, DWORD nTotal);
    virtual BOOL OnDuringHardWork(DWORD nDone);
    virtual void OnEndHardWork(int nKind, DWORD nDone, DWORD nTotal);
    virtual void OnSetFieldData(int nRecord, int nItem, const CString& newText,
                                const CString& oldText);
    virtual void OnSetRecordMark(int nRecord, int nOld);
    virtual void OnSetRecordAttr(int nRecord, int nWord, WORD wOld, DWORD dwNew);
    virtual void OnInsertRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag);
    virtual int OnInsertedRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag);
    virtual void OnRemoveRecord(const CKstDBRecord* pRecord, int nRecord, int nFlag);
    virtual void OnSetInfo(int nId, int nOld, int nValue);
    virtual void OnChangeFieldTitle(int nIndex, const CString& title);
    // Order-move hook: new and old position, stored index, and the main-order
    // new and old positions in extraction mode (else -1).
    virtual void RecordUndoStep(int nNew, int nOld, int nRecIdx, int nMainNew, int nMainOld);

public:
    using Extras = std::map<std::string, QByteArray>;

protected:
    // Store-specific parts of the file beside the records (CKstAddrDB adds its
    // orders and settings); keys are short names.
    virtual void WriteExtras(Extras& extras) const;
    virtual void ReadExtras(const Extras& extras);
    // Reads a foreign file by its extension; FALSE when the extension is not
    // one (the file is then read as a store file). Throws on bad content.
    virtual BOOL ReadForeign(const CString& path, const QByteArray& bytes);
    void ReadDelimited(const QByteArray& bytes, int nKind);
    // Progress wrapper for loops of long work.
    bool WorkStep(DWORD nDone);
    int ItemOfField(int nField) const;
    virtual int FieldToItemNo(int nField) const { return nField; }
    void ResetStore();
    void EraseRecord(int nPos, int nHookFlag);
    // The list record numbers count in: the index view, else the extraction,
    // else the main order; the base list is the view's list without index view.
    const std::vector<WORD>& ViewList() const;
    std::vector<WORD>& ViewList();
    const std::vector<WORD>& BaseList() const { return IsExtractMode() ? m_extract : m_order; }
    void RebuildRefView();
    // Where a stored record stands in one of the lists. Every answer is
    // checked against the list itself, so positions taken before a change of
    // the list are never given; after a change a lookup costs at most one look
    // along the list until the positions are taken anew.
    struct PositionIndex {
        const std::vector<WORD>* list = nullptr;
        std::vector<int> positions;
        int misses = 0; // lookups the positions did not answer since they were taken
        int Find(const std::vector<WORD>& in, int nRecIdx);
    };
    mutable PositionIndex m_viewIndex;
    mutable PositionIndex m_mainIndex;

    friend class CCardStoreAccess;

    std::vector<std::unique_ptr<CKstDBRecord>> m_records;
    std::vector<WORD> m_order;
    std::vector<WORD> m_extract;
    std::vector<WORD> m_refView;
    int m_nRefMode = refAll;
    std::vector<CString> m_titles;
    std::array<int, infoCount> m_info{};
    std::array<int, 8> m_dbInfo{};
    DWORD m_nMaxRecords;
    int m_nFileKind = kindBook;
    int m_nFileVersion = currentFileVersion;
    int m_nRevision = 0;
    int m_nResult = resultOk;
    CString m_strDefExt;
    CString m_strLastReport;
    char16_t m_chDelimiter = u',';
    BOOL m_bDelimiterChosen = FALSE;
    BOOL m_bQuote = TRUE;
    BOOL m_bUnicodeExport = FALSE;
    int m_nReadType = -1;
    BOOL m_bInHardWork = FALSE;
};
