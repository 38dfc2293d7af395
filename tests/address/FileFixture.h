/*
 * Points the application's data folder at a folder made for the running test and replaces its
 * file-save dialog with a queue of prepared answers. The helpers write books to disk and open them
 * again as separate documents, so a test can compare what reached the file with what the document
 * in memory says.
 */
#pragma once
// A book in a folder of its own, with a scripted file-save dialog.
#include "DocFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <string>
#include <vector>

class FileTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        dir = TestSupport::TempDir() + QString("/book%1").arg(++serial);
        QDir().mkpath(dir);
        App().strDataFolder = CString(dir);
        // The title is recorded before the queue is looked at, so a cancelled dialog still shows
        // in dialogs. An empty queue stands for the user's cancel and leaves path untouched.
        App().fileSaveDialog = [this](CString& path, const CString& title, const CString&,
                                      const CString&) {
            dialogs << title.q();
            if (answers.isEmpty()) return FALSE;
            path = CString(answers.takeFirst());
            return TRUE;
        };
    }
    QString Path(const QString& name) const { return dir + "/" + name; }
    // A saved book of the given names.
    void WriteBook(const QString& path, const std::vector<const char*>& names) {
        CVavezDoc book;
        // The book is a local object, so it must not delete itself.
        book.m_bAutoDelete = FALSE;
        book.OnNewDocument();
        for (const char* n : names) {
            // The insert returns the new record's index; item 2 is the one Names() reads back.
            const int r = book.InsertEmptyRecord(CKstDBase::recNew);
            book.SetItemText(n, 2, r, FALSE);
        }
        ASSERT_TRUE(book.OnSaveDocument(CString(path)));
    }
    std::unique_ptr<CVavezDoc> Open(const QString& path) {
        auto d = std::make_unique<CVavezDoc>();
        d->m_bAutoDelete = FALSE;
        // Null means the open failed, so tests assert the pointer before using it.
        if (!d->OnOpenDocument(CString(path))) return nullptr;
        return d;
    }
    std::vector<std::string> Names(CVavezDoc& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.GetRecordCount(); ++i) {
            CString s;
            d.GetItemData(s, 2, i);
            out.push_back(s.ToStdString());
        }
        return out;
    }
    void WriteText(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Bytes(const QString& path) {
        QFile f(path);
        // The marker tells a file that cannot be opened from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The names in the book's folder.
    QStringList Entries() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }
    std::string BoxText(int i) const { return boxes.Shown()[size_t(i)].text.ToStdString(); }
    std::string BoxCaption(int i) const { return boxes.Shown()[size_t(i)].caption.ToStdString(); }

    // Shared by the tests of one run: the first gets book1, the next book2.
    static inline int serial = 0;
    QString dir;
    QStringList answers; // names the file-save dialog gives, in order
    QStringList dialogs; // titles of the dialogs shown
};
