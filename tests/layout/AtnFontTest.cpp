/*
 * Checks how CAtnFont scales sizes, packs its settings into extra values and serializes them.
 * Alignment, the fixed size flag and the source mode live in one extra value, so the order of the
 * setter calls decides what the getters return. The storage test passes a font through an
 * in-memory archive, both as bare fields and as an object with its class name, and reads the
 * object back.
 */
#include "layout/AtnFont.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <gtest/gtest.h>

namespace {

QByteArray Stored(CObject& font, bool asObject) {
    CMemFile file;
    {
        // The inner scope destroys the archive before the file length is read. Its destructor
        // flushes the buffer, without which the file could still be short.
        CArchive ar(&file, CArchive::store);
        if (asObject)
            ar << &font;
        else
            font.Serialize(ar);
    }
    QByteArray bytes(qsizetype(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The stored class name decides which class is created, and cls is the base it must have. The
// caller deletes the object.
CObject* LoadObject(const QByteArray& bytes, const CRuntimeClass* cls) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(cls);
}

// Mode 0 gives ten elevenths and mode 1 nine elevenths, cut towards zero: 5 becomes 4 in both, and
// -11 becomes -10. Other modes return the size unchanged. The rows with 2000000000 fail if the
// multiplication is done in 32 bits, since 2000000000 * 10 does not fit.
TEST(AtnFont, ScaleSizeBySizeMode) {
    const struct {
        int mode, size, expected;
    } cases[] = {
        {0, 11, 10},
        {1, 11, 9},
        {2, 11, 11},
        {0, 5, 4},
        {1, 5, 4},
        {0, 0, 0},
        {1, 0, 0},
        {2, 0, 0},
        {-1, 11, 11},
        {7, 11, 11},
        {0, -11, -10},
        {1, -5, -4},
        {0, 2000000000, 1818181818},
        {1, 2000000000, 1636363636},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAtnFont::ScaleSize(c.mode, c.size), c.expected) << c.mode << " " << c.size;
}

TEST(AtnFont, FontWithoutExtraValuesReadsTheDefaults) {
    CAtnFont font;
    EXPECT_FALSE(font.IsSet());
    EXPECT_EQ(font.GetSizeMode(), CAtnFont::sizeNormal);
    EXPECT_EQ(font.GetSourceMode(), CAtnFont::sourceAddressFont);
    EXPECT_EQ(font.GetAlignment(), 0);
    EXPECT_FALSE(font.IsFixedSize());
    EXPECT_EQ(font.GetExtraValue(CAtnFont::extraColor), 0u);
}

// The low 16 bits hold the alignment and 0x10000 the fixed size flag. Setters return the whole
// previous value, so an expected result shows the state left by the call before: alignment 2 with
// the flag reads back as 0x10002.
TEST(AtnFont, AlignmentAndFixedSizeShareTheSourceValue) {
    CAtnFont font;
    EXPECT_EQ(font.SetFixedSize(1), 0);
    EXPECT_EQ(font.SetAlignment(2), 0x10000);
    EXPECT_TRUE(font.IsFixedSize());
    EXPECT_EQ(font.GetAlignment(), 2);
    EXPECT_EQ(font.SetFixedSize(0), 0x10002);
    EXPECT_EQ(font.GetAlignment(), 2);
    EXPECT_EQ(font.SetAlignment(0x12345), 2); // only the low 16 bits
    EXPECT_EQ(font.GetExtraValue(CAtnFont::extraSource), 0x2345u);
    EXPECT_EQ(font.SetFixedSize(1), 0x2345);
    // Setting the source mode overwrites the whole value, which drops the flag and leaves the
    // mode's own number, 1, to be read as the alignment.
    EXPECT_EQ(font.SetSourceMode(CAtnFont::sourceOwnFont), 0x12345);
    EXPECT_EQ(font.GetAlignment(), 1);
    EXPECT_FALSE(font.IsFixedSize());
    EXPECT_EQ(font.SetSizeMode(CAtnFont::sizeLarger), 0);
    EXPECT_EQ(font.SetSizeMode(CAtnFont::sizeSmaller), 2);
}

TEST(AtnFont, StoresExactlyWhatTheBaseFontStores) {
    CAtnFont font;
    font.SetFaceName("Arial", nullptr);
    font.SetSize(0, 45);
    font.m_lf.lfWeight = FW_BOLD;
    font.SetSizeMode(CAtnFont::sizeSmaller);
    font.SetSourceMode(CAtnFont::sourceAddressFaceOwnStyle);
    font.SetExtraValue(CAtnFont::extraColor, 0x0000ff);
    CKstFont base;
    // The copy in a plain CKstFont must write the same bytes, which proves that the derived class
    // adds no fields of its own to the stream.
    base.Copy(font);
    const QByteArray bytes = Stored(font, false);
    EXPECT_EQ(bytes.toHex().toStdString(), Stored(base, false).toHex().toStdString());
    EXPECT_EQ(bytes.toHex(), QByteArray::fromHex("05417269616c"
                                                 "000000002d000000"
                                                 "01000000"
                                                 "0400"
                                                 "010000000000000002000000ff000000")
                                 .toHex());

    // As an object the class is named and its schema is 0.
    const QByteArray object = Stored(font, true);
    // The length 12 is given because the data starts with zero bytes, where a C string would end.
    // The literal is split because the C of the name is a hex digit and would otherwise be taken
    // into the escape before it.
    EXPECT_TRUE(object.contains(QByteArray("\x00\x00\x08\x00"
                                           "CAtnFont",
                                           12)));
    CObject* back = LoadObject(object, RUNTIME_CLASS(CKstFont));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsKindOf(RUNTIME_CLASS(CAtnFont)));
    auto* atn = static_cast<CAtnFont*>(back);
    EXPECT_TRUE(atn->IsEqual(font));
    EXPECT_EQ(atn->GetSizeMode(), CAtnFont::sizeSmaller);
    EXPECT_EQ(atn->m_lf.lfHeight, 45);
    delete back;
}

} // namespace
