#pragma once
#include "platform/core/Collections.h"
#include "platform/store/AddrItems.h"
#include "platform/store/KstDBase.h"
#include "platform/store/SrtInfo.h"

#include <array>
#include <vector>

class CCompare;

// The address store: cards of 61 fields addressed by the item numbers 0 to 63,
// with the item properties, the histories, the 50-sound index, sorting, search,
// the list settings of a book and the exchange formats (delimited text,
// JADDRESS, the clipboard).
class CKstAddrDB : public CKstDBase {
    DECLARE_DYNAMIC(CKstAddrDB)
public:
    enum { defaultMaxCards = 30000, index50Slots = 46, slotLatin = 44, slotOther = 45 };
    enum { exportText = 0, exportJaddress = 3 };

    explicit CKstAddrDB(DWORD nMaxCards = defaultMaxCards);
    ~CKstAddrDB() override;

    BOOL OnNewDocument() override;
    void DeleteContents() override;
    CKstDBRecord* NewRecordObject() override;
    CString GetExtention() override;
    // A foreign file's first row may be column titles, which the field
    // assignment takes off: a full book's rows and that title row are read.
    DWORD GetTitleRowRoom() const override { return 1; }

    // ---- item properties ----
    static int ItemNoToID(int nItem) { return AddrItems::ItemNoToID(nItem); }
    static int ItemIDToNo(int nId) { return AddrItems::ItemIDToNo(nId); }
    static int ItemToField(int nItem) { return AddrItems::ItemToField(nItem); }
    static BOOL IsEditable(int nItem);
    static BOOL IsComboBoxItem(int nItem);
    static BOOL IsHankakuItem(int nItem);
    static BOOL IsKanjiInpItem(int nItem);
    static int GetMaxEditableLen(int nItem);
    static BOOL IsPrintableItem(int nItem);
    static BOOL IsImageOutable(int nItem);
    static BOOL IsZorarePutable(int nItem);
    static BOOL CheckMovability(int nItem);
    static BOOL CheckFixability(int nItem);
    static BOOL IsHistoryItem(int nItem) {
        return nItem >= AddrItems::historyFirst && nItem <= AddrItems::historyLast;
    }
    static BOOL IsCheckItem(int nItem);
    // Editor kind: 0 none, 1 one line, 2 several lines, 3 text with a choice
    // list, 4 choice only, 5 toggled value.
    static UINT GetItemAttr(int nItem);
    static CString GetItemFixedTitle(int nItem);
    static CString GetDefTitle(int nIndex);
    static int GetItemWidthDef(int nItem);
    static int GetDUIndex(int nItem) {
        return IsHistoryItem(nItem) ? nItem - AddrItems::historyFirst : -1;
    }
    static CString GetEtoStr(int nYear);
    // The book's caption of an item (customised titles included).
    CString GetItemTitle(int nItem) const;
    BOOL SetRITitle(int nItem, const CString& title, BOOL bNotify = TRUE);

    // ---- list settings of the book ----
    // Width in list character units times nUnit (-1: the stored value).
    int GetItemWidth(int nItem, int nUnit = -1) const;
    BOOL SetItemWidth(int nItem, int nWidth);
    void ItemWidthDef();
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetColumnID(int nPos) const;
    BOOL ChangeFieldNo(int nFrom, int nTo);
    void ResetColumnOrder();
    const std::vector<WORD>& GetColumnOrder() const { return m_columns; }
    void SetColumnOrder(const std::vector<WORD>& ids);
    // Columns the user fixed at the left of the list (items that
    // CheckFixability admits) are not movable.
    BOOL IsMovable(int nItem) const;
    BOOL SetEnableMove(int nItem, BOOL bMovable);
    BOOL SetItemFixed(int nItem, BOOL bFixed) { return SetEnableMove(nItem, !bFixed); }
    // Widest list column of an item in list character units.
    static int GetWidthMax(int nItem);
    // Item numbers of the older books' item lists (kind 5 and 6): our books
    // have kept one numbering, so every item keeps its number.
    static int GetOldVerItem(int nOldItem, int nKind);
    int ThroughFieldFilter(int nItem) { return ItemToField(ThroughItemFilter(nItem)); }
    // Print order: item ids ending with the end marker.
    int GetPrItemJun(int nPos) const;
    void SetPrItemJun(int nPos, int nItem);
    int GetPrItemCount() const { return int(m_printOrder.size()); }
    int GetHistoryStart(int nItem) const;
    BOOL SetHistoryStart(int nItem, int nColumn);
    int GetBaseYear() const { return m_nBaseYear; }
    void SetBaseYear(int nYear) { m_nBaseYear = nYear; }
    // Copies the display settings (information values, widths, orders, titles).
    void CopyInfo(const CKstAddrDB& src);

