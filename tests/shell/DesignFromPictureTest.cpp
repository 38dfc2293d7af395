// A picture file opened from the file menu becomes a new design on A4 paper
// with the picture on it, the printer set up for the paper.
#include "draw/ImageFileStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "tests/shell/AppTestSupport.h"

#include <QImage>

namespace {

class DesignFromPictureTest : public ShellAppFixture {};

TEST_F(DesignFromPictureTest, APictureFileOpensAsANewDesignOnA4) {
    ASSERT_TRUE(Start());
    // Wider than the page: it is scaled down into the design rectangle.
    QImage picture(4000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = Path("scene.bmp");
    ASSERT_TRUE(picture.save(path, "BMP"));

    auto* doc = dynamic_cast<CZaveveDoc*>(app->OpenDocumentFile(CString(path)));
    ASSERT_NE(doc, nullptr);
    auto* handler = dynamic_cast<CVavezHandler*>(doc->GetVavezHandler());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetKind(), CLayoutHandler::kindDesign);
    EXPECT_EQ(handler->GetPaper().m_nKind, CPaperInfo::kindA4);
    EXPECT_EQ(handler->GetPaper().GetPaperSize(), CSize(2100, 2970));

    RECT design;
    doc->GetDesignRect(&design);
    const CImageFileStroke* image = nullptr;
    int pictures = 0;
    for (POSITION pos = doc->GetFirstStrokePosition(); pos;)
        if (auto* s = dynamic_cast<CImageFileStroke*>(doc->GetNextStroke(pos))) {
            image = s;
            ++pictures;
        }
    ASSERT_EQ(pictures, 1);
    RECT r;
    image->GetRect(&r);
    EXPECT_GE(r.left, design.left);
    EXPECT_GE(r.top, design.top);
    EXPECT_LE(r.right, design.right);
    EXPECT_LE(r.bottom, design.bottom);
    // Scaled keeping its shape: four times as wide as high.
    EXPECT_NEAR(double(r.right - r.left) / (r.bottom - r.top), 4.0, 0.02);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DesignFromPictureTest, AFileThatHoldsNoPictureOpensNothingAndSaysSo) {
    ASSERT_TRUE(Start());
    const QString path = Path("broken.bmp");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("BM not a picture");
    f.close();
    for (const QString& file : {path, Path("missing.jpg")}) {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(app->OpenDocumentFile(CString(file)), nullptr);
        EXPECT_EQ(boxes.Count(), 1);
        EXPECT_EQ(app->m_pDesignTemplate->GetFirstDocPosition(), nullptr);
    }
}

} // namespace
