// The picture and file commands of the design view: pictures (and, in the
// address window, designs) brought in from files or the image browser, the
// scanner and Photo CD, the design written out as an image file and the
// selection as a placeable metafile, and the effects of the selected picture
// (clip shape, frame mask, transparent colour), each one undo step.
#include "address/AddressAppServices.h"
#include "design/FrameSelectDlg.h"
#include "design/ZorareView.h"
#include "draw/ImageFileStroke.h"
#include "draw/PictureEffects.h"
#include "draw/Stroke.h"
#include "draw/StrokeList.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MetaFile.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"
#include "support/KsdTwainSupport.h"
#include "support/PictureChoice.h"
#include "support/PictureHolder.h"
#include "support/ViewerLink.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>

// Brings pictures into the design, writes the design or selection out, and changes the effects of
// the selected picture. Files go through InsertPictureFile and acquired bitmaps through
// AddAcquiredPicture; both reset the design rectangle, add a stroke, then fit and move it with
// undo joining switched on. The image browser and the scanner answer later by message, so their
// commands only start the work. The effect commands share one rule, EffectStateOf, for menu state
// and execution, and get their choices from the replaceable prompts of GetPicturePrompts.
UINT CZorareView::s_nTwainMessage = CKsdTwainSupport::GetTwainMessage();

namespace {

constexpr DWORD kHelpContextBase = 0x10000;

// The application's help context for a command's dialog while it is open.
class CommandHelpContext {
public:
    explicit CommandHelpContext(UINT nID) {
        const auto& set = GetAddressAppServices().setHelpContext;
        // The value that the service returns is kept and handed back to it on destruction. Objects
        // must therefore end in the reverse order of their making, which block scope ensures.
        if (set) m_old = set(kHelpContextBase + nID);
    }
    ~CommandHelpContext() {
        if (const auto& set = GetAddressAppServices().setHelpContext) set(m_old);
    }
    // A copy would set the old context a second time when it was destroyed, perhaps while another
    // dialog is open.
    CommandHelpContext(const CommandHelpContext&) = delete;
    CommandHelpContext& operator=(const CommandHelpContext&) = delete;

private:
    DWORD m_old = 0;
};

// The picture's frame mask in the frame choice dialog.
BOOL ChooseFrameInDialog(CZorareView* pView, CStroke* pPicture, CFrameMaskData* pFrame) {
    CFrameSelectDlg dlg(pView);
    dlg.SetStroke(pPicture);
    if (dlg.DoModal() != IDOK) return FALSE;
    // The dialog is local to this function, so its frame is copied into the caller's object before
    // it goes.
    pFrame->Copy(dlg.GetFrame());
    return TRUE;
}

CZorareView::PicturePrompts DefaultPrompts() {
    // Only the frame prompt is filled in here. The commands test their prompt before calling it,
    // so an empty one makes its command return without doing anything.
    CZorareView::PicturePrompts prompts;
    prompts.frameMask = ChooseFrameInDialog;
    return prompts;
}

void TellUnreadable(CWnd* pOwner, LPCTSTR pszPath) {
    CString text;
    text.Format("画像ﾌｧｲﾙ %s を読み込めません。", pszPath);
    MessageBox(pOwner, text, "ｲﾒｰｼﾞﾌｧｲﾙの取り込み", MB_OK | MB_ICONEXCLAMATION);
}

CString ImageExtensionPatterns(BOOL bWithDesigns) {
    CStringArray types;
    GetImageFileTypes(types);
    CString patterns;
    for (int i = 0; i < types.GetSize(); ++i) {
        // The separator goes in front of each pattern but the first: the types bmp and jpg give
        // "*.bmp;*.jpg", and with designs "*.bmp;*.jpg;*.kxb".
        if (!patterns.IsEmpty()) patterns += ";";
        patterns += "*." + types[i];
    }
    if (bWithDesigns) patterns += ";*.kxb";
    return patterns;
}

// The document kind of design files, among the application's.
CDocTemplate* DesignTemplate() {
    CWinApp* app = AfxGetApp();
    if (!app) return nullptr;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = app->GetNextDocTemplate(pos);
        CString ext;
        if (t && t->GetDocString(ext, CDocTemplate::filterExt) && ext.CompareNoCase(".kxb") == 0)
            return t;
    }
    return nullptr;
}

