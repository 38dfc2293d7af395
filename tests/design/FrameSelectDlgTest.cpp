// The frame choice of a picture: the frames of each category's folder, the
// preview of the chosen frame over the picture, its scale, blur and pan, and
// the frame settings it hands back.
#include "design/FrameSelectDlg.h"
#include "draw/ImageFileStroke.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Encodes in memory, so the same bytes can follow a frame header or go straight to LoadBytes.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Writes the lowest byte first whatever the machine's own order is: 0x00010000 becomes 00 00 01
// 00.
QByteArray Le32(quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// A frame file: a picture of the size with a green window in its middle.
QByteArray FrameFile(int w, int h, const char* signature = "KXPF", quint32 version = 0x00010000) {
    QImage frame(w, h, QImage::Format_RGB32);
    frame.fill(QColor(40, 40, 160));
    // The window starts at a quarter of each side and takes half of it: in an 80 by 40 frame it
    // begins at (20, 10) and is 40 by 20. The painter is a temporary that ends with the statement,
    // so the image is free before it is encoded.
    QPainter(&frame).fillRect(w / 4, h / 4, w / 2, h / 2, QColor(0, 255, 0));
    // Sixteen header bytes come before the PNG: the signature, the version, the window's green and
    // a zero. Signature and version are parameters so that SetUp can build files the dialog has to
    // skip.
    return QByteArray(signature, 4) + Le32(version) + Le32(0x00FF00) + Le32(0) +
           Encoded(frame, "PNG");
}

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds a picture stroke from a drawn 120 by 80 image and places it on the given rectangle. The
// dialog gets only a raw pointer to it, so the test must keep the returned owner until the dialog
// has finished.
std::unique_ptr<CImageFileStroke> Picture(const RECT& place) {
    QImage photo(120, 80, QImage::Format_RGB32);
    photo.fill(Qt::white);
    {
        // The painter has its own block because it must be gone before the image is encoded.
        QPainter p(&photo);
        p.fillRect(10, 10, 100, 60, QColor(230, 120, 40));
        p.setBrush(QColor(250, 230, 60));
        p.drawEllipse(QPoint(60, 40), 22, 22);
    }
    auto stroke = std::make_unique<CImageFileStroke>();
    EXPECT_TRUE(stroke->LoadBytes(Encoded(photo, "PNG")));
    stroke->SetRectEx(&place, 0);
    return stroke;
}

CWnd* ActiveDialog() {
    return CWnd::FromWidget(QApplication::activeModalWidget());
}

INT_PTR RunInside(CDialog& dlg, const std::function<void(CFrameSelectDlg&)>& steps) {
    // Queued before DoModal blocks, so the steps run inside the dialog's event loop.
    QTimer::singleShot(0, [&]() {
        auto* d = dynamic_cast<CFrameSelectDlg*>(ActiveDialog());
        ASSERT_NE(d, nullptr);
        steps(*d);
        // A failed step must not leave the dialog running.
        QPointer<QWidget> widget = d->GetWidget();
        // Runs on the next turn of the event loop. If the steps ended the dialog, its widget is
        // gone or no longer the active modal one and nothing happens; otherwise the dialog is
        // cancelled so that DoModal returns.
        QTimer::singleShot(0, [widget, d]() {
            if (widget && QApplication::activeModalWidget() == widget) d->EndDialog(IDCANCEL);
        });
    });
    return dlg.DoModal();
}

KstListBoxCtrl* List(CWnd& d) {
    return dynamic_cast<KstListBoxCtrl*>(d.GetDlgItem(CFrameSelectDlg::IDC_FRAMES)->GetWidget());
}

// There is no check for an enabled button here, and click() does nothing on a disabled one. A test
// that depends on the state asks Enabled itself.
void Click(CWnd& d, UINT id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(int(id))->GetWidget());
    ASSERT_NE(b, nullptr);
    b->click();
}

BOOL Enabled(CWnd& d, UINT id) {
    return d.GetDlgItem(int(id))->IsWindowEnabled();
}

