// The printed list, page by page, against the pages it printed when the
// fixture file was written: cells broken into lines, addresses broken between
// their parts, a memo after an empty line, a card taller than a page, shading,
// rules, the header and the page numbers. The pages are drawn on 150 dpi
// images; tests/address/fixtures/list-print-pages.txt keeps a digest of each.
// A change of the list's printed look writes the file anew when the test runs
// with POSTCARD_WRITE_FIXTURES set (and the pages as PNGs into POSTCARD_SHOTS).
#include "address/TwSheetView.h"
#include "platform/gdi/DC.h"
#include "tests/address/ListFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

namespace {

using ListPrintPagesTest = ListWindowTest;

// The fixture's book grown to three pages of cards of every kind of cell.
void FillBook(CVavezDoc& doc) {
    // The memo, postal code, address, telephone and company after the name.
    doc.MoveColumn(17, 3, FALSE);
    doc.MoveColumn(25, 4, FALSE);
    doc.MoveColumn(26, 5, FALSE);
    doc.MoveColumn(28, 6, FALSE);
    doc.MoveColumn(34, 7, FALSE);
    doc.BuildPrintOrder();
    doc.SetPrintRules(1);
    doc.SetHeaderFlag(1);
    doc.SetHeaderText("住所録 一覧");
    doc.SetPageNumbers(1);
    doc.SetListColor(0, RGB(0, 0, 255));
    doc.SetListColor(2, RGB(255, 200, 0));
    const char* names[] = {"山本 一", "長谷川 久美子", "勅使河原 三郎兵衛門之助", "ｲﾄｳ ﾀﾛｳ",
                           "Smith John"};
    const char* addresses[] = {
        "東京都千代田区千代田１－１", "北海道札幌市中央区北一条西二丁目１番地　札幌時計台ビル５階",
        "大阪府大阪市北区梅田３－１－３", "京都府京都市左京区下鴨泉川町５９番地の１２３",
        "沖縄県那覇市泉崎１－２－２　那覇第一合同庁舎　別館　北側入口　受付"};
    const char* memos[] = {"", "一行のメモ", "前の行\r\n\r\n空行の後の行",
                           "長いメモは列の幅で折り返して次の行に続けて書かれていきます"};
    for (int i = 0; i < 150; ++i) {
        const int r = doc.InsertEmptyRecord(CKstDBase::recNew);
        doc.SetItemText(FormatString("%s%d", names[i % 5], i), 2, r, FALSE);
        doc.SetItemText(FormatString("ﾌﾘｶﾞﾅ%d", i), 1, r, FALSE);
        doc.SetItemText(FormatString("%03d-%04d", 100 + i, i * 37 % 10000), 25, r, FALSE);
        doc.SetItemText(addresses[i % 5], 26, r, FALSE);
        doc.SetItemText(FormatString("0%d-%04d-%04d", 3 + i % 7, i * 13 % 10000, i), 28, r, FALSE);
        if (i % 4 == 1) doc.SetItemText("株式会社 見本商事", 34, r, FALSE);
        doc.SetItemText(memos[i % 4], 17, r, FALSE);
        if (i % 3 == 0) doc.SetRecordMark(r, 0, FALSE);
    }
    CString tall;
    for (int i = 1; i <= 120; ++i)
        tall += FormatString("メモ%d\r\n", i);
    doc.SetItemText(tall, 17, 40, FALSE);
}

// A digest of every page of the list printed at 150 dots per inch.
QStringList PrintPages(CTwSheetView& list) {
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    QStringList digests;
    CDC dc;
    page.fill(Qt::white);
    if (!dc.AttachDevice(&page, CDC::kImage)) return digests;
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    list.OnBeginPrinting(&dc, &info);
    for (UINT n = 1; n < 100; ++n) {
        info.m_nCurPage = n;
        list.OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting) break;
        dc.FillSolidRect(0, 0, page.width(), page.height(), RGB(255, 255, 255));
        info.m_rectDraw.SetRect(0, 0, page.width(), page.height());
        list.OnPrint(&dc, &info);
        dc.DeleteDC(); // the page's painter ends
        const QByteArray bits(reinterpret_cast<const char*>(page.constBits()),
                              qsizetype(page.sizeInBytes()));
        digests << QString::fromLatin1(
            QCryptographicHash::hash(bits, QCryptographicHash::Sha1).toHex());
        if (const char* dir = getenv("POSTCARD_SHOTS"))
            page.save(QDir(dir).filePath(QString("list-page-%1.png").arg(n)));
        if (!dc.AttachDevice(&page, CDC::kImage)) break;
        dc.m_bPrinting = TRUE;
    }
    list.OnEndPrinting(&dc, &info);
    return digests;
}

TEST_F(ListPrintPagesTest, EveryPagePrintsAsItDidWhenTheFixtureWasWritten) {
    FillBook(*doc);
    const QStringList pages = PrintPages(*list);
    ASSERT_GE(pages.size(), 4);
    const QString path =
        TestSupport::SourcePath(QStringLiteral("tests/address/fixtures/list-print-pages.txt"));
    if (getenv("POSTCARD_WRITE_FIXTURES")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((pages.join('\n') + '\n').toLatin1());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList kept = QString::fromLatin1(in.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), kept.size());
    for (qsizetype i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].toStdString(), kept[i].toStdString()) << "page " << i + 1;
}

} // namespace
