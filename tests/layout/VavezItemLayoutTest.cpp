/*
 * Checks how item texts become placed lines in the strokes of a postcard: postal digits, the bar
 * code, address columns, names, honorifics and sender blocks. A fixture owns settings, strokes and
 * composer; a test adjusts the settings or strokes first, then hands numbered item texts to one
 * call that resets, binds, fills and lays out. Results are read back from the strokes, where a
 * line may lead through GetNext to further records, such as single digits, insets in a column or
 * an honorific. Expected positions are mostly relations between boxes or to the stroke's bounds,
 * so few depend on exact font sizes.
 */
#include "layout/VavezItemLayout.h"
#include "layout/PostcardBoxes.h"
#include "layout/VavezAppServices.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/core/Markers.h"
#include "tests/layout/LineRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// A vertical postcard layout: addressee address at the right, the name in the
// middle, the sender at the lower left, the postal codes at the top.
struct Layout {
    // The composer holds the address of this member, so a test may change it after construction,
    // as long as it does so before Compose.
    CVavezLayoutSettings settings;
    // Indexed by slot. Slots the constructor does not fill, such as SLOT_SENDER_ZIP2, stay null
    // and are passed to the composer as null.
    std::unique_ptr<CVavezStroke> strokes[SLOT_COUNT];
    CVavezItemLayout composer{&settings};

    // No direction is set here; the two variants differ in the shape of their boxes. A tall
    // address box of 160 x 990 comes out as columns, a wide one of 800 x 170 as rows.
    explicit Layout(bool vertical = true) {
        strokes[SLOT_ADDRESSEE_ZIP] = MakePostcardAddresseeZip();
        strokes[SLOT_SENDER_ZIP] = MakePostcardSenderZip(CPoint(60, 1280));
        // Coordinates are tenths of a millimetre, so the right edge at 920 on a card 1000 wide
        // leaves 8 mm free.
        if (vertical) {
            strokes[SLOT_ADDRESSEE_ADDRESS] =
                Adr(SLOT_ADDRESSEE_ADDRESS, CRect(760, 260, 920, 1250));
            strokes[SLOT_ADDRESSEE_NAME] = Adr(SLOT_ADDRESSEE_NAME, CRect(380, 300, 660, 1300));
            strokes[SLOT_SENDER_ADDRESS] = Adr(SLOT_SENDER_ADDRESS, CRect(200, 700, 300, 1250));
            strokes[SLOT_SENDER_NAME] = Adr(SLOT_SENDER_NAME, CRect(60, 700, 200, 1250));
        } else {
            strokes[SLOT_ADDRESSEE_ADDRESS] =
                Adr(SLOT_ADDRESSEE_ADDRESS, CRect(100, 250, 900, 420));
            strokes[SLOT_ADDRESSEE_NAME] = Adr(SLOT_ADDRESSEE_NAME, CRect(100, 500, 900, 800));
            strokes[SLOT_SENDER_ADDRESS] = Adr(SLOT_SENDER_ADDRESS, CRect(100, 1050, 700, 1150));
            strokes[SLOT_SENDER_NAME] = Adr(SLOT_SENDER_NAME, CRect(100, 1150, 700, 1260));
        }
        strokes[SLOT_BARCODE] = std::make_unique<CZipBarCodeStroke>();
        strokes[SLOT_BARCODE]->SetBounds(CRect(100, 1300, 800, 1350));
    }

    // The kind given to the stroke is also its index in strokes, so both must be the same SLOT_
    // value.
    static std::unique_ptr<CVavezStroke> Adr(int kind, CRect rc) {
        auto s = std::make_unique<CVavezStroke>(kind);
        s->SetBounds(rc);
        return s;
    }

