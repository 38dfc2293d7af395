#pragma once
// CVavezHandler: the address layout that every design document owns. It keeps
// the paper, the names of the layout and of its merge text file, the
// data-conversion flags and the layout strokes, and stores them as the block
// at the end of the design file. Kind 1 is a design (merge layout), kind 0 the
// address side of the address window, whose address and free-item slots come
// with the address strokes.
#include "draw/LayoutHandler.h"
#include "draw/MergeFields.h"
#include "layout/AtnFont.h"
#include "layout/PaperInfo.h"
#include "layout/VavezItemLayout.h"
#include "platform/core/Archive.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "support/KstPrinter.h"

#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class CDC;
class CKstPrinter;
class CPOutInfo;
class CPrintInfo;
class CSheetPOut;
class CView;
struct CVavezPrintJob;
class CDocTemplate;
class CMenu;
class CAtnFreeStroke;
class CStroke;
class CTextMergeDB;
class CVavezDoc;
class CVavezStroke;
class CWnd;
class CZaveveDoc;

// Private messages the handler answers (sent to every window under the main
// frame, or to the address window's frame, which hands them on).
enum : UINT {
    WM_VAVEZ_ADDRESS_FONT = 3026,
    WM_VAVEZ_ZIP_FONT = 3027,
    WM_VAVEZ_LAYOUT_CHANGED = 3028,
    WM_VAVEZ_SENDER_CHANGED = 3029,
    WM_VAVEZ_BIND_BOOK = 3030,
    WM_VAVEZ_ITEM_CHANGED = 3031,
    WM_VAVEZ_RECOMPOSE = 3032,
    WM_VAVEZ_RECOMPOSE2 = 3033,
    WM_VAVEZ_CARD_CHANGED = 3034,
    WM_VAVEZ_ZIP_DISPLAY = 3036,
    WM_VAVEZ_QUERY_HANDLER = 3037,
    WM_VAVEZ_ACTIVATE = 3038,
    WM_VAVEZ_BOOK_CLOSED = 3039,
    WM_VAVEZ_QUERY_FRAME = 3040,
    WM_VAVEZ_SLOT_CHANGED = 3041,
};

// Commands of the address window that the handler takes.
enum : UINT {
    ID_VAVEZ_SENDER_PRINT = 33805,
    ID_VAVEZ_LAYOUT_FRAME = 33812,
    ID_VAVEZ_FIRST_CARD = 33821,
    ID_VAVEZ_LAST_CARD = 33822,
    ID_VAVEZ_NEXT_CARD = 33847,
    ID_VAVEZ_PREV_CARD = 33848,
    ID_VAVEZ_BARCODE = 33860,
    ID_VAVEZ_PAPER_CHANGED = 34807,
    ID_VAVEZ_CLOSE = 57602,
    ID_VAVEZ_SAVE = 57603,
    ID_VAVEZ_PRINTER_SETUP = 57606,
    ID_VAVEZ_PRINT = 57607,
    ID_VAVEZ_PRINT_DIRECT = 57608,
    ID_VAVEZ_PRINT_PREVIEW = 57609,
    ID_VAVEZ_PRINT_POSITION = 47510,
    ID_VAVEZ_CHOOSE_LAYOUT = 33796,
    ID_VAVEZ_RESTORE_LAYOUT = 33831,
    ID_VAVEZ_ZIP_CHECK = 33844,
    ID_VAVEZ_LAYOUT_SETTINGS = 33825,
    ID_VAVEZ_DATA_CONVERSION = 33826,
    ID_VAVEZ_FLAP_LENGTH = 33834,
    ID_VAVEZ_REGISTER_LAYOUT = 33833,
    ID_VAVEZ_SAVE_AS = 57604,
};

class CVavezHandler : public CLayoutHandler, public CMergeFieldSource {
    DECLARE_SERIAL(CVavezHandler)
public:
    enum { addressSlots = 12, freeItemSlots = 47 };

    CVavezHandler();
    CVavezHandler(CZaveveDoc* pOwner, int nKind);
    ~CVavezHandler() override;
    CVavezHandler(const CVavezHandler&) = delete;
    CVavezHandler& operator=(const CVavezHandler&) = delete;