KstScrollBarCtrl* Field(CWnd& d, UINT id) {
    return dynamic_cast<KstScrollBarCtrl*>(d.GetDlgItem(int(id))->GetWidget());
}

class FrameSelect : public ::testing::Test {
protected:
    void SetUp() override {
        root = TestSupport::TempDir() + "/frames";
        QDir(root).removeRecursively();
        // Fantasy: two frames and a file that is none; hearts: one; others: none.
        Write(root + "/FANT/B.KPF", FrameFile(60, 80));
        // A is written after B, so the expected order A, B cannot come from the order in which the
        // files were made.
        Write(root + "/FANT/A.KPF", FrameFile(80, 40));
        // The two files that follow have the right extension but must not be listed: one has
        // another signature, the other a version of 0x00020000 instead of 0x00010000.
        Write(root + "/FANT/NOT.KPF", FrameFile(60, 80, "KXPG"));
        Write(root + "/FANT/OLD.KPF", FrameFile(60, 80, "KXPF", 0x00020000));
        Write(root + "/FANT/note.txt", "not a frame");
        Write(root + "/HEART/ONE.KPF", FrameFile(50, 50));
        // The third category has a folder without any frame, which must give an empty list.
        QDir().mkpath(root + "/sonota");
        // The frame folder is a static setting shared by all dialogs, which is why TearDown clears
        // it.
        CFrameSelectDlg::SetFrameFolder(CString(root));
    }
    void TearDown() override { CFrameSelectDlg::SetFrameFolder(CString()); }
    QString root;
};

} // namespace

