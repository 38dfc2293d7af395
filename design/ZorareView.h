#pragma once
// CZorareView: the view of the design window and of the address window. It
// shows the document's strokes on the paper of the document's layout handler
// at a zoom (0 = the whole paper in the window, else a percentage), draws a
// dot or line grid, keeps the selection, owns the current tool's prototype
// stroke and hands printing to the layout handler. Which window it serves is
// the handler's kind: the address window for an address layout, the design
// window for a merge layout.
//
// The command groups live in files of their own (ZorareView*.cpp); each has
// its block below and in the message map.
#include "design/BBoxScrollView.h"
#include "design/BoundingBox.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/OleData.h"

#include <functional>
#include <vector>

class CFrameMaskData;
class CKstDIB;
class CStroke;
class COneLineStringDlg;
class COneLineStringStroke;
class CZaveveDoc;
struct BUNATTR;
class CVavezHandler;
class CPreviewView;
class CKstPalette;

// Messages of the design view.
enum : UINT {
    // Read the design rectangle again and repaint.
    WM_DESIGN_RECT_CHANGED = 0x0BD0,
    // Repaint the whole view.
    WM_DESIGN_REPAINT = 0x0BD5,
    // wParam = grid interval in millimetres.
    WM_DESIGN_GRID_INTERVAL = 0x0FBC,
    // wParam = zoom in percent, 0 = the whole paper.
    WM_DESIGN_ZOOM = 0x0FBD,
    // End and cancel of the inline edit of a one-line text.
    WM_ONELINE_EDIT_END = 0x0FBA,
    WM_ONELINE_EDIT_CANCEL = 0x0FBB,
    // The operation mode (the menu set) changed.
    WM_DESIGN_MENU_SET_CHANGED = 0x13A6,
};

// Commands of the view menu.
enum : UINT {
    ID_ZOOM_PAPER = 34840,
    ID_ZOOM_10 = 34842,
    ID_ZOOM_20 = 34841,
    ID_ZOOM_50 = 34843,
    ID_ZOOM_100 = 34844,
    ID_ZOOM_200 = 34845,
    ID_ZOOM_400 = 34846,
    ID_ZOOM_800 = 34847,
    ID_ZOOM_OTHER = 34848,
    ID_GRID_DOT = 34833,
    ID_GRID_LINE = 34832,
    ID_GRID_INTERVAL = 34835,
    ID_GRID_SNAP = 34836,
    // "編集(&E)" of a stroke's context menu.
    ID_EDIT_STROKE = 34819,
};

class CZorareView : public CBBoxScrollView {
    DECLARE_DYNCREATE(CZorareView)
public:
    CZorareView();
    ~CZorareView() override;

    CZaveveDoc* GetDocument() const;
    // The document's layout handler, or null.
    CVavezHandler* GetHandler() const;
    // The view serves the address window (an address layout).
    BOOL IsAddressWindow() const;

