// The life cycle of a design: construction, new, open with crash recovery, the
// safe save, save as, the save question, close, copies and the paper change.
#include "draw/ZaveveDoc.h"
#include "draw/WallPaperStroke.h"

#include "draw/DesignAppServices.h"
#include "draw/LayoutHandler.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/kst/FlexUndo.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNCREATE(CZaveveDoc, COleDocument)

namespace {
constexpr const char* kDesignCaption = "トムロ文面ﾌｧｲﾙ";
constexpr const char* kSaveCaption = "文面ﾌｧｲﾙ保存";
constexpr UINT ID_FILE_SAVE_CMD = 57603, ID_FILE_SAVE_AS_CMD = 57604;
constexpr UINT ID_EDIT_UNDO_CMD = 34776, ID_EDIT_REDO_CMD = 34851;
constexpr UINT ID_WALLPAPER_CMD = 34857;
constexpr UINT ID_EDIT_PASTE_CMD = 34779;
constexpr UINT ID_OLE_INSERT_NEW_CMD = 57856;

DesignAppServices& App() {
    return GetDesignAppServices();
}

BOOL Exists(const CString& path) {
    return !path.IsEmpty() && QFileInfo::exists(path.q());
}

void RemoveQuietly(const CString& path) {
    if (!path.IsEmpty()) QFile::remove(path.q());
}

void Point(int n) {
    if (App().safetyPoint) App().safetyPoint(n);
}

// The rename reaches the disk only with the folder's entry synced.
void SyncFolder(const CString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path.q()).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) CFileException::ThrowErrno(errno ? errno : EIO, path);
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (rc != 0 && err != EINVAL) CFileException::ThrowErrno(err, path);
}

int Show(const CString& text, const char* caption, UINT type) {
    return MessageBoxes::Show(nullptr, text, caption, type);
}

CString Loaded(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The mode a new design file takes: that of the file it replaces, else what
// the user's mask leaves of read and write for everybody.
mode_t TargetMode(const CString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path.q()).constData(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
} // namespace

BEGIN_MESSAGE_MAP(CZaveveDoc, COleDocument)
ON_COMMAND(ID_FILE_SAVE_CMD, OnFileSave)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_CMD, OnUpdateFileSave)
ON_COMMAND(ID_FILE_SAVE_AS_CMD, OnFileSaveAs)
ON_COMMAND(ID_EDIT_UNDO_CMD, OnUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO_CMD, OnUpdateUndo)
ON_COMMAND(ID_EDIT_REDO_CMD, OnRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO_CMD, OnUpdateRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE_CMD, OnUpdateEditPaste)
ON_COMMAND(ID_OLE_INSERT_NEW_CMD, OnInsertObject)
ON_COMMAND(ID_WALLPAPER_CMD, OnEditWallpaper)
END_MESSAGE_MAP()

CZaveveDoc::CZaveveDoc() {
    Construct(CLayoutHandler::kindDesign);
}

CZaveveDoc::CZaveveDoc(int nKind) {
    Construct(nKind);
}

void CZaveveDoc::Construct(int nKind) {
    m_pVavezHandler = CLayoutHandler::Create(this, nKind);
    SIZE size;
    m_sizePaper = *m_pVavezHandler->GetLayoutSize(&size);
    if (App().designCountChanged) App().designCountChanged(+1);
}

CZaveveDoc::~CZaveveDoc() {
    if (App().designCountChanged) App().designCountChanged(-1);
    m_bUndoSuspended = TRUE;
    m_strokes.DeleteAll();
    m_posFirstLayout = nullptr;
    delete m_pVavezHandler;
    delete m_pUndo;
}

// ---------------------------------------------------------------- framework overrides

void CZaveveDoc::SetModifiedFlag(BOOL bModified) {
    const BOOL was = IsModified();
    COleDocument::SetModifiedFlag(bModified);
    m_bChangedSinceBackup = bModified;
    if (was != bModified) SetTitle(GetTitle());
}

void CZaveveDoc::DeleteContents() {
    DeleteAllStrokes();
    COleDocument::DeleteContents();
}