    // Starts from empty items, so one Layout can be composed several times without texts left from
    // the last run.
    void Compose(std::initializer_list<std::pair<int, const char*>> items, int companyFlag = 1) {
        // Collected anew for every run, so a stroke a test has added or replaced since
        // construction takes part. The array holds borrowed pointers and ends with this function;
        // layout is finished before that.
        CVavezStroke* bound[SLOT_COUNT];
        for (int i = 0; i < SLOT_COUNT; ++i)
            bound[i] = strokes[i].get();
        composer.ResetItems();
        // Goes before the texts, because with flag 0 company and department read back empty, as
        // ItemTextsAsStored shows.
        composer.SetCompanyFlag(companyFlag);
        composer.BindStrokes(bound, 0);
        for (const auto& [item, text] : items)
            composer.SetItemText(CString(text), item);
        composer.LayoutAll();
    }

    CVavezStroke* operator[](int slot) { return strokes[slot].get(); }
};

// Every record of a stroke, for a failure's message.
std::string Dump(const CVavezStroke* s) {
    std::ostringstream o;
    DumpLines(o, s);
    return o.str();
}

// The records of a stroke, first records only.
std::vector<const CVavezLine*> Lines(const CVavezStroke* s) {
    // Records behind a first one, such as honorifics and number insets, are missing here; Chain
    // reaches those.
    std::vector<const CVavezLine*> out;
    for (int i = 0; i < s->GetLineCount(); ++i)
        out.push_back(s->GetLine(i));
    return out;
}

// Starts with the given record itself and follows GetNext to the end; null gives an empty list. A
// name with its honorific is a chain of two.
std::vector<const CVavezLine*> Chain(const CVavezLine* l) {
    std::vector<const CVavezLine*> out;
    for (; l; l = l->GetNext())
        out.push_back(l);
    return out;
}

// Strips plain spaces at both ends but keeps those inside, since the gaps left for number insets
// are part of what the address tests compare. A text of blanks alone gives an empty string.
std::string Trimmed(const CVavezLine* l) {
    std::string t = LineText(l);
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    size_t i = t.find_first_not_of(' ');
    return i == std::string::npos ? "" : t.substr(i);
}

TEST(VavezItemLayoutTest, ItemNamesAndSlots) {
    // This starting text is replaced by the first call. The later check for 47 relies on the
    // string still holding the name of item 46.
    CString name("unchanged");
    GetVavezItemName(0, name);
    EXPECT_EQ(name.ToStdString(), "宛名〒");
    GetVavezItemName(46, name);
    EXPECT_EQ(name.ToStdString(), "旧姓･年齢(氏名)");
    GetVavezItemName(47, name);
    EXPECT_EQ(name.ToStdString(), "旧姓･年齢(氏名)");
    // Pairs of item and slot. The numbering is not in slot order: 25 belongs to the sender's name
    // (5), yet 28, an honorific of a joint name, goes back to the addressee's name (2). Items 47
    // and -1 have no slot and give -1.
    const int kinds[][2] = {{0, 0},  {2, 1},  {5, 2},  {13, 2}, {14, 3}, {16, 4},  {25, 5}, {28, 2},
                            {32, 5}, {35, 8}, {42, 5}, {44, 2}, {46, 5}, {47, -1}, {-1, -1}};
    for (const auto& k : kinds)
        EXPECT_EQ(CVavezItemLayout::ItemToSlotKind(k[0]), k[1]) << k[0];
}

TEST(VavezItemLayoutTest, ItemTextsAsStored) {
    CVavezLayoutSettings settings;
    // With the short sender code two digits stay after the hyphen, so 123-4567 is stored as 123-45
    // and a leading 〒 is kept. A code without a hyphen is stored whole, even with seven digits.
    settings.senderZip7 = false;
    CVavezItemLayout c(&settings);
    const char* rows[][2] = {{"123-4567", "123-45"},
                             {"1234567", "1234567"},
                             {"〒123-4567", "〒123-45"},
                             {"12345", "12345"}};
    for (const auto& row : rows) {
        c.SetItemText(CString(row[0]), 14);
        EXPECT_EQ(c.GetItemText(14).ToStdString(), row[1]) << row[0];
    }
    // Flag 0 empties company (3) and department (4) but leaves the name (6) alone.
    c.SetCompanyFlag(0);
    c.SetItemText(CString("株式会社山田"), 3);
    c.SetItemText(CString("営業部"), 4);
    c.SetItemText(CString("山田"), 6);
    EXPECT_TRUE(c.GetItemText(3).IsEmpty());
    EXPECT_TRUE(c.GetItemText(4).IsEmpty());
    EXPECT_EQ(c.GetItemText(6).ToStdString(), "山田");
}

