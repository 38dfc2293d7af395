// The life cycle of an address-book file: new, open with recovery, the safe
// save, save as, close, the save-name dialog, reports and conversion.
#include "address/SafeSaveFiles.h"
#include "address/VavezDoc.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/kst/FlexUndo.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

// Opens, saves and closes address books so that a failed save leaves the old file in place.
// OnOpenDocument may read a recovery file instead of the book, and Serialize turns older or
// foreign files into new books, saving them while still loading. Saves go through OnSaveDocument
// to SafeSave, which writes a temporary file, brings it to the disk and then renames it over the
// book. m_bChanged tells auto-save whether there is anything new, while the modified flag says
// that the book itself is out of date; m_strRecoveryName is kept until a normal save succeeds.
constexpr const char* kBookCaption = "トムロ住所録ﾌｧｲﾙ";
constexpr const char* kSaveCaption = "住所録ﾌｧｲﾙ保存";

// An empty path counts as not existing, so callers need not test for it.
BOOL Exists(const CString& path) {
    return !path.IsEmpty() && QFileInfo::exists(path.q());
}

// The result is ignored on purpose of the callers' flow: a leftover file does not stop a save, an
// open or a close.
void RemoveQuietly(const CString& path) {
    if (!path.IsEmpty()) QFile::remove(path.q());
}

// Asks about the folder, not the file: creating and renaming the temporary file need write
// permission there.
BOOL FolderWritable(const CString& path) {
    const QString folder = QFileInfo(path.q()).absolutePath();
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

// The new file is written beside the target under the book's third temporary
// extension, never over the recovery file, which must survive a failed save.
CString TempNameFor(const CString& target) {
    const QFileInfo info(target.q());
    // "/d/book.kxa" gives "/d/book.~Ta". Staying in the same folder keeps the later rename within
    // one file system, where it can replace the target in one step.
    QString name = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".~Ta");
    // A target that already has this extension would be its own temporary file; it gets one more
    // "~".
    if (name == info.absoluteFilePath()) name += u'~';
    return CString(name);
}

// The new file of a safe save: its writes and its flush go through the
// safe save's operations.
class SafeSaveFile : public CFile {
public:
    void Write(const void* lpBuf, UINT nCount) override {
        CurrentSafeSaveFiles().write(*this, lpBuf, nCount);
    }
    void Flush() override { CurrentSafeSaveFiles().flush(*this); }
};

void RepaintMainFrame() {
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

// A book that cannot be created is reported under its own name, not the name of
// the temporary file, with the cause the folder gives.
void ReportCreateFailure(const CString& book, CFileException& fe) {
    // The path in the exception is that of the temporary file, which means nothing to the user.
    fe.m_strFileName = book;
    // Creating in a folder that takes no new files answers "no such file".
    if (fe.m_cause == CFileException::fileNotFound)
        fe.m_cause = QFileInfo(QFileInfo(book.q()).absolutePath()).isDir()
                         ? CFileException::accessDenied
                         : CFileException::badPath;
    CString text;
    text.LoadString(24848);
    text += "\n" + fe.ErrorText();
    MessageBoxes::Show(nullptr, text, kSaveCaption, MB_OK | MB_ICONEXCLAMATION);
}

// Returns a path that ends in the book extension. "list.csv" and "list" both give "list.kxa", and
// "a.b.csv" gives "a.b.kxa". A path that has the extension in any case, such as "a.KXA", is
// returned unchanged.
CString ForceBookExtension(const CString& path) {
    const QFileInfo info(path.q());
    if (info.suffix().toLower() == u"kxa") return path;
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return CString(info.path() + u'/' + base + QStringLiteral(".kxa"));
}

} // namespace

const SafeSaveFiles& RealSafeSaveFiles() {
    // The file operations call the CFile versions by qualified name. A plain call would reach the
    // overrides of SafeSaveFile, which come back here, and would never end.
    static const SafeSaveFiles real = {
        [](CFile& file, LPCTSTR path, UINT flags, CFileException* error) {
            return file.CFile::Open(path, flags, error);
        },
        [](CFile& file, const void* lpBuf, UINT nCount) { file.CFile::Write(lpBuf, nCount); },
        [](CFile& file) { file.CFile::Flush(); },
        [](const char* from, const char* to) {
            // Answers 0 or an error number. EIO stands in when the call failed without setting
            // errno, so that a failure can never look like success.
            return ::rename(from, to) == 0 ? 0 : errno ? errno : EIO;
        },
        // The rename reaches the disk only with the folder's entry synced. A
        // folder that cannot be opened for reading, or a file system without
        // the sync, leaves it to the system.
        [](const char* folder) {
            const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return 0;
            // File systems that cannot sync a folder answer EINVAL or EROFS, which counts as done.
            // The error is taken before the descriptor is closed, since closing could change
            // errno.
            const int err = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
            ::close(fd);
            return err;
        },
    };
    return real;
}

