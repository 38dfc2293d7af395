// Layout files: a layout as the program writes it read and written again byte
// for byte, a damaged file refused with the layout in use kept, a user layout
// restored from its own file, and a current layout that cannot be kept reported.
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"

#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

using LayoutFile = LayoutFixture;

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A layout as the program writes it reads back and writes the same bytes.
TEST_F(LayoutFile, WrittenLayoutsRoundTripByteForByte) {
    const QStringList files = QDir(POSTCARD_LAYOUT_DIR).entryList({"*.kit"}, QDir::Files);
    ASSERT_GE(files.size(), 8);
    const auto rewrite = [](const QByteArray& bytes) {
        CZaveveDoc doc(CLayoutHandler::kindAddress);
        doc.m_bAutoDelete = FALSE;
        doc.SetInteractive(FALSE);
        EXPECT_TRUE(doc.LoadFromBytes(bytes));
        return doc.SaveToBytes();
    };
    for (const QString& name : files) {
        // The standard layouts are written as the program writes them, so that
        // the first save of one keeps its bytes.
        const QByteArray shipped = Bytes(QDir(POSTCARD_LAYOUT_DIR).filePath(name));
        const QByteArray written = rewrite(shipped);
        ASSERT_FALSE(written.isEmpty()) << name.toStdString();
        EXPECT_EQ(written.size(), shipped.size()) << name.toStdString();
        EXPECT_TRUE(written == shipped) << name.toStdString();
        EXPECT_TRUE(rewrite(written) == written) << name.toStdString();
    }
}

class UserLayouts : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        user = TestSupport::TempDir() + "/user-layouts/";
        QDir(user).removeRecursively();
        QDir().mkpath(user);
        GetVavezAppServices().strUserLayoutFolder = CString(user);
        handler->SetKind(CLayoutHandler::kindAddress);
    }
    QString user;
};

TEST_F(UserLayouts, DamagedFileRefusedAndTheLayoutInUseStays) {
    ASSERT_TRUE(Load("PHFD_001.kit"));
    const QByteArray good = Bytes(QDir(POSTCARD_LAYOUT_DIR).filePath("PVFD_001.kit"));
    Write(user + "UVFD_001.kit", good.left(good.size() / 2));
    handler->SetLayoutFileName("UVFD_001.kit");
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(handler->RestoreStandardLayout());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの読み込みに失敗しました"));
    EXPECT_EQ(handler->GetLayoutName(), CString("通常はがき 横書き"));
    EXPECT_GT(handler->GetAddressStroke(SLOT_ADDRESSEE_NAME) != nullptr, 0);
}

TEST_F(UserLayouts, UserLayoutRestoredFromItsOwnFile) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    handler->SetLayoutName("私のはがき");
    handler->SetLayoutFileName("UVFD_002.kit");
    Write(user + "UVFD_002.kit", design->SaveToBytes());
    // Moved in the window, then back as the file holds it.
    handler->SetLayoutName("変えたはがき");
    EXPECT_TRUE(handler->RestoreStandardLayout());
    EXPECT_EQ(handler->GetLayoutName(), CString("私のはがき"));
}

TEST_F(UserLayouts, TheFileNameIsRecordedWithoutFolderOrExtension) {
    struct Case {
        const char* stored;
        const char* file;
        const char* recorded;
    } cases[] = {
        {"", "UVFD_003.kit", "UVFD_003"},
        {"", "UVFD_004.KIT", "UVFD_004"},
        {"UVFD_005.kit", "UVFD_005.kit", "UVFD_005"},
        {"UVFD_006", "other.kit", "UVFD_006"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load("PVFD_001.kit"));
        handler->SetLayoutFileName(c.stored);
        Write(user + c.file, design->SaveToBytes());
        ASSERT_TRUE(handler->LoadLayout(CString(user + c.file), 0)) << c.file;
        EXPECT_EQ(handler->GetLayoutFileName(), CString(c.recorded)) << c.file;
    }
    EXPECT_EQ(LayoutFileNameOf("/a/b.kit/PVFD_001.Kit"), CString("PVFD_001"));
    EXPECT_EQ(LayoutFileNameOf("notes.txt"), CString("notes.txt"));
}

TEST_F(UserLayouts, CurrentLayoutThatCannotBeKeptIsReported) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    // The user's folder lies below a file: nothing can be written there.
    Write(user + "file", "x");
    GetVavezAppServices().strUserLayoutFolder = CString(user + "file/Aimg/");
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(handler->SaveCurrentLayout(ID_VAVEZ_SAVE));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith("現在のﾚｲｱｳﾄを保存できませんでした"));
    // Closing still closes.
    EXPECT_FALSE(handler->SaveCurrentLayout(ID_VAVEZ_CLOSE));
}

TEST_F(UserLayouts, RegisteredUnderANameAndRestoredFromThatFile) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    // The standard layout is found again, its file named without extension.
    EXPECT_TRUE(handler->RestoreStandardLayout());
    Write(user + "UVFD_001.kit", design->SaveToBytes());
    // Registered under a new name: the first free file.
    QTimer::singleShot(0, []() {
        CWnd* d = CWnd::FromWidget(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QLineEdit* edit =
            dynamic_cast<KstComboBoxCtrl*>(d->GetDlgItem(12708)->GetWidget())->lineEdit();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("年賀の宛名"));
        QApplication::sendEvent(edit, &commit);
        QApplication::processEvents();
        if (const char* shots = getenv("POSTCARD_SHOTS"))
            d->GetWidget()->grab().save(QString(shots) + "/register-layout.png");
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(handler->RegisterLayout(nullptr));
    EXPECT_EQ(handler->GetLayoutName(), CString("年賀の宛名"));
    EXPECT_EQ(handler->GetLayoutFileName(), CString("UVFD_002"));
    ASSERT_TRUE(QFile::exists(user + "UVFD_002.kit"));
    handler->SetLayoutName("変えた");
    EXPECT_TRUE(handler->RestoreStandardLayout());
    EXPECT_EQ(handler->GetLayoutName(), CString("年賀の宛名"));
}

} // namespace