TEST(VavezItemLayoutTest, PostalCodeDigits) {
    struct Row {
        const char* code;
        bool zip7;
        const char* digits;
    };
    // Mark and hyphen are dropped and half-width digits become full-width. The short setting cuts
    // 100-0013 to five digits, while a code that has only five, as 100-01, is not padded to seven.
    const Row rows[] = {
        {"〒100-0013", true, "１００００１３"}, {"１００－００１３", true, "１００００１３"},
        {"1000013", true, "１００００１３"},    {"100-0013", false, "１００００"},
        {"100-01", true, "１０００１"},         {"", true, ""},
    };
    for (const Row& row : rows) {
        Layout l;
        l.settings.addresseeZip7 = row.zip7;
        l.Compose({{0, row.code}});
        std::string digits;
        const CZipStroke* zip = static_cast<CZipStroke*>(l[SLOT_ADDRESSEE_ZIP]);
        int i = 0;
        // An empty code may leave no first line to follow; digits then stays empty, which is what
        // the last row expects.
        if (l[SLOT_ADDRESSEE_ZIP]->GetLineCount())
            for (const CVavezLine* d : Chain(l[SLOT_ADDRESSEE_ZIP]->GetLine(0))) {
                // The digits hang on one line as a chain, in the order of the boxes, so the record
                // and the box index advance together.
                digits += LineText(d);
                // Each digit centred in its box, 9/10 of the box's width.
                const CRect& box = zip->m_zip.m_boxes[i++];
                EXPECT_EQ(d->m_rcBox.left, box.left) << row.code;
                EXPECT_EQ(d->m_rcBox.right, box.right) << row.code;
                // Whole-number arithmetic: a box 57 wide gives 513 / 10 = 51.
                EXPECT_EQ(d->m_dPitch, box.Width() * 9 / 10) << row.code;
                // Equal sums of top and bottom mean equal centres, without the rounding that
                // halving would bring in.
                EXPECT_EQ(d->m_rcBox.top + d->m_rcBox.bottom, box.top + box.bottom) << row.code;
                EXPECT_EQ(d->m_nAlign, CVavezLine::alignCentre);
                EXPECT_EQ(d->m_nDirection, CVavezLine::dirHorizontal);
            }
        EXPECT_EQ(digits, row.digits) << row.code;
    }
}