// The operations in use, at first a copy of the real ones. The reference can be written to, so a
// caller can exchange single operations; the exchange holds for every later safe save until it is
// undone.
SafeSaveFiles& CurrentSafeSaveFiles() {
    static SafeSaveFiles current = RealSafeSaveFiles();
    return current;
}

// ---------------------------------------------------------------- new and open

BOOL CVavezDoc::OnNewDocument() {
    // The template names the new book (無題1) before the reset, which empties the name.
    const CString untitled = m_strUntitled;
    if (!CKstAddrDB::OnNewDocument()) return FALSE;
    m_strUntitled = untitled;
    m_strPathName.Empty();
    SetRevision(0);
    SetFileKind(kindBook);
    // A new book counts as worth saving even without changes; OnSaveDocument tests this flag
    // beside the modified one.
    m_bNewBook = 1;
    SetFileVersion(currentFileVersion);
    SetDBInfo(1, AddrItems::fieldCount);
    MoveToCard(recFirst, TRUE);
    CreateUndoLog(nullptr);
    UpdateTitle();
    return TRUE;
}

// Reads a book, or its recovery file when there is one and it is wanted. Returns FALSE with the
// document unmodified if the file is missing or cannot be read. In a recovered book the path is
// that of the book, never that of the recovery file.
BOOL CVavezDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    const CString path(lpszPathName);
    RepaintMainFrame();
    CString readPath = path, recovery;
    BOOL recovered = FALSE;
    // Recovery is offered only for books opened normally: not for helper documents, other file
    // types or a conversion started from the command line.
    if (!App().bCommandLinePending && QFileInfo(path.q()).suffix().toLower() == u"kxa" &&
        !IsAux()) {
        recovery = App().RecoveryFileName(path);
        // Equal names mean that the file has no separate recovery file, so there is nothing to
        // offer.
        if (recovery != path && Exists(recovery)) {
            BOOL use = App().bRestoringAutoSaved;
            if (!use) {
                CString text;
                text.LoadString(796);
                use = MessageBoxes::Show(nullptr, text, kBookCaption, MB_YESNO | MB_ICONQUESTION) ==
                      IDYES;
                // Declining deletes the recovery file for good, so the question does not come up
                // at the next opening.
                if (!use) RemoveQuietly(recovery);
            }
            if (use) {
                readPath = recovery;
                recovered = TRUE;
            }
        }
    }

    // Set for the whole read: postal lookups keep and copy existing codes while m_bLoading is on.
    // Both flags are cleared below on success and on failure alike.
    m_bLoading = 1;
    m_bNoAutoConvert = 1;
    m_bChanged = 0;
    BOOL ok = FALSE;
    if (!Exists(readPath)) {
        DeleteContents();
        // Sets the missing file apart from one that failed to read. The latter has already been
        // reported; the missing one gets its message further down.
        SetFileKind(kindMissing);
    } else {
        CFile file;
        CFileException fe;
        if (!file.Open(readPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary,
                       &fe)) {
            ReportSaveLoadException(readPath, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        } else {
            try {
                DeleteContents();
                CArchive ar(&file, CArchive::load);
                ar.m_pDocument = this;
                Serialize(ar);
                ar.Close();
                ok = TRUE;
            } catch (CException* e) {
                // Abort closes the file without throwing, which a normal close might do. The
                // contents are then emptied so that no half-read book remains.
                file.Abort();
                DeleteContents();
                ReportSaveLoadException(readPath, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
                e->Delete();
            } catch (const std::bad_alloc&) {
                file.Abort();
                DeleteContents();
                // Lives on the stack and is made with FALSE, so unlike the caught exception above
                // it is not deleted.
                CMemoryException e(FALSE);
                ReportSaveLoadException(readPath, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
            }
        }
    }
    m_bLoading = 0;
    m_bNoAutoConvert = 0;

    if (!ok) {
        if (GetFileKind() == kindMissing) {
            CString text;
            text.Format(791, path.c_str());
            MessageBoxes::Show(nullptr, text, "開く", MB_OK);
        }
        SetDataModify(FALSE);
        return FALSE;
    }
    // A recovered book opens at the card where work stopped, any other at its first card.
    MoveToCard(recovered ? recCurrent : recFirst, TRUE);
    // Serialize leaves a pending path when it has turned the file into a new book. The undo log
    // then belongs to that book, not to the file that was opened.
    const CString bookPath = m_strPendingPath.IsEmpty() ? path : m_strPendingPath;
    if (GetFileKind() == kindBook && !IsAux()) {
        CreateUndoLog(bookPath);
        if (m_bChanged && m_pUndo) m_pUndo->SetUndoLevel(1);
    }
    if (recovered) {
        // Remembered so that the next normal save can remove the recovery file.
        m_strRecoveryName = recovery;
        SetPathName(path, FALSE);
        // The book on disk lacks the recovered changes, so it counts as modified. They are already
        // in the recovery file, though, so auto-save has nothing to write until the next change.
        SetDataModify(TRUE);
        m_bChanged = 0;
    } else {
        // With a pending path Serialize has already set the name of the new book, and setting it
        // again would return to the source file.
        if (m_strPendingPath.IsEmpty()) SetPathName(path, FALSE);
        if (m_bChanged) SetDataModify(TRUE);
    }
    if (GetInfo(8)) MakeInfo50Jmp();
    return TRUE;
}

// ---------------------------------------------------------------- reading and writing

void CVavezDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const QByteArray bytes = SaveToBytes();
        // Written in two halves with a safety point between them; the second takes the odd byte,
        // so 5 bytes go out as 2 and 3. The flush before the point makes sure that the first half
        // has left the archive.
        const UINT half = UINT(bytes.size() / 2);
        ar.Write(bytes.constData(), half);
        ar.Flush();
        if (App().safetyPoint) App().safetyPoint(safeTempHalf);
        ar.Write(bytes.constData() + half, UINT(bytes.size()) - half);
        return;
    }
    // The kind is taken before reading because the base class may change it; the test for
    // kindSaveAtOnce below needs the old one.
    const int kindBefore = GetFileKind();
    const int noAuto = m_bNoAutoConvert;
    m_bNoAutoConvert = 1;
    CKstAddrDB::Serialize(ar);
    // Cards of an older book were brought up to date card by card; the book
    // is of the current version from now on.
    if (GetFileKind() == kindBook && GetFileVersion() < currentFileVersion) {
        // Raised only after the last card: OnSerializeOneRecord converts cards as long as the
        // version is the older one.
        SetFileVersion(currentFileVersion);
        SetDataModify(TRUE);
    }
    if (!IsAux()) {
        if (GetFileKind() != kindBook) {
            // An older or foreign file becomes a new book under a name the user confirms.
            const CString source = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
            CString name = source;
            BOOL fromCommandLine = FALSE;
            if (App().bCommandLinePending) {
                // The target given on the command line is used once. Clearing it here keeps the
                // next file opened from being converted to the same name.
                name = ForceBookExtension(App().strCommandLineTarget);
                App().bCommandLinePending = FALSE;
                App().strCommandLineTarget.Empty();
                fromCommandLine = TRUE;
                // A file already there is replaced only when the user says so; otherwise
                // the name is asked for as in any conversion.
                if (Exists(name)) {
                    CString text;
                    text.Format(799, name.c_str());
                    if (MessageBoxes::Show(nullptr, text, "保存ﾌｧｲﾙ名の入力",
                                           MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) !=
                        IDYES) {
                        // The proposal starts again from the source name, not from the refused
                        // target.
                        name = source;
                        if (!PromptSaveName(name, TRUE, "保存ﾌｧｲﾙ名の入力")) {
                            SetDataModify(FALSE);
                            m_bNoAutoConvert = noAuto;
                            // Stops the loading. ReportSaveLoadException shows nothing for a user
                            // exception, so a cancelled conversion ends without an error message.
                            AfxThrowUserException();
                        }
                    }
                }
            } else if (!PromptSaveName(name, TRUE, "保存ﾌｧｲﾙ名の入力")) {
                SetDataModify(FALSE);
                m_bNoAutoConvert = noAuto;
                AfxThrowUserException();
            }
            RepaintMainFrame();
            // The name is not added to the recent files yet, because the import below can still be
            // cancelled.
            SetPathName(name, FALSE);
            // JADDRESS cards were already completed one by one while being read. Other kinds are
            // rearranged in place, with this document as both source and target.
            if (GetFileKind() != kindJaddress &&
                !ImportRecords(this, source, FALSE, fromCommandLine)) {
                SetDataModify(FALSE);
                m_bNoAutoConvert = noAuto;
                AfxThrowUserException();
            }
            m_strPendingPath = name;
            SetPathName(name, TRUE);
            // Kind and modified flag must be set before the save: OnSaveDocument does nothing for
            // a book that is neither new nor modified.
            SetFileKind(kindBook);
            SetDataModify(TRUE);
            OnSaveDocument(name);
            SetDBInfo(1, AddrItems::fieldCount);
        } else if (kindBefore == kindSaveAtOnce) {
            // Put back for the length of the prompt: PromptSaveName sees this kind and takes its
            // proposed name without showing the dialog first.
            SetFileKind(kindSaveAtOnce);
            CString name = ar.GetFile() ? ar.GetFile()->GetFilePath() : GetPathName();
            if (!PromptSaveName(name, FALSE, nullptr)) {
                SetFileKind(kindBook);
                m_bNoAutoConvert = noAuto;
                AfxThrowUserException();
            }
            // The file is written as an ordinary book, so the kind changes before the save.
            SetFileKind(kindBook);
            m_strPendingPath = name;
            SetPathName(name, TRUE);
            SetDataModify(TRUE);
            OnSaveDocument(name);
        }
    }
    // A helper document skips the conversion above, so its kind is settled here.
    if (GetFileKind() == kindJaddress) SetFileKind(kindBook);
    m_bNoAutoConvert = noAuto;
}