    // The block: version 0, kind, layout name, layout file name, merge text
    // path, the flags word (kind 1), the paper record, the slot arrays (kind 0)
    // and the layout strokes. A version above 0 or an element that is not a
    // stroke is refused; nothing changes until the whole block was read.
    void Serialize(CArchive& ar) override;

    int GetKind() const override { return m_nKind; }
    void SetKind(int nKind) override;
    CZaveveDoc* GetOwner() const { return m_pOwner; }
    void SetOwner(CZaveveDoc* pOwner) override;

    // The paper's size in tenths of a millimetre, orientation applied.
    SIZE* GetLayoutSize(SIZE* pOut) const override;
    // The printable frame: the whole paper until a printer gives its margins.
    RECT* GetPrintFrame(RECT* pOut) const override;
    BOOL GetCellRect(int nCell, RECT* pOut, BOOL bWithoutOrigin = FALSE) const override;
    const CPaperInfo& GetPaper() const { return m_paper; }
    void SetPaper(const CPaperInfo& paper) { m_paper = paper; }

    // ---------------------------------------------------------- paper and printer
    void GetPaperInfo(CPaperInfo& out) const { out.Copy(m_paper); }
    // With bSelectPrinterPaper the printer takes the paper's size and orientation.
    void SetPaperInfo(const CPaperInfo& paper, BOOL bSelectPrinterPaper);
    // Only for the user size: the sheet becomes cx by cy (exchanged when turned).
    BOOL SetUserPaperSize(int cx, int cy);
    BOOL SetStandardPaperByIndex(int n);
    BOOL SetStandardPaperByKind(int kind);
    int MatchStandardPaper() const;
    static short GetPrinterPaperId(int kind);
    // The printer's paper and orientation for the paper, then the print frame.
    void SelectPrinterPaper();
    // The application's default printer with the paper chosen for it.
    void ResetPrinter();
    // The printer set up for the paper the first time a view needs it.
    void InitPrinter();
    // The print frame: the printer's printable area outside view mode 3 when
    // its information context tells it, else the whole paper.
    void UpdatePrintFrame();
    // The print frame grown by nMargin holds the rectangle.
    BOOL IsInPrintFrame(const RECT* pRect, int nMargin) const;
    // After the paper changed: the printer paper, the address strokes placed
    // into the new print frame, and the design view told (command 34807).
    // Nothing without a view (mode 3).
    void OnPaperChanged();
    // Scales down and moves the address strokes and free items that do not fit
    // the print frame into it; TRUE when something moved.
    BOOL FitLayoutToPrintFrame();
    // The paper of an old file's header: 1 A3, 2 A4, 3 A5, 4 B4, 5 B5, 6 a user
    // size of width by height, anything else the postcard.
    void SetLegacyPaper(int nPaper, int nWidth, int nHeight, BOOL bPortrait) override;
    int ConvertLegacySenderStroke(CStroke* pOld, CObArray& newStrokes) override;

    DWORD GetConversionFlags() const { return m_dwConversionFlags; }
    void SetConversionFlags(DWORD dw) { m_dwConversionFlags = dw; }
    const CString& GetLayoutName() const { return m_strLayoutName; }
    void SetLayoutName(const CString& s) { m_strLayoutName = s; }
    const CString& GetLayoutFileName() const { return m_strLayoutFile; }
    void SetLayoutFileName(const CString& s) { m_strLayoutFile = s; }
    const CString& GetMergeTextPath() const { return m_strMergeText; }
    void SetMergeTextPath(const CString& s) { m_strMergeText = s; }

    // Readers that want only the paper of a file set it; loading then stops
    // after the paper with an archive exception (generic).
    void SetPaperOnly(BOOL b) { m_bPaperOnly = b; }