TEST(VavezItemLayoutTest, PostalCodeInOneLineAndTurned) {
    Layout l;
    auto* zip = static_cast<CZipStroke*>(l[SLOT_ADDRESSEE_ZIP]);
    // With the boxes off, the code is a single line over the whole stroke and keeps its 〒 and
    // hyphen.
    zip->m_zip.m_bDigitsInBoxes = FALSE;
    zip->m_zip.m_bBoxStyle = FALSE;
    // An own font of another character set: half-width digits.
    zip->m_font = GetVavezAppServices().zipFont;
    zip->m_font.m_lf.lfCharSet = ANSI_CHARSET;
    zip->m_font.SetSourceMode(CAtnFont::sourceOwnFont);
    zip->SetBounds(CRect(400, 100, 800, 160));
    l.Compose({{0, "〒100-0013"}});
    ASSERT_EQ(l[0]->GetLineCount(), 1);
    const CVavezLine* line = l[0]->GetLine(0);
    EXPECT_EQ(LineText(line), "〒100-0013");
    EXPECT_EQ(line->m_rcBox, CRect(400, 100, 800, 160));
    // The height of the bounds, 160 - 100; at this size the text still fits the width of 400.
    EXPECT_EQ(line->m_nSize, 60);
    EXPECT_EQ(line->m_nAlign, CVavezLine::alignGlyphStart);
    EXPECT_EQ(line->m_nEscapement, 0);

    // A narrow stroke: the size comes down until the line fits.
    zip->SetBounds(CRect(400, 100, 600, 160));
    l.Compose({{0, "〒100-0013"}});
    // A copy, so that the alignment can be changed for measuring without touching the composed
    // line. The limit of 200 is the new width, 600 - 400.
    CVavezLine measured = *l[0]->GetLine(0);
    measured.m_nAlign = CVavezLine::alignStart;
    EXPECT_LE(measured.MeasureLength(), 200.0);
    EXPECT_LT(l[0]->GetLine(0)->m_nSize, 60);

    // Turned digits in boxes down a column.
    Layout t;
    auto* tz = static_cast<CZipStroke*>(t[SLOT_ADDRESSEE_ZIP]);
    // Direction 1 runs the boxes downwards: tops grow from digit to digit while the left edge
    // stays.
    tz->m_zip.m_nDirection = 1;
    t.Compose({{0, "100-0013"}});
    const std::vector<const CVavezLine*> chain = Chain(t[0]->GetLine(0));
    ASSERT_EQ(chain.size(), 7u);
    for (const CVavezLine* d : chain)
        EXPECT_EQ(d->m_nEscapement, -900);
    EXPECT_GT(chain[1]->m_rcBox.top, chain[0]->m_rcBox.top);
    EXPECT_EQ(chain[1]->m_rcBox.left, chain[0]->m_rcBox.left);
}

TEST(VavezItemLayoutTest, SenderCodeAndSecondStrokeKinds) {
    Layout l;
    l.settings.senderZip7 = false;
    auto second = std::make_unique<CZipStroke>(SLOT_SENDER_ZIP2);
    second->m_zip.SetBoxGeometry(TRUE, CSize(40, 62), 0, 0, CSize(40, 62), 0);
    // A rectangle without extent: it gives just the point where the boxes start, their sizes
    // having been set above.
    second->SetBounds(CRect(600, 1280, 600, 1280));
    // Has to be in its slot before Compose, which gathers the strokes to bind.
    l.strokes[SLOT_SENDER_ZIP2] = std::move(second);
    // Both codes are given and differ, so a second stroke that took the addressee's code would
    // show 10001 instead of 12345.
    l.Compose({{0, "100-0013"}, {14, "123-4567"}});
    std::string sender, second2;
    for (const CVavezLine* d : Chain(l[SLOT_SENDER_ZIP]->GetLine(0)))
        sender += LineText(d);
    for (const CVavezLine* d : Chain(l[SLOT_SENDER_ZIP2]->GetLine(0)))
        second2 += LineText(d);
    EXPECT_EQ(sender, "１２３４５");
    EXPECT_EQ(second2, "１２３４５"); // kind 10 takes the sender's code
    EXPECT_EQ(l[SLOT_SENDER_ZIP]->GetLine(0)->m_nItem, 14);
}

TEST(VavezItemLayoutTest, BarcodeFromTheCard) {
    Layout l;
    l.Compose({{0, "〒100-0013"}, {1, "東京都千代田区霞が関３丁目２番１号"}});
    const auto* bar = static_cast<CZipBarCodeStroke*>(l[SLOT_BARCODE]);
    // The seven postal digits 1000013 are followed by the numbers of the address, ３丁目２番１号 as
    // 3-2-1, which together make 10000133-2-1.
    EXPECT_EQ(bar->m_codes, CZipBarCode::BuildCodes(CString("10000133-2-1")));
    // The same layout is composed again, so the empty result also shows that the codes of the
    // first card do not linger.
    l.Compose({{0, "〒100-0000"}, {1, "東京都千代田区"}});
    EXPECT_TRUE(bar->m_codes.empty());
}

// Lines of an address block, without the padding.
std::vector<std::string> AddressLines(const CVavezStroke* s) {
    std::vector<std::string> out;
    for (const CVavezLine* l : Lines(s))
        out.push_back(Trimmed(l));
    return out;
}