// Saves the book, or its recovery file while auto-saving. If a normal save fails, the user is
// offered another name. TRUE means that the changes are on disk or that there were none.
BOOL CVavezDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    const CString path(lpszPathName);
    if (!m_bNewBook && !IsModified()) return TRUE;
    const BOOL autoSaving = App().bAutoSaving;
    // Auto-save leaves the new-book mark alone, because the book itself has still not been saved.
    if (!autoSaving) m_bNewBook = 0;
    const BOOL ok = SafeSave(path);
    if (autoSaving) {
        // The book stays modified: only its recovery file holds the changes.
        SetDataModify(TRUE);
        // A failed auto-save keeps the changes marked, so that the next one tries again.
        m_bChanged = ok ? 0 : 1;
        return ok;
    }
    if (ok) {
        SetDataModify(FALSE);
        RemoveRecoveryFiles(path);
        if (App().safetyPoint) App().safetyPoint(safeDone);
        return TRUE;
    }
    // Save As comes back to this method with the new name, so a further failure asks again, until
    // a save succeeds or the user cancels. The modified flag tells which of the two it was.
    OnFileSaveAs();
    if (IsModified()) return FALSE;
    if (App().recordDocumentViews) App().recordDocumentViews(*this, GetPathName());
    return TRUE;
}