    // The address stroke of a slot kind (kind 0 handlers), or null.
    CStroke* GetAddressSlot(int i) const {
        return i >= 0 && size_t(i) < m_addressSlots.size() ? m_addressSlots[size_t(i)] : nullptr;
    }
    CVavezStroke* GetAddressStroke(int nSlot) const;
    // Puts an address stroke into its slot (kind 0), deleting the one there.
    void SetAddressStroke(int nSlot, CVavezStroke* pStroke);
    // 0 no stroke in the slot, 1 shown, 2 hidden; kind 1 always 1.
    int GetSlotState(int nSlot) const;
    static BOOL IsSlotInGroup(int nSlot, int nGroup);

    // ---------------------------------------------------------- the bound book
    void SetAddressBook(CVavezDoc* pBook);
    CVavezDoc* GetAddressBook() const { return m_pBook; }
    // The name of the book a design merges (its file name without extension).
    const CString& GetMergeBookName() const { return m_strMergeBookName; }
    void SetMergeBookName(const CString& name) { m_strMergeBookName = name; }
    int GetCurrentRecord() const { return m_nCurrentRecord; }
    // The record the fields and the address strokes show; while cards are
    // copied for a merge output, a record of the book they came from.
    int SetCurrentRecord(int nRecord) override;

    // ---------------------------------------------------------- merge fields
    // The text of a field for the current record: an address item by its
    // fixed title, or "項目" and a column of the merge text file's record at
    // the current record (counted round the file's records); empty for none.
    CString GetMergeFieldText(const CString& strField);
    BOOL GetMergeFieldText(const CString& name, CString& text) override;
    CMergeFieldSource* GetMergeFieldSource() override { return this; }
    // The merge data choice, which the design side installs; without it
    // nothing is chosen.
    BOOL SelectMergeItem(CString& rItem, BOOL bPictureOnly) override;
    using MergeItemChoice = std::function<BOOL(CVavezHandler&, CString&, BOOL)>;
    static void SetMergeItemChoice(MergeItemChoice choice);
    // The records given, in their order, become the handler's book until
    // ReleaseMergeDBs (a null book keeps the bound one); FALSE after the
    // out-of-memory message.
    BOOL CopyRecordsToMergeDB(CKstAddrDB* pSrc, const CWordArray* pRecords) override;
    // The merge text file of a design that merges its columns; FALSE after
    // the message that none is chosen, or when the file cannot be read.
    BOOL OpenMergeTextFile() override;
    void ReleaseMergeDBs() override;
    CTextMergeDB* GetTextMergeDB() const { return m_pTextMerge.get(); }
    // 0 drawing on screen, 1 printing, 2 print preview, 3 no view.
    int GetViewMode() const { return m_nViewMode; }
    void SetViewMode(int nMode) { m_nViewMode = nMode; }

    // ---------------------------------------------------------- composition
    // Composes the current record for a slot group (0 all, 1 postal codes,
    // 2 addressee, 3 the rest) into the address strokes; answers the twelve
    // strokes bound (null where none).
    CVavezStroke* const* ComposeRecord(int nGroup);
    // The text of an address item for the current record; nOffice -1 takes the
    // card's office flag.
    CString GetItemText(int nItem, int nOffice, const CString& strSender);
    static int GetSenderFieldOfItem(int nItem);
    static int GetRecordItemOf(int nItem, BOOL bOffice);
    BOOL SelectRecordSender(int nRecord);
    BOOL SelectSender(const CString& name);
    int GetSenderIndex() const { return m_nSenderIndex; }
    void SetForcedSenderName(const CString& name) { m_strForcedSender = name; }
    const CString& GetForcedSenderName() const { return m_strForcedSender; }
    // The font of the area: a copy of the given one, none for null.
    void SetAreaFont(const CAtnFont* pFont);
    const CAtnFont* GetAreaFont() const { return m_pAreaFont.get(); }
    // A free item's text prepared as the composer prepares the item: postal
    // codes, the address split over both lines (second), companies, names and
    // contacts.
    CString FormatFreeItemText(int nItem, const CString& text, const CString& second, bool vertical,
                               bool shiftJis);
    // The free item of an address item (kind 0), or null.
    CAtnFreeStroke* GetFreeItem(int nItem) const;
    // 0 no free item, 1 shown (or not the layout's), 2 hidden.
    int GetFreeItemState(int nItem) const;
    // Showing is refused while the item's address stroke is shown, and always
    // in a merge layout.
    void ShowFreeItem(int nItem, BOOL bShow);
    // Puts a free item into its entry (kind 0), deleting the one there.
    void SetFreeItem(int nItem, CAtnFreeStroke* pItem);
    // Whether address strokes and free items draw their layout frames.
    BOOL AreFramesShown() const;
    // A layout frame: a one-pixel line of the frame colour, nothing filled.
    static void DrawFrameRect(CDC* pDC, const RECT* pRect);
    BOOL GetSenderJointLayoutA() const;
    BOOL GetSenderJointLayoutB() const;
    BOOL SetSenderJointLayoutA(BOOL bSet, int nValue);
    BOOL SetSenderJointLayoutB(BOOL bSet, int nValue);
    int ScaleItemSize(int nSize) const;
    BOOL IsSenderPaper() const;
    BOOL IsSenderPrinted() const;
    // A layout file name beginning "Rmly": a reply card.
    BOOL IsReplyCardLayout() const;
    // The application's address font onto the strokes (with bKeepOwnFonts only
    // those that do not use their own font).
    void ApplyAddressFont(BOOL bKeepOwnFonts);
    void LoadConversionFlags();
    BOOL IsAddresseeZip7() const;
    BOOL IsSenderZip7() const;
    BOOL IsAddresseeZip7TwoRows() const;