BOOL CZaveveDoc::OnNewDocument() {
    if (!COleDocument::OnNewDocument()) return FALSE;
    m_bPortrait = TRUE;
    m_pVavezHandler->GetLayoutSize(&m_sizePaper);
    m_nOldPaper = 0;
    CreateUndoLog();
    m_nSavedDepth = 0;
    // The page background heads every design.
    const BOOL was = SetUndoSuspended(TRUE);
    InsertStrokeAfter(new CWallPaperStroke(this), nullptr);
    SetUndoSuspended(was);
    return TRUE;
}

BOOL CZaveveDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    const CString path(lpszPathName ? lpszPathName : "");
    CString readPath = path;
    BOOL recovered = FALSE;
    const CString recovery = App().RecoveryFileName(this, path);
    if (!recovery.IsEmpty() && recovery != path && Exists(recovery)) {
        BOOL use = App().bRestoringAutoSaved;
        if (!use) {
            use = Show(Loaded(796), kDesignCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
            if (!use) RemoveQuietly(recovery);
        }
        if (use) {
            readPath = recovery;
            recovered = TRUE;
            m_strRecoveryPath = recovery;
        }
    }
    if (!Exists(readPath)) {
        CString text;
        text.Format(791, path.c_str());
        Show(text, "開く", MB_OK | MB_ICONEXCLAMATION);
        CreateUndoLog();
        return FALSE;
    }
    CFile file;
    CFileException fe;
    if (!file.Open(readPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
        ReportSaveLoadException(readPath, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        CreateUndoLog();
        return FALSE;
    }
    DeleteContents();
    BOOL ok = FALSE;
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        ar.m_pDocument = this;
        ReadDesign(ar);
        ar.Close();
        ok = TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    file.Abort();
    if (!ok) {
        // A damaged design opens nothing: the file stays as it is.
        DeleteContents();
        SetModifiedFlag(FALSE);
        if (m_bInteractive) ReportDamaged();
        CreateUndoLog();
        if (recovered) m_strRecoveryPath.Empty();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    CreateUndoLog();
    m_nSavedDepth = 0;
    if (recovered) {
        // Still to be saved under the design's own name.
        SetModifiedFlag(TRUE);
        m_bChangedSinceBackup = FALSE;
        ForgetUnsavedState();
    }
    return TRUE;
}

void CZaveveDoc::ReportDamaged() const {
    Show("この文面ﾌｧｲﾙは壊れているため読めません", "文面ﾌｧｲﾙ開く", MB_OK | MB_ICONWARNING);
}

BOOL CZaveveDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    const BOOL autoSaving = App().bAutoSaving;
    CString target(lpszPathName ? lpszPathName : "");
    if (autoSaving) {
        if (m_strRecoveryPath.IsEmpty()) m_strRecoveryPath = App().RecoveryFileName(this, target);
        target = m_strRecoveryPath;
    }
    if (target.IsEmpty()) return FALSE;
    if (!SafeSave(target)) {
        SetModifiedFlag(TRUE);
        return FALSE;
    }
    if (autoSaving) {
        // Only the recovery file holds the changes: the design stays modified.
        m_bChangedSinceBackup = FALSE;
        if (m_pVavezHandler->GetKind() == CLayoutHandler::kindDesign && App().recordDocumentViews)
            App().recordDocumentViews(*this, target);
        return TRUE;
    }
    SetModifiedFlag(FALSE);
    m_nSavedDepth = m_nUndoDepth;
    // Only now that the design is safely on disk is its recovery file obsolete.
    const CString own = App().RecoveryFileName(this, target);
    if (own != target) RemoveQuietly(own);
    if (!m_strRecoveryPath.IsEmpty() && m_strRecoveryPath != target)
        RemoveQuietly(m_strRecoveryPath);
    m_strRecoveryPath.Empty();
    Point(designRecoveryGone);
    return TRUE;
}

BOOL CZaveveDoc::SafeSave(const CString& path, const CPositionArray* pSelection) {
    const QFileInfo info(path.q());
    const QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                                 info.fileName() + QStringLiteral(".XXXXXX"));
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = -1;
    for (;;) {
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) break;
        const int err = errno;
        const int cause = CFileException::ErrnoToException(err);
        if (cause == CFileException::tooManyOpenFiles) {
            Show("ｵｰﾌﾟﾝﾌｧｲﾙ数が多すぎます", kSaveCaption, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        if (cause == CFileException::accessDenied || err == EROFS) {
            if (Show("書き込み禁止ﾃﾞｨｽｸです", kSaveCaption, MB_RETRYCANCEL | MB_ICONEXCLAMATION) ==
                IDRETRY) {
                name.assign(pattern.begin(), pattern.end());
                name.push_back('\0');
                continue;
            }
            return FALSE;
        }
        Show("ﾌｧｲﾙｵｰﾌﾟﾝｴﾗｰ", kSaveCaption, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const CString temp(QFile::decodeName(name.data()));
    CFile file(fd);
    file.SetFilePath(temp);
    try {
        Point(designTempOpened);
        {
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
            ar.m_pDocument = this;
            WriteDesign(ar, pSelection);
            ar.Close();
        }
        if (::fchmod(fd, TargetMode(path)) != 0) CFileException::ThrowErrno(errno, temp);
        file.Flush(); // on the disk before it may replace the old file
        if (::close(fd) != 0) CFileException::ThrowErrno(errno, temp);
        fd = -1;
        Point(designTempWritten);
        if (::rename(name.data(), QFile::encodeName(path.q()).constData()) != 0)
            CFileException::ThrowErrno(errno ? errno : EIO, path);
        SyncFolder(path);
        Point(designRenamed);
    } catch (CException* e) {
        if (fd >= 0) ::close(fd);
        ::unlink(name.data());
        ReportSaveError(e);
        e->Delete();
        return FALSE;
    } catch (const std::bad_alloc&) {
        if (fd >= 0) ::close(fd);
        ::unlink(name.data());
        CMemoryException e(FALSE);
        ReportSaveError(&e);
        return FALSE;
    }
    return TRUE;
}

void CZaveveDoc::ReportSaveError(CException* e) {
    CString text;
    if (auto* fe = dynamic_cast<CFileException*>(e))
        text = Loaded(fe->m_cause == CFileException::diskFull ? 800 : 801);
    if (text.IsEmpty()) text = "文面ﾌｧｲﾙの保存に失敗しました。";
    Show(text, kSaveCaption, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------- save commands

void CZaveveDoc::OnUpdateFileSave(CCmdUI* pCmdUI) {
    pCmdUI->Enable(IsModified());
}

void CZaveveDoc::OnFileSave() {
    const CString path = GetPathName();
    if (m_strRecoveryPath.IsEmpty()) m_strRecoveryPath = App().RecoveryFileName(this, path);
    if (App().bAutoSaving) {
        if (m_strRecoveryPath == path) m_bChangedSinceBackup = FALSE;
        if (m_pVavezHandler->GetKind() == CLayoutHandler::kindDesign && !m_bChangedSinceBackup) {
            if (App().recordDocumentViews && !m_strRecoveryPath.IsEmpty())
                App().recordDocumentViews(*this, m_strRecoveryPath);
            return;
        }
        OnSaveDocument(path);
        return;
    }
    if (!path.IsEmpty() && App().IsRecoveryFileName(path)) {
        OnFileSaveAs();
        return;
    }
    DoFileSave();
}

BOOL CZaveveDoc::DoFileSave() {
    return DoSave(App().IsUntitledName(GetPathName()) ? nullptr : LPCTSTR(GetPathName()), TRUE);
}

void CZaveveDoc::OnFileSaveAs() {
    CString name = GetPathName().IsEmpty() ? GetTitle() : GetPathName();
    if (!PromptForSaveName(name)) return;
    if (!m_strRecoveryPath.IsEmpty() && m_strRecoveryPath != GetPathName() &&
        Exists(m_strRecoveryPath) && QFileInfo(m_strRecoveryPath.q()).isWritable())
        RemoveQuietly(m_strRecoveryPath);
    m_strRecoveryPath.Empty();
    SetPathName(name, TRUE);
    SetModifiedFlag(TRUE);
    DoSave(name, TRUE);
}

BOOL CZaveveDoc::PromptForSaveName(CString& name) {
    auto withExtension = [](CString n) {
        if (!n.IsEmpty() && QFileInfo(n.q()).suffix().isEmpty()) n += ".KXB";
        return n;
    };
    if (App().IsUntitledName(name)) name = GetTitle() + ".KXB";
    name = withExtension(name);
    for (;;) {
        if (!App().fileSaveDialog) return FALSE;
        CString choice = name;
        if (!App().fileSaveDialog(choice, *this)) return FALSE;
        choice = withExtension(choice);
        if (choice.IsEmpty()) continue;
        if (App().isOpenElsewhere && App().isOpenElsewhere(choice, this)) {
            CString text;
            text.Format(794, choice.c_str());
            Show(text, "ｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
            name = choice;
            continue;
        }
        name = choice;
        return TRUE;
    }
}

BOOL CZaveveDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString name(lpszPathName ? lpszPathName : "");
    const BOOL autoSaving = App().bAutoSaving;
    if (name.IsEmpty() && !autoSaving) {
        name = GetPathName();
        if (name.IsEmpty()) name = GetTitle();
        if (!PromptForSaveName(name)) return FALSE;
    }
    if (!OnSaveDocument(name)) {
        if (autoSaving || lpszPathName == nullptr) return FALSE;
        // The design could not be written there: another place is offered.
        CString other = name;
        if (!PromptForSaveName(other)) return FALSE;
        if (!OnSaveDocument(other)) return FALSE;
        name = other;
    }
    if (bReplace && !autoSaving) {
        SetPathName(name, TRUE);
        m_strRecoveryPath.Empty();
    }
    return !IsModified() || autoSaving;
}

BOOL CZaveveDoc::SaveModified() {
    if (!IsModified()) return TRUE;
    if (App().bAutoSaving) {
        OnFileSave();
        return TRUE;
    }
    CString name = GetPathName();
    if (name.IsEmpty()) name = CString("文面 ") + GetTitle();
    if (m_pVavezHandler->GetKind() == CLayoutHandler::kindDesign) {
        CString text;
        text.Format(798, name.c_str());
        switch (Show(text, kDesignCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            OnFileSave();
            if (GetPathName().IsEmpty() || IsModified()) return FALSE;
            break;
        case IDNO:
            SetModifiedFlag(FALSE);
            break;
        default:
            return FALSE;
        }
        if (!GetPathName().IsEmpty() && App().recordDocumentViews)
            App().recordDocumentViews(*this, GetPathName());
    } else {
        SetModifiedFlag(FALSE);
    }
    return TRUE;
}

void CZaveveDoc::OnCloseDocument() {
    if (!SaveModified()) return;
    if (m_strRecoveryPath.IsEmpty())
        m_strRecoveryPath = App().RecoveryFileName(this, GetPathName());
    if (!m_strRecoveryPath.IsEmpty() && m_strRecoveryPath != GetPathName() &&
        Exists(m_strRecoveryPath) && QFileInfo(m_strRecoveryPath.q()).isWritable())
        RemoveQuietly(m_strRecoveryPath);
    m_strRecoveryPath.Empty();
    COleDocument::OnCloseDocument();
}

// ---------------------------------------------------------------- other operations

RECT* CZaveveDoc::GetDesignRect(RECT* pOut) const {
    if (m_bPrinting || !m_bInteractive) {
        SIZE size;
        m_pVavezHandler->GetLayoutSize(&size);
        *pOut = RECT{0, 0, size.cx, size.cy};
        return pOut;
    }
    return m_pVavezHandler->GetPrintFrame(pOut);
}

void CZaveveDoc::RedrawAllViews() {
    UpdateAllViews(nullptr, 0, nullptr);
    if (m_pPreviewWnd && m_pPreviewWnd->GetSafeHwnd()) m_pPreviewWnd->Invalidate();
}

BOOL CZaveveDoc::InvalidateStroke(CStroke* pStroke, BOOL bUpdateNow) {
    if (!pStroke || GetViewCount() == 0) return FALSE;
    RECT rc;
    InvalidateDocRect(*pStroke->GetBoundRect(&rc), bUpdateNow);
    return TRUE;
}

void CZaveveDoc::CopyFromDoc(CZaveveDoc* pSrc) {
    if (!pSrc || pSrc == this) return;
    m_rcDesign = pSrc->m_rcDesign;
    m_sizeWriteOffset = pSrc->m_sizeWriteOffset;
    m_nObjects = pSrc->m_nObjects;
    m_nProgress = pSrc->m_nProgress;
    m_bPortrait = pSrc->m_bPortrait;
    m_sizePaper = pSrc->m_sizePaper;
    m_nOldPaper = pSrc->m_nOldPaper;
    m_bInteractive = pSrc->m_bInteractive;
    m_bChangedSinceBackup = pSrc->m_bChangedSinceBackup;
    // The copy keeps a recovery file of its own: two documents never share one.
    m_strRecoveryPath.Empty();
    const BOOL was = SetUndoSuspended(TRUE);
    try {
        for (POSITION pos = pSrc->GetFirstStrokePosition(); pos;) {
            CStroke* src = pSrc->GetNextStroke(pos);
            if (src->IsLayoutStroke()) continue;
            // The background goes into this design's own, which heads it.
            POSITION head = GetFirstStrokePosition();
            if (IsBackgroundStroke(src) && head && IsBackgroundStroke(GetStrokeAt(head))) {
                GetStrokeAt(head)->Assign(src);
                continue;
            }
            if (CStroke* copy = LoadStrokeSnapshot(pSrc->SnapshotStroke(src))) AddStroke(copy);
        }
        m_pVavezHandler->AssignLayout(*pSrc->m_pVavezHandler);
    } catch (...) {
        SetUndoSuspended(was);
        throw;
    }
    SetUndoSuspended(was);
}

BOOL CZaveveDoc::CopyDesignFrom(CZaveveDoc* pSrc) {
    if (!pSrc || pSrc == this) return FALSE;
    // The whole design as its file holds it: layout, paper and every stroke.
    const QByteArray bytes = pSrc->SaveToBytes();
    const BOOL was = SetUndoSuspended(TRUE);
    const BOOL ok = LoadFromBytes(bytes);
    // The places of a ready-made design give way to what fills them.
    if (ok) ReplaceTemplateElements();
    SetUndoSuspended(was);
    SetModifiedFlag(ok);
    CreateUndoLog();
    return ok;
}

BOOL CZaveveDoc::FitStrokesToPaper(SIZE newPaper) {
    const CRect limit(-5, -5, newPaper.cx + 5, newPaper.cy + 5);
    CRect united;
    united.SetRectEmpty();
    for (POSITION pos = GetFirstStrokePosition(); pos;) {
        CStroke* s = GetNextStroke(pos);
        if (s->IsLayoutStroke()) continue;
        RECT rc;
        united.UnionRect(&united, s->GetBoundRect(&rc));
    }
    if (united.IsRectEmpty()) return TRUE;
    CRect inside;
    inside.IntersectRect(&united, &limit);
    if (inside == united) return TRUE;
    if (Show("用紙をはみ出すﾃﾞｰﾀがあります。\n用紙内に収まるように縮小しますか？", "用紙の変更",
             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return TRUE;
    RECT target, cell{};
    if (m_pVavezHandler->GetCellRect(0, &cell))
        target = CLayoutHandler::CellArea(cell);
    else
        GetDesignRect(&target);
    const double sx = double(target.right - target.left) / united.Width();
    const double sy = double(target.bottom - target.top) / united.Height();
    const double scale = std::min(sx, sy);
    const RECT frame{target.left, target.top, target.left + int(united.Width() * scale + 0.5),
                     target.top + int(united.Height() * scale + 0.5)};
    const BOOL join = m_bUndoJoin;
    BOOL first = TRUE;
    for (POSITION pos = GetFirstStrokePosition(); pos;) {
        POSITION at = pos;
        CStroke* s = GetNextStroke(pos);
        if (s->IsLayoutStroke()) continue;
        ResizeStroke(at, united, frame, -1);
        if (first) m_bUndoJoin = TRUE;
        first = FALSE;
    }
    m_bUndoJoin = join;
    RedrawAllViews();
    return TRUE;
}