void CVavezDoc::RemoveRecoveryFiles(const CString& savedPath) {
    // Only now that the book is safely on disk are its recovery files obsolete.
    const CString own = App().RecoveryFileName(savedPath);
    // The file just saved is never removed, even if it has the name of a recovery file.
    if (own != savedPath) RemoveQuietly(own);
    // The remembered file can differ from the one derived from the path, for instance after saving
    // under a new name, so both are handled.
    if (!m_strRecoveryName.IsEmpty() && m_strRecoveryName != savedPath)
        RemoveQuietly(m_strRecoveryName);
    m_strRecoveryName.Empty();
}

// Writes the book to a temporary file and renames it over the target once it is complete. Until
// the rename the old book is untouched, and after a failure the temporary file is removed. The
// safety points report the progress to a hook, if one is set.
BOOL CVavezDoc::SafeSave(LPCTSTR lpszPathName) {
    const CString path(lpszPathName);
    auto point = [this](int n) {
        if (App().safetyPoint) App().safetyPoint(n);
    };
    // A folder we cannot write to takes no temporary file: the book is written in place.
    const BOOL inPlace = !FolderWritable(path);
    const CString temp = inPlace ? path : TempNameFor(path);
    const SafeSaveFiles& files = CurrentSafeSaveFiles();
    SafeSaveFile file;
    for (;;) {
        CFileException fe;
        if (files.open(file, temp, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary,
                       &fe))
            break;
        // Only a denied access is worth a retry, since another program may let go of the file. Any
        // other cause is reported at once.
        if (fe.m_cause != CFileException::accessDenied) {
            ReportCreateFailure(path, fe);
            return FALSE;
        }
        CString text;
        text.LoadString(789);
        if (MessageBoxes::Show(nullptr, text, kSaveCaption, MB_RETRYCANCEL | MB_ICONEXCLAMATION) !=
            IDRETRY)
            return FALSE;
    }
    try {
        point(safeTempOpened);
        {
            // The archive must be gone before the file is flushed and closed. bNoFlushOnDelete
            // keeps its destructor from writing again when an exception passes through this block.
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Flush();
            ar.Close();
        }
        file.Flush(); // on the disk before it may replace the old file
        file.Close();
        point(safeTempComplete);
        if (!inPlace) {
            // On POSIX systems the rename replaces an existing file in one step, so there is no
            // moment without a book at the path.
            if (const int err = files.rename(temp.c_str(), path.c_str()))
                CFileException::ThrowErrno(err, path);
            // The new book stands at the path but may not stay there: the
            // save is reported as failed and the book stays modified.
            const QByteArray folder = QFile::encodeName(QFileInfo(path.q()).absolutePath());
            if (const int err = files.syncFolder(folder.constData()))
                CFileException::ThrowErrno(err, path);
        }
        point(safeRenamed);
    } catch (CException* e) {
        ReportSaveLoadException(path, e, TRUE, 24848);
        e->Delete();
        file.Abort();
        // After a completed rename the temporary name no longer exists and this does nothing. A
        // book written in place is not removed, because its path is the book itself.
        if (!inPlace) RemoveQuietly(temp);
        return FALSE;
    } catch (const std::bad_alloc&) {
        CMemoryException e(FALSE);
        ReportSaveLoadException(path, &e, TRUE, 24848);
        file.Abort();
        if (!inPlace) RemoveQuietly(temp);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- commands

void CVavezDoc::OnFileSave() {
    if (!IsModified()) return;
    if (App().bAutoSaving) {
        // An auto-save goes to the recovery file; the book's own file is not touched.
        if (m_strRecoveryName.IsEmpty()) m_strRecoveryName = App().RecoveryFileName(GetPathName());
        if (m_strRecoveryName.IsEmpty()) return;
        // When the two names are the same, an auto-save would overwrite the book. Clearing the
        // mark makes the next test skip the writing.
        if (m_strRecoveryName == GetPathName()) m_bChanged = 0;
        // Nothing has changed since the last auto-save, so the file is up to date and just the
        // state of the views is recorded.
        if (!m_bChanged) {
            if (App().recordDocumentViews) App().recordDocumentViews(*this, m_strRecoveryName);
            return;
        }
        if (OnSaveDocument(m_strRecoveryName) && App().recordDocumentViews)
            App().recordDocumentViews(*this, m_strRecoveryName);
        return;
    }
    NotifyViews(HINT_COMMIT);
    CString path = GetPathName();
    // A book opened directly from a recovery file must not be saved back into it. The file is
    // remembered for removal and the path is emptied.
    if (!path.IsEmpty() && App().IsRecoveryFileName(path)) {
        if (m_strRecoveryName.IsEmpty()) m_strRecoveryName = path;
        path.Empty();
    }
    if (App().IsUntitledName(path)) {
        if (!PromptSaveName(path, FALSE, nullptr)) return;
        SetPathName(path, TRUE);
    }
    OnSaveDocument(path);
}

// Gives the book a new name and saves it at once. Name, modified state and new-book mark are kept
// so that a failed save can be undone completely.
void CVavezDoc::OnFileSaveAs() {
    const CString oldPath = GetPathName();
    const BOOL wasModified = IsModified();
    const int wasNew = m_bNewBook;
    CString path = App().IsUntitledName(oldPath) ? CString() : oldPath;
    if (!IsAux()) NotifyViews(HINT_COMMIT);
    if (!PromptSaveName(path, FALSE, "名前を付けて保存")) return;
    // The new name joins the recent files only once the book is saved under it.
    SetPathName(path, FALSE);
    // Forces the save: OnFileSave returns at once for an unmodified book, and nothing would be
    // written under the new name.
    SetDataModify(TRUE);
    OnFileSave();
    // A failed save has already asked for yet another name through a nested call. If that was
    // cancelled, the path is back at the one set here, and this call then restores the name before
    // it.
    if (IsModified() && GetPathName() == path) {
        // Not saved: the book keeps its old name and state.
        m_strPathName = oldPath;
        UpdateTitle();
        SetDataModify(wasModified);
        m_bNewBook = wasNew;
        return;
    }
    // The path is read anew, because a nested Save As may have stored the book under a different
    // name.
    if (!IsModified()) SetPathName(GetPathName(), TRUE);
}

void CVavezDoc::OnFileClose() {
    if (SaveModified()) OnCloseDocument();
}

// Decides whether the book may be closed. FALSE keeps it open: the user cancelled, or wanted to
// save and the save did not succeed.
BOOL CVavezDoc::SaveModified() {
    const BOOL autoSaving = App().bAutoSaving;
    // While auto-saving nothing is asked: the changes go to the recovery file and closing
    // continues.
    if (autoSaving) {
        if (IsModified()) OnFileSave();
        return TRUE;
    }
    if (IsModified()) {
        CString name = GetPathName();
        if (name.IsEmpty()) {
            CString base;
            GetBaseName(base);
            name = CString("住所録 ") + base;
        }
        CString text;
        text.Format(798, name.c_str());
        switch (MessageBoxes::Show(nullptr, text, kBookCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            OnFileSave();
            // OnFileSave gives no result, so success is read from the state: the book must have a
            // path and be unmodified.
            if (GetPathName().IsEmpty() || IsModified()) return FALSE;
            break;
        case IDNO:
            // The changes are dropped by clearing the flag, so the second call of this method from
            // OnCloseDocument does not ask again.
            SetDataModify(FALSE);
            m_bViewNotify = 0;
            m_nMode = modeAux;
            m_bBusy = 1;
            break;
        default:
            return FALSE;
        }
    }
    if (!GetPathName().IsEmpty() && App().recordDocumentViews)
        App().recordDocumentViews(*this, GetPathName());
    ReleaseAddressWindow();
    return TRUE;
}

void CVavezDoc::OnCloseDocument() {
    // Needed although OnFileClose has asked already, because the framework can also close a
    // document directly. After a save or a refusal the book is unmodified and there is no second
    // question.
    if (!SaveModified()) return;
    if (m_strRecoveryName.IsEmpty()) m_strRecoveryName = App().RecoveryFileName(GetPathName());
    // A book closed while auto-saving (the program ending) is still modified:
    // its changes live only in the recovery file, which must stay for the next start.
    if (!IsModified() && m_strRecoveryName != GetPathName() && Exists(m_strRecoveryName))
        RemoveQuietly(m_strRecoveryName);
    // Must stay the last step: the base class may delete the document.
    CKstAddrDB::OnCloseDocument();
}

void CVavezDoc::ReleaseAddressWindow() {
    if (IsAux() || !FindVavezHandler(TRUE)) return;
    // The address window moves to the first other book of the template.
    if (CDocTemplate* t = GetDocTemplate()) {
        for (POSITION pos = t->GetFirstDocPosition(); pos;) {
            auto* other = dynamic_cast<CVavezDoc*>(t->GetNextDoc(pos));
            if (!other || other == this) continue;
            CVavezHandler* handler = nullptr;
            // The window that takes the other book fills in the handler. If it stays null, that
            // book was not accepted and the next one is tried.
            SendToWindows(WM_VAVEZ_BIND, WPARAM(other), LPARAM(&handler));
            if (handler) return;
        }
    }
    // No other book took over the window, so the windows are told that none is left.
    SendToWindows(WM_VAVEZ_NOBOOK, 0, 0);
}

// ---------------------------------------------------------------- save-name dialog

BOOL CVavezDoc::PromptSaveName(CString& path, BOOL bConvert, LPCTSTR lpszTitle) {
    // Asks for a book name until one is accepted and puts it into path; on FALSE the path is
    // unchanged. The proposal takes its folder from the application's data folder and its name
    // from the path, so "/x/list.csv" with the data folder "/data" gives "/data/list.kxa".
    const CString title =
        lpszTitle && *lpszTitle ? CString(lpszTitle) : CString("保存ﾌｧｲﾙ名の入力");
    CString base;
    if (path.IsEmpty())
        GetBaseName(base);
    else
        base = CString(QFileInfo(path.q()).completeBaseName());
    const CString source = path;
    QString folder = App().strDataFolder.q();
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    const CString proposal = CString(folder + base.q() + QStringLiteral(".kxa"));
    const CString filter = CString("住所録ﾌｧｲﾙ(*.kxa)|*.kxa||").q().toLower();
    // Holds for the first pass only. If the proposed name is in use or may not be replaced, the
    // dialog appears after all.
    BOOL takeProposal = GetFileKind() == kindSaveAtOnce;
    for (;;) {
        CString chosen = proposal;
        if (!takeProposal &&
            (!App().fileSaveDialog || !App().fileSaveDialog(chosen, title, filter, "kxa")))
            return FALSE;
        takeProposal = FALSE;
        // An empty file holds nothing to lose. Removing it avoids the question about overwriting
        // below.
        if (Exists(chosen) && QFileInfo(chosen.q()).size() == 0) RemoveQuietly(chosen);
        chosen = ForceBookExtension(chosen);
        // A book open elsewhere must not be replaced under its owner. The name is passed in upper
        // case, so the hook has to compare in that form.
        if (App().isOpenElsewhere && App().isOpenElsewhere(CString(chosen.q().toUpper()), this)) {
            CString text;
            text.Format(794, chosen.c_str());
            MessageBoxes::Show(nullptr, text, "ｴﾗｰ", MB_OK | MB_ICONWARNING);
            continue;
        }
        if (Exists(chosen)) {
            CString text;
            text.Format(799, chosen.c_str());
            if (MessageBoxes::Show(nullptr, text, title,
                                   MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                continue;
        }
        if (bConvert) {
            const CString text = CString("\"") + CString(QFileInfo(source.q()).fileName()) +
                                 "\"からトムロWin用住所録ﾌｧｲﾙ\"" +
                                 CString(QFileInfo(chosen.q()).fileName()) + "\"を作成します。\n";
            const int answer =
                MessageBoxes::Show(nullptr, text, "確認", MB_YESNOCANCEL | MB_ICONEXCLAMATION);
            // "No" goes back to the choice of a name; closing or cancelling gives up the
            // conversion.
            if (answer == IDNO) continue;
            if (answer != IDYES) return FALSE;
        }
        // A remembered recovery file goes only once the book is saved under
        // the new name (see OnSaveDocument), not here.
        path = chosen;
        return TRUE;
    }
}

// ---------------------------------------------------------------- reports

void CVavezDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving,
                                        UINT nIDPDefault) {
    // A user exception means that the user cancelled, so there is nothing to report.
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
    CString caption;
    // Stays 0 when no message of our own fits; the base class then reports with the default text.
    UINT id = 0;
    if (!bSaving) {
        caption = GetFileKind() == kindClipCards ? "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ読み込み" : "ﾌｧｲﾙ開く";
        if (e && e->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
            id = 795;
        } else if (e && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
            const int cause = static_cast<CArchiveException*>(e)->m_cause;
            const int kind = GetFileKind();
            // A bad index means that the contents do not fit the expected format, and the text
            // depends on what kind of file was being read.
            if (cause == CArchiveException::badIndex) {
                if (kind == 5 || kind == 6 || kind == kindBook || kind == kindClipCards) id = 24855;
                if (kind == kindText) id = 24854;
                if (kind == kindJaddress) id = 24851;
            } else if (cause == CArchiveException::badSchema) {
                id = 793;
            }
        }
    } else {
        caption = kSaveCaption;
        // A full disk gets its own message; other save errors go to the base class.
        if (e && e->IsKindOf(RUNTIME_CLASS(CFileException)) &&
            static_cast<CFileException*>(e)->m_cause == CFileException::diskFull)
            id = 800;
    }
    if (!id) {
        CKstAddrDB::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
        return;
    }
    CString text;
    text.LoadString(id);
    MessageBoxes::Show(nullptr, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------- record import

BOOL CVavezDoc::ImportRecords(CVavezDoc* pSource, LPCTSTR lpszSourcePath, BOOL bAppend,
                              BOOL bSameLayout) {
    if (!pSource) return FALSE;
    // For each item, the source field it is filled from; -1 means that the item is not filled.
    std::vector<int> fields(size_t(AddrItems::itemEnd), -1);
    int printAddress = 26;
    // Without a choice by the user, the fields are matched in order: the first item that is
    // editable or is 53 takes field 0, the next such item field 1, and so on.
    if (bSameLayout || !App().fieldAssignment) {
        int field = 0;
        for (int item = 0; item < AddrItems::itemEnd; ++item)
            if (IsEditable(item) || item == 53) fields[size_t(item)] = field++;
    } else {
        if (pSource->GetFileKind() == kindClipText) {
            CString text;
            text.Format("現在編集中の住所録ﾌｧｲﾙにｸﾘｯﾌﾟﾎﾞｰﾄﾞの全ﾃﾞｰﾀ(%dﾚｺｰﾄﾞ)を貼り付けます",
                        pSource->GetRecordCount());
            if (MessageBoxes::Show(nullptr, text, "確認", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return FALSE;
        }
        if (!App().fieldAssignment(*this, *pSource, lpszSourcePath, bAppend, fields, printAddress))
            return FALSE;
        // The assignment may return a list of another length; the loop below indexes it by every
        // item.
        fields.resize(size_t(AddrItems::itemEnd), -1);
    }

    SetFileKind(kindBook);
    // The source can be this document itself. Its cards are then rewritten where they stand,
    // instead of being moved from one document to the other.
    const BOOL sameDoc = pSource == this;
    const BOOL clipText = pSource->GetFileKind() == kindClipText;
    const int mode = m_nMode;
    // The document acts as a helper during the import and gets its mode back at the end, also
    // after cancelling.
    m_nMode = modeAux;
    const DWORD total = DWORD(pSource->GetRecordCount());
    const int current = GetInfo(0);
    // A text read up to the limit has said so already.
    const BOOL toldLimit = sameDoc && GetResultCode() == resultLimit;
    SetResultCode(resultOk);
    OnBeginHardWork(14, total);
    BOOL cancelled = FALSE;
    DWORD done = 0;
    try {
        for (; done < total; ++done) {
            if (!OnDuringHardWork(done)) {
                cancelled = TRUE;
                break;
            }
            // A book read from a text holds one row more than its limit when
            // that row turned out to be no column titles.
            if (sameDoc && done >= GetRecordMax()) break;
            // A separate source loses its first card after each pass, so its next card is always
            // at 0. Within the same document the cards stay and are counted through.
            const int from = sameDoc ? int(done) : 0;
            CKstDBRecord* src = pSource->GetRecordObj(from);
            if (!src) break;
            // The fields are copied before they are cleared, because source and target may be the
            // same record and would overwrite each other.
            CKstDBRecord work(*src);
            src->ClearFields();
            // Rewriting in place keeps the position. Clipboard cards go in one after another from
            // the current card on, which keeps their order, and appended ones go to the end.
            int target = int(done);
            if (clipText)
                target = InsertEmptyRecord(current + int(done), 1);
            else if (bAppend)
                target = InsertEmptyRecord(recNew, 1);
            if (target < 0) break; // the card limit: reported at the end of the work
            BOOL home = FALSE, office = FALSE;
            for (int item = 0; item < AddrItems::itemEnd; ++item) {
                const int f = fields[size_t(item)];
                if (f < 0 || !(IsEditable(item) || item == 53)) continue;
                // A row with fewer fields than the assignment expects gives empty texts.
                const CString text = f < work.GetFieldCount() ? work.GetField(f) : CString();
                if (item == 1 || item == 33) SetItemText("*", item, target, FALSE);
                SetItemText(text, item, target, FALSE);
                m_nUndoGroup = -1;
                if (!text.IsEmpty() && (item == 26 || item == 27)) home = TRUE;
                if (!text.IsEmpty() && (item == 39 || item == 40)) office = TRUE;
            }
            // A card with an office address gets 46 only if it also has a home address and
            // printAddress is 26; otherwise 47. With both addresses and a printAddress of 39 it is
            // 47, and without an office address nothing is set.
            if (office) SetCheckItem(1, home && printAddress == 26 ? 46 : 47, target);
            if (CKstDBRecord* r = GetRecordObj(target)) CompleteImportedCard(r);
            // Removing each card once it is taken over keeps both books from being in memory in
            // full.
            if (!sameDoc) pSource->DeleteRecord(0, 0);
        }
    } catch (const std::bad_alloc&) {
        // Cards taken over so far stay in the book; the rest of a separate source is discarded.
        CString text;
        text.LoadString(24826);
        MessageBoxes::Show(nullptr, text, "ﾃﾞｰﾀ変換", MB_OK | MB_ICONEXCLAMATION);
        if (!sameDoc)
            while (pSource->GetRecordCount() > 0)
                pSource->DeleteRecord(0, 0);
    }
    m_nUndoGroup = 0;
    // Rows beyond the limit were not rearranged and are cut from the end. If a deletion fails, the
    // loop stops instead of running on forever.
    if (sameDoc && !cancelled)
        while (DWORD(GetStoredCount()) > GetRecordMax())
            if (!DeleteRecord(GetRecordCount() - 1, 0)) break;
    // Ending early without cancelling or another error means that the card limit was reached. It
    // is reported just once, here or by the reading before.
    if (done < total && GetResultCode() == resultOk && !cancelled && !toldLimit)
        SetResultCode(resultLimit);
    OnEndHardWork(14, cancelled ? total : done, total);
    m_nMode = mode;
    // Cards rewritten before the user cancelled are not put back, so the caller has to give up the
    // document; Serialize does so by throwing.
    if (cancelled) return FALSE;
    SetInfo(11, 0, FALSE);
    if (GetRecordCount() > 0) SetInfo(12, 0, FALSE);
    // Index jumps and the count of marked cards are worked out once for the finished book, not for
    // each card.
    MakeInfo50Jmp();
    CountMarkedRecord();
    return TRUE;
}

// ---------------------------------------------------------------- commands of the map

BOOL CVavezDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    enum : UINT {
        idClose = 57602,
        idSave = 57603,
        idSaveAs = 57604,
        idUndo = 33855,
        idRedo = 33856,
        idAppendBook = 33803
    };
    // The handlers are asked in turn, and the first that returns TRUE ends the search. A command
    // none of them knows is compared with the ones handled here and otherwise goes to the base
    // class.
    if (OnCardCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (OnSettingsCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (OnExtractCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (OnListCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (OnExportCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    const BOOL ours = nID == idClose || nID == idSave || nID == idSaveAs || nID == idUndo ||
                      nID == idRedo || nID == idAppendBook;
    if (!ours) return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The framework is only asking who handles the command, so nothing is carried out.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        if (!ui) return FALSE;
        // Save needs changes, undo and redo need a step to take, and appending a book needs a card
        // below the limit and no extraction. Closing and Save As are always offered.
        if (nID == idSave)
            ui->Enable(IsModified());
        else if (nID == idUndo)
            ui->Enable(CanUndo());
        else if (nID == idRedo)
            ui->Enable(CanRedo());
        else if (nID == idAppendBook)
            ui->Enable(!IsExtractMode() && DWORD(GetDBInfo(0)) < GetRecordMax());
        else
            ui->Enable(TRUE);
        return TRUE;
    }
    // Other notifications are not ours, and FALSE lets the framework go on looking.
    if (nCode != CN_COMMAND) return FALSE;
    switch (nID) {
    case idClose:
        OnFileClose();
        break;
    case idSave:
        OnFileSave();
        break;
    case idSaveAs:
        OnFileSaveAs();
        break;
    case idUndo:
        OnEditUndo();
        break;
    case idRedo:
        OnEditRedo();
        break;
    case idAppendBook:
        OnAppendBookFile();
        break;
    }
    return TRUE;
}
