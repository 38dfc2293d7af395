/*
 * Pins down the byte format of the archive, which follows MFC's CArchive, and how loading reacts
 * to damaged bytes. Most tests store values, compare the bytes with a hexadecimal text and load
 * them again; others load handmade bytes and check the exception's cause. Objects and classes
 * share one index sequence, so the order of storing determines the tags expected later in a
 * stream. Loaded objects belong to the test, which has to delete each one once even if several
 * tags refer to it.
 */
#include "platform/core/Archive.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

// Serialisable classes of the tests. Schema 2 for the plain one; the versionable
// one reads schema 1 as well.
class CArcPoint : public CObject {
    // The class name becomes part of the stored bytes, so renaming a test class changes the
    // expected hexadecimal texts.
    DECLARE_SERIAL(CArcPoint)
public:
    CArcPoint() = default;
    CArcPoint(LONG x, LONG y) : m_x(x), m_y(y) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_x << m_y;
        else
            ar >> m_x >> m_y;
    }
    LONG m_x = 0;
    LONG m_y = 0;
};
IMPLEMENT_SERIAL(CArcPoint, CObject, 2)

class CArcNode : public CObject {
    DECLARE_SERIAL(CArcNode)
public:
    // A node owns its child. The pointer starts as null, so a node whose loading stops early can
    // still be deleted.
    ~CArcNode() override { delete m_child; }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name;
            ar << m_child;
        } else {
            // Kept in the object so that a test can see which schema each node was read with.
            m_schema = ar.GetObjectSchema();
            ar >> m_name;
            // Schema 1 data ends after the name. Reading a child there would take the bytes of
            // whatever follows or run past the end.
            if (m_schema >= 3) ar >> m_child;
        }
    }
    CString m_name;
    CArcNode* m_child = nullptr;
    UINT m_schema = 0;
};
// The flag lets ReadObject pass on a schema other than 3 instead of refusing it; it is not part of
// the stored number.
IMPLEMENT_SERIAL(CArcNode, CObject, 3 | VERSIONABLE_SCHEMA)

// Throws in the middle of loading, after it was created.
class CArcBroken : public CObject {
    DECLARE_SERIAL(CArcBroken)
public:
    void Serialize(CArchive& ar) override {
        // Storing stays possible; the exception comes up once ReadObject has already created the
        // object.
        if (ar.IsLoading()) AfxThrowArchiveException(CArchiveException::generic);
    }
};
IMPLEMENT_SERIAL(CArcBroken, CObject, 1)

