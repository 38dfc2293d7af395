// The catalogue of ready-made designs: the file names it looks for, the
// papers it offers, the designs of the build listed by kind with titles,
// descriptions and previews, and the blank designs of kind 9.
#include "layout/BunTmplateHandler.h"
#include "draw/ZaveveDoc.h"
#include "layout/PaperInfo.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Goes through QString to UTF-8 bytes, so that Japanese names compare with plain literals and
// print as text when an expectation fails.
std::string Utf8(const CString& s) {
    return s.q().toStdString();
}

// Points the catalogue at the designs of the build. The folder is set by a free function and
// outlasts any one handler, so TearDown empties it again; a test that puts its own folder in place
// leaves nothing behind for the next one.
class CatalogueTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        SetTemplateFolder(CString(POSTCARD_TEMPLATE_DIR));
    }
    void TearDown() override {
        SetTemplateFolder(CString());
        LayoutFixture::TearDown();
    }
};

// A pattern is built letter by letter: kind, direction, paper, then W for the wizard or an
// underscore. Kind 3, direction 0, paper 2 with the wizard gives T, V, 2, W. In these cases kinds
// 3 and 5 write the paper as a digit and kinds 6 to 8 as a letter (0 A, 1 H, 2 K, 3 V), while
// kinds 6 and 8 get the underscore even when the wizard is asked for.
TEST(TemplateNames, LettersOfKindDirectionAndPaper) {
    struct Case {
        int kind, direction, paper;
        BOOL wizard;
        const char* pattern;
    } cases[] = {
        {0, 0, 0, TRUE, "HVFW*.kbp"}, {0, 1, 0, FALSE, "HHF_*.kbp"}, {1, 2, 0, TRUE, "SLFW*.kbp"},
        {3, 0, 2, TRUE, "TV2W*.kbp"}, {5, 1, 4, TRUE, "CH4W*.kbp"},  {6, 0, 0, TRUE, "PVA_*.kbp"},
        {7, 0, 1, TRUE, "VVHW*.kbp"}, {8, 0, 3, TRUE, "NVV_*.kbp"},  {7, 0, 2, FALSE, "VVK_*.kbp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(MakeTemplatePattern(c.kind, c.direction, c.paper, c.wizard)), c.pattern);
    for (int kind = 0; kind <= 8; ++kind)
        EXPECT_EQ(GetKindFromCode(KindToCode(kind)), kind);
    EXPECT_EQ(GetKindFromCode('Q'), 9);
    CStringArray names;
    GetPaperNames(4, names);
    ASSERT_EQ(names.GetSize(), 5);
    EXPECT_EQ(Utf8(names[4]), "その他");
    // The array still holds the five names of kind 4. Five again here, not ten, and none for kind
    // 0 show that a call replaces the content instead of adding to it.
    GetPaperNames(11, names);
    EXPECT_EQ(names.GetSize(), 5);
    GetPaperNames(0, names);
    EXPECT_EQ(names.GetSize(), 0);
}

// SetKind stops at the first paper without designs: paper 0 has some and paper 1 has none, so one
// paper is offered although paper 3 has a design too.
TEST_F(CatalogueTest, OnlyTheLeadingPapersWithDesignsAreOffered) {
    // Designs for the first and the fourth paper, none for the second.
    const QString folder = QDir(TestSupport::TempDir()).filePath("catalogue");
    QDir().mkpath(folder);
    const QString source = QDir(POSTCARD_TEMPLATE_DIR).filePath("TV0W001.kbp");
    for (const char* name : {"TV0W001.kbp", "TV0W002.kbp", "TV3W001.kbp"})
        QFile::copy(source, QDir(folder).filePath(name));
    // The name of this folder fits TV0W*.kbp, so a listing that took folders as well would count
    // three designs.
    QDir().mkpath(QDir(folder).filePath("TV0W_folder.kbp"));
    SetTemplateFolder(CString(folder));
    CBunTmplateHandler catalogue(TRUE);
    CStringArray papers, titles;
    ASSERT_EQ(catalogue.SetKind(3, papers), 1);
    EXPECT_EQ(Utf8(papers[0]), "ﾊｶﾞｷ");
    // Two designs, the folder skipped.
    EXPECT_EQ(catalogue.SetPaper(0, 0, titles), 2);
    // With two titles the valid indexes are 0 and 1; one past the end and -1 both answer null.
    EXPECT_EQ(catalogue.SelectTemplate(2, nullptr), nullptr);
    EXPECT_EQ(catalogue.SelectTemplate(-1, nullptr), nullptr);
    EXPECT_NE(catalogue.SelectTemplate(1, nullptr), nullptr);
    EXPECT_EQ(catalogue.GetTemplateDoc(), catalogue.GetTemplateDoc(1));
    // A damaged design is left out.
    QFile damaged(QDir(folder).filePath("TV0W003.kbp"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a design");
    damaged.close();
    EXPECT_EQ(catalogue.SetPaper(0, 0, titles), 2);
    EXPECT_EQ(catalogue.SetPaper(1, 0, titles), 0) << "no horizontal designs";
    // Before SetKind the answer is -1, which is kept apart from the 0 of a kind that merely has no
    // designs.
    CBunTmplateHandler unset;
    EXPECT_EQ(unset.SetPaper(0, 0, titles), -1);
}

TEST_F(CatalogueTest, EveryKindOfTheBuildHasDesignsWithTitlesAndPreviews) {
    const int cellW = 300, cellH = 220, columns = 6;
    QImage sheet(cellW * columns, cellH * 4, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    int shown = 0;
    for (int kind = 0; kind <= 8; ++kind) {
        // The papers offered are those with designs in the first direction.
        CBunTmplateHandler catalogue(TRUE);
        CStringArray papers, titles;
        catalogue.SetKind(kind, papers);
        // Kinds 0 to 2 offer no paper to choose, yet SetPaper with paper 0 still lists their
        // designs.
        const BOOL hasPapers = kind >= 3;
        EXPECT_EQ(papers.GetSize() > 0, hasPapers) << "kind " << kind;
        int designs = 0;
        for (int direction = 0; direction <= 1; ++direction) {
            const int n = catalogue.SetPaper(direction, 0, titles);
            designs += std::max(0, n);
            for (int i = 0; i < n; ++i) {
                CString description;
                CZaveveDoc* doc = catalogue.SelectTemplate(i, &description);
                ASSERT_NE(doc, nullptr);
                EXPECT_FALSE(titles[i].IsEmpty());
                EXPECT_EQ(doc->GetTemplateKind(), kind);
                // Position 1 or later means that some text stands before the line break.
                EXPECT_GE(description.Find(CString("\r\n")), 1) << Utf8(description);
                // Label sheets are titled by what follows the maker's name.
                EXPECT_LT(titles[i].Find(CString("：")), 0) << Utf8(titles[i]);
                // Cells fill row by row, six to a row: with shown at 7 the cell is column 1, row
                // 1, and starts at 300, 220.
                const CRect cell((shown % columns) * cellW, (shown / columns) * cellH,
                                 (shown % columns + 1) * cellW, (shown / columns + 1) * cellH);
                CDC dc;
                dc.AttachDevice(&sheet);
                DrawTemplatePreview(
                    doc, &dc, CRect(cell.left + 4, cell.top + 4, cell.right - 4, cell.bottom - 4),
                    0, TRUE, RGB(210, 210, 210));
                dc.DeleteDC();
                ++shown;
            }
        }
        EXPECT_GE(designs, 1) << "kind " << kind;
        if (kind <= 5) EXPECT_GE(designs, 2) << "vertical and horizontal, kind " << kind;
    }
    KeepPng(sheet, "template-catalogue.png");
    // Two designs for each of kinds 0 to 5 and one for each of kinds 6 to 8 make 6 × 2 + 3 = 15.
    EXPECT_GE(shown, 15);
}

TEST_F(CatalogueTest, BlankDesignsOnEveryStandardPaper) {
    CBunTmplateHandler catalogue;
    CStringArray papers, titles;
    // Kind 9 has no papers to choose from: the standard papers are themselves its titles, one
    // blank design for each, in the order of the table.
    EXPECT_EQ(catalogue.SetKind(9, papers), 0);
    ASSERT_EQ(catalogue.SetPaper(1, 0, titles), GetStandardPaperCount());
    const CPaperInfo* table = GetStandardPaperTable();
    for (int i = 0; i < titles.GetSize(); ++i) {
        EXPECT_EQ(titles[i], table[i].GetName());
        auto* h = dynamic_cast<CVavezHandler*>(catalogue.GetTemplateDoc(i)->GetVavezHandler());
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->GetPaper().m_nKind, table[i].m_nKind);
        EXPECT_TRUE(h->GetPaper().IsTurned()) << "landscape asked";
        EXPECT_TRUE(catalogue.GetTemplateDoc(i)->GetPathName().IsEmpty()) << "no file read";
    }
}

TEST_F(CatalogueTest, DescriptionsNameThePaperAndTheSize) {
    // Lengths are in tenths of a millimetre. The description gives the single label, 864 by 508 as
    // 86.4 × 50.8, and not the sheet of 1000 by 1480.
    CPaperInfo label(CPaperInfo::kindPostcard, 1000, 1480, 864, 508, 1, 2, 68, 200, 0, 0,
                     CPaperInfo::shapeRect, 0);
    handler->SetPaper(label);
    handler->SetLayoutName(CString("宛名ラベル"));
    EXPECT_EQ(Utf8(GetLayoutDescription(handler)), "宛名ラベル\r\nﾊｶﾞｷｻｲｽﾞ：86.4 × 50.8");
    CPaperInfo a4;
    PaperOps::SetStandardPaperByKind(a4, CPaperInfo::kindA4);
    handler->SetPaper(a4);
    // With an empty layout name the paper's own name takes the first line, and without labels the
    // second line gives the whole sheet.
    handler->SetLayoutName(CString());
    EXPECT_EQ(Utf8(GetLayoutDescription(handler)), Utf8(a4.GetName()) + "\r\n210.0 × 297.0");
    struct Case {
        const char* text;
        int kind;
    } cases[] = {{"年賀状 謹賀新年", 0}, {"暑中見舞い", 1},       {"クリスマス", 3},
                 {"同窓会のご案内", 7},  {"引越しのお知らせ", 4}, {"カレンダー", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(DesignKindFromDescription(CString(c.text)), c.kind) << c.text;
}

} // namespace
