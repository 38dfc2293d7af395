/*
 * Tests a card record's fields, attributes and mark, and the chain of sort keys, each by writing
 * it to bytes and reading it back. Bytes that are cut short or damaged must be refused, and a
 * record that refuses them keeps what it held.
 */
#include "platform/store/KstDBRecord.h"
#include "platform/store/SrtInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(KstDBRecord, FieldsShareOneBufferAndGrow) {
    CKstAddrRec r;
    EXPECT_EQ(r.GetFieldCount(), 61);
    r.SetField(2, CString(u"名前"));
    r.SetField(0, CString("abc"));
    // The longer text has to make room in the shared buffer without disturbing the other fields.
    r.SetField(2, CString(u"長い名前です"));
    // Writing field 70 raises the count from 61 to 71. Fields never set, and numbers beyond the
    // count, read as empty.
    r.SetField(70, CString("x")); // beyond the count
    EXPECT_EQ(r.GetFieldCount(), 71);
    EXPECT_EQ(r.GetField(0), CString("abc"));
    EXPECT_EQ(r.GetField(1), CString(""));
    EXPECT_EQ(r.GetField(2), CString(u"長い名前です"));
    EXPECT_EQ(r.GetField(70), CString("x"));
    EXPECT_EQ(r.GetField(500), CString(""));
    EXPECT_TRUE(r.IsTouched());
}

TEST(KstDBRecord, BytesRoundTripAndDamagedBytesChangeNothing) {
    CKstAddrRec r;
    r.SetField(1, CString(u"ﾔﾏﾀﾞ"));
    r.SetField(60, CString(u"〒100-0001"));
    r.SetAttr(0, 0x300);
    r.SetMark(TRUE);
    QByteArray bytes;
    r.WriteBytes(bytes);
    CKstAddrRec back;
    size_t used = 0;
    ASSERT_TRUE(back.ReadBytes(bytes.constData(), size_t(bytes.size()), used));
    EXPECT_EQ(used, size_t(bytes.size()));
    EXPECT_EQ(back.GetField(60), CString(u"〒100-0001"));
    EXPECT_EQ(back.GetAttr(0), 0x300);
    EXPECT_TRUE(back.IsMarked());
    // Each shorter length is tried, from 0 to one byte less than the whole, so a cut at any point
    // must be noticed.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        CKstAddrRec probe;
        probe.SetField(3, CString("keep"));
        EXPECT_FALSE(probe.ReadBytes(bytes.constData(), size_t(cut), used)) << cut;
        EXPECT_EQ(probe.GetField(3), CString("keep"));
    }
    QByteArray bad = r.FieldBlob();
    bad[4] = char(0x7F); // a field number beyond the count
    EXPECT_FALSE(back.SetFieldBlob(bad.constData(), size_t(bad.size())));
}

TEST(SrtInfo, ChainCopiesAndBytes) {
    CSrtInfo chain;
    chain.m_nItem = 1;
    chain.m_nKind = CSrtInfo::kindKana;
    // GetAt(2) adds the two missing keys.
    chain.GetAt(2)->m_nItem = 26;
    EXPECT_EQ(chain.GetCount(), 3);
    EXPECT_EQ(chain.GetKeyCount(), 1); // the second key has no item
    CSrtInfo copy = chain;
    // The copy has keys of its own, so changing its third key leaves the original at 26.
    copy.GetAt(2)->m_nItem = 4;
    EXPECT_EQ(chain.GetAt(2)->m_nItem, 26);
    CSrtInfo back;
    ASSERT_TRUE(back.FromBytes(chain.ToBytes()));
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.m_nKind, CSrtInfo::kindKana);
    EXPECT_EQ(back.GetAt(2)->m_nItem, 26);
    EXPECT_FALSE(back.FromBytes(QByteArray("xyz")));
}

} // namespace
