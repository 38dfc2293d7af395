/*
 * Checks strokes that hold an OLE object: that the object's bytes, class name and picture survive
 * storing, that it draws without a server, and that opening or inserting one ends in a message.
 * Objects are either built in code and attached to a stroke, or come from an older design, for
 * which Ole1Stream and OldFile assemble the bytes by hand. ScriptedMessageBoxes has to exist
 * before the call that shows a message, as the tests read the texts from it afterwards.
 */
#include "AllocationLimit.h"
#include "DrawTestSupport.h"

#include "draw/OleStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PackedDib.h"
#include "platform/ui/MessageBox.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {

// A packed DIB of 2 by 1 pixels, both of the colour.
QByteArray PackedDib(QRgb colour) {
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(colour);
    return CPackedDib::FromImage(image, 24).ToPacked();
}

// The count includes the closing NUL, so "PBrush" is stored as 7 and seven bytes. An empty string
// is a zero count alone, without a NUL.
QByteArray Lpas(const QByteArray& s) {
    return s.isEmpty() ? Le32({0}) : Le32({int(s.size() + 1)}) + s + QByteArray(1, '\0');
}

// An embedded OLE 1 object with a bitmap as its presentation.
QByteArray Ole1Stream(const QByteArray& presentation) {
    // The two empty strings after the class name have to be there, since the fields are found by
    // reading in order. The count 4 belongs to "abcd", the object's own data; the picture follows
    // with its size and byte count.
    return Le32({0x501, 2}) + Lpas("PBrush") + Lpas("") + Lpas("") + Le32({4}) + "abcd" +
           Le32({0x501, 5}) + Lpas("DIB") + Le32({2000, 1000, int(presentation.size())}) +
           presentation;
}

QByteArray StoredString(const char* s) {
    return Stored([&](CArchive& ar) { ar << CString(s); });
}

QImage Render(CStroke& stroke, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    stroke.Draw(&dc);
    return image;
}

TEST(OleStroke, AnObjectKeepsItsBytesAndDrawsItsPicture) {
    COleStroke stroke;
    stroke.SetRect(CRect(10, 10, 90, 50));
    auto* item = new CKD_OleItem;
    item->SetClassName("Paint.Picture");
    item->SetData(QByteArray("\x01\x02 the object's own storage", 27));
    CPackedDib dib;
    // The temporary array behind the pointer lives until the whole call is over. The second
    // PackedDib call builds an equal array just to give the length.
    ASSERT_TRUE(CPackedDib::FromPacked(
        reinterpret_cast<const BYTE*>(PackedDib(qRgb(0, 160, 0)).constData()),
        size_t(PackedDib(qRgb(0, 160, 0)).size()), dib));
    ASSERT_TRUE(item->SetPresentation(BmpFile::Write(dib)));
    item->SetExtent(SIZE{800, 400});
    // Nothing here deletes the item, yet it is read through this pointer again further down, so it
    // has to live as long as the stroke it was attached to.
    stroke.AttachItem(item, FALSE);

    const QByteArray bytes = StoredObject(&stroke);
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    auto* ole = dynamic_cast<COleStroke*>(back.get());
    ASSERT_TRUE(ole && ole->GetItem());
    EXPECT_EQ(StoredObject(ole), bytes);
    EXPECT_EQ(ole->GetItem()->GetData(), item->GetData());
    EXPECT_EQ(ole->GetItem()->GetClassName(), CString("Paint.Picture"));
    EXPECT_EQ(ole->GetItem()->GetOwner(), ole);
    EXPECT_EQ(ole->GetStrokeType(), 12);
    const QImage image = Render(*ole, 100, 60);
    EXPECT_EQ(image.pixel(50, 30), qRgb(0, 160, 0));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));

    // Moved and resized like any picture; the item follows.
    ole->Offset(5, 5);
    EXPECT_EQ(ole->GetItem()->GetItemRect(), CRect(15, 15, 95, 55));

    // Opening the object says its server is missing and changes nothing.
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(ole->Edit(nullptr));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("Paint.Picture がｲﾝｽﾄｰﾙされていません。"));
}