TEST(VavezItemLayoutTest, AddressOverUpToFourLines) {
    struct Row {
        const char* line1;
        const char* line2;
        std::vector<std::string> lines;
    };
    // The prefecture is left out by default. A number of one or two digits shows as two blanks,
    // because its digits are in a chained inset that Lines does not return: both ３丁目 and ２３階 leave
    // such a gap. The four digits of １２０３ stay in the text.
    const Row rows[] = {
        {"東京都千代田区霞が関３丁目２番１号", "", {"千代田区霞が関  丁目  番  号"}},
        {"東京都千代田区霞が関３丁目２番１号",
         "霞が関コモンゲート西館２３階",
         {"千代田区霞が関  丁目  番  号", "霞が関コモンゲート西館  階"}},
        {"北海道札幌市中央区北一条西２丁目",
         "札幌グランドパレスマンションアネックス棟１２０３号室",
         {"札幌市中央区北一条西  丁目", "札幌グランドパレスマンション",
          "アネックス棟１２０３号室"}},
        {"", "", {}},
    };
    for (const Row& row : rows) {
        Layout l;
        l.Compose({{1, row.line1}, {2, row.line2}});
        const CVavezStroke* s = l[SLOT_ADDRESSEE_ADDRESS];
        EXPECT_EQ(AddressLines(s), row.lines) << row.line1 << "\n" << Dump(s);
        // One size for every line, each line a column inside the stroke, right to left,
        // and the last line ending at the foot of the stroke.
        const std::vector<const CVavezLine*> lines = Lines(s);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i]->m_nSize, lines[0]->m_nSize) << row.line1;
            EXPECT_GE(lines[i]->m_rcBox.left, s->GetBounds().left) << row.line1;
            EXPECT_LE(lines[i]->m_rcBox.right, s->GetBounds().right) << row.line1;
            EXPECT_EQ(lines[i]->m_nDirection, CVavezLine::dirVertical);
            if (i) {
                // Columns touch: each begins at the left edge of the one before, with no gap
                // between them.
                EXPECT_EQ(lines[i]->m_rcBox.right, lines[i - 1]->m_rcBox.left) << row.line1;
            }
        }
        // A single line is not held to the foot. For several, the end is the box's top plus the
        // measured text length, with 40 units, 4 mm, of tolerance.
        if (lines.size() > 1) {
            const CVavezLine* last = lines.back();
            EXPECT_NEAR(last->m_rcBox.top + last->MeasureLength(0, -1, TRUE), s->GetBounds().bottom,
                        40)
                << row.line1;
        }
    }
}