// The design has something a picture of it would show.
BOOL HasDrawnContent(const CZaveveDoc& doc) {
    for (POSITION pos = doc.GetFirstStrokePosition(); pos;) {
        const CStroke* s = doc.GetNextStroke(pos);
        const auto* background = dynamic_cast<const CWallPaperStroke*>(s);
        // A wallpaper of kindNone does not count as content, so a design holding nothing else
        // gives FALSE. A single stroke of another kind, or a wallpaper that has a kind, is enough
        // for TRUE.
        if (!background || background->GetKind() != CWallPaperStroke::kindNone) return TRUE;
    }
    return FALSE;
}

// The placeable header of a metafile whose picture is width by height
// thousandths of an inch.
QByteArray PlaceableHeader(int nWidth, int nHeight) {
    // The ten words are the key with its low half first, the handle, left, top, right and bottom
    // of the box, the units per inch and two reserved words. With 1000 units per inch, a box 2000
    // wide is two inches.
    const WORD words[10] = {WORD(PLACEABLE_KEY & 0xFFFF),
                            WORD(PLACEABLE_KEY >> 16),
                            0,
                            0,
                            0,
                            WORD(nWidth),
                            WORD(nHeight),
                            1000,
                            0,
                            0};
    WORD checksum = 0;
    QByteArray header;
    for (WORD w : words) {
        // The checksum is the XOR of the ten words before it. Words are written low byte first
        // whatever the machine's byte order, and the checksum brings the header to 22 bytes.
        checksum ^= w;
        header.append(char(w & 0xFF));
        header.append(char(w >> 8));
    }
    header.append(char(checksum & 0xFF));
    header.append(char(checksum >> 8));
    return header;
}

// The progress of a Photo CD read on the status bar: -1 closes it, the open
// flag opens it for the total, any other call advances it (0: cancelled).
int PhotoCDProgress(int nCount, DWORD dwFlags, void*) {
    const AddressAppServices& s = GetAddressAppServices();
    if (nCount == -1) {
        if (s.progressEnd) s.progressEnd();
        return 1;
    }
    if (dwFlags & 1) {
        if (s.progressBegin)
            s.progressBegin("ﾌｫﾄCDからの取り込み", DWORD(std::max(nCount, 0)), TRUE);
        return 1;
    }
    // Without a progress service the read simply goes on, as 1 means continue. Negative counts are
    // raised to 0 first, because as a DWORD they would become huge.
    return !s.progressStep || s.progressStep(DWORD(std::max(nCount, 0))) ? 1 : 0;
}

} // namespace

CZorareView::PicturePrompts& CZorareView::GetPicturePrompts() {
    // The prompts are made on the first call and shared by all views. The reference returned is
    // not const, so an assignment through it changes what later commands ask.
    static PicturePrompts prompts = DefaultPrompts();
    return prompts;
}

// ---- placing pictures --------------------------------------------------------------

void CZorareView::FitStrokeIntoDesign(RECT* pRect, POSITION pos) {
    CZaveveDoc* doc = GetDocument();
    if (!doc || !pRect) return;
    const qint64 dw = m_rcDesign.right - m_rcDesign.left, dh = m_rcDesign.bottom - m_rcDesign.top;
    const qint64 w = pRect->right - pRect->left, h = pRect->bottom - pRect->top;
    // Strokes are only ever shrunk: one that already fits, or a design rectangle without area,
    // leaves the stroke as it is.
    if (dw <= 0 || dh <= 0 || (w <= dw && h <= dh)) return;
    // The percentage is rounded up, so that the shrunk stroke lies within.
    const qint64 c = std::max((w * 100 + dw - 1) / dw, (h * 100 + dh - 1) / dh);
    // ResizeStroke needs both the old and the new rectangle, so the old one is saved before the
    // caller's is overwritten.
    const RECT old = *pRect;
    // Both sides are divided by the same percentage, which keeps the proportions. A 1500 by 1000
    // stroke in a 1000 by 1500 design gives c = max(150, 67) = 150 and becomes 1000 by 666. At
    // 1005 wide, c is 101 and the width 995; rounded down, c would be 100 and the stroke would
    // still stick out.
    pRect->right = LONG(pRect->left + w * 100 / c);
    pRect->bottom = LONG(pRect->top + h * 100 / c);
    doc->ResizeStroke(pos, old, *pRect, -1);
}