// Class names at the stored limit: 63 characters fit, 64 do not.
class CArcName63xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx : public CObject {
    DECLARE_SERIAL(CArcName63xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)
public:
    void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(CArcName63xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx, CObject, 1)

class CArcName64xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx : public CObject {
    DECLARE_SERIAL(CArcName64xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)
public:
    void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(CArcName64xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx, CObject, 1)

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

using TestSupport::Load;
using TestSupport::Stored;

// The cause of the archive exception that loading throws; -1 when none is thrown.
int LoadCause(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    try {
        Load(bytes, read);
    } catch (CArchiveException* e) {
        // Archive exceptions are thrown as pointers and freed with Delete, so the cause is copied
        // out first.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

CString Repeat(char16_t ch, int n) {
    return CString(ch, n);
}

} // namespace

TEST(CArchive, NumbersAreLittleEndian) {
    QByteArray bytes = Stored([](CArchive& ar) {
        // The cast or suffix of each value selects its operator and so its width: 1 byte for BYTE,
        // char and bool, 2 for WORD, short and char16_t, 4 for LONG, DWORD, int and float, 8 for
        // double.
        ar << BYTE(0x12) << WORD(0x3456) << LONG(-2) << DWORD(0x89ABCDEF) << short(-1) << 'A'
           << true << 1.5f << 0.25 << int(7) << 8u << char16_t(u'住');
    });
    EXPECT_EQ(bytes, Hex("12"
                         "5634"
                         "feffffff"
                         "efcdab89"
                         "ffff"
                         "41"
                         "01"
                         "0000c03f"
                         "000000000000d03f"
                         "07000000"
                         "08000000"
                         "4f4f"));
    Load(bytes, [](CArchive& ar) {
        BYTE b;
        WORD w;
        LONG l;
        DWORD dw;
        short s;
        char c;
        bool flag;
        float f;
        double d;
        int i;
        unsigned u;
        char16_t ch;
        // Types must follow the order of storing exactly; one of another width would shift
        // everything after it.
        ar >> b >> w >> l >> dw >> s >> c >> flag >> f >> d >> i >> u >> ch;
        EXPECT_EQ(b, 0x12);
        EXPECT_EQ(w, 0x3456);
        EXPECT_EQ(l, -2);
        EXPECT_EQ(dw, 0x89ABCDEFu);
        EXPECT_EQ(s, -1);
        EXPECT_EQ(c, 'A');
        EXPECT_TRUE(flag);
        EXPECT_EQ(f, 1.5f);
        EXPECT_EQ(d, 0.25);
        EXPECT_EQ(i, 7);
        EXPECT_EQ(u, 8u);
        EXPECT_EQ(ch, u'住');
    });
}

TEST(CArchive, TimesAndGeometry) {
    RECT r{-1, 2, 300, 400};
    POINT p{5, -6};
    // A time takes 4 bytes, a rectangle four LONGs in the order left, top, right, bottom, and a
    // point two. 300 is 0x12C and appears as 2c010000.
    QByteArray bytes = Stored([&](CArchive& ar) { ar << CTime(0x5F000000) << r << p; });
    EXPECT_EQ(bytes, Hex("0000005f"
                         "ffffffff020000002c01000090010000"
                         "05000000faffffff"));
    Load(bytes, [](CArchive& ar) {
        CTime t;
        RECT r2;
        POINT p2;
        ar >> t >> r2 >> p2;
        EXPECT_EQ(t.GetTime(), 0x5F000000);
        EXPECT_EQ(r2.right, 300);
        EXPECT_EQ(p2.y, -6);
    });
}

TEST(CArchive, StringLengthPrefixes) {
    struct Case {
        const char* name;
        CString text;
        QByteArray prefix;
        int bytes; // after the prefix
    };
    // Lengths up to 254 take one byte. From 255 on, ff and a WORD follow, and from 65534 on, ff,
    // ffff and a DWORD. 65534 cannot use the WORD form because ff with 0xFFFE marks a Unicode
    // string. After that mark the length starts afresh and counts UTF-16 units: 𠮷a has 3 units and
    // 6 bytes. In the code page form it counts bytes, so 住所 has length 4.
    const Case cases[] = {
        {"empty", CString(), Hex("00"), 0},
        {"254", Repeat(u'a', 254), Hex("fe"), 254},
        {"255", Repeat(u'a', 255), Hex("ffff00"), 255},
        {"65534", Repeat(u'a', 65534), Hex("fffffffeff0000"), 65534},
        {"65535", Repeat(u'a', 65535), Hex("ffffffffff0000"), 65535},
        {"code page 932", CString("住所"), Hex("04"), 4},
        {"unicode", CString("𠮷a"), Hex("fffeff03"), 6},
        {"unicode 256", Repeat(u'a', 254) + CString("𠮷"), Hex("fffeffff0001"), 512},
        {"unicode 65535", Repeat(u'b', 65533) + CString("𠮷"), Hex("fffeffffffffffff0000"), 131070},
    };
    for (const Case& c : cases) {
        QByteArray bytes = Stored([&](CArchive& ar) { ar << c.text; });
        if (c.bytes >= 0) {
            EXPECT_EQ(bytes.left(c.prefix.size()).toHex().toStdString(),
                      c.prefix.toHex().toStdString())
                << c.name;
            EXPECT_EQ(bytes.size(), c.prefix.size() + c.bytes) << c.name;
        }
        CString back;
        Load(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back, c.text) << c.name;
    }
    // The bytes themselves: code page 932, and UTF-16LE with its surrogates.
    EXPECT_EQ(Stored([](CArchive& ar) { ar << CString("住所"); }), Hex("048f5a8f8a"));
    EXPECT_EQ(Stored([](CArchive& ar) { ar << CString("𠮷a"); }), Hex("fffeff0342d8b7df6100"));
    // 髙 is a code page 932 character (0xFBFC); only characters outside it switch.
    EXPECT_EQ(Stored([](CArchive& ar) { ar << CString("髙"); }), Hex("02fbfc"));
    // A literal is a string.
    EXPECT_EQ(Stored([](CArchive& ar) { ar << "ab"; }), Hex("026162"));
}

TEST(CArchive, UnicodeFormOfAPlainStringLoads) {
    CString s;
    // Both characters exist in code page 932, so storing would choose the shorter form, but the
    // reader has to take the Unicode form as well.
    Load(Hex("fffeff024f4f4000"), [&](CArchive& ar) { ar >> s; });
    EXPECT_EQ(s, "住@");
}

TEST(CArchive, Counts) {
    struct Case {
        DWORD count;
        const char* hex;
    };
    // A count is a WORD up to 0xFFFE and otherwise ffff with a DWORD. Unlike a string length,
    // 0xFFFE has no second meaning here and fits the short form.
    const Case cases[] = {
        {0, "0000"}, {0xFFFE, "feff"}, {0xFFFF, "ffffffff0000"}, {70000, "ffff70110100"}};
    for (const Case& c : cases) {
        QByteArray bytes = Stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes.toHex().toStdString(), c.hex) << c.count;
        // ReadCount compares the count with the bytes that remain, so the filler supplies one byte
        // for each counted element.
        bytes.append(QByteArray(qsizetype(c.count), 'x'));
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
    // A count larger than what is left of the file fails before anyone allocates.
    QByteArray bytes = Hex("ffff70110100") + QByteArray(69999, 'x');
    EXPECT_EQ(LoadCause(bytes, [](CArchive& ar) { ar.ReadCount(); }), CArchiveException::endOfFile);
}

TEST(CArchive, ObjectsClassesAndBackReferences) {
    CArcPoint a(1, 2), b(3, 4);
    QByteArray bytes = Stored([&](CArchive& ar) {
        // The first point writes a class record and takes two indices, 1 for the class and 2 for
        // itself. The second refers to the class with 0x8000 + 1, stored as 0180, and becomes
        // index 3. Storing the first again writes its index alone, and null is index 0.
        ar << &a;
        ar << &b;
        ar << &a;
        ar.WriteObject(nullptr);
    });
    EXPECT_EQ(bytes.toHex().toStdString(), Hex("ffff"
                                               "0200"
                                               "0900"
                                               "4341726350"
                                               "6f696e74" // new class CArcPoint, schema 2
                                               "01000000"
                                               "02000000" // a (index 2)
                                               "0180"
                                               "03000000"
                                               "04000000" // class 1, b (index 3)
                                               "0200"     // a again
                                               "0000")
                                               .toHex()
                                               .toStdString());
    Load(bytes, [](CArchive& ar) {
        CArcPoint* p1;
        CArcPoint* p2;
        CArcPoint* p3;
        CObject* p4;
        ar >> p1 >> p2 >> p3 >> p4;
        ASSERT_NE(p1, nullptr);
        ASSERT_NE(p2, nullptr);
        EXPECT_EQ(p1->m_x, 1);
        EXPECT_EQ(p2->m_y, 4);
        // A back reference yields the same pointer, so p3 is not deleted below.
        EXPECT_EQ(p3, p1);
        EXPECT_EQ(p4, nullptr);
        delete p1;
        delete p2;
    });
}

TEST(CArchive, VersionableSchemaAndNesting) {
    CArcNode root;
    root.m_name = "根";
    // Allocated with new because the root deletes its child when it goes out of scope.
    root.m_child = new CArcNode;
    root.m_child->m_name = "枝";
    // The child is stored inside its parent's record, so its tag already finds the class at index
    // 1 and needs no name. The final 0000 is the child's own null child.
    QByteArray bytes = Stored([&](CArchive& ar) { ar << &root; });
    EXPECT_EQ(bytes.toHex().toStdString(), Hex("ffff0300080043417263"
                                               "4e6f6465" // CArcNode, schema 3 without the flag
                                               "028daa"   // 根
                                               "0180"
                                               "028e7d" // known class, 枝
                                               "0000")
                                               .toHex()
                                               .toStdString());
    Load(bytes, [](CArchive& ar) {
        CArcNode* n;
        ar >> n;
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->m_schema, 3u);
        ASSERT_NE(n->m_child, nullptr);
        EXPECT_EQ(n->m_child->m_name, "枝");
        EXPECT_EQ(n->m_child->m_schema, 3u);
        delete n;
    });
    // An older schema is handed to the class, which reads what that schema had.
    Load(Hex("ffff0100080043417263"
             "4e6f6465"
             "0141"),
         [](CArchive& ar) {
             CArcNode* n;
             ar >> n;
             EXPECT_EQ(n->m_schema, 1u);
             EXPECT_EQ(n->m_name, "A");
             delete n;
         });
}

TEST(CArchive, LoadingRefusesWhatTheBytesDoNotSupport) {
    auto readPoint = [](CArchive& ar) {
        CArcPoint* p = nullptr;
        // The pointer stays null when loading throws, and the exception leaves before delete is
        // reached.
        ar >> p;
        delete p;
    };
    auto readTwo = [](CArchive& ar) {
        CObject* p = ar.ReadObject(nullptr);
        CObject* q = nullptr;
        try {
            q = ar.ReadObject(RUNTIME_CLASS(CArcPoint));
        } catch (...) {
            // The first object already belongs to this function when the second read fails, so it
            // is freed before the exception goes on.
            delete p;
            throw;
        }
        delete p;
        // The second tag may refer to the first object, which must not be deleted twice.
        if (q != p) delete q;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        std::function<void(CArchive&)> read;
        int cause;
    };
    // Six bytes of header with new-class mark, schema 2 and name length 9, then the name and two
    // LONGs. The class gets index 1 and the point index 2, which the cases below rely on when they
    // append a tag.
    const QByteArray point = Hex("ffff0200090043417263506f696e74"
                                 "01000000"
                                 "02000000");
    // The literals are joined before conversion, so the break in the middle of a byte does no
    // harm.
    const QByteArray node = Hex("ffff030008004341726"
                                "34e6f6465"
                                "0141"
                                "0000");
    // Each case damages one thing. The tag 0200 behind a node refers to an existing object of the
    // wrong class, 0900 to an index not yet given out, and 0100 to the slot of the class itself.
    // The name of 64 characters is complete and still refused. Cutting after 8 bytes leaves two
    // letters of the name. The huge string claims 0x7FFFFFFF bytes with none behind it, so its
    // length has to be checked against the data.
    const Case cases[] = {
        {"unknown class name",
         Hex("ffff0000050043"
             "4e6f7065"),
         readPoint, CArchiveException::badClass},
        {"wrong schema",
         Hex("ffff0300090043417263506f696e74"
             "0100000002000000"),
         readPoint, CArchiveException::badSchema},
        {"not of the requested class", node, readPoint, CArchiveException::badClass},
        {"back reference of the wrong class", node + Hex("0200"), readTwo,
         CArchiveException::badClass},
        {"index beyond the objects read", point + Hex("0900"), readTwo,
         CArchiveException::badIndex},
        {"back reference to a class", point + Hex("0100"), readTwo, CArchiveException::badIndex},
        {"unknown class index", Hex("0580"), readPoint, CArchiveException::badIndex},
        {"class name too long", Hex("ffff02004000") + QByteArray(64, 'C'), readPoint,
         CArchiveException::badClass},
        {"truncated fields", point.left(point.size() - 1), readPoint, CArchiveException::endOfFile},
        {"truncated class name", point.left(8), readPoint, CArchiveException::endOfFile},
        {"truncated string", Hex("0a616263"),
         [](CArchive& ar) {
             CString s;
             ar >> s;
         },
         CArchiveException::endOfFile},
        {"huge string length", Hex("ffffffffffff7f"),
         [](CArchive& ar) {
             CString s;
             ar >> s;
         },
         CArchiveException::endOfFile},
        {"truncated number", Hex("0102"),
         [](CArchive& ar) {
             DWORD d;
             ar >> d;
         },
         CArchiveException::endOfFile},
        {"empty", QByteArray(),
         [](CArchive& ar) {
             BYTE b;
             ar >> b;
         },
         CArchiveException::endOfFile},
        {"storing on a loading archive", QByteArray(), [](CArchive& ar) { ar << BYTE(1); },
         CArchiveException::readOnly},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadCause(c.bytes, c.read), c.cause) << c.name;
}

// An abstract base, as stroke hierarchies have.
class CArcShape : public CObject {
    // DECLARE_DYNAMIC gives run-time class information without a way to create objects, which an
    // abstract class could not offer.
    DECLARE_DYNAMIC(CArcShape)
public:
    virtual int Corners() const = 0;
};
IMPLEMENT_DYNAMIC(CArcShape, CObject)

class CArcTriangle : public CArcShape {
    DECLARE_SERIAL(CArcTriangle)
public:
    int Corners() const override { return 3; }
};
IMPLEMENT_SERIAL(CArcTriangle, CArcShape, 1)

TEST(CArchive, ObjectsReadAgainstAnAbstractBase) {
    CArcTriangle t;
    // The triangle has no Serialize of its own and no fields, so the stream holds little more than
    // its class record.
    QByteArray bytes = Stored([&](CArchive& ar) { ar << &t; });
    Load(bytes, [](CArchive& ar) {
        // The stored class name decides what is created; the class passed in is the base it must
        // derive from. That check makes the static_cast below valid.
        CObject* o = ar.ReadObject(RUNTIME_CLASS(CArcShape));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(static_cast<CArcShape*>(o)->Corners(), 3);
        delete o;
    });
    CArcPoint p;
    // A point is a valid object but does not derive from the shape, so it is refused like any
    // wrong class.
    EXPECT_EQ(LoadCause(Stored([&](CArchive& ar) { ar << &p; }),
                        [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CArcShape)); }),
              CArchiveException::badClass);
}