    // ---- mapping and drawing
    // Design units (tenths of a millimetre) to client pixels, normalised.
    void DocToClient(RECT& rc);
    // Two client points to design units.
    void ClientToDoc(POINT* pts);
    void ClientToDoc(POINT& pt);
    // Repaints a rectangle given in design units, with the handles round it.
    void InvalidateDocRect(const RECT& rc);
    // Rounds a design point to the grid while the grid is shown and snapping is on.
    void SnapToGrid(POINT* p) const;
    // Horizontal resolution of the layout's printer, -1 without one.
    int GetPrinterResolution();
    // The design for the layout handler's print loop.
    void DrawForPrint(CDC* pDC, CPrintInfo* pInfo);
    // Reads the design rectangle of the document again.
    void ResetDesignRect();
    // The zoom: a percentage, or 0 for the whole paper. Redraws and tells the
    // rulers when it changed.
    void SetZoom(int nZoom);
    int GetZoom() const { return m_nZoom; }
    // The zoom in percent at which the paper shows as it does now.
    int GetEffectiveZoom();
    int GetGridMode() const { return m_nGridMode; }
    void SetGridMode(int nMode);
    int GetGridInterval() const { return m_nGridInterval; }
    void SetGridInterval(int nMillimetres);
    BOOL IsSnapToGrid() const { return m_bSnapToGrid; }
    // Makes a frame size of cx by cy keep the paper's proportions.
    void FitFrameSizeToPaper(int* pcx, int* pcy);
    // The scroll view's SetScrollSizes with the zoom applied.
    void SetZoomScrollSizes(int nMapMode, SIZE total, SIZE page = sizeDefault,
                            SIZE line = sizeDefault);
    // The child frame was activated or deactivated.
    void OnFrameActivate(BOOL bActivate);
    // The program's palette, or null.
    static CKstPalette* AppPalette();
    // The selection frame's rebuild from the selected strokes.
    void UpdateSelectionFrame(BOOL bRedraw);
    void Deselect(POSITION pos, BOOL bRedraw);
    const std::vector<POSITION>& GetSelection() const { return m_selection; }
    CStroke* GetCurrentStroke() const { return m_pCurrent; }
    const RECT& GetPaperRect() const { return m_rcPaper; }
    const RECT& GetDesignRect() const { return m_rcDesign; }
    BOOL IsDrawEnabled() const { return m_bDrawEnabled; }
    void EnableDraw(BOOL bEnable) { m_bDrawEnabled = bEnable; }