void CZorareView::SelectInsertedStroke(POSITION pos) {
    SetSelectMode();
    m_pSelectedItem = nullptr;
    m_selection.assign(1, pos);
    // The frame is updated after the selection has been replaced, because the bound invalidated
    // next has to belong to the new stroke.
    UpdateSelectionFrame(FALSE);
    InvalidateDocRect(m_rcSelectionBound);
}

BOOL CZorareView::InsertPictureFile(LPCTSTR pszPath, const POINT* pAt) {
    CZaveveDoc* doc = GetDocument();
    if (!doc || !pszPath || !*pszPath) return FALSE;
    ResetDesignRect();
    const QString ext = QFileInfo(QString::fromUtf8(pszPath)).suffix().toLower();
    POSITION pos = nullptr;
    BeginWaitCursor();
    try {
        // The extension alone picks the reader, in lower case, so "A.KXB" is also read as a
        // design. An exception and a null position end alike, in the message below.
        pos = ext == QStringLiteral("kxb") ? doc->InsertDesignFile(pszPath, 0, nullptr)
                                           : doc->InsertImageFile(pszPath, 0, nullptr);
    } catch (CException* e) {
        // An MFC exception caught by pointer belongs to the catcher and has to be freed with
        // Delete.
        e->Delete();
        pos = nullptr;
    }
    EndWaitCursor();
    if (!pos) {
        TellUnreadable(this, pszPath);
        return FALSE;
    }
    // Joining is switched on after the insertion, so that the resizing and moving belong to its
    // undo step. The former setting is put back at the end, which keeps a caller's own joining
    // intact.
    const BOOL join = doc->SetUndoJoin(TRUE);
    m_pSelectedItem = nullptr;
    CStroke* s = doc->GetStrokeAt(pos);
    RECT rc;
    s->GetRect(&rc);
    FitStrokeIntoDesign(&rc, pos);
    RECT drawn;
    // The drawn box is measured only after the fitting, which may have changed it. MoveStroke
    // takes a distance: a box at 30, 20 that is to go to 100, 100 moves by 70, 80.
    s->GetBoundRect(&drawn);
    const POINT to = pAt ? *pAt : POINT{m_rcDesign.left, m_rcDesign.top};
    if (to.x != drawn.left || to.y != drawn.top)
        doc->MoveStroke(pos, to.x - drawn.left, to.y - drawn.top);
    SelectInsertedStroke(pos);
    doc->SetUndoJoin(join);
    return TRUE;
}

BOOL CZorareView::AddAcquiredPicture(CKstDIB* pDib) {
    // This method owns the bitmap from its first statement, so the bitmap is freed on every
    // return, early ones included. Callers must not use or delete it afterwards; null is accepted
    // and gives FALSE.
    std::unique_ptr<CKstDIB> dib(pDib);
    CZaveveDoc* doc = GetDocument();
    if (!doc || !dib || dib->IsEmpty()) return FALSE;
    ResetDesignRect();
    auto stroke = std::make_unique<CImageFileStroke>(doc);
    if (!stroke->SetImageFromDIB(*dib)) return FALSE;
    // The plain pointer stays usable after release. Until AddStroke returns a position the
    // unique_ptr still owns the stroke and deletes it on failure; after that the document has it.
    CImageFileStroke* s = stroke.get();
    POSITION pos = doc->AddStroke(s);
    if (!pos) return FALSE;
    stroke.release();
    const BOOL join = doc->SetUndoJoin(TRUE);
    RECT rc;
    s->GetRect(&rc);
    FitStrokeIntoDesign(&rc, pos);
    doc->MoveStroke(pos, m_rcDesign.left, m_rcDesign.top);
    doc->SetUndoJoin(join);
    RECT drawn;
    InvalidateDocRect(*s->GetBoundRect(&drawn));
    return TRUE;
}

// ---- import -------------------------------------------------------------------------