TEST(CArchive, HalfReadObjectIsFreed) {
    // The sanitizer's leak check fails the run when the object leaks.
    QByteArray bytes = Hex("ffff01000a00") + QByteArray("CArcBroken");
    // ReadObject never returns here, so the caller gets no pointer to free and the archive has to
    // do it.
    EXPECT_EQ(LoadCause(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }),
              CArchiveException::generic);
}

TEST(CArchive, BigIndexTags) {
    // 0x7FFE objects fill the small indices; the next object is 0x7FFF.
    std::vector<CArcPoint> points(0x7FFE);
    CArcNode node;
    QByteArray bytes = Stored([&](CArchive& ar) {
        for (CArcPoint& p : points)
            ar << &p; // class 1, objects 2 .. 0x7FFF
        ar << &node;  // class 0x8000, object 0x8001
        // Index 0x7FFF equals the mark itself and therefore already needs the long form.
        ar << &points.back();
        ar << &node;
        CArcNode other;
        ar << &other;
    });
    // The last three records: the final point as ff7f and 0x7FFF, the node as ff7f and 0x8001, and
    // the new node with its class. In the long form the class bit moves to the top of the DWORD,
    // so class 0x8000 becomes 0x80008000. An empty name and a null child end it.
    QByteArray tail = Hex("ff7f"
                          "ff7f0000"
                          "ff7f"
                          "01800000"
                          "ff7f"
                          "00800080"
                          "00"
                          "0000");
    EXPECT_EQ(bytes.right(tail.size()).toHex().toStdString(), tail.toHex().toStdString());
    Load(bytes, [&](CArchive& ar) {
        std::vector<CObject*> read;
        // Four objects were stored after the points: the node, two back references and the other
        // node.
        for (size_t i = 0; i < points.size() + 4; ++i)
            read.push_back(ar.ReadObject(nullptr));
        EXPECT_EQ(read[points.size() + 1], read[points.size() - 1]);
        EXPECT_EQ(read[points.size() + 2], read[points.size()]);
        EXPECT_TRUE(read.back()->IsKindOf(RUNTIME_CLASS(CArcNode)));
        for (size_t i = 0; i < read.size(); ++i)
            if (i != points.size() + 1 && i != points.size() + 2) delete read[i];
    });
}