    // ---- framework
    BOOL IsSelected(const CObject* pDocItem) const override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // --- drawing tools and mouse tracking (ZorareViewTrack.cpp, ZorareViewTools.cpp)
    // A double click at a design point edits the stroke under it, as far as it
    // can be edited; in the address window an address stroke or free item in
    // front of it first.
    void DoubleClickAt(UINT nFlags, CPoint at);
    // Modes of m_nMode.
    enum : int { modeCreate = 0, modeSelect = 1, modeEdit = 2 };
    int GetMode() const { return m_nMode; }
    // Ends drawing (the prototype is added when it is complete) or point
    // editing and goes to the selection tool; 0 when nothing ended.
    int EndCurrentOperation();
    // The prototype with the current drawing attributes becomes a stroke of
    // the document (one undo step); its position, or null.
    POSITION AddPrototypeToDocument();
    // After a stroke was drawn (pos, or null when the drawing was cancelled):
    // the selection tool with the new stroke selected when the program draws
    // then selects, else a fresh prototype of the same kind.
    void RearmAfterCreate(POSITION pos);
    // The stroke becomes the only selected one, with the frame round it.
    void SelectStroke(CStroke* pStroke, POSITION pos);
    // Ends the current operation, empties the selection and chooses the
    // selection tool.
    BOOL ResetSelection();
    // The selection tool: no prototype, select mode.
    void SetSelectMode();
    // Arms the tool of a tool command (34785 the selection tool).
    void ArmTool(UINT nID);
    // Arms the tool of a program tool index; other indexes give the selection tool.
    void RecreateToolPrototype(int nIndex);
    // The tool command armed now (34785 in select and edit mode).
    UINT GetToolCommand() const;
    // The tool that draws strokes of a type: its command and its cursor;
    // FALSE when no tool does.
    static BOOL ToolOfStrokeType(int nType, UINT* pID, int* pCursor);
    // A click (empty *pFrame) or a band (design units) of the selection frame.
    BOOL SelectByTracker(int x, int y, RECT* pFrame, BOOL* pbClipRect) override;
    // The pen box's pen kind (0 solid with a width, 1 to 4 dashed and dotted,
    // other kinds no pen) and brush kind (0 solid, 7 none, 1 to 6 hatched).
    void SetPenKind(int nKind, int nWidth);
    void SetBrushKind(int nKind);
    // A colour of the palette, stored into m_logBrush (m_bColorToBrush) or
    // m_logPen, goes to the selected strokes.
    void ApplyCurrentColor();
    // The view's pen and brush to the program and its tool windows.
    void PushAttributesToFrame();
    // The cursor number and prompt string for a client point.
    void ChooseCursor(CPoint point);
    // The view's timers: the deferred click, the pending pen width.
    enum : UINT { timerClick = 1, timerPenWidth = 2 };

protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The cursor and the status prompt of the point under the mouse.
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // A right click in the address window: the layout handler's menu for the
    // stroke under it, tracked at the mouse.
    void OnContextMenu(CWnd* pWnd, CPoint point);
    // The menu's edit command: the double click on the stroke it was opened
    // for, at the stroke's top left corner.
    void OnEditStroke();
    void OnUpdateEditStroke(CCmdUI* pCmdUI);
    void OnToolCommand(UINT nID);
    void OnUpdateToolCommand(CCmdUI* pCmdUI);
    // The text-tool button: its menu of the four text tools.
    void OnTextPalette();
    void OnUpdateTextPalette(CCmdUI* pCmdUI);
    LRESULT OnPenKindMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnBrushKindMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnToolColorMessage(WPARAM wParam, LPARAM lParam);
    // The inline edit of a one-line text (wParam the stroke) ended with OK or
    // was cancelled.
    LRESULT OnOneLineEditEnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnOneLineEditCancel(WPARAM wParam, LPARAM lParam);
    // The press and release of the left button, once they are not deferred.
    void HandlePress(UINT nFlags, CPoint point);
    void HandleRelease(UINT nFlags, CPoint point);
    // A pending timer fires at once.
    void FirePendingTimer();
    // What a drag of the selection frame did, applied to the strokes.
    void ApplyFrameResult(int nResult);
    // The double click at a design point given to m_pCurrent.
    void TrackDoubleClick(UINT nFlags, CPoint at, BOOL bRepeated);
    void ApplyPendingPenWidth();
    // The prototype ends and goes (before another tool, on destruction).
    void DropPrototype();
    // Empties the selection and hides the frame.
    void ClearSelection();
    // Forgets selected strokes that left the document (an undo took them);
    // a view without a prototype of its own is in select mode.
    void PruneSelection();
    // m_pCurrent is a prototype of this view's, not a stroke of the document.
    BOOL HasPrototype() const;
    // The selected strokes' drawn extents united, empty without one.
    CRect SelectionExtent() const;
    // Focus and destruction of the view for the tools; pOther is the window
    // the focus comes from or goes to.
    void OnToolsFocus(BOOL bGained, CWnd* pOther);
    void OnToolsDestroy();
    // The stroke of the open context menu, while it is open.
    CStroke* m_pMenuStroke = nullptr;

public:
    // --- edit, clipboard, drag and drop, OLE (ZorareViewEdit.cpp)
    // The selection to the clipboard in the design format, with its picture
    // for other programs; FALSE when nothing could be placed.
    BOOL CopySelectionToClipboard();
    // The clipboard's strokes, picture or picture file into the design; the
    // new strokes become the selection.
    void PasteFromClipboard();
    void DeleteSelection();
    void SelectAllStrokes();
    // The selection tool with the strokes at the positions selected.
    void SelectPositions(const std::vector<POSITION>& positions);
    // The selection is emptied in every design view of the document (their
    // positions go stale when undo replays the list).
    void ForgetSelections();
    // The edit keys while the view has the focus: Ctrl+X, Ctrl+C, Ctrl+V,
    // Shift+Del, Ctrl+Ins, Shift+Ins, and Enter to edit the one selected
    // stroke. Kept out of the window's accelerators so that text boxes of the
    // frame keep their own editing keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Drops on the view: files, picture files of the image browser, strokes
    // of another design window, pictures of other programs.
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    void OnDragLeave();
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // The selection as drag data: the design format and its picture.
    BOOL MakeSelectionData(COleDataSource& source);
    // Drags the selection to another design window or program; the answer is
    // what the drop did.
    DROPEFFECT DragSelection();
    // Command ids of the edit menu.
    enum EditCommand : UINT {
        cmdUndo = 34776,
        cmdRedo = 34851,
        cmdCut = 34777,
        cmdCopy = 34778,
        cmdPaste = 34779,
        cmdDuplicate = 34822,
        cmdDelete = 34780,
        cmdSelectAll = 34774,
        cmdBringToFront = 34798,
        cmdBringForward = 34860,
        cmdSendBackward = 34861,
        cmdSendToBack = 34799,
        cmdGroup = 34800,
        cmdUngroup = 34801,
    };
    // The drop target registered for the view's window, which hands the drag
    // to the view.
    struct DropTarget : COleDropTarget {
        DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState,
                               CPoint point) override;
        DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState,
                              CPoint point) override;
        void OnDragLeave(CWnd* pWnd) override;
        BOOL OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT dropEffect,
                    CPoint point) override;
    };
    DropTarget m_dropTarget;
    // The drag now over the view was refused when it came in.
    BOOL m_bDropRefused = FALSE;