TEST(VavezItemLayoutTest, NumbersInVerticalAddresses) {
    Layout packed;
    packed.Compose({{1, "東京都千代田区霞が関１２丁目３番地"}});
    const std::vector<const CVavezLine*> chain = Chain(packed[1]->GetLine(0));
    // One line of three records: the column text with gaps, then the insets 12 and 3.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(LineText(chain[1]), "12");
    EXPECT_EQ(LineText(chain[2]), "3");
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(chain[i]->m_nDirection, CVavezLine::dirHorizontal);
        EXPECT_EQ(chain[i]->m_nAlign, CVavezLine::alignCentre);
        // Nine tenths of the column's size, rounded down: 55 would give 4950 / 100 = 49.
        EXPECT_EQ(chain[i]->m_nSize, chain[0]->m_nSize * 90 / 100);
        EXPECT_GT(chain[i]->m_rcBox.top, chain[0]->m_rcBox.top);
    }
    // The inset stands where the number stood: after seven cells.
    EXPECT_EQ(chain[1]->m_rcBox.top, chain[0]->m_rcBox.top + int(7 * chain[0]->m_dPitch));
    // Two sizes wide, enough for two digits side by side across the column.
    EXPECT_EQ(chain[1]->m_rcBox.Width(), 2 * chain[1]->m_nSize);

    Layout kanji;
    // Kanji numerals are part of the column text, so there are no insets and no further records.
    // Digits are turned one by one: １２ becomes 一二, not 十二.
    kanji.settings.flags = VAVEZ_KANJI_VERT_ADDRESS;
    kanji.Compose({{1, "東京都千代田区霞が関１２丁目３番地"}});
    ASSERT_EQ(kanji[1]->GetLineCount(), 1);
    EXPECT_EQ(Trimmed(kanji[1]->GetLine(0)), "千代田区霞が関一二丁目三番地");
    EXPECT_EQ(kanji[1]->GetLine(0)->GetNext(), nullptr);

    // Across, numbers stay as written; the prefecture when asked for.
    Layout across(false);
    // The box is 800 x 170. All fourteen characters in one row would have about 57 units each;
    // split after the tenth, the longer row has 80 each and either row 85 in height.
    across.settings.flags = VAVEZ_PREFECTURE;
    across.Compose({{1, "東京都千代田区霞が関１２－３"}});
    // Larger characters over two lines win over one line of small ones.
    EXPECT_EQ(AddressLines(across[1]),
              (std::vector<std::string>{"東京都千代田区霞が関", "１２－３"}));
    EXPECT_EQ(across[1]->GetLine(0)->m_nDirection, CVavezLine::dirHorizontal);
}

TEST(VavezItemLayoutTest, CompanyDepartmentTitleAndName) {
    Layout l;
    l.Compose({{3, "株式会社山田商事"}, {4, "営業部"}, {5, "部長"}, {6, "山田　太郎"}, {7, "様"}});
    const CVavezStroke* s = l[SLOT_ADDRESSEE_NAME];
    const std::vector<const CVavezLine*> lines = Lines(s);
    // Five items but four lines, because the honorific is chained to the name.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->m_nItem, 3);
    EXPECT_EQ(lines[1]->m_nItem, 4);
    EXPECT_EQ(lines[2]->m_nItem, 5);
    EXPECT_EQ(lines[3]->m_nItem, 6);
    // Company right of the department, the department right of the name.
    EXPECT_GE(lines[0]->m_rcBox.left, lines[1]->m_rcBox.right);
    // Compared with the name and not with the title, since the title shares the name's column.
    EXPECT_GE(lines[1]->m_rcBox.left, lines[3]->m_rcBox.right);
    // A short title stands in front of the name, in its column, smaller.
    EXPECT_EQ(lines[2]->m_rcBox.left, lines[3]->m_rcBox.left);
    EXPECT_EQ(lines[2]->m_rcBox.right, lines[3]->m_rcBox.right);
    EXPECT_LE(lines[2]->m_rcBox.bottom, lines[3]->m_rcBox.top);
    EXPECT_LT(lines[2]->m_nSize, lines[3]->m_nSize);
    // Company and department are smaller than the name.
    EXPECT_LT(lines[0]->m_nSize, lines[3]->m_nSize);
    EXPECT_LT(lines[1]->m_nSize, lines[0]->m_nSize);
    // The honorific ends at the foot of the stroke, as large as the name.
    const CVavezLine* h = lines[3]->GetNext();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(LineText(h), "様");
    EXPECT_EQ(h->m_rcBox.bottom, s->GetBounds().bottom);
    EXPECT_EQ(h->m_nSize, lines[3]->m_nSize);

    // A title of eight characters takes its own line.
    Layout own;
    own.Compose({{5, "代表取締役社長補佐"}, {6, "山田　太郎"}});
    // A short title is also a line of its own in the list, so the count alone does not tell the
    // cases apart. The boxes do: here the title is to the right of the name, not above it.
    ASSERT_EQ(own[2]->GetLineCount(), 2);
    EXPECT_GE(own[2]->GetLine(0)->m_rcBox.left, own[2]->GetLine(1)->m_rcBox.right);
}

