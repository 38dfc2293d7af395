// The font an address stroke writes with, and the font whose character set the
// composer reads, by the own font's source, the kind of stroke and the area font.
#include "layout/VavezStroke.h"
#include "tests/layout/LayoutFixture.h"

namespace {

CAtnFont Font(const char* face, LONG weight, BYTE italic, BYTE charset, int sizeMode) {
    CAtnFont f;
    // The faces need not be installed: only the names are compared.
    f.m_lf.SetFaceName(face);
    f.m_lf.lfWeight = weight;
    f.m_lf.lfItalic = italic;
    f.m_lf.lfCharSet = charset;
    f.SetSizeMode(sizeMode);
    return f;
}

// Gives the application's address and postal-code fonts distinct names and size modes, so a test
// can tell from the result alone which of them was picked.
class StrokeFontTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // Works on a copy and replaces two fonts only, so the other services stay as the base
        // fixture set them up.
        VavezAppServices v = GetVavezAppServices();
        v.addressFont = Font("ＭＳ 明朝", 400, 0, SHIFTJIS_CHARSET, 0);
        v.zipFont = Font("OCR Digits", 400, 0, ANSI_CHARSET, 1);
        SetVavezAppServices(v);
        ASSERT_TRUE(Load("PVFD_001.kit"));
    }
};

// Puts a layout's stroke into each combination of the table, then checks the font it writes with
// and, separately, the font it names as its source. The two can differ, which is why a row carries
// an expectation for both.
TEST_F(StrokeFontTest, SourceKindAndAreaFontChooseTheFont) {
    // The values index the faces array below, so both must keep the same order.
    enum Face { address, own, area, zip };
    struct Row {
        int slot;
        bool designSender, ownSet, withArea;
        int source;
        Face face;
        LONG weight;
        BYTE italic;
        int sizeMode;
        Face sourceFont; // own: the stroke's own font object
    };
    // Source 0 means the application's font, unless the stroke is a design sender, which uses its
    // own or the area font. Source 1 with no own font set falls back to the address font, yet the
    // source font is still the stroke's own object. Source 2 keeps the application's face but
    // takes over style: for the address, own weight 800 comes out as 700 with italic and size mode
    // 2, while for the postal code only the size mode changes.
    const Row rows[] = {
        {SLOT_ADDRESSEE_ADDRESS, false, true, false, 0, address, 400, 0, 0, address},
        {SLOT_ADDRESSEE_ADDRESS, false, true, true, 0, address, 400, 0, 0, address},
        {SLOT_ADDRESSEE_ADDRESS, false, true, false, 1, own, 800, 1, 2, own},
        {SLOT_ADDRESSEE_ADDRESS, false, true, true, 1, area, 300, 0, 2, area},
        {SLOT_ADDRESSEE_ADDRESS, false, false, false, 1, address, 400, 0, 0, own},
        {SLOT_ADDRESSEE_ADDRESS, false, true, true, 2, address, 700, 1, 2, own},
        {SLOT_ADDRESSEE_ADDRESS, false, true, true, 3, area, 300, 0, 2, own},
        {SLOT_ADDRESSEE_ADDRESS, true, true, true, 0, area, 300, 0, 2, area},
        {SLOT_ADDRESSEE_ADDRESS, true, true, false, 0, own, 800, 1, 2, own},
        {SLOT_ADDRESSEE_ZIP, false, true, false, 0, zip, 400, 0, 1, zip},
        {SLOT_ADDRESSEE_ZIP, false, true, false, 2, zip, 400, 0, 2, own},
    };
    // Its size mode is 0, but the rows that end in the area face expect 2: face and weight come
    // from the area font, the size mode from the stroke's own.
    const CAtnFont areaFont = Font("Area Face", 300, 0, SHIFTJIS_CHARSET, 0);
    const char* const faces[] = {"ＭＳ 明朝", "Own Gothic", "Area Face", "OCR Digits"};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "slot " << r.slot << " sender " << r.designSender << " set " << r.ownSet
                     << " area " << r.withArea << " source " << r.source);
        CVavezStroke* s = handler->GetAddressStroke(r.slot);
        ASSERT_NE(s, nullptr);
        // The stroke belongs to the loaded layout and is used again by later rows, so its font and
        // sender flag are put back at the end of each row.
        const CAtnFont keep = s->m_font;
        const BOOL keepSender = s->m_bDesignSender;
        s->m_font = r.ownSet ? Font("Own Gothic", 800, 1, ANSI_CHARSET, 2) : CAtnFont();
        // Has to follow the assignment above, which replaces the whole font including its source
        // mode.
        s->m_font.SetSourceMode(r.source);
        s->m_bDesignSender = r.designSender;
        handler->SetAreaFont(r.withArea ? &areaFont : nullptr);

        CAtnFont out;
        s->GetItemFont(out);
        EXPECT_EQ(out.GetFaceName(), CString(faces[r.face]));
        EXPECT_EQ(out.m_lf.lfWeight, r.weight);
        EXPECT_EQ(out.m_lf.lfItalic, r.italic);
        EXPECT_EQ(out.GetSizeMode(), r.sizeMode);
        // The composer's sizing reads the same font without copying it.
        EXPECT_EQ(s->GetFontStyle().weight, int(r.weight));
        EXPECT_EQ(s->GetFontStyle().sizeMode, r.sizeMode);
        const CAtnFont& source = s->GetSourceFont();
        // Compares addresses here, because a copy of the own font would pass a comparison of
        // names.
        if (r.sourceFont == own)
            EXPECT_EQ(&source, &s->m_font);
        else
            EXPECT_EQ(source.GetFaceName(), CString(faces[r.sourceFont]));

        s->m_font = keep;
        s->m_bDesignSender = keepSender;
    }
    handler->SetAreaFont(nullptr);
}

} // namespace
