/*
 * Tests the merge fields of a design: which names count as fields, how fields inside a text are
 * replaced, and the picture stroke whose file path comes from a field. FakeCards plays the address
 * card, mapping field names to text, and is passed to the expansion and to PicturePath. The
 * picture tests also cover the stroke's stored versions and which kinds of files it agrees to
 * open.
 */
#include "DrawTestSupport.h"
#include "tests/TestSupport.h"

#include "draw/MergeFields.h"
#include "draw/SasikomiPictureStroke.h"
#include "draw/StringStroke.h"
#include "draw/StrokeList.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/store/KstAddrDB.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sys/stat.h>

using namespace DrawTest;

namespace {
// An address item that may stand on a design, by its fixed title.
CString PutableTitle(int from = 0) {
    // Searches the items up to 60 and returns an empty string if none may stand on a design, so a
    // test should check the result before relying on it.
    for (int item = from; item <= 60; ++item)
        if (CKstAddrDB::IsZorarePutable(item)) return CKstAddrDB::GetItemFixedTitle(item);
    return CString();
}

class FakeCards : public CMergeFieldSource {
public:
    // An unknown name returns FALSE and leaves the text untouched. The keys are UTF-8, the form
    // Utf8 below produces.
    BOOL GetMergeFieldText(const CString& name, CString& text) override {
        auto it = card.find(name.q().toStdString());
        if (it == card.end()) return FALSE;
        text = CString(it->second.c_str());
        return TRUE;
    }
    std::map<std::string, std::string> card;
};

std::string Utf8(const CString& s) {
    return s.q().toStdString();
}
} // namespace

TEST(MergeFields, NamesOfEachKind) {
    const CString title = PutableTitle();
    ASSERT_FALSE(title.IsEmpty());
    struct Case {
        CString name;
        BOOL address, text, any;
    };
    // A text field is 項目 followed by a number: the bare word and the one with a letter are
    // refused, 項目12 is accepted. The address title is looked up at run time, so the test does not
    // depend on the table's wording.
    const std::vector<Case> cases = {
        {title, TRUE, FALSE, TRUE},
        {CString("項目"), FALSE, FALSE, FALSE},
        {CString("項目A"), FALSE, FALSE, FALSE},
        {CString("項目12"), FALSE, TRUE, TRUE},
        {CString("なし"), FALSE, FALSE, FALSE},
        {CString(), FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMergeFieldName(c.name, MERGE_ADDRESS), c.address) << Utf8(c.name);
        EXPECT_EQ(IsMergeFieldName(c.name, MERGE_TEXT), c.text) << Utf8(c.name);
        EXPECT_EQ(IsMergeFieldName(c.name, MERGE_ANY), c.any) << Utf8(c.name);
    }
}

TEST(MergeFields, ExpandsFieldsAndLeavesTheRestAsWritten) {
    const CString title = PutableTitle();
    FakeCards cards;
    cards.card = {{Utf8(title), "山田太郎"}, {"項目3", "営業部"}};
    // Holds two known fields, an unknown one and one without its closing bracket. The known ones
    // are replaced; the other two stay in the result with backslash and bracket.
    const CString text = CString("\\[") + title + CString("]様（\\[項目3]）\\[なし]と\\[項目3");
    EXPECT_EQ(Utf8(ExpandMergeFields(text, &cards)), "山田太郎様（営業部）\\[なし]と\\[項目3");
    EXPECT_TRUE(ContainsMergeField(text, MERGE_ADDRESS));
    EXPECT_TRUE(ContainsMergeField(text, MERGE_TEXT));
    // A field counts only when its name is known and its bracket is closed.
    EXPECT_FALSE(ContainsMergeField(CString("\\[なし]\\[項目3"), MERGE_ANY));
    // Without a source the fields are empty.
    EXPECT_EQ(Utf8(ExpandMergeFields(CString("[\\[項目1]]"), nullptr)), "[]");
}

TEST(MergePicture, StoresItsFieldName) {
    CSasikomiPictureStroke s;
    const RECT rc{10, 20, 310, 220};
    s.SetNormalRect(&rc);
    s.SetItemName(CString("項目4"));
    const QByteArray bytes = StoredObject(&s);
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    auto* p = dynamic_cast<CSasikomiPictureStroke*>(back.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(Utf8(p->GetItemName()), "項目4");
    EXPECT_TRUE(p->HasTextMerge());
    EXPECT_FALSE(p->HasAddressMerge());
    EXPECT_EQ(p->GetStrokeType(), 21);
    EXPECT_EQ(Utf8(p->GetTypeName()), "差し込み画像");
    // Version 1 carries no name; version 3 is unknown.
    const QByteArray tag = StoredClassTag("CSasikomiPictureStroke");
    // Where the stroke's own version byte stands: behind the class tag and the base record of 1
    // version byte, 16 bytes of rectangle and 8 of reference size.
    const int at = int(tag.size()) + 1 + 16 + 8;
    QByteArray v1 = bytes.left(at) + QByteArray("\x01", 1);
    std::unique_ptr<CStroke> old(LoadStroke(v1));
    // Without a stored name the stroke falls back to a default one.
    EXPECT_EQ(Utf8(static_cast<CSasikomiPictureStroke*>(old.get())->GetItemName()), "ﾋﾟｸﾁｬｰﾃﾞｰﾀ");
    QByteArray v3 = bytes;
    // Only the version byte changes and the rest stays valid, so the refusal can have no other
    // cause.
    v3[at] = 3;
    try {
        LoadStroke(v3);
        ADD_FAILURE() << "version 3 read";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
        e->Delete();
    }
    std::unique_ptr<CStroke> legacy(CreateLegacyStroke(16, nullptr));
    ASSERT_TRUE(legacy);
    // The older record is a version and four 16-bit coordinates, taken over unscaled.
    Load(Le16({1, 5, 6, 105, 56}), [&](CArchive& ar) { legacy->ReadOld(ar); });
    RECT got;
    legacy->GetRect(&got);
    EXPECT_EQ(got, (RECT{5, 6, 105, 56}));
}

TEST(MergePicture, OpensOnlyRegularPictureFiles) {
    const QString dir = TestSupport::TempDir() + "/merge-pictures";
    QDir().mkpath(dir);
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    ASSERT_TRUE(picture.save(dir + "/photo.png"));
    QFile text(dir + "/note.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
    text.close();
    const QString fifo = dir + "/pipe";
    // mkfifo fails if the path already exists, so the folder must not hold a pipe from an earlier
    // run.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    QFile::link(dir + "/photo.png", dir + "/link.png");

    FakeCards cards;
    CSasikomiPictureStroke s;
    s.SetItemName(CString("項目1"));
    struct Case {
        QString path;
        bool opened;
    };
    // The link is accepted because its target is a regular picture. Opening a pipe that has no
    // writer would block and /dev/zero has no end, so both must be turned away without reading
    // them.
    for (const Case& c : std::vector<Case>{{dir + "/photo.png", true},
                                           {dir + "/link.png", true},
                                           {dir + "/note.txt", false},
                                           {fifo, false},
                                           {dir, false},
                                           {"/dev/zero", false},
                                           {dir + "/missing.png", false}}) {
        // The path arrives as the field's text, as it would from a card; an empty result means
        // that the file was refused.
        cards.card["項目1"] = c.path.toStdString();
        EXPECT_EQ(!s.PicturePath(&cards).IsEmpty(), c.opened) << c.path.toStdString();
    }
}