TEST(VavezItemLayoutTest, Honorifics) {
    const char* honorifics[] = {"様", "御中", "殿", ""};
    for (const char* h : honorifics) {
        Layout l;
        l.Compose({{6, "山田　太郎"}, {7, h}});
        const CVavezLine* name = l[2]->GetLine(0);
        if (!*h) {
            EXPECT_EQ(name->GetNext(), nullptr);
            // Without an honorific the name takes the whole run.
            EXPECT_GT(name->m_rcBox.bottom, l[2]->GetBounds().bottom - 60);
            // Leaves before the checks below, which follow GetNext and would meet null here.
            continue;
        }
        ASSERT_NE(name->GetNext(), nullptr) << h;
        EXPECT_EQ(LineText(name->GetNext()), h);
        EXPECT_EQ(name->GetNext()->m_rcBox.Height(), name->m_nSize * int(CString(h).GetLength()))
            << h;
        // Strictly less: a gap must remain between the name and its honorific.
        EXPECT_LT(name->m_rcBox.bottom, name->GetNext()->m_rcBox.top) << h;
    }
    // A company without a name gets the honorific after the company.
    Layout company;
    company.Compose({{3, "株式会社山田商事"}, {7, "御中"}});
    ASSERT_EQ(company[2]->GetLineCount(), 1);
    ASSERT_NE(company[2]->GetLine(0)->GetNext(), nullptr);
    EXPECT_EQ(LineText(company[2]->GetLine(0)->GetNext()), "御中");
}

TEST(VavezItemLayoutTest, JointNamesWithTheirHonorifics) {
    // Item numbers of a joint name and its honorific. The first three sit at 8 to 10 and 11 to 13,
    // the others apart at 26 to 29, so no single offset leads from name to honorific.
    const std::pair<int, int> joints[] = {{8, 11}, {9, 12}, {10, 13}, {26, 28}, {27, 29}};
    const char* given[] = {"花子", "一郎", "次郎", "三郎", "四郎"};
    const char* honorific[] = {"様", "くん", "ちゃん", "様", "殿"};
    for (int n = 1; n <= 4; ++n) {
        Layout l;
        std::vector<std::pair<int, std::string>> items = {{6, "山田　太郎"}, {7, "様"}};
        for (int j = 0; j < n; ++j) {
            items.emplace_back(joints[j].first, given[j]);
            items.emplace_back(joints[j].second, honorific[j]);
        }
        // Repeats the steps of Compose by hand, because that takes an initializer list, whose
        // length is fixed in the source, while these items grow with n.
        CVavezStroke* bound[SLOT_COUNT];
        for (int i = 0; i < SLOT_COUNT; ++i)
            bound[i] = l.strokes[i].get();
        l.composer.ResetItems();
        l.composer.BindStrokes(bound, 0);
        for (const auto& [item, text] : items)
            l.composer.SetItemText(CString(text.c_str()), item);
        l.composer.LayoutAll();
        const std::vector<const CVavezLine*> lines = Lines(l[2]);
        ASSERT_EQ(int(lines.size()), n + 1);
        // The full-width space of the input comes out as one half-width blank.
        EXPECT_EQ(LineText(lines[0]), "山田 太郎");
        // The five blanks in front make up for the family name: two full-width characters count as
        // four blanks, the space after them as one.
        for (int j = 0; j < n; ++j) {
            // Each joint name under the given name, in a column of its own, with its honorific.
            EXPECT_EQ(LineText(lines[size_t(j + 1)]), std::string("     ") + given[j]);
            EXPECT_EQ(lines[size_t(j + 1)]->m_rcBox.right, lines[size_t(j)]->m_rcBox.left);
            EXPECT_EQ(lines[size_t(j + 1)]->m_rcBox.top, lines[0]->m_rcBox.top);
            ASSERT_NE(lines[size_t(j + 1)]->GetNext(), nullptr);
            EXPECT_EQ(LineText(lines[size_t(j + 1)]->GetNext()), honorific[j]);
            // Every honorific ends at the foot, however long its name is.
            EXPECT_EQ(lines[size_t(j + 1)]->GetNext()->m_rcBox.bottom, l[2]->GetBounds().bottom);
        }
    }
    // Joint names stand down when a company is printed, unless asked for.
    Layout company;
    company.Compose({{3, "山田商事"}, {6, "山田　太郎"}, {8, "花子"}});
    EXPECT_EQ(company[2]->GetLineCount(), 2);
    Layout with;
    with.settings.flags = VAVEZ_JOINT_WITH_COMPANY;
    with.Compose({{3, "山田商事"}, {6, "山田　太郎"}, {8, "花子"}});
    EXPECT_EQ(with[2]->GetLineCount(), 3);
}