protected:
    void RegisterDropTarget();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditDuplicate();
    void OnEditDelete();
    void OnEditSelectAll();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditDuplicate(CCmdUI* pCmdUI);
    void OnUpdateEditDelete(CCmdUI* pCmdUI);
    void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    void OnBringToFront();
    void OnBringForward();
    void OnSendBackward();
    void OnSendToBack();
    void OnUpdateBringToFront(CCmdUI* pCmdUI);
    void OnUpdateSendBackward(CCmdUI* pCmdUI);
    void OnGroup();
    void OnUngroup();
    void OnUpdateGroup(CCmdUI* pCmdUI);
    void OnUpdateUngroup(CCmdUI* pCmdUI);
    // A file that the view takes from a drop or the clipboard: a picture, or
    // a design in the address window.
    BOOL IsDroppableFile(const CString& path) const;
    void DrawDropFeedback();

public:
    // --- picture and file commands (ZorareViewPicture.cpp)
    enum : UINT {
        ID_IMPORT_PICTURE_FILE = 34775,
        ID_SAVE_METAFILE = 34781,
        ID_CLIP_SHAPE = 34805,
        ID_IMAGE_FILE_SETTINGS = 34808,
        ID_IMPORT_PHOTO_CD = 34813,
        ID_FRAME_MASK = 34850,
        ID_REPLACE_PICTURE = 34852,
        ID_TRANSPARENT_COLOR = 34854,
        ID_RELEASE_MASK = 34856,
        ID_EXPORT_IMAGE = 34864,
        ID_TWAIN_ACQUIRE = 34865,
        ID_TWAIN_SELECT = 34866,
    };
    // Inserts a picture file, or in the address window a design file (".kxb",
    // as a group of its strokes), as the one selected stroke: shrunk into the
    // design rectangle and moved with the top-left corner of its drawn extent
    // to pAt (design units), or by the design rectangle's top-left corner. One
    // undo step. A file that holds nothing to insert is told to the user and
    // changes nothing; FALSE then.
    BOOL InsertPictureFile(LPCTSTR pszPath, const POINT* pAt);
    // The stroke at pos, whose rectangle is *pRect, shrunk keeping its
    // proportions when it is wider or taller than the design rectangle (its
    // top-left corner stays); *pRect receives the new rectangle.
    void FitStrokeIntoDesign(RECT* pRect, POSITION pos);
    // What the picture commands ask of the user in the dialogs of their
    // effects. Each answers FALSE when the user cancelled; tests put their
    // own answers here.
    struct PicturePrompts {
        // The clip shape: *pName (the preselected shape on entry, may be empty)
        // and *pBlur (0 none, 1 narrow, 2 wide) in and out, *pFolder out.
        std::function<BOOL(CZorareView*, CString* pName, CString* pFolder, int* pBlur)> clipShape;
        // The transparent colour picked from the picture; *pColor holds the
        // proposal on entry.
        std::function<BOOL(CZorareView*, CKstDIB* pPicture, COLORREF* pColor)> transparentColor;
        // The frame mask of the picture stroke into *pFrame.
        std::function<BOOL(CZorareView*, CStroke* pPicture, CFrameMaskData* pFrame)> frameMask;
        // The image-file settings dialog.
        std::function<void(CZorareView*)> imageFileSettings;
    };
    static PicturePrompts& GetPicturePrompts();
    // A scanned or Photo CD picture added to the design as an image stroke,
    // unselected; the view takes the DIB.
    BOOL AddAcquiredPicture(CKstDIB* pDib);
    // The scanner's notification message.
    static UINT s_nTwainMessage;