    // ---- item data ----
    // Text of an item; nColumn and nHalf select a history column (0 to 15) and
    // half (0 sent, 1 received); -1 gives the whole history as digits.
    virtual BOOL GetItemData(CString& text, int nItem, int nRecord, int nColumn = -1,
                             int nHalf = -1);
    BOOL GetItemData(int& nValue, int nItem, int nRecord, int nColumn = -1, int nHalf = -1);
    // Answers the record number written, -1 when refused. Writing to the new-card
    // position creates the card, unless the text is empty.
    int SetItemData(LPCTSTR text, int nItem, int nRecord, BOOL bNotify = TRUE, int nColumn = -1,
                    int nHalf = -1);
    // Pseudo-items -100 (home) and -99 (office) hold the card's postal-code
    // check state of that side (0 to 255; 5 = the codes accepted as they stand).
    BOOL SetItemData(int nValue, int nItem, int nRecord, BOOL bNotify = TRUE, int nColumn = -1,
                     int nHalf = -1);
    // Whether a card's seven-digit (or three/five-digit) postal code of a side
    // (code item 25 home, 38 office) agrees with the dictionary, or was
    // accepted as it stands (check state 5 of that side).
    BOOL IsValidZip7(int nRecord, int nZipItem) const;
    BOOL IsValidZip5(int nRecord, int nZipItem) const;
    // The document's display text for exports; negative nRecord: ~stored index.
    virtual CString GetFieldData(int nRecord, int nItem);
    virtual int ThroughItemFilter(int nItem) { return nItem; }
    virtual CString GetDefaultHonorific() { return CString(); }
    // Field text of an item for a stored record.
    static CString ItemText(const CKstDBRecord& r, int nItem);

    // ---- 50-sound index ----
    // First kana of the card's reading as a half-width katakana code 0xB1 to
    // 0xDC, an upper-case Latin letter, or 0 (company reading when bCompany).
    static int FuriTop(const CKstDBRecord& r, BOOL bCompany);
    int GetFuriTop(int nRecord, BOOL bCompany) const;
    BOOL IsCompanyIndexed() const { return GetInfo(28) == 1 || GetInfo(28) == 2; }
    static int SlotOfCode(int nCode);
    void MakeInfo50Jmp();
    void MakeRef50Index() override;
    int RefModeOf(const CKstDBRecord& record) const override;
    int GetCount50(int nCode) const;
    BOOL CheckIdx50(int nCode) const { return GetCount50(nCode) > 0; }
    // Stored indices of the cards of a code's tab, in main order.
    const std::vector<WORD>& GetRefIdx(int nCode) const;
    int GetRefRecordIndex(int nRecIdx) const;
    int RefIndexToRecordNo(int nCode, int n) const;
    // Where a card stands, for undo: its main-order position, stored index,
    // index tab (a code of GetRefIdx), position in the tab's list and position
    // in the extraction (-1 outside extraction mode). FALSE for no card.
    BOOL GetCardPlace(int nRecord, int& nMainPos, int& nRecIdx, int& nTab, int& nTabPos,
                      int& nExtractPos) const;
    // Cards counted per slot while the book was read (the owner counts).
    std::array<int, index50Slots>& Count50() { return m_count50; }

