#pragma once
// CZaveveDoc: the document of the design window and of the address window. It
// owns the strokes of one card side in drawing order (the background at the
// head, the strokes that cannot change their order at the tail), the address
// layout handler, the paper of old files and the undo log. Every change to the
// strokes goes through its operations, which record undo before they change
// anything and mark the document modified. Files are written through a synced
// temporary file renamed over the design; a crash-recovery file beside the
// design is removed only once the design itself is safely saved.
#include "draw/StrokeList.h"
#include "draw/StrokeSite.h"
#include "platform/core/CollArrays.h"
#include "platform/ui/Document.h"
#include "platform/ui/Wnd.h"

#include <QByteArray>
#include <QImage>

#include <vector>

class CCmdUI;
class CDC;
class CFlexUndo;
class CGroupStroke;
class CKstAddrDB;
class CTemplateStroke;
class CLayoutHandler;

// Version of the old design format being read (1 or 2; 0 otherwise): the old
// readers of some strokes take their coordinates in hundredths of a millimetre
// for version 1.
extern int g_nLegacyVersion;

using CPositionArray = std::vector<POSITION>;

class CZaveveDoc : public COleDocument, public CStrokeDocSite {
    DECLARE_DYNCREATE(CZaveveDoc)
public:
    CZaveveDoc();
    // nKind: 1 a design, 0 the address side of the address window.
    explicit CZaveveDoc(int nKind);
    ~CZaveveDoc() override;
    CZaveveDoc(const CZaveveDoc&) = delete;
    CZaveveDoc& operator=(const CZaveveDoc&) = delete;