TEST(VavezItemLayoutTest, SenderJointNamesAndReplyCard) {
    Layout l;
    l.Compose({{20, "鈴木　一郎"}, {21, "花子"}, {22, "次郎"}, {38, "旧姓　佐藤"}});
    const std::vector<const CVavezLine*> lines = Lines(l[SLOT_SENDER_NAME]);
    // Three names on two lines: by default the first joint name joins the sender's own line, the
    // second gets the next one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(LineText(lines[0]), "鈴木　一郎|花子");
    EXPECT_EQ(LineText(lines[1]), "次郎");
    // The note of joint name 1 goes beside the line.
    ASSERT_NE(lines[0]->GetNext(), nullptr);
    EXPECT_EQ(LineText(lines[0]->GetNext()), "旧姓　佐藤");
    // A size of 50 would give 2700 / 100 = 27 for the note, which sits directly left of the
    // column.
    EXPECT_EQ(lines[0]->GetNext()->m_nSize, lines[0]->m_nSize * 54 / 100);
    EXPECT_EQ(lines[0]->GetNext()->m_rcBox.right, lines[0]->m_rcBox.left);

    // Without merging, each name on its line.
    Layout apart;
    apart.settings.senderJointMerge = 0;
    apart.Compose({{20, "鈴木　一郎"}, {21, "花子"}});
    EXPECT_EQ(apart[SLOT_SENDER_NAME]->GetLineCount(), 2);

    // A reply card addressed to the sender: "行", smaller, toward the address.
    Layout reply;
    reply.Compose({{6, "鈴木　一郎"}, {7, "行"}});
    const CVavezLine* name = reply[2]->GetLine(0);
    ASSERT_NE(name->GetNext(), nullptr);
    // Multiplying first matters, as 18 / 25 alone is 0 in whole numbers. A name of size 100 gives
    // 72.
    EXPECT_EQ(name->GetNext()->m_nSize, name->m_nSize * 18 / 25);
    // In a column 100 wide the right edge lies 72 from the left, so the smaller character leans to
    // the left side instead of being centred.
    EXPECT_EQ(name->GetNext()->m_rcBox.right, name->m_rcBox.left + name->m_rcBox.Width() * 18 / 25);
    EXPECT_EQ(name->GetNext()->m_rcBox.bottom, reply[2]->GetBounds().bottom);
}

TEST(VavezItemLayoutTest, HorizontalBlocks) {
    Layout l(false);
    l.Compose({{1, "東京都千代田区霞が関３－２－１"},
               {3, "株式会社山田商事"},
               {6, "山田　太郎"},
               {7, "様"}});
    const std::vector<const CVavezLine*> name = Lines(l[2]);
    ASSERT_EQ(name.size(), 2u);
    for (const CVavezLine* line : name)
        EXPECT_EQ(line->m_nDirection, CVavezLine::dirHorizontal);
    // Across, the order that ran from right to left runs from top to bottom: company first, name
    // below.
    EXPECT_LE(name[0]->m_rcBox.bottom, name[1]->m_rcBox.top);
    // The right edge, 900, takes the part that the foot of the stroke has in a vertical layout.
    EXPECT_EQ(name[1]->GetNext()->m_rcBox.right, l[2]->GetBounds().right);
    // Company forms across stay as written out in full (mode 0).
    EXPECT_EQ(LineText(name[0]), "株式会社山田商事");
}

} // namespace