    // ---------------------------------------------------------- messages
    // The private messages 3026 to 3041; TRUE when handled. pWnd is the window
    // the message came through (its frame is the address window's).
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult, CWnd* pWnd);
    // The address window's commands (card stepping, sender printing, layout
    // frames, the customer barcode, closing); TRUE when the command was done.
    BOOL OnCommand(UINT nID, LPARAM lParam, CWnd* pActiveView, int* pState);
    // Enables and checks them; FALSE for commands that are not the handler's.
    BOOL OnUpdateCmdUI(CCmdUI* pCmdUI);
    // Moves the bound book to a record or record code and shows it; FALSE when
    // there is no such card.
    BOOL MoveToCard(int nRecord);
    BOOL HasPreviousCard() const;
    BOOL HasNextCard() const;
    // Shows or hides the stroke of a slot; the barcode only while the
    // addressee's code is printed with seven digits.
    BOOL ShowSlot(int nSlot, BOOL bShow);
    // Writes the layout into the current layout file of the user's folder.
    BOOL SaveCurrentLayout(UINT nID);

    // The frame of the address window (the first view's frame of the owner).
    CWnd* GetParentFrame() const;

    // ---------------------------------------------------------- editing
    // The handler of the design a stroke belongs to; none outside a design.
    static CVavezHandler* OfStroke(const CStroke& stroke);
    // The front-most shown address stroke or free item at a point of the
    // layout (tenths of a millimetre), or null.
    CStroke* HitTestLayoutStroke(POINT pt) const;
    // The menu of a right click in the window, on a stroke or on none: the
    // window's edit items (without cut and copy on the layout's own strokes),
    // in an address window its own items, then the stroke's. FALSE when the
    // stroke refused.
    BOOL BuildContextMenu(CMenu* pMenu, CStroke* pHit);

    // ---------------------------------------------------------- layout files
    // Loads a layout file (null: the current layout, or the first standard one)
    // and takes its paper and strokes; FALSE, with nothing changed, when the
    // file is missing or no layout.
    BOOL LoadLayout(LPCTSTR pszPath, int nFlags);
    // The drawing of a layout file (pictures, texts; not the page background)
    // replaces the owner's drawing of the layout before (address side only).
    void TakeLayoutDrawing(CZaveveDoc& source);
    CString GetLayoutPath() const { return m_strLayoutFile; }

    // ---------------------------------------------------------- drawing
    // The paper under a view's design, in tenths of a millimetre: the card's
    // outline with its shadow, the cells of a label sheet, and on the merge
    // side the area outside the print frame shaded. Nothing while printing.
    void DrawPaper(CDC* pDC);
    // The layout strokes, the address strokes and the free items, moved by
    // offset (the cell of a label sheet).
    void DrawLayout(CDC* pDC, CPoint offset = CPoint(0, 0));
    int GetLayoutStrokeCount() const { return int(m_layoutStrokes.size()); }
    CStroke* GetLayoutStroke(int i) const { return m_layoutStrokes[size_t(i)]; }
    // Takes the stroke.
    void AddLayoutStroke(CStroke* pStroke);
    // Copies paper, names, flags and deep copies of the layout strokes.
    void AssignLayout(const CLayoutHandler& src) override;
    BOOL HasCells() const override { return m_paper.HasCells(); }

    // The layout choice "宛名ﾚｲｱｳﾄ"; on OK the chosen layout is loaded and the
    // window's caption follows. TRUE when a layout was chosen.
    BOOL ChooseLayout(CWnd* pParent);
    // The layout in use again as its file holds it: a standard layout from the
    // program's folder, a user layout from the user's. FALSE (after the
    // message) when the file cannot be read; the window keeps its layout then.
    BOOL RestoreStandardLayout();
    // The blocks laid out automatically or freely, the free items shown and the
    // joint names' alignment; windows are told on OK.
    BOOL EditLayoutSettings(CWnd* pParent);
    // The program's data-conversion flags of address layouts.
    BOOL EditDataConversion(CWnd* pParent);
    // The envelope flap's length in millimetres (0 to 50).
    BOOL EditFlapLength(CWnd* pParent);
    // The layout kept among the user's layouts under a name the user gives (a
    // registered name's file is written again); names deleted in the dialog
    // lose their files. TRUE when the layout was written.
    BOOL RegisterLayout(CWnd* pParent);
    // One user layout of the older version, a list of tagged strings: the
    // standard layout it started from, changed as the strings say, becomes a
    // user layout named strTitle. FALSE when the entry names no layout the
    // program has, or the layout cannot be written.
    BOOL ImportLegacyLayout(const CString& strTitle, const CStringArray& entry);

    // ---------------------------------------------------------- printing
    // The printer of the address side (the default printer until one is chosen).
    CKstPrinter& GetPrinter();
    // Prepares a job: the print-output sheet (its range, copies, marks and
    // start cell) and the records to print in order. FALSE when cancelled or
    // nothing is to be printed (after saying why).
    BOOL PreparePrintJob(CPOutInfo& info);
    // Pages of the prepared job: one a card, or one a label sheet.
    int GetPrintPageCount() const;
    // The records a page shows, one a cell (-1 for an empty cell).
    std::vector<int> GetPageRecords(int nPage) const;
    // Composes and draws the cards of a page (0-based) on a printer or preview
    // device, in tenths of a millimetre.
    void DrawPrintPage(CDC* pDC, int nPage);
    // The print loop of commands 57607 and 57608: the sheet, the printing
    // window with its cancel, copies and collation, the marks of the printed
    // cards. TRUE when the job reached the printer whole.
    BOOL PrintDocument(CWnd* pParent, UINT nID);
    // The print preview of the address side: every card from the current
    // card's page on; the pages and the paper go to the print information.
    BOOL PreparePreview(CPrintInfo* pInfo);
    void EndPreview();
    // The picture of the address side beside the sheet's pages.
    void DrawPrintPicture(CDC* pDC, const CRect& rect);
    // Merge printing of a design (kind 1): the sheet, then a page for each
    // record of the merge text file (a cell each on label sheets); a design
    // that merges no text prints once. TRUE when the job reached the printer
    // whole.
    BOOL PrintMergeDocument();
    // The records of the merge text file read for the job in progress.
    int GetMergeRecordCount() const;