protected:
    void OnImportPictureFile();
    void OnImportPhotoCD();
    void OnTwainAcquire();
    void OnTwainSelect();
    void OnUpdateTwainAcquire(CCmdUI* pCmdUI);
    void OnUpdateTwainSelect(CCmdUI* pCmdUI);
    LRESULT OnTwainNotify(WPARAM, LPARAM);
    LRESULT OnImageBrowserNotify(WPARAM wParam, LPARAM);
    void OnExportImage();
    void OnUpdateExportImage(CCmdUI* pCmdUI);
    void OnSaveMetaFile();
    void OnUpdateSaveMetaFile(CCmdUI* pCmdUI);
    void OnImageFileSettings();
    void OnClipShape();
    void OnFrameMask();
    void OnTransparentColor();
    void OnUpdateEffect(CCmdUI* pCmdUI);
    void OnReleaseMask();
    void OnUpdateReleaseMask(CCmdUI* pCmdUI);
    void OnReplacePicture();
    void OnUpdateReplacePicture(CCmdUI* pCmdUI);
    // The one selected picture that can carry effects, in select mode; null
    // otherwise.
    CStroke* EffectPicture() const;
    // That picture when the effect command nID is offered for it.
    CStroke* OfferedEffectPicture(UINT nID) const;
    // The position of m_pCurrent in the document, null when it is not there.
    POSITION CurrentPosition() const;
    // After an insertion: the selection tool with the stroke at pos selected.
    void SelectInsertedStroke(POSITION pos);
    // The selected strokes that can be drawn into a metafile, drawn into one
    // in thousandths of an inch from the top-left of their drawn extent;
    // null when there is nothing to draw.
    HMETAFILE RecordSelectionMetaFile();
    // The selected positions that are still in the document.
    std::vector<POSITION> SelectionInDocument() const;

public:
    // --- property dialogs (ZorareViewProps.cpp)
    // "その他" of the zoom: the zoom dialog on the current zoom (in paper mode the
    // zoom the paper shows at); its value becomes the zoom.
    void OnZoomOther();
    // The grid interval dialog on the current interval; a new interval is kept,
    // shown in the toolbar and the whole view repainted.
    void OnGridInterval();

    // --- one-line text dialog (ZorareViewOneLine.cpp)
    // Gives the stroke to the view's one-line text dialog and shows it; the
    // dialog is made and placed beside the view on first use. FALSE when it
    // cannot be made.
    BOOL ShowOneLineStringDlg(COneLineStringStroke* pStroke);
    // Hides a visible dialog; TRUE when it was visible.
    BOOL HideOneLineStringDlg();
    COneLineStringDlg* GetOneLineStringDlg() const { return m_pOneLineDlg; }
    // The one-line text strokes reach their views through these calls.
    static void InstallOneLineStringServices();
    // The first design view of a document, null when none.
    static CZorareView* FirstViewOf(CZaveveDoc* pDoc);
    // The frame's activation: the dialog hides with an inactive frame and comes back.
    void OneLineFrameActivate(BOOL bActivate);
    void DestroyOneLineStringDlg();
    COneLineStringDlg* m_pOneLineDlg = nullptr;

    // --- text-frame editor (ZorareViewText.cpp)
    // The text-frame editor on a frame's block and text (pDoc null: this
    // view's document); TRUE after OK with both replaced.
    BOOL EditTextFrame(BUNATTR& attr, CString& text, CZaveveDoc* pDoc = nullptr);

    // --- senders and merge (ZorareViewMerge.cpp)
    enum : UINT {
        ID_PAPER_SETUP = 34807,
        ID_MERGE_TEXT_FILE = 34858,
        ID_MERGE_ADDRESS_BOOK = 34811,
        ID_SENDER_LAYOUT = 33825,
    };
    // "用紙設定": the paper set-up of a design; the paper chosen, the design
    // is fitted to it.
    void OnPaperSetup();
    void OnUpdatePaperSetup(CCmdUI* pCmdUI);
    // "差し込みﾃｷｽﾄﾌｧｲﾙ設定": the merge text file of a design.
    void OnMergeTextFile();
    // "差し込み住所録設定": the open address book a design merges, chosen anew
    // (the one before stays when none is chosen).
    void OnMergeAddressBook();
    // The bound book while it is still open, else the book chosen on a sheet
    // of the book page; FALSE when no book is bound.
    BOOL ChooseMergeAddressBook();
    // The design's sender conversions and joint-name alignment.
    void OnSenderLayout();
    // Enabled in the design window (not the address window).
    void OnUpdateDesignCommand(CCmdUI* pCmdUI);

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    LRESULT OnMenuSetChanged(WPARAM, LPARAM);
    LRESULT OnDesignRectChanged(WPARAM, LPARAM);
    LRESULT OnRepaint(WPARAM, LPARAM);
    LRESULT OnGridIntervalMessage(WPARAM, LPARAM);
    LRESULT OnZoomMessage(WPARAM, LPARAM);
    void OnZoomCommand(UINT nID);
    void OnUpdateZoomCommand(CCmdUI* pCmdUI);
    void OnGridDot();
    void OnGridLine();
    void OnGridSnap();
    void OnUpdateGridDot(CCmdUI* pCmdUI);
    void OnUpdateGridLine(CCmdUI* pCmdUI);
    void OnUpdateGridSnap(CCmdUI* pCmdUI);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnUpdateFilePrint(CCmdUI* pCmdUI);
    void OnUpdateFilePrintPreview(CCmdUI* pCmdUI);
    void OnFilePrintSetup();
    // The paper of the layout changed: strokes off the new paper are brought
    // onto it when the user agrees, and the page is drawn again.
    void OnPaperChanged();
    DECLARE_MESSAGE_MAP()

    // The grid over the visible part of the paper.
    void DrawGrid(CDC* pDC);
    // After a size or zoom change: the visible area to the selection frame,
    // this view's zoom and grid to the toolbar.
    void UpdateFrameGeometry();
    // The rulers follow scrolling and zooming.
    void RefreshRulers();
    // The device size of the paper on a DC prepared like the view's.
    CSize PaperDeviceSize(CDC* pDC) const;