    // ---------------------------------------------------------- life cycle
    void Serialize(CArchive& ar) override;
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE) override;
    BOOL DoFileSave() override;

    CLayoutHandler* GetVavezHandler() const { return m_pVavezHandler; }
    RECT* GetDesignRect(RECT* pOut) const;
    // Every view drawn again, and the extra preview window (a wizard's).
    void RedrawAllViews();
    void SetPreviewWnd(CWnd* pWnd) { m_pPreviewWnd = pWnd; }
    BOOL InvalidateStroke(CStroke* pStroke, BOOL bUpdateNow);
    void CopyFromDoc(CZaveveDoc* pSrc);
    // A newly made design becomes a copy of the source: its layout, paper and
    // strokes; the copy is unsaved and has no undo history. FALSE when the
    // source cannot be copied.
    BOOL CopyDesignFrom(CZaveveDoc* pSrc);
    // The frame command: the design's frame stroke (a new one, put just in
    // front of the background, when it has none) chooses its picture; TRUE
    // when one was chosen.
    BOOL EditFrameStroke();
    // The first place of a ready-made design with the element, or null.
    CTemplateStroke* FindTemplateElement(int nElement) const;
    BOOL HasTemplateElement(int nElement) const { return FindTemplateElement(nElement) != nullptr; }
    // The content type of the place with the element, -1 without one.
    int GetTemplateContentType(int nElement) const;
    // The place with the element (0 title, 1 illustration, 2 text) given
    // content of the type and opened for editing, or the background (3);
    // TRUE when it changed. The sender (4) is pasted by the design window's
    // own dialog, not through a place.
    BOOL EditTemplateElement(int nElement, int nContentType);
    // The background command: the head wallpaper stroke (made when the design
    // has none) opens its dialog; TRUE unless cancelled.
    BOOL EditWallpaper();
    // Every place of a ready-made design replaced by its content, or taken
    // out when it has none (a design made from a ready-made one).
    void ReplaceTemplateElements();
    BOOL FitStrokesToPaper(SIZE newPaper);
    // The save command and save-as (commands 57603, 57604).
    void OnFileSave();
    void OnFileSaveAs();
    BOOL PromptForSaveName(CString& name);

    BOOL IsInteractive() const { return m_bInteractive; }
    void SetInteractive(BOOL b) { m_bInteractive = b; }
    const CString& GetRecoveryPath() const { return m_strRecoveryPath; }
    BOOL IsChangedSinceBackup() const { return m_bChangedSinceBackup; }
    int GetDesignKind() const { return m_nDesignKind; }
    void SetDesignKind(int n) { m_nDesignKind = n; }
    int GetTemplateKind() const { return m_nTemplateKind; }
    void SetTemplateKind(int n) { m_nTemplateKind = n; }
    SIZE GetPaperSize() const { return m_sizePaper; }
    int GetOldPaper() const { return m_nOldPaper; }
    BOOL IsPortrait() const { return m_bPortrait; }
    int GetObjectCount() const { return m_nObjects; }
    CRect GetStoredDesignRect() const { return m_rcDesign; }
    void SetPrinting(BOOL b) { m_bPrinting = b; }

    // ---------------------------------------------------------- the file
    // Writes the header, the strokes and the handler; with a selection only the
    // selected strokes, moved so that their drawn extent starts at the origin.
    void WriteDesign(CArchive& ar, const CPositionArray* pSelection);
    int CountStrokes(int* pLayoutCount, const CPositionArray* pSelection) const;
    static BOOL IsDesignSignature(const char* p16);
    // Reads a design into this (empty) document; throws CFileException or
    // CArchiveException for anything that is not a whole design.
    void ReadDesign(CArchive& ar);
    BOOL ReadDesignHeaderOnly(LPCTSTR pszPath);
    // The whole document, or a selection part, as the bytes of a design file.
    QByteArray SaveToBytes(const CPositionArray* pSelection = nullptr);
    // Replaces the contents by a design read from bytes; FALSE (and the
    // document emptied) when the bytes are no whole design.
    BOOL LoadFromBytes(const QByteArray& bytes);

    // ---------------------------------------------------------- import and export
    // Placement codes of copied strokes: -1 no move, 0 to the printable
    // rectangle's top-left, 1 bottom-left (one unit above), 2 bottom-right,
    // 3 top-right, 4 centred, 5 mapped onto pRect.
    BOOL CopyStrokesFrom(CZaveveDoc* pSrc, int nPlacement, const RECT* pRect,
                         CPositionArray* pAdded, BOOL bSkipLayoutStrokes, BOOL bWithLayout);
    // Another design as loose strokes (one undo step); FALSE when the file is
    // no design.
    BOOL ImportDesignFile(LPCTSTR pszPath, int nPlacement, const RECT* pRect,
                          CPositionArray* pAdded, BOOL bSkipLayoutStrokes, BOOL bWithLayout);
    // Another design as one group; null when the file is no design.
    POSITION InsertDesignFile(LPCTSTR pszPath, int nPlacement, const RECT* pRect);
    POSITION InsertDocumentAsGroup(CZaveveDoc* pSrc, int nPlacement, const RECT* pRect);
    // A picture file as an image-file stroke placed into pRect: 1 its own size
    // centred, 2 stretched, 3 scaled down within it keeping its aspect and
    // centred; any other code (or no rectangle) where it was read. Null when the
    // file holds no picture.
    POSITION InsertImageFile(LPCTSTR pszPath, int nPlacement, const RECT* pRect);
    // A design (".kxb") as a group mapped onto the design rectangle, any other
    // file as a picture within it; TRUE when a stroke was added.
    BOOL InsertFile(LPCTSTR pszPath);
    // A new document once more (the page background, no undo history), and
    // every view set up again.
    void ReinitDocument();
    // The selection as a design part file, written safely.
    BOOL ExportStrokes(LPCTSTR pszPath, const CPositionArray* pSel);
    // The page (or the selection, or the area pRect) drawn into a 24-bit
    // picture at the screen's resolution, scaled into pMaxSize when given.
    BOOL RenderToDIB(QImage* pOut, const SIZE* pMaxSize, const CPositionArray* pSel,
                     const RECT* pRect);
    // The picture written as an image file of a filter type (-1 to 37; -1 is
    // BMP). A type out of range is refused before the file is touched.
    BOOL ExportImage(LPCTSTR pszPath, int nFilterType, const SIZE* pMaxSize,
                     const CPositionArray* pSel, const RECT* pRect);

    // ---------------------------------------------------------- merge output
    // The design written out for some cards of a book, one image file a card:
    // the records are copied for the layout handler and its merge text file
    // opened (FALSE, after the handler's message, when either fails, and no
    // merge output is left begun). Until EndMergeOutput the strokes draw the
    // fields of the card ExportMergeRecord or SetMergeRecord chose.
    BOOL BeginMergeOutput(CKstAddrDB* pSrc, const CWordArray* pRecords);
    // The card of record nRecord (a record of the book given to
    // BeginMergeOutput) written like ExportImage; FALSE on any failure.
    BOOL ExportMergeRecord(int nRecord, LPCTSTR pszPath, int nFilterType, const SIZE* pMaxSize,
                           const CPositionArray* pSel, const RECT* pRect);
    void SetMergeRecord(int nRecord);
    void EndMergeOutput();
    BOOL IsMergeOutput() const { return m_bMergeOutput; }

    // What the paste command can take: the design clipboard, or a picture
    // file that the image browser put on the clipboard (a design file only on
    // the address side).
    BOOL CanPaste() const;
    // The file path of the image browser's clipboard data: the text from byte
    // 14 up to its NUL, which must lie within the data; empty otherwise.
    static CString ImageBrowserPath(const QByteArray& data);

    // ---------------------------------------------------------- strokes
    POSITION AddStroke(CStroke* pStroke);
    POSITION InsertStrokeAfter(CStroke* pStroke, POSITION pos) override;
    POSITION InsertStrokeBefore(CStroke* pStroke, POSITION pos);
    POSITION InsertStrokeAt(int nIndex, CStroke* pStroke);
    POSITION AddStrokes(const std::vector<CStroke*>& strokes);
    // Answers of DeleteStroke.
    enum DeleteAnswer {
        deleteDone = 0,
        deleteProtected = 1,
        deleteHidden = 2, // the stroke was hidden instead
        deleteNotFound = 3,
    };
    int DeleteStroke(POSITION pos);
    // FALSE when the stroke is not in the list.
    BOOL RemoveStroke(CStroke* pStroke, BOOL bDelete, BOOL bRedraw);
    void RemoveStrokes(const std::vector<CStroke*>& strokes, BOOL bDelete);
    void DeleteAllStrokes();

    POSITION GetFirstStrokePosition() const { return m_strokes.GetHeadPosition(); }
    POSITION GetLastStrokePosition() const { return m_strokes.GetTailPosition(); }
    CStroke* GetNextStroke(POSITION& pos) const {
        return static_cast<CStroke*>(m_strokes.GetNext(pos));
    }
    CStroke* GetStrokeAt(POSITION pos) const { return pos ? m_strokes.GetStroke(pos) : nullptr; }
    POSITION FindStroke(const CStroke* pStroke) const;
    POSITION GetStrokePosition(int nIndex) const;
    int GetStrokeIndex(POSITION pos) const;
    int GetStrokeCount() const { return int(m_strokes.GetCount()); }
    POSITION GetFirstLayoutPosition() const { return m_posFirstLayout; }
    RECT* GetStrokesExtent(RECT* pOut) const;
    BOOL HasAddressMerge() const;
    BOOL HasTextMerge() const;
    BOOL HasMergeField() const { return HasAddressMerge() || HasTextMerge(); }
    void UpdateAllStrokes(int nHint, DWORD dwData);

    void BringToFront(POSITION pos);
    void SendToBack(POSITION pos);
    void BringForward(const CPositionArray& sel);
    void SendBackward(const CPositionArray& sel);

    void MoveStroke(POSITION pos, int dx, int dy);
    void ResizeStroke(POSITION pos, RECT rcOldFrame, RECT rcNewFrame, int nMode);
    void OffsetClipRect(POSITION pos, int dx, int dy);
    void MoveStrokeClipRect(POSITION pos, RECT rcOld, RECT rcNew);

    // The group stands where the last selected stroke stood; the selection
    // becomes the group alone.
    CGroupStroke* GroupStrokes(CPositionArray& sel);
    // Ungroups the group at pos: its children take its place, one undo step.
    BOOL UngroupStroke(POSITION pos);
    void RotateStrokes(CPositionArray& sel, double dAngle, const POINT* pCentre, RECT* pUnion);
    void SkewStrokes(CPositionArray& sel, double dx, double dy, const POINT* pCentre, RECT* pUnion);
    BOOL ClearStrokeClip(POSITION pos);
    // The clip shape of the file folder + name (the bits of a Windows
    // metafile) set on the stroke with the blur level, as one undo record.
    // FALSE, and nothing changed, when the stroke cannot be clipped or the
    // file cannot be read as a shape; an empty name is told to the user.
    BOOL SetStrokeClipFromFile(POSITION pos, const CString& folder, const CString& name, int nBlur);
    // Replaces a picture by the shapes of its metafile, fitted into the
    // picture's bounds (pWindow: the metafile's own window when its records set
    // none): one stroke stands where the picture stood, several as one group.
    // One undo step; FALSE, and nothing changed, when no shape was found.
    BOOL ConvertMetafileStroke(CStroke* pPicture, HMETAFILE hmf, CZorareView* pView,
                               const RECT* pWindow = nullptr);
    int SetStrokeVisible(CStroke* pStroke, BOOL bShow);

    // The page background (a CWallPaperStroke).
    static BOOL IsBackgroundStroke(const CStroke* pStroke);

    POSITION HitTestStroke(POSITION posAfter, int x, int y) const;
    BOOL FindStrokeInRect(POSITION& pos, int l, int t, int r, int b) const;

    // Draws every stroke whose drawn extent meets the clip box (the
    // background always); pEditing is left out while it is being edited.
    void DrawStrokes(CDC* pDC, CStroke* pEditing = nullptr);
    void DrawSelection(CDC* pDC, const CPositionArray& sel);
    // The page for a printer: through bitmap bands of at most 2,048,000 bytes
    // when the application prints through bitmaps and the device takes them,
    // otherwise (or with bDirect) straight into the device context, whose
    // mapping gives design units.
    void DrawDesign(CDC* pDC, CStroke* pEditing, BOOL bDirect);

    // ---------------------------------------------------------- undo
    void CreateUndoLog();
    void ResetUndo() { CreateUndoLog(); }
    CFlexUndo* GetUndoLog() const { return m_pUndo; }
    BOOL SetUndoSuspended(BOOL bSuspend) override;
    BOOL GetUndoSuspended() const { return m_bUndoSuspended; }
    BOOL SetUndoJoin(BOOL bJoin) override;
    BOOL GetUndoJoin() const { return m_bUndoJoin; }
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    // 3 undo, 4 redo.
    void UndoRedo(int nMode);
    enum { undoMode = 3, redoMode = 4 };

    void RecordInsertUndo(POSITION pos);
    void RecordDeleteUndo(POSITION pos);
    void RecordMoveUndo(POSITION pos, int dx, int dy);
    void RecordResizeUndo(POSITION pos, const RECT* pOld, const RECT* pNew, int nMode);
    void RecordOrderUndo(POSITION pos, int nOldIndex, int nDirection);
    void RecordStrokeUndo(CStroke* pStroke) override;
    void RecordStrokeUndoAt(POSITION pos);
    void RecordGroupInUndo(POSITION posStroke, POSITION posGroup);
    void RecordGroupOutUndo(POSITION posStroke, POSITION posGroup) override;
    void RecordPenUndo(POSITION pos);
    void RecordBrushUndo(POSITION pos);
    void RecordClipRectUndo(POSITION pos, const RECT* pRect);
    void RecordClipRectMoveUndo(POSITION pos);
    void RecordRotateUndo(POSITION pos);
    void RecordSkewUndo(POSITION pos);
    void RecordClipUndo(POSITION pos);
    void RecordTransparentColorUndo(POSITION pos);
    // Before the frame mask of the stroke changes (kept with the stroke's whole
    // state, so that its frame picture comes back too).
    void RecordFrameUndo(POSITION pos);
    void RecordPointUndo(CStroke* pStroke, int nPoint, POINT pt) override;
    void RecordLayoutMoveUndo(POSITION pos, RECT rcOld);
    void RecordLayoutResizeUndo(POSITION pos, RECT rcOld);

    // The stroke as the object archive writes it, and back (null on failure).
    QByteArray SnapshotStroke(const CStroke* pStroke) const;
    CStroke* LoadStrokeSnapshot(const QByteArray& bytes);

    // ---------------------------------------------------------- the site
    void RepaintMovedStroke(CStroke* pStroke, const RECT& rcOld, const RECT& rcNew) override;
    void InvalidateDocRect(const RECT& rc, BOOL bUpdateNow) override;