TEST(CArchive, RawBytesAndFileHandOver) {
    CMemFile file;
    {
        // With a buffer of 128, the 1000 bytes cannot pass through it in one piece. The block ends
        // the archive, which must have written its rest before the length is checked.
        CArchive ar(&file, CArchive::store, 128);
        ar << WORD(1);
        QByteArray big(1000, 'z');
        ar.Write(big.constData(), UINT(big.size()));
        ar << WORD(2);
    }
    // Write adds no length: 2 + 1000 + 2 = 1004.
    EXPECT_EQ(file.GetLength(), 1004u);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load, 128);
        WORD w;
        ar >> w;
        EXPECT_EQ(w, 1);
        // Flush gives back what the archive read ahead.
        ar.Flush();
        EXPECT_EQ(file.GetPosition(), 2u);
        char buf[1000];
        EXPECT_EQ(ar.Read(buf, sizeof buf), 1000u);
        EXPECT_EQ(buf[999], 'z');
        ar >> w;
        EXPECT_EQ(w, 2);
        // At the end, Read reports 0 bytes and does not throw, unlike the >> operators.
        EXPECT_EQ(ar.Read(buf, 10), 0u);
        // Close lets go of the file without destroying it, so its position can still be checked
        // after the block.
        ar.Close();
        EXPECT_EQ(ar.GetFile(), nullptr);
    }
    EXPECT_EQ(file.GetPosition(), 1004u);
}