TEST(OleStroke, WithoutAPictureItShowsAFrameWithItsName) {
    CCalendarOleStroke calendar;
    calendar.SetRect(CRect(10, 10, 190, 90));
    calendar.AttachItem(new CKD_OleItem, FALSE);
    const QImage image = Render(calendar, 200, 100);
    KeepPng(image, "ole-stroke-without-picture.png");
    // The rectangle runs from 10 to 190 and its right edge is exclusive, so the frame's last
    // column is 189. The search for text below keeps to x 40 to 159 and y 30 to 69, well clear of
    // the frame.
    EXPECT_EQ(image.pixel(10, 50), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(189, 50), qRgb(128, 128, 128));
    bool text = false;
    for (int x = 40; x < 160 && !text; ++x)
        for (int y = 30; y < 70 && !text; ++y)
            text = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(text) << "the kind name is written inside";
}

TEST(OleStroke, EachServerStrokeChecksItsVersionByte) {
    struct Case {
        COleStroke* stroke;
        int type;
        BYTE zeroAccepted;
    } cases[] = {
        {new CKetOleStroke, 13, 0},
        {new C3DStrOleStroke, 14, 0},
        {new CBmpOleStroke, 15, 0},
        {new CCalendarOleStroke, 28, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<COleStroke> owned(c.stroke);
        owned->SetRect(CRect(0, 0, 10, 10));
        owned->AttachItem(new CKD_OleItem, FALSE);
        EXPECT_EQ(owned->GetStrokeType(), c.type);
        QByteArray bytes = StoredObject(owned.get());
        // The changes below rely on the version byte being the last one stored. Version 1 loads
        // for each kind, 0 for the calendar alone, and 2 for none of them.
        ASSERT_EQ(bytes.back(), '\1');
        std::unique_ptr<CStroke> back(LoadStroke(bytes));
        EXPECT_TRUE(back) << c.type;
        bytes.back() = '\0';
        std::unique_ptr<CStroke> zero(LoadStrokeOrNull(bytes));
        EXPECT_EQ(zero != nullptr, bool(c.zeroAccepted)) << c.type;
        bytes.back() = '\2';
        EXPECT_EQ(LoadStrokeOrNull(bytes), nullptr) << c.type;
    }
}

QByteArray OldFile(DWORD count, const QByteArray& records) {
    QByteArray b(128, '\0');
    b.replace(48, 16,
              QByteArray("TOMU\xa0"
                         "BUNF~WIN  \0",
                         16));
    b.replace(64, 2, Le16({2}));
    b.replace(72, 2, Le16({1}));
    b.replace(74, 4, Le32({int(count)}));
    b.replace(78, 12, Le16({0, 0, 1000, 1480, 1000, 1480}));
    return b + records;
}

TEST(OleStroke, AnOlderDesignsObjectLoadsAsAnObjectOfToday) {
    const QByteArray record = Le16({10, 2, 100, 100, 300, 200, 76, 38, 200, 100, 1, 0}) +
                              Le16({0, 1}) + StoredString("PBrush") +
                              Ole1Stream(PackedDib(qRgb(200, 0, 0)));
    CZaveveDoc doc;
    doc.SetInteractive(FALSE);
    ASSERT_TRUE(doc.LoadFromBytes(OldFile(1, record)));
    auto* ole = dynamic_cast<COleStroke*>(doc.GetStrokeAt(doc.GetLastStrokePosition()));
    ASSERT_TRUE(ole && ole->GetItem());
    EXPECT_EQ(ole->GetItem()->GetClassName(), CString("PBrush"));
    // The whole stream is kept as the object's data, not just the four bytes inside it, while the
    // extent of 2000 is taken from the stream's picture part.
    EXPECT_EQ(ole->GetItem()->GetData(), Ole1Stream(PackedDib(qRgb(200, 0, 0))));
    EXPECT_EQ(ole->GetItem()->GetExtent().cx, 2000);
    EXPECT_TRUE(ole->CanResetSize());
    const QImage image = Render(*ole, 320, 220);
    // The record's coordinates are used one for one here: 100, 100, 300, 200 has its middle at
    // (200, 150), which must show the red of the picture.
    EXPECT_EQ(image.pixel(200, 150), qRgb(200, 0, 0));

    // Saved in today's form and read back the same.
    const QByteArray saved = doc.SaveToBytes();
    CZaveveDoc again;
    ASSERT_TRUE(again.LoadFromBytes(saved));
    EXPECT_EQ(again.SaveToBytes(), saved);

    // A stream whose counts run past the file is a damaged file.
    QByteArray damaged = record;
    // The four bytes before "abcd" are its count. With nearly 2 GB announced, the load has to fail
    // without asking for that memory, which Refused() at 0 confirms.
    damaged.replace(damaged.indexOf("abcd") - 4, 4, Le32({0x7ffffff0}));
    AllocationLimit limit(1 << 20);
    CZaveveDoc broken;
    broken.SetInteractive(FALSE);
    EXPECT_FALSE(broken.LoadFromBytes(OldFile(1, damaged)));
    EXPECT_EQ(limit.Refused(), 0u);
}

// Inserting a new object: no server can be registered here, so the command
// says the object could not be made and the design stays as it was.
TEST(OleStroke, InsertObjectSaysNoServerIsRegistered) {
    CZaveveDoc doc;
    doc.SetInteractive(FALSE);
    ASSERT_TRUE(doc.OnNewDocument());
    const int strokes = doc.GetStrokeCount();
    ScriptedMessageBoxes boxes;
    // The command counts as handled although it fails, so the result is TRUE. The failure shows in
    // the message, the unchanged stroke count and the design not being marked as modified.
    EXPECT_TRUE(doc.OnCmdMsg(57856, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(
        boxes.Shown()[0].text.q().startsWith(QStringLiteral("ｵﾌﾞｼﾞｪｸﾄの作成に失敗しました。")));
    EXPECT_EQ(doc.GetStrokeCount(), strokes);
    EXPECT_FALSE(doc.IsModified());
}

TEST(OleStroke, OldDecoratedLetteringIsKeptForItsServer) {
    const QByteArray record = Le16({15, 1, 10, 20, 110, 70, 100, 50, 3}) + "xyz";
    CZaveveDoc doc;
    doc.SetInteractive(FALSE);
    ASSERT_TRUE(doc.LoadFromBytes(OldFile(1, record)));
    auto* ket = dynamic_cast<CKetOleStroke*>(doc.GetStrokeAt(doc.GetLastStrokePosition()));
    ASSERT_TRUE(ket && ket->GetItem());
    EXPECT_EQ(ket->GetStrokeType(), 13);
    const QByteArray data = ket->GetItem()->GetData();
    // The old record holds just a count of 3 and "xyz". Loading puts a 96-byte header in front, so
    // the data is 96 + 2 + 3 = 101 bytes long, and the value at 84 gives the place where the old
    // content starts.
    ASSERT_EQ(data.size(), 96 + 2 + 3);
    EXPECT_EQ(data.mid(64, 16), QByteArray("~FONTEFFECT     "));
    EXPECT_EQ(data.mid(80, 2), Le16({1}));
    EXPECT_EQ(data.mid(84, 4), Le32({96}));
    EXPECT_EQ(data.mid(96), Le16({3}) + "xyz");
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(ket->Edit(nullptr));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("トムロﾜｰﾄﾞﾃﾞｺﾚｰﾀ がｲﾝｽﾄｰﾙされていません。"));
}

} // namespace