protected:
    void OnUndo() { UndoRedo(undoMode); }
    void OnRedo() { UndoRedo(redoMode); }
    void OnEditWallpaper() { EditWallpaper(); }
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnUpdateRedo(CCmdUI* pCmdUI);
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // Insert object: no object server can be registered here, so the
    // creation ends as for an object whose server is missing.
    void OnInsertObject();
    DECLARE_MESSAGE_MAP()

private:
    friend class CZaveveDocReader;
    void Construct(int nKind);
    // Recording: opens a set (a new step, or the current one while joining).
    BOOL BeginUndoRecord();
    void EndUndoRecord();
    void AddUndoData(const void* p, UINT n);
    template <class T> void AddUndo(const T& v) { AddUndoData(&v, UINT(sizeof v)); }
    void RecordSnapshotUndo(BYTE nCode, POSITION pos);
    void RecordGroupUndo(BYTE nCode, POSITION posStroke, POSITION posGroup, int nChild);
    void ReplayRecord(BYTE nCode, DWORD nIndex);
    void ReadAllOldObjects(CArchive& ar, DWORD& nRemaining, DWORD nCount, POINT offset,
                           CGroupStroke* pGroup);
    void ReadCurrent(CArchive& ar);
    void ReadOlder(CArchive& ar);
    void WriteAll(CArchive& ar, const CPositionArray* pSelection);
    BOOL SafeSave(const CString& path, const CPositionArray* pSelection = nullptr);
    void ReportSaveError(CException* e);
    void ReportDamaged() const;
    void UpdateModifiedFromUndo();
    void ForgetUnsavedState() { m_nSavedDepth = -1; }
    // Walks from walk towards the front or the back to the first stroke whose
    // drawn extent meets rcDrawn, or to posPrevious; null at the end.
    POSITION WalkToOverlap(POSITION& walk, BOOL bToFront, const RECT& rcDrawn, POSITION posPrevious,
                           BOOL& bMetPrevious) const;
    void MoveMarkOff(POSITION pos);
    void FixMark();

    CLayoutHandler* m_pVavezHandler = nullptr;
    CStrokeList m_strokes;
    CRect m_rcDesign;
    CSize m_sizeWriteOffset;
    int m_nObjects = 0;
    int m_nProgress = 0;
    BOOL m_bPortrait = TRUE;
    SIZE m_sizePaper{1000, 1470};
    int m_nOldPaper = 0;
    BOOL m_bInteractive = TRUE;
    int m_nTemplateKind = -1;
    CWnd* m_pPreviewWnd = nullptr;
    int m_nDesignKind = -1;
    CFlexUndo* m_pUndo = nullptr;
    BOOL m_bUndoSuspended = FALSE;
    BOOL m_bUndoJoin = FALSE;
    POSITION m_posFirstLayout = nullptr;
    BOOL m_bPrinting = FALSE;
    BOOL m_bMergeOutput = FALSE;
    BOOL m_bChangedSinceBackup = FALSE;
    CString m_strRecoveryPath;

    // Where the document stands in its undo history: the depth counts the
    // steps done since the log was made, the saved depth is where the file on
    // disk stands (-1: no reachable state matches the file).
    int m_nUndoDepth = 0;
    int m_nSavedDepth = 0;
    BOOL m_bReplaying = FALSE;
    BOOL m_bRecordOpen = FALSE;
};