TEST_F(FrameSelect, ListsTheFramesOfEachTabInOrder) {
    auto picture = Picture(RECT{0, 0, 600, 400});
    CFrameSelectDlg dlg;
    dlg.SetStroke(picture.get());
    struct Case {
        int category;
        QStringList names;
    };
    // The dialog opens on tab 0, so the order 1, 2, 0 makes every step a real change. QTabBar
    // signals nothing when the current index is set again, and the list would then not be
    // refilled.
    const Case cases[] = {
        {1, {"ONE.KPF"}},
        {2, {}},
        {0, {"A.KPF", "B.KPF"}},
    };
    RunInside(dlg, [&](CFrameSelectDlg& d) {
        auto* tabs = qobject_cast<QTabBar*>(d.GetDlgItem(CFrameSelectDlg::IDC_TABS)->GetWidget());
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), QString("ﾌｧﾝﾀｼﾞｰ"));
        EXPECT_EQ(tabs->tabText(1), QString("ﾊｰﾄ"));
        EXPECT_EQ(tabs->tabText(2), QString("その他"));
        // A picture without a frame: OK waits for a frame to be chosen.
        EXPECT_FALSE(Enabled(d, IDOK));
        for (const Case& c : cases) {
            tabs->setCurrentIndex(c.category);
            EXPECT_EQ(d.GetCategory(), c.category);
            ASSERT_EQ(d.GetFrameCount(), c.names.size()) << c.category;
            // The list control is compared with the dialog's own count, since the two are filled
            // separately and an index has to mean the same frame in both.
            ASSERT_EQ(List(d)->count(), c.names.size());
            for (int i = 0; i < c.names.size(); ++i) {
                EXPECT_EQ(QFileInfo(d.GetFramePath(i).q()).fileName(), c.names[i]);
                // The item's text is the full path of the frame, not only its file name.
                EXPECT_EQ(List(d)->item(i)->text(), d.GetFramePath(i).q());
            }
        }
        // Going through the tabs chooses no frame by itself, so OK is still off, also on a tab
        // that has frames.
        EXPECT_FALSE(Enabled(d, IDOK));
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(FrameSelect, TheChosenFrameIsPreviewedAndHandedBack) {
    auto picture = Picture(RECT{0, 0, 600, 400});
    CFrameSelectDlg dlg;
    dlg.SetStroke(picture.get());
    const INT_PTR result = RunInside(dlg, [&](CFrameSelectDlg& d) {
        // Row 1 of the first tab is B.KPF, the second frame in name order. Selecting it loads the
        // frame into the preview and enables OK.
        List(d)->setCurrentRow(1);
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_TRUE(d.GetFrame().HasImage());
        EXPECT_EQ(QFileInfo(d.GetFrame().GetFileName().q()).fileName(), QString("B.KPF"));
        QPixmap shot = d.GetWidget()->grab();
        if (const char* shots = std::getenv("POSTCARD_SHOTS"))
            shot.save(QString::fromUtf8(shots) + "/frame-select-test.png");
        // The message the OK button sends; the dialog ends with IDOK.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ASSERT_EQ(result, IDOK);
    // The caller gives the settings to the picture, which then has its frame.
    picture->SetFrame(&dlg.GetFrame());
    EXPECT_TRUE(picture->HasFrame());

    // A second run starts from the picture's frame, OK ready at once.
    CFrameSelectDlg again;
    again.SetStroke(picture.get());
    RunInside(again, [&](CFrameSelectDlg& d) {
        EXPECT_TRUE(Enabled(d, IDOK));
        EXPECT_TRUE(d.GetFrame().HasImage());
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(FrameSelect, LinkedScalesFollowTheVerticalOne) {
    auto picture = Picture(RECT{0, 0, 600, 400});
    CFrameSelectDlg dlg;
    dlg.SetStroke(picture.get());
    RunInside(dlg, [&](CFrameSelectDlg& d) {
        List(d)->setCurrentRow(0);
        // The scales start linked: the horizontal field is disabled and gets its value from the
        // vertical one.
        EXPECT_FALSE(Enabled(d, CFrameSelectDlg::IDC_SCALE_X));
        Field(d, CFrameSelectDlg::IDC_SCALE_Y)->setValue(150);
        EXPECT_EQ(Field(d, CFrameSelectDlg::IDC_SCALE_X)->value(), 150);
        EXPECT_EQ(d.GetFrame().GetScaleX(), 150);
        EXPECT_EQ(d.GetFrame().GetScaleY(), 150);

        // Unlinked, each scale goes its own way.
        Click(d, CFrameSelectDlg::IDC_LINKED);
        EXPECT_TRUE(Enabled(d, CFrameSelectDlg::IDC_SCALE_X));
        // The vertical scale is set after the horizontal one, so a link still at work would turn
        // the 80 into 120 and be noticed.
        Field(d, CFrameSelectDlg::IDC_SCALE_X)->setValue(80);
        Field(d, CFrameSelectDlg::IDC_SCALE_Y)->setValue(120);
        EXPECT_EQ(d.GetFrame().GetScaleX(), 80);
        EXPECT_EQ(d.GetFrame().GetScaleY(), 120);
        // Linked again: the horizontal one takes the vertical one.
        Click(d, CFrameSelectDlg::IDC_LINKED);
        EXPECT_EQ(Field(d, CFrameSelectDlg::IDC_SCALE_X)->value(), 120);
        EXPECT_EQ(d.GetFrame().GetScaleX(), 120);

        auto* blur =
            dynamic_cast<KstComboBoxCtrl*>(d.GetDlgItem(CFrameSelectDlg::IDC_BLUR)->GetWidget());
        ASSERT_EQ(blur->count(), 3);
        EXPECT_EQ(blur->itemText(1), QString("狭く"));
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the signal is emitted by hand to make the dialog take the value.
        blur->setCurrentIndex(2);
        emit blur->activated(2);
        EXPECT_EQ(d.GetFrame().GetBlur(), 2);
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(FrameSelect, ADragAcrossThePreviewPansByThePicturesWidth) {
    // The rectangle lies away from the origin, so its width of 600 differs from its right edge of
    // 700 and a mix-up of the two would show.
    auto picture = Picture(RECT{100, 100, 700, 500});
    CFrameSelectDlg dlg;
    dlg.SetStroke(picture.get());
    RunInside(dlg, [&](CFrameSelectDlg& d) {
        List(d)->setCurrentRow(0);
        CFramePreviewButton& preview = d.GetPreview();
        // Starts from a blur other than 0, so that switching it off for the drag and restoring it
        // afterwards can both be seen.
        preview.GetFrame().SetBlur(1);
        CRect client;
        preview.GetClientRect(&client);
        const POINT before = preview.GetFrame().GetOffset();
        QWidget* w = preview.GetWidget();
        // From right - 1 to left - 1 is exactly the client width. The end point lies one pixel
        // outside the control, which does no harm because the events are sent straight to the
        // widget. The height stays at 10, so only the horizontal offset may change.
        const QPointF from(client.right - 1, 10), to(client.left - 1, 10);
        QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        // The softening is off while the picture is dragged.
        EXPECT_EQ(preview.GetFrame().GetBlur(), 0);
        // A move carries no button of its own; the held left button is given in the set of pressed
        // buttons, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
        EXPECT_EQ(preview.GetFrame().GetBlur(), 1);
        // The whole client width is the picture's whole width (600), at 100 %.
        const POINT after = preview.GetFrame().GetOffset();
        // A drag of the client width W moves the picture by W * 600 / W = 600, whatever size the
        // control has. Dragging to the left makes the offset smaller, hence before minus after.
        EXPECT_EQ(before.x - after.x, 600);
        EXPECT_EQ(before.y, after.y);

        Click(d, CFrameSelectDlg::IDC_CENTRE);
        EXPECT_EQ(preview.GetFrame().GetOffset().x, 0);
        d.EndDialog(IDCANCEL);
    });
}

TEST(FrameSelectThumbnail, KeepsTheImagesProportionsCentred) {
    struct Case {
        CRect item;
        SIZE image;
        CRect drawn;
    };
    // For the wide image the scale is 100 / 200, which gives 100 by 50; the 50 left over is split
    // into 25 above and 25 below. The third item is off the origin and must keep its position. A
    // size of 0 by 0 has no proportions, so the whole item is used.
    const Case cases[] = {
        {{0, 0, 100, 100}, {200, 100}, {0, 25, 100, 75}},  // wide: centred vertically
        {{0, 0, 100, 100}, {50, 100}, {25, 0, 75, 100}},   // tall: centred across
        {{10, 20, 110, 70}, {100, 50}, {10, 20, 110, 70}}, // the same shape
        {{0, 0, 100, 100}, {0, 0}, {0, 0, 100, 100}},      // no image size
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFrameSelectDlg::ThumbnailRect(c.item, c.image), c.drawn);
}

TEST(FrameSelectShipped, EveryCategoryHasFrames) {
    // This test has no fixture, so it sets the folder of the shipped frames itself and has to
    // clear it at the end.
    CFrameSelectDlg::SetFrameFolder(CString(POSTCARD_FRAME_DIR));
    auto picture = Picture(RECT{0, 0, 400, 600});
    CFrameSelectDlg dlg;
    dlg.SetStroke(picture.get());
    RunInside(dlg, [&](CFrameSelectDlg& d) {
        for (int category : {0, 1, 2}) {
            // Chooses through the dialog's own methods and not through the tab bar; the count must
            // be that of the new category as soon as the call returns.
            d.ChooseCategory(category);
            EXPECT_GE(d.GetFrameCount(), 2) << category;
        }
        d.ChooseCategory(1);
        d.ChooseFrame(0);
        // The scales are still linked, so this sets both to 130 before the picture is taken.
        Field(d, CFrameSelectDlg::IDC_SCALE_Y)->setValue(130);
        QPixmap shot = d.GetWidget()->grab();
        if (const char* shots = std::getenv("POSTCARD_SHOTS"))
            shot.save(QString::fromUtf8(shots) + "/frame-select.png");
        d.EndDialog(IDCANCEL);
    });
    CFrameSelectDlg::SetFrameFolder(CString());
}