TEST(CArchive, FontRecordShape) {
    // Face, four WORDs, four BYTEs and a DWORD array: the form fonts take in files.
    QByteArray bytes = Stored([](CArchive& ar) {
        // The face name is 9 bytes in code page 932. A height of -900 is stored as its 16-bit
        // pattern 0xFC7C, so a reader has to turn the WORD back into a signed value.
        ar << CString("ＭＳ 明朝") << WORD(-900 & 0xFFFF) << WORD(-900 & 0xFFFF) << WORD(50)
           << WORD(0) << BYTE(1) << BYTE(0) << BYTE(0) << BYTE(0);
        ar.WriteCount(2);
        ar << DWORD(7) << DWORD(0x00FF00);
    });
    EXPECT_EQ(bytes.toHex().toStdString(), Hex("09826c82722096be92a9"
                                               "7cfc"
                                               "7cfc"
                                               "3200"
                                               "0000"
                                               "01000000"
                                               "0200"
                                               "07000000"
                                               "00ff0000")
                                               .toHex()
                                               .toStdString());
}

TEST(CArchive, ManyStringsAcrossBufferEdges) {
    std::vector<CString> texts;
    // Lengths run from 0 to 69, mixing one-byte and two-byte characters, and each seventh text
    // gets a character that forces the Unicode form. 69 times 住 is 138 bytes, more than the small
    // buffer, so prefixes and characters fall across its edges.
    for (int i = 0; i < 300; ++i)
        texts.push_back(Repeat(i % 3 ? u'住' : u'x', i % 70) + (i % 7 ? CString() : CString("𠮷")));
    for (int bufSize : {128, 4096}) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store, bufSize);
            for (const CString& t : texts)
                ar << t;
        }
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, bufSize);
        for (const CString& t : texts) {
            // Old text in the target shows that loading replaces it, also when the stored string
            // is empty.
            CString back("old contents");
            ar >> back;
            ASSERT_EQ(back, t) << bufSize;
        }
        // Nothing may be left over once the last string is read, or a length was taken wrongly
        // along the way.
        EXPECT_TRUE(ar.IsBufferEmpty());
    }
}

