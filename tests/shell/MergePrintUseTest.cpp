// Merge printing as a user reaches it: a design that takes its names from a
// merge text file is printed from its window's file menu, one page a row of
// the file, to PDF.
#include "AppTestSupport.h"

#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/SheetPOut.h"
#include "layout/VavezHandler.h"
#include "platform/core/Cp932.h"
#include "shell/MainFrame.h"
#include "support/POutInfo.h"
#include "tests/PdfText.h"
#include "tests/layout/MergeFrame.h"

#include <QFile>
#include <QStandardPaths>

namespace {

class MergePrintUse : public ShellAppFixture {};

TEST_F(MergePrintUse, TheDesignWindowsPrintCommandPrintsARowAPage) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(Start());
    auto* design = dynamic_cast<CZaveveDoc*>(app->NewDocumentOf(app->m_pDesignTemplate));
    ASSERT_NE(design, nullptr);
    MessageQueue::ProcessPending();
    AddMergeFrame(design, RECT{100, 100, 900, 400}, BUNATTR_TEXT_MERGE, "\\[項目1]様");
    const QString rows = Path("names.csv"), pdf = Path("merge.pdf");
    {
        QFile f(rows);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932::EncodeLenient(QStringLiteral("青木\r\n井上\r\n上田\r\n")));
    }
    // The file menu of the design window offers printing.
    QMenu* file = TopMenu(app->m_pMainWnd, QStringLiteral("ﾌｧｲﾙ"));
    ASSERT_NE(file, nullptr);
    QMetaObject::invokeMethod(file, "aboutToShow");
    QAction* print = nullptr;
    for (QAction* action : file->actions())
        if (action->text() == QStringLiteral("印刷(&P)...")) print = action;
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());

    int sheets = 0;
    CSheetPOut::SetResponder([&](CSheetPOut& sheet) -> INT_PTR {
        ++sheets;
        sheet.m_pInfo->SetOutputFile(CString(pdf));
        sheet.m_pInfo->SetPrintRange(CPOutInfo::rangeAll);
        return CSheetPOut::resultFinish;
    });
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);                            // no merge text file is set yet
    boxes.Answer(IDOK, rows.toUtf8().constData()); // the file chosen
    print->trigger();
    MessageQueue::ProcessPending();
    CSheetPOut::SetResponder(nullptr);
    EXPECT_EQ(sheets, 1);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "差し込み用ﾃｷｽﾄﾌｧｲﾙが設定されてません");
    auto* handler = dynamic_cast<CVavezHandler*>(design->GetVavezHandler());
    EXPECT_EQ(handler->GetMergeTextPath().q(), rows);
    EXPECT_EQ(PdfPageTexts(pdf), (QStringList{"青木様", "井上様", "上田様"}));
    design->SetModifiedFlag(FALSE);
}

} // namespace