private:
    CVavezPrintJob& Job();
    void RunAddressPrintSheet(CSheetPOut& sheet, CPOutInfo& info);
    // The pages of a prepared job on the job's printer, through the printing
    // window with its cancel; copies the device does not make are printed
    // again, collated when asked. draw prints page p (0-based), label names it
    // in the window, taken hears of each page the printer took. 1 when the job
    // reached the printer whole, 0 aborted, -1 not started (after saying so).
    int RunPrintPages(CPOutInfo& info, const CString& docName, int nPages, int nCopies,
                      const std::function<void(CDC*, int)>& draw,
                      const std::function<CString(int, int)>& label,
                      const std::function<void(int)>& taken);
    // Tenths of a millimetre on a printing device, moved by the printer's
    // offset; answers the saved state to restore.
    int SetPrintMapping(CDC* pDC);
    // The label sheet's first cell the sheet chose (0 on single cards).
    int StartCellOf(const CSheetPOut& sheet) const;
    BOOL ChooseMergeTextFile();
    // The merge text file of the job read, asked for first when none is set;
    // FALSE, after saying why, when none is chosen, it cannot be read or it
    // holds no row.
    BOOL ReadMergeRows();
    BOOL PrepareMergePrintJob(CPOutInfo& info);
    // The preview of a design: a page for each record of its merge text file,
    // or the design once (a sheet of it on label papers).
    BOOL PrepareMergePreview(CPrintInfo* pInfo);
    // The prepared job's pages into the print information, the preview
    // starting at nFirstPage (1-based), and the view mode of the preview.
    void StartPreview(CPrintInfo* pInfo, int nFirstPage);
    void DrawMergePage(CDC* pDC, int nPage);
    void DeleteStrokes();
    void FillSettings();
    void AddJointName(const CString& name, const CString& honorific, int printFlag,
                      CStringArray& names, CStringArray& honorifics, CString& reference,
                      int& marker) const;
    void ComposeSender();
    int RecordInt(int nItem) const;

    CZaveveDoc* m_pOwner = nullptr;
    CVavezDoc* m_pBook = nullptr;
    int m_nCurrentRecord = 0;
    int m_nViewMode = 3;
    int m_nJointA = -1, m_nJointB = -1;
    CString m_strSenderName;
    int m_nSenderIndex = -2;
    BOOL m_bSenderChosen = FALSE;
    CString m_strForcedSender;
    std::unique_ptr<CAtnFont> m_pAreaFont;
    CVavezLayoutSettings m_settings;
    CVavezItemLayout m_composer{&m_settings};
    int m_nKind = kindDesign;
    BOOL m_bPaperOnly = FALSE;
    DWORD m_dwConversionFlags = 0;
    CString m_strLayoutName;
    CString m_strLayoutFile;
    CString m_strMergeText;
    CString m_strMergeBookName;
    CPaperInfo m_paper;
    // Set once the printer was reset for a view; the print frame is the
    // printer's while m_bPrinterFrame.
    mutable BOOL m_bPrinterInit = FALSE;
    BOOL m_bPrinterFrame = FALSE;
    RECT m_rcPrintFrame{0, 0, 0, 0};
    std::vector<CStroke*> m_addressSlots;
    std::vector<CStroke*> m_freeSlots;
    std::vector<CStroke*> m_layoutStrokes;
    std::unique_ptr<CVavezPrintJob> m_pJob;
    // Merge output: the copied cards, the book bound before them, the copy of
    // each record of that book, and the merge text file's records.
    std::unique_ptr<CVavezDoc> m_pMergeBook;
    CVavezDoc* m_pSavedBook = nullptr;
    std::vector<int> m_recordMap;
    std::unique_ptr<CTextMergeDB> m_pTextMerge;
};

// The printable area of a device context in 0.1 mm: its physical offset and
// printable size over its resolution, each rounded half up.
void GetPrintableAreaOfDC(CDC* pDC, RECT* pOut);

// A new design of the template on A4 paper with the picture file inserted into
// it; null, with nothing opened, when the file holds no picture, there is no
// standard A4 paper or the template makes no design.
CZaveveDoc* CreateDesignFromImageFile(CDocTemplate* pTemplate, const CString& path);

// The items of a menu resource's sub-menu nPos (the whole menu when nPos < 0)
// put at the top of pDest in their order, a separator after them when asked;
// a pDest without a menu gets a new pop-up menu first. Answers pDest's count.
int InsertResourceMenu(CMenu* pDest, UINT nMenuId, int nPos, BOOL bSeparator);
// The address menu, whose sub-menus hold the items of the address strokes.
constexpr UINT kAddressMenu = 3050;
int InsertMenuItems(CMenu* pDest, CMenu* pSrc, BOOL bSeparator);