TEST(CArchive, CountEscapeOfAllOnesIsABadIndex) {
    // Not the end of the file: the bytes are there, the count is what is wrong.
    const QByteArray bytes = Hex("ffffffffffff") + QByteArray(64, 'x');
    EXPECT_EQ(LoadCause(bytes, [](CArchive& ar) { ar.ReadCount(); }), CArchiveException::badIndex);
}

TEST(CArchive, ClassNamesUpToTheLimit) {
    CArcName63xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx fits;
    const QByteArray bytes = Stored([&](CArchive& ar) { ar << &fits; });
    // Two bytes each for the mark, the schema and the name length 0x3F make 6; the class has no
    // fields after its name.
    ASSERT_EQ(bytes.size(), 6 + 63);
    EXPECT_EQ(bytes.left(6), Hex("ffff01003f00"));
    Load(bytes, [](CArchive& ar) {
        CObject* back = ar.ReadObject(nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsKindOf(
            RUNTIME_CLASS(CArcName63xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx)));
        delete back;
    });
    CArcName64xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx tooLong;
    // Storing refuses the long name with CNotSupportedException, while loading one reports
    // badClass. The inner handler frees the exception and throws an int instead, because
    // EXPECT_THROW would catch the pointer without deleting it.
    EXPECT_THROW(
        {
            try {
                Stored([&](CArchive& ar) { ar << &tooLong; });
            } catch (CNotSupportedException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(CArchive, ReadStringLines) {
    // CR LF and LF end a line; a CR elsewhere stays; the last line needs no end.
    Load(Hex("61620d0a0d0a630d640a8e52"), [](CArchive& ar) {
        CString line;
        std::vector<std::string> lines;
        // ReadString returns false only when nothing is left. An empty line has to return true, or
        // the loop would stop after ab. The last two bytes are 山 in code page 932, so lines are
        // decoded like strings.
        while (ar.ReadString(line))
            lines.push_back(line.ToStdString());
        EXPECT_EQ(lines, (std::vector<std::string>{"ab", "", "c\rd", "山"}));
    });
}