    // ---- sorting ----
    CSrtInfo& GetSortInfo() { return m_sortInfo; }
    void SetSortInfo(const CSrtInfo& info) { m_sortInfo = info; }
    // Sorts the book's view (and the main order in extraction mode) by the
    // book's chain, or by a new one that becomes the book's.
    BOOL SortRecords(const CSrtInfo* pNewInfo = nullptr);
    // Sorts a list of stored indices only (work of nKind).
    BOOL SortRecords(int nKind, std::vector<WORD>& list, const CSrtInfo& chain);
    BOOL SortRecords(int nKind, CWordArray& list, const CSrtInfo& chain);
    // Moves one card to its sorted place; answers its new position.
    int AutoSortOneRecord(int nRecord);

    // ---- search ----
    // The first (or last, backward) card from nStart on whose text of one of the
    // items holds the text; items -1 = every editable item and 53, 60. Answers
    // the record number and sets the item and character index, or -1.
    int FindString(const CString& text, int nStart, BOOL bForward, BOOL bCase, int& nItem,
                   int& nIndex, const std::vector<int>* items = nullptr);

    // ---- exchange ----
    // Fields written by a text export in order (field numbers); empty = all.
    void SetExportFields(const std::vector<int>& fields) { m_exportFields = fields; }
    const std::vector<int>& GetExportFields() const { return m_exportFields; }
    BOOL Export(LPCTSTR lpszPath, int nKind, BOOL bMarkedOnly);
    QByteArray ExportBytes(int nKind, BOOL bMarkedOnly);
    // Card copies: 0 all, 1 marked, 2 the card nRecord; the text beside them
    // holds the export fields (the editable items when none are set).
    BOOL CopyToClipboard(int nMode, int nRecord);
    // Cards of our format from the clipboard are inserted before the current
    // card (result: cards added, -1 for no cards there); clipboard text is read
    // with ReadClipboardText into a separate store by the owner.
    int PasteFromClipboard();
    BOOL ReadClipboardText();
    // JADDRESS: identifier of an item, and the reverse (-1 when unknown).
    static const char* JaddressId(int nItem);
    static int JaddressItem(const QString& id);
    virtual void OnExportSenderData(CStringArray& values, CWordArray& items, DWORD nTotal);
    virtual void OnImportSenderData(CStringArray& values, CWordArray& items, DWORD nDone,
                                    DWORD nTotal);

    // Bytes of a generated record, for tests and benchmarks of the exchange.
    std::vector<int> MarkedOrAll(BOOL bMarkedOnly) const;

protected:
    void WriteExtras(Extras& extras) const override;
    void ReadExtras(const Extras& extras) override;
    BOOL ReadForeign(const CString& path, const QByteArray& bytes) override;
    int FieldToItemNo(int nField) const override { return AddrItems::FieldToItem(nField); }
    void ReadJaddress(const QByteArray& bytes);
    BOOL SortList(int nKind, std::vector<WORD>& list, const CSrtInfo& chain);
    void ResetSettings();
    void ShiftHistories(int nYears);
    QByteArray HistoryOf(const CKstDBRecord& r, int nItem) const;

    std::vector<WORD> m_columns;
    std::vector<WORD> m_printOrder;
    std::array<int, AddrItems::itemCount> m_widths{};
    std::array<int, 6> m_historyStart{};
    std::array<CString, AddrItems::customTitleCount> m_customTitles;
    std::uint64_t m_fixedItems = 0;
    int m_nBaseYear = 0;
    CSrtInfo m_sortInfo;
    std::array<std::vector<WORD>, index50Slots> m_index50;
    std::array<int, index50Slots> m_count50{};
    std::vector<int> m_exportFields;
};