void CZorareView::OnImportPictureFile() {
    const BOOL address = IsAddressWindow();
    // The browser stays open beside the view, so nothing is inserted here. The types and the owner
    // window are set before it is shown, and the choice arrives in OnImageBrowserNotify.
    if (IsImageBrowserUsed()) {
        CStringArray types;
        GetImageFileTypes(types);
        if (address) types.Add("kxb");
        CViewerLink& link = CViewerLink::Instance();
        link.SetFileTypes(types);
        link.SetOwner(GetSafeHwnd());
        link.Show(TRUE);
        return;
    }
    CKstImageFilterManager manager;
    CString filter = "全ての画像ﾌｧｲﾙ|" + ImageExtensionPatterns(address) + "|";
    manager.AppendKIFilter(filter, 0, "|");
    if (address) AppendDocFilter(filter, DesignTemplate(), "|");
    // Entries are pairs of a description and its patterns, each part followed by a bar; one more
    // bar ends the whole list.
    filter += "|";
    CPreviewFileDialog dialog(GetPictureChoiceOptions().pDirManager, TRUE, nullptr, nullptr,
                              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    INT_PTR answer;
    {
        // The inner block ends the help context as soon as the dialog closes, so a message box
        // shown while inserting no longer runs under it.
        CommandHelpContext help(ID_IMPORT_PICTURE_FILE);
        answer = dialog.DoModal();
    }
    if (answer == IDOK) InsertPictureFile(dialog.GetPathName(), nullptr);
}

LRESULT CZorareView::OnImageBrowserNotify(WPARAM wParam, LPARAM) {
    if (!CViewerLink::s_nNotifyMessage) return 0;
    CViewerLink& link = CViewerLink::Instance();
    switch (wParam) {
    case CViewerLink::notifyClosed:
        link.Release();
        break;
    case CViewerLink::notifyChosen: {
        // Without object embedding, a file no filter knows is told unreadable.
        const CString path = link.GetSelectedPath();
        if (!path.IsEmpty()) InsertPictureFile(path, nullptr);
        break;
    }
    case CViewerLink::notifyMayTake: {
        // The answer goes back through SetAcceptable, as the return value is 0 in every case.
        // Designs have a known type but are accepted in the address window only, matching the
        // types offered on import.
        const int type = GetFileFilterType(link.GetSelectedPath());
        BOOL acceptable = type != KIF_TYPE_NONE;
        if (type == KIF_TYPE_DESIGN) acceptable = IsAddressWindow();
        link.SetAcceptable(acceptable);
        break;
    }
    default:
        break;
    }
    return 0;
}

void CZorareView::OnImportPhotoCD() {
    CKstImageFilterManager manager;
    if (!manager.HasPhotoCDReader()) {
        MessageBox(this, "ﾌｫﾄCDを読み込むﾓｼﾞｭｰﾙがｲﾝｽﾄｰﾙされていません。", "ﾌｫﾄCDからの取り込み",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The bitmap passes straight into AddAcquiredPicture, which frees it. A read that yields null
    // or an empty bitmap adds nothing and shows no message here.
    AddAcquiredPicture(manager.ReadPhotoCD(this, PhotoCDProgress, nullptr));
}

void CZorareView::OnTwainAcquire() {
    // This only starts the scanner's dialogue; the picture is fetched in OnTwainNotify.
    if (!CKsdTwainSupport::Instance().EnableTWAIN(GetSafeHwnd()))
        MessageBox(this, "TWAIN対応機器のﾄﾞﾗｲﾊﾞがｲﾝｽﾄｰﾙされていません。", "TWAIN対応機器から入力",
                   MB_OK | MB_ICONEXCLAMATION);
}

void CZorareView::OnTwainSelect() {
    if (!CKsdTwainSupport::Instance().SelectTWAIN(GetSafeHwnd()))
        MessageBox(this, "TWAIN対応機器のﾄﾞﾗｲﾊﾞがｲﾝｽﾄｰﾙされていません。", "TWAIN対応機器の選択",
                   MB_OK | MB_ICONEXCLAMATION);
}

void CZorareView::OnUpdateTwainAcquire(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CKsdTwainSupport::Instance().ReadyTWAIN(TRUE));
}

void CZorareView::OnUpdateTwainSelect(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CKsdTwainSupport::Instance().ReadyTWAIN(FALSE));
}

LRESULT CZorareView::OnTwainNotify(WPARAM, LPARAM) {
    CKsdTwainSupport& twain = CKsdTwainSupport::Instance();
    auto dib = std::make_unique<CKstDIB>();
    // Ownership is given up only when there is a picture to add; otherwise the unique_ptr frees
    // the empty bitmap. TWAIN is disabled after the data has been fetched, and also when none
    // came.
    if (twain.GetDIBData(dib.get()) && !dib->IsEmpty()) AddAcquiredPicture(dib.release());
    twain.DisableTWAIN();
    return 0;
}

// ---- export ---------------------------------------------------------------------------

void CZorareView::OnExportImage() {
    CZaveveDoc* doc = GetDocument();
    if (!doc) return;
    CKstImageFilterManager manager;
    CString filter;
    // The order of these two entries matters: nFilterIndex counts from 1, and the test for 2 below
    // takes the second entry to be JPEG.
    manager.AppendKIFilter(KIF_TYPE_BMP, filter, "|");
    manager.AppendKIFilter(KIF_TYPE_JPEG, filter, "|");
    filter += "|";
    CPreviewFileDialog dialog(GetPictureChoiceOptions().pDirManager, FALSE, nullptr, nullptr,
                              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
    INT_PTR answer;
    {
        CommandHelpContext help(ID_EXPORT_IMAGE);
        answer = dialog.DoModal();
    }
    if (answer != IDOK) return;
    CString path = dialog.GetPathName();
    // A typed extension wins over the chosen entry: "a.jpg" is written as JPEG even with the BMP
    // entry selected, while "a.png" is refused before anything is written.
    const QString ext = QFileInfo(path.q()).suffix().toUpper();
    int type = KIF_TYPE_NONE;
    if (ext == QStringLiteral("BMP"))
        type = KIF_TYPE_BMP;
    else if (ext == QStringLiteral("JPG") || ext == QStringLiteral("JPEG"))
        type = KIF_TYPE_JPEG;
    else if (ext.isEmpty()) {
        // No extension typed: the format of the chosen entry, with its extension.
        const BOOL jpeg = dialog.m_ofn.nFilterIndex == 2;
        type = jpeg ? KIF_TYPE_JPEG : KIF_TYPE_BMP;
        path += jpeg ? ".jpg" : ".bmp";
    }
    if (type == KIF_TYPE_NONE) {
        MessageBox(this, "ｴｸｽﾎﾟｰﾄできるのは BMP 形式と JPEG 形式のﾌｧｲﾙです。", "ｴｸｽﾎﾟｰﾄ",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    BeginWaitCursor();
    const BOOL written = doc->ExportImage(path, type, nullptr, nullptr, nullptr);
    EndWaitCursor();
    if (!written) doc->ReportSaveLoadException(path, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
}

void CZorareView::OnUpdateExportImage(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    pCmdUI->Enable(doc && HasDrawnContent(*doc));
}

HMETAFILE CZorareView::RecordSelectionMetaFile() {
    CZaveveDoc* doc = GetDocument();
    if (!doc) return nullptr;
    // The strokes that can be drawn into a metafile, and their drawn extent.
    std::vector<CStroke*> drawable;
    CRect bounds;
    bounds.SetRectEmpty();
    const std::vector<POSITION> selection = SelectionInDocument();
    // The selection is walked from its end, so its first stroke is drawn last and lies on top.
    // Strokes that cannot go into a metafile are left out of both the list and the bounds.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        CStroke* s = doc->GetStrokeAt(*it);
        if (!s || !s->CanDrawMetaFile()) continue;
        RECT rc;
        s->GetBoundRect(&rc);
        bounds.UnionRect(&bounds, &rc);
        drawable.push_back(s);
    }
    if (drawable.empty() || bounds.IsRectEmpty()) return nullptr;
    const CRect tenths(0, 0, bounds.Width(), bounds.Height());
    // The document measures in tenths of a millimetre and an inch has 254 of them, so a width of
    // 508 becomes 508 * 1000 / 254 = 2000 thousandths of an inch.
    const CRect inches(0, 0, MulDiv(bounds.Width(), 1000, 254), MulDiv(bounds.Height(), 1000, 254));
    CMetaFileDC dc;
    if (!dc.Create()) return nullptr;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(inches.Width(), inches.Height());
    // These settings are recorded in the metafile, so its picture does not depend on the state of
    // the device context it is later played into.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetStretchBltMode(BLACKONWHITE);
    dc.SetPolyFillMode(ALTERNATE);
    dc.SetROP2(R2_COPYPEN);
    for (CStroke* s : drawable) {
        // A clone is changed, so the strokes in the document stay where they are. It is first
        // moved so that the corner of the bounds lies at 0, 0, because the mapping that follows
        // starts from a rectangle at the origin. A failed clone is skipped.
        std::unique_ptr<CStroke> clone(CloneStroke(s, doc));
        if (!clone) continue;
        clone->Offset(-bounds.left, -bounds.top);
        clone->MapRect(tenths, inches, -1);
        clone->ConvertPenWidth();
        clone->Draw(&dc);
    }
    // The caller owns the handle returned and has to delete it, as OnSaveMetaFile does.
    return dc.Close();
}

void CZorareView::OnSaveMetaFile() {
    CZaveveDoc* doc = GetDocument();
    if (!doc || SelectionInDocument().empty()) return;
    CKstImageFilterManager manager;
    CString filter;
    manager.AppendKIFilter(KIF_TYPE_WMF, filter, "|");
    AppendAllFilter(filter, "|");
    filter += "|";
    CString title;
    title.LoadString(25809);
    CPreviewFileDialog dialog(GetPictureChoiceOptions().pDirManager, FALSE, "wmf", "*.wmf",
                              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, filter,
                              this);
    dialog.m_strTitle = title;
    INT_PTR answer;
    {
        CommandHelpContext help(ID_SAVE_METAFILE);
        answer = dialog.DoModal();
    }
    if (answer != IDOK) return;
    const CString path = dialog.GetPathName();
    BeginWaitCursor();
    RECT frame;
    m_tracker.GetRect(&frame);
    HMETAFILE mf = RecordSelectionMetaFile();
    // With no metafile recorded, the flag stays TRUE and the command ends without a file or an
    // error report.
    BOOL written = TRUE;
    if (mf) {
        // The first call, without a buffer, only asks for the size; the second copies the bits.
        // The handle can then be deleted, since the file is written from the copy.
        QByteArray bits(qsizetype(GetMetaFileBitsEx(mf, 0, nullptr)), Qt::Uninitialized);
        GetMetaFileBitsEx(mf, UINT(bits.size()), bits.data());
        DeleteMetaFile(mf);
        const CRect rc(frame);
        // The box in the header's units (a thousandth of an inch), as the
        // metafile's own window measures the picture.
        const QByteArray header =
            PlaceableHeader(MulDiv(rc.Width(), 1000, 254), MulDiv(rc.Height(), 1000, 254));
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // write leaves an existing file untouched.
        QSaveFile file(path.q());
        written = file.open(QIODevice::WriteOnly) && file.write(header) == header.size() &&
                  file.write(bits) == bits.size() && file.commit();
    }
    EndWaitCursor();
    if (!written) doc->ReportSaveLoadException(path, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
}

void CZorareView::OnUpdateSaveMetaFile(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    // One drawable stroke in the selection is enough, because the recording skips the others.
    BOOL any = FALSE;
    if (doc)
        for (POSITION pos : SelectionInDocument())
            if (CStroke* s = doc->GetStrokeAt(pos); s && s->CanDrawMetaFile()) any = TRUE;
    pCmdUI->Enable(any);
}

void CZorareView::OnImageFileSettings() {
    const PicturePrompts& prompts = GetPicturePrompts();
    if (!prompts.imageFileSettings) return;
    CommandHelpContext help(ID_IMAGE_FILE_SETTINGS);
    prompts.imageFileSettings(this);
}

// ---- effects of the selected picture ---------------------------------------------------

POSITION CZorareView::CurrentPosition() const {
    CZaveveDoc* doc = GetDocument();
    // Null means that there is no current stroke or that the document does not hold it. Callers
    // test this before they follow m_pCurrent, which could otherwise point to a deleted stroke.
    return doc && m_pCurrent ? doc->FindStroke(m_pCurrent) : nullptr;
}

CStroke* CZorareView::EffectPicture() const {
    // The stroke is asked only once it is known to be in the document.
    if (m_nMode != modeSelect || !CurrentPosition() || !m_pCurrent->CanMask()) return nullptr;
    return m_pCurrent;
}

std::vector<POSITION> CZorareView::SelectionInDocument() const {
    std::vector<POSITION> kept;
    CZaveveDoc* doc = GetDocument();
    if (!doc) return kept;
    // Each selected position is looked for in the document by comparison alone, so one whose
    // stroke is gone is dropped without being used. The order of the selection is kept.
    for (POSITION pos : m_selection)
        for (POSITION at = doc->GetFirstStrokePosition(); at; doc->GetNextStroke(at))
            if (at == pos) {
                kept.push_back(pos);
                break;
            }
    return kept;
}

namespace {
// What the effect command of the id does to a picture: whether it is offered
// and whether the picture carries its effect. A picture carries at most one.
struct EffectState {
    BOOL enabled = FALSE;
    BOOL checked = FALSE;
};
EffectState EffectStateOf(const CStroke* s, UINT nID) {
    if (!s) return {};
    const BOOL clip = s->HasClip(), frame = s->HasFrame(), colour = s->HasTransparentColor();
    BOOL mine = FALSE, others = FALSE;
    switch (nID) {
    case CZorareView::ID_CLIP_SHAPE:
        mine = clip;
        others = frame || colour;
        break;
    case CZorareView::ID_FRAME_MASK:
        mine = frame;
        others = clip || colour;
        break;
    // Any id other than the two above is treated as the transparent colour command.
    default:
        mine = colour;
        others = clip || frame;
        break;
    }
    // A picture with a frame gives the clip command mine FALSE and others TRUE, so it is disabled,
    // while the frame command is enabled and checked. A picture without effects enables all three,
    // unchecked.
    return {mine || !others, mine};
}
} // namespace

CStroke* CZorareView::OfferedEffectPicture(UINT nID) const {
    // The commands apply the same rule as the menu, so one that arrives by another way while its
    // item is disabled does nothing.
    CStroke* s = EffectPicture();
    return EffectStateOf(s, nID).enabled ? s : nullptr;
}

void CZorareView::OnUpdateEffect(CCmdUI* pCmdUI) {
    const EffectState state = EffectStateOf(EffectPicture(), pCmdUI->m_nID);
    pCmdUI->Enable(state.enabled);
    pCmdUI->SetCheck(state.checked);
}

void CZorareView::OnClipShape() {
    CZaveveDoc* doc = GetDocument();
    CStroke* s = OfferedEffectPicture(ID_CLIP_SHAPE);
    if (!doc || !s) return;
    const PicturePrompts& prompts = GetPicturePrompts();
    if (!prompts.clipShape) return;
    CString name, folder;
    int blur = 0;
    // The prompt starts from the present clip when there is one; otherwise it gets an empty name
    // and a blur of 0. An empty name on return counts as no choice.
    if (s->HasClip()) {
        s->GetClipName(&name);
        blur = s->GetClipBlur();
    }
    BOOL chosen;
    {
        CommandHelpContext help(ID_CLIP_SHAPE);
        chosen = prompts.clipShape(this, &name, &folder, &blur);
    }
    if (!chosen || name.IsEmpty()) return;
    // The position is looked up again here, after the prompt has closed, instead of being kept
    // from before.
    if (!doc->SetStrokeClipFromFile(CurrentPosition(), folder, name, blur)) {
        InvalidateDocRect(m_rcSelectionBound);
        return;
    }
    UpdateSelectionFrame(FALSE);
    Invalidate();
}

void CZorareView::OnFrameMask() {
    CZaveveDoc* doc = GetDocument();
    CStroke* s = OfferedEffectPicture(ID_FRAME_MASK);
    if (!doc || !s) return;
    const PicturePrompts& prompts = GetPicturePrompts();
    if (!prompts.frameMask) return;
    CFrameMaskData frame;
    BOOL chosen;
    {
        CommandHelpContext help(ID_FRAME_MASK);
        chosen = prompts.frameMask(this, s, &frame);
    }
    if (!chosen || !frame.HasImage()) return;
    // The undo record has to come before SetFrame, or it would hold the new frame instead of the
    // former state.
    doc->RecordFrameUndo(CurrentPosition());
    s->SetFrame(&frame);
    InvalidateDocRect(m_rcSelectionBound);
}

void CZorareView::OnTransparentColor() {
    CZaveveDoc* doc = GetDocument();
    CStroke* s = OfferedEffectPicture(ID_TRANSPARENT_COLOR);
    if (!doc || !s) return;
    const PicturePrompts& prompts = GetPicturePrompts();
    if (!prompts.transparentColor) return;
    RECT drawn;
    s->GetBoundRect(&drawn);
    SIZE pixels{0, 0};
    s->GetNaturalSize(&pixels);
    // A picture without a natural size is rendered at the size it has on the screen. In
    // MM_LOMETRIC the y axis points up, so the converted height can be negative and abs is needed;
    // 254 tenths of a millimetre at 96 dots per inch give about 96 pixels.
    if (pixels.cx == 0 && pixels.cy == 0) {
        CClientDC dc(this);
        dc.SetMapMode(MM_LOMETRIC);
        CSize size(drawn.right - drawn.left, drawn.bottom - drawn.top);
        dc.LPtoDP(&size);
        pixels = SIZE{std::abs(size.cx), std::abs(size.cy)};
    }
    // A picture that cannot be made ends the command.
    const QImage raw = RenderPictureRaw(s, drawn, pixels, qRgb(255, 255, 255));
    if (raw.isNull()) return;
    CKstDIB picture;
    if (!picture.CreateFromImage(raw, 24)) return;
    BOOL has = FALSE;
    const COLORREF current = s->GetTransparentColor(&has);
    // The prompt starts from the present transparent colour, or from white when the picture has
    // none.
    COLORREF colour = has ? current : RGB(255, 255, 255);
    BOOL chosen;
    {
        CommandHelpContext help(ID_TRANSPARENT_COLOR);
        chosen = prompts.transparentColor(this, &picture, &colour);
    }
    if (!chosen) return;
    doc->RecordTransparentColorUndo(CurrentPosition());
    // Rebuilding the colour from its three channels clears the top byte, which can carry a palette
    // flag: 0x020000FF becomes 0x000000FF.
    s->SetTransparentColor(RGB(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    InvalidateDocRect(m_rcSelectionBound);
}

void CZorareView::OnReleaseMask() {
    CStroke* s = EffectPicture();
    if (!s || !(s->HasClip() || s->HasFrame() || s->HasTransparentColor())) return;
    // The bound is saved before the effect goes, since the picture may be drawn at another size
    // afterwards. Repainting the union of both clears what the old one covered.
    const RECT before = m_rcSelectionBound;
    s->ReleaseMask();
    UpdateSelectionFrame(TRUE);
    CRect area(before);
    area.UnionRect(&area, &m_rcSelectionBound);
    InvalidateDocRect(area);
}

void CZorareView::OnUpdateReleaseMask(CCmdUI* pCmdUI) {
    const CStroke* s = EffectPicture();
    // This first caption also marks that there is nothing to release: the item is enabled only if
    // one of the tests below has replaced it.
    UINT text = 25844;
    if (s && s->HasTransparentColor())
        text = 25845;
    else if (s && s->HasClip())
        text = 25846;
    else if (s && s->HasFrame())
        text = 25847;
    CString caption;
    caption.LoadString(text);
    pCmdUI->SetText(caption);
    pCmdUI->Enable(text != 25844);
}

void CZorareView::OnReplacePicture() {
    if (m_nMode != modeSelect || !CurrentPosition()) return;
    // The cast reads the object itself, so it has to follow the CurrentPosition test above.
    auto* s = dynamic_cast<CImageFileStroke*>(m_pCurrent);
    if (!s) return;
    // The old box is kept because the new picture may cover a different area, and both have to be
    // repainted.
    RECT old;
    s->GetBoundRect(&old);
    BOOL replaced;
    {
        CommandHelpContext help(ID_REPLACE_PICTURE);
        replaced = s->ReplaceImageFile(nullptr);
    }
    if (!replaced) return;
    UpdateSelectionFrame(FALSE);
    CRect area(old);
    area.UnionRect(&area, &m_rcSelectionBound);
    InvalidateDocRect(area);
}

void CZorareView::OnUpdateReplacePicture(CCmdUI* pCmdUI) {
    // The tests run from left to right, so the cast is reached only for a stroke that the document
    // still holds.
    pCmdUI->Enable(m_nMode == modeSelect && CurrentPosition() &&
                   dynamic_cast<CImageFileStroke*>(m_pCurrent) != nullptr);
}