public:
    // ---- data
    SIZE m_szDrop{0, 0};
    RECT m_rcDropFeedback{0, 0, 0, 0};
    BOOL m_bDropFeedback = FALSE;
    int m_nGridMode = 0;
    int m_nGridInterval = 5;
    BOOL m_bSnapToGrid = FALSE;
    int m_nZoom = 0;
    BOOL m_bRightHandled = FALSE;
    UINT m_nTimerId = 0;
    UINT m_nDeferredFlags = 0;
    POINT m_ptDeferred{0, 0};
    BOOL m_bDblClkSeen = FALSE;
    BOOL m_bDeferredRelease = FALSE;
    // The selection frame.
    CBoundingBox m_tracker;
    RECT m_rcPaper{0, 0, 0, 0};
    RECT m_rcDesign{0, 0, 0, 0};
    int m_nMode = 0;
    std::vector<POSITION> m_selection;
    RECT m_rcSelectionBound{0, 0, 0, 0};
    CStroke* m_pCurrent = nullptr;
    CStroke* m_pEditCopy = nullptr;
    BOOL m_bOneLineDlgWasVisible = FALSE;
    int m_nTextTool = 0;
    BOOL m_bKeyDrag = FALSE;
    BOOL m_bShiftDown = FALSE;
    POINT m_ptKey{0, 0};
    LOGPEN m_logPen{};
    LOGBRUSH m_logBrush{};
    int m_nPendingPenWidth = 0;
    BOOL m_bClickPending = FALSE;
    // The OLE item of the one selected OLE stroke, as the stroke keeps it.
    void* m_pSelectedItem = nullptr;
    BOOL m_bColorToBrush = FALSE;
    int m_nToolIndex = 0;
    BOOL m_bPushingAttributes = FALSE;
    int m_nCursorId = 0;
    UINT m_nPromptId = 0;
    BOOL m_bDrawEnabled = TRUE;
    BOOL m_bFirstUpdate = TRUE;
    BOOL m_bShowKindName = FALSE;
    // The views take the application's drawing attributes when they get the
    // focus while this is on.
    static BOOL s_bSyncAttributes;
};
