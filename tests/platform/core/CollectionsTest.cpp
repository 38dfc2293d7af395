/*
 * Exercises the array, list and map containers in memory, checks that misuse ends the process with
 * a message, and pins the bytes that archiving produces. Items, Forward and Backward flatten a
 * container into a vector of ints, so one comparison covers both contents and order. The archive
 * tests share Stored, which serialises an object into a memory file and returns its bytes, and
 * Load, which feeds bytes back and turns a thrown archive exception into its cause. Expected bytes
 * are spelled out in hex, so a change that alters storing and loading alike still fails.
 */
#include "platform/core/Collections.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Values pass through int, so a DWORD of 0xFFFFFFFF comes out as -1. Comparing two flattened
// arrays still works, because both sides convert alike.
template <class A> std::vector<int> Items(const A& a) {
    std::vector<int> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(int(a[i]));
    return v;
}

template <class L> std::vector<int> Forward(const L& list) {
    std::vector<int> v;
    // GetNext returns the element at pos and then moves pos on, leaving it null after the tail. An
    // empty list has a null head position, so the loop body never runs.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        v.push_back(int(list.GetNext(pos)));
    return v;
}

template <class L> std::vector<int> Backward(const L& list) {
    std::vector<int> v;
    // This walk follows the links in the other direction. Checking it beside Forward catches a
    // node that was relinked on one side only.
    for (POSITION pos = list.GetTailPosition(); pos;)
        v.push_back(int(list.GetPrev(pos)));
    return v;
}

using IntList = CList<int, int>;

} // namespace

TEST(CArray, SetSizeGrowsWithZeroesAndShrinks) {
    CDWordArray a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetUpperBound(), -1);
    a.SetSize(3, 16);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 0, 0}));
    a[1] = 7;
    // Growing keeps the old elements and zeroes the new ones: {0, 7, 0} becomes {0, 7, 0, 0, 0}.
    a.SetSize(5);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 7, 0, 0, 0}));
    a.SetSize(2);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 7}));
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetUpperBound(), 1);
    // The array held five elements before it shrank to two. Giving up spare room must not disturb
    // the two that remain.
    a.FreeExtra();
    EXPECT_EQ(Items(a), (std::vector<int>{0, 7}));
    // Unlike shrinking, RemoveAll must bring back the initial state, including the null data
    // pointer.
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CArray, AddAppendCopySetAtGrow) {
    CWordArray a, b;
    EXPECT_EQ(a.Add(1), 0);
    EXPECT_EQ(a.Add(2), 1);
    b.Add(9);
    // Append returns the index of the first element it added. With two elements present that is 2,
    // and the following self-append, starting from three, returns 3.
    EXPECT_EQ(a.Append(b), 2);
    EXPECT_EQ(a.Append(a), 3); // appending an array to itself doubles it
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 9, 1, 2, 9}));
    b.Copy(a);
    EXPECT_EQ(Items(b), Items(a));
    // Index 8 lies beyond the six elements, so the array grows to nine and the skipped slots 6 and
    // 7 are filled with zero.
    b.SetAtGrow(8, 5);
    EXPECT_EQ(Items(b), (std::vector<int>{1, 2, 9, 1, 2, 9, 0, 0, 5}));
    b.SetAt(0, 4);
    b.ElementAt(1) = 3;
    EXPECT_EQ(b.GetAt(0) + b.GetAt(1), 7);
    EXPECT_EQ(b.GetData()[8], 5);
}

TEST(CArray, AddOfOwnElementSurvivesReallocation) {
    CStringArray a;
    a.Add("住所");
    // The argument refers to an element inside the array's own storage. When Add has to move that
    // storage, the value must still be readable, or later copies would be garbage.
    for (int i = 0; i < 100; ++i)
        a.Add(a[0]);
    EXPECT_EQ(a.GetSize(), 101);
    EXPECT_EQ(a[100], "住所");
}

TEST(CArray, InsertAndRemove) {
    struct Case {
        const char* what;
        std::vector<int> start;
        int index, value, count;
        std::vector<int> expected;
    };
    // In the "past the end" case the array has size 1 and the index is 3: slots 1 and 2 become
    // zero, then the two copies of 9 land in slots 3 and 4. A count of zero must change nothing.
    const Case cases[] = {
        {"at the front", {1, 2}, 0, 9, 1, {9, 1, 2}},
        {"in the middle, twice", {1, 2}, 1, 9, 2, {1, 9, 9, 2}},
        {"at the end", {1, 2}, 2, 9, 1, {1, 2, 9}},
        {"past the end grows", {1}, 3, 9, 2, {1, 0, 0, 9, 9}},
        {"into an empty array", {}, 0, 9, 1, {9}},
        {"a count of zero", {1, 2}, 1, 9, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        CUIntArray a;
        for (int v : c.start)
            a.Add(UINT(v));
        a.InsertAt(c.index, UINT(c.value), c.count);
        EXPECT_EQ(Items(a), c.expected) << c.what;
    }

    CUIntArray a, b;
    for (UINT v : {1u, 2u, 3u, 4u, 5u})
        a.Add(v);
    b.Add(7);
    b.Add(8);
    a.InsertAt(1, &b);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 7, 8, 2, 3, 4, 5}));
    // Source and target are the same array, so the seven elements must be read correctly while
    // they are being shifted. The result has 14 elements, and the old first element, 1, moves to
    // index 7.
    a.InsertAt(0, &a);
    EXPECT_EQ(a.GetSize(), 14);
    EXPECT_EQ(a[7], 1u);
    // Drops the inserted copy, leaving {1, 7, 8, 2, 3, 4, 5}; the next call then takes out 7 and
    // 8.
    a.RemoveAt(0, 7);
    a.RemoveAt(1, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 4, 5}));
    a.RemoveAt(3);
    a.RemoveAt(0, 0);
    // Index 4 equals the size at this point. A zero count is accepted even there, one past the
    // last element.
    a.RemoveAt(4, 0);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3, 5}));

    CObArray obs;
    obs.Add(nullptr);
    // NULL could convert to an element pointer or to the array pointer that the other InsertAt
    // overload takes. The call has to compile and insert one null element, which the size of 2
    // confirms.
    obs.InsertAt(0, NULL);
    EXPECT_EQ(obs.GetSize(), 2);
}

TEST(CArray, TemplateWithStructs) {
    struct Pair {
        int a = 0, b = 0;
    };
    // The second template argument is the type by which elements are passed in. With Pair& the
    // argument must be a named object, hence the variable p.
    CArray<Pair, Pair&> a;
    Pair p{1, 2};
    a.Add(p);
    a.SetSize(3);
    EXPECT_EQ(a[0].b, 2);
    EXPECT_EQ(a[2].a, 0);
    CArray<POSITION, POSITION> sel;
    sel.Add(nullptr);
    EXPECT_EQ(sel[0], nullptr);
    // Elements are held as CString but passed in as LPCTSTR, so a literal can be added directly.
    CArray<CString, LPCTSTR> texts;
    texts.Add("葉書");
    EXPECT_EQ(texts[0], "葉書");
    CList<CPoint, CPoint&> points;
    CPoint pt(1, 2);
    points.AddTail(pt);
    EXPECT_EQ(points.GetHead().y, 2);
    CMap<CString, LPCTSTR, CString, LPCTSTR> names;
    names.SetAt("a", "b");
    EXPECT_EQ(names["a"], "b");
}

using CollectionsDeathTest = ::testing::Test;

TEST_F(CollectionsDeathTest, MisuseStopsWithAMessage) {
    // The threadsafe style runs the test binary again for each death check, instead of carrying on
    // in a plain fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CByteArray a;
    a.SetSize(3);
    // The expected text is a regular expression, so brackets and parentheses are escaped. Index 3
    // is the first invalid one for a size of 3.
    EXPECT_DEATH(a[3] = 1, "CArray::operator\\[\\]: index 3 out of range \\(size 3\\)");
    EXPECT_DEATH(a.GetAt(-1), "CArray::GetAt: index -1");
    // The start index is valid here, but two elements from index 2 would run past the size of 3.
    EXPECT_DEATH(a.RemoveAt(2, 2), "CArray::RemoveAt");
    EXPECT_DEATH(a.SetAtGrow(-1, 0), "CArray::SetAtGrow");
    CPtrList list;
    EXPECT_DEATH(list.GetHead(), "CList::GetHead: the list is empty");
    EXPECT_DEATH(list.RemoveTail(), "CList::RemoveTail: the list is empty");
    POSITION none = nullptr;
    EXPECT_DEATH(list.GetNext(none), "CList::GetNext: null POSITION");
    CMapWordToPtr map;
    // An empty map yields a null start position, so the GetNextAssoc call below has no pair to
    // return.
    POSITION pos = map.GetStartPosition();
    WORD key;
    void* value;
    EXPECT_DEATH(map.GetNextAssoc(pos, key, value), "CMap::GetNextAssoc");
}

TEST(CList, WalksBothWays) {
    IntList list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    list.AddTail(2);
    list.AddTail(3);
    list.AddHead(1);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Backward(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.GetHead(), 1);
    EXPECT_EQ(list.GetTail(), 3);
    EXPECT_EQ(list.GetCount(), 3);

    POSITION pos = list.GetHeadPosition();
    list.GetNext(pos);
    EXPECT_EQ(list.GetAt(pos), 2);
    list.GetPrev(pos);
    EXPECT_EQ(list.GetAt(pos), 1);
    // Stepping back from the head gives null, the same end mark that GetNext leaves after the
    // tail.
    list.GetPrev(pos);
    EXPECT_EQ(pos, nullptr);
}

TEST(CList, PositionsStayValidAcrossChangesElsewhere) {
    IntList list;
    POSITION p2 = list.AddTail(2);
    POSITION p4 = list.AddTail(4);
    // The insertions arrive in the order 2, 4, 3, 1, 5 and each returns the position of its own
    // new node. Those positions are kept and used after many later changes.
    POSITION p3 = list.InsertBefore(p4, 3);
    POSITION p1 = list.InsertBefore(p2, 1);
    POSITION p5 = list.InsertAfter(p4, 5);
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 2, 3, 4, 5}));
    for (int i = 10; i < 200; ++i)
        list.InsertAfter(p2, i); // never reallocates p3 and the rest
    // The values 10 to 199 do not overlap with 1 to 5, so Find can only hit the nodes added by the
    // loop above.
    for (int i = 10; i < 200; ++i)
        list.RemoveAt(list.Find(i));
    // After these two removals p3 and p1 refer to deleted nodes and must not be passed to the list
    // again. The list is now 2, 4, 5.
    list.RemoveAt(p3);
    list.RemoveHead();
    EXPECT_EQ(list.GetAt(p2), 2);
    EXPECT_EQ(list.GetAt(p4), 4);
    EXPECT_EQ(list.GetAt(p5), 5);
    list.SetAt(p4, 40);
    EXPECT_EQ(Forward(list), (std::vector<int>{2, 40, 5}));
    EXPECT_EQ(Backward(list), (std::vector<int>{5, 40, 2}));
    EXPECT_EQ(list.GetHeadPosition(), p2);
    EXPECT_EQ(list.RemoveTail(), 5);
    EXPECT_EQ(list.GetTailPosition(), p4);
    (void)p1;
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    // A null position is accepted by both insert calls. On the emptied list 7 becomes the head,
    // and InsertAfter with null then puts 8 at the tail.
    POSITION p7 = list.InsertBefore(nullptr, 7);
    EXPECT_EQ(p7, list.GetHeadPosition());
    POSITION p8 = list.InsertAfter(nullptr, 8);
    EXPECT_EQ(p8, list.GetTailPosition());
    EXPECT_EQ(Forward(list), (std::vector<int>{7, 8}));
}

TEST(CList, FindAndFindIndex) {
    IntList list;
    for (int v : {5, 6, 5, 7})
        list.AddTail(v);
    POSITION first = list.Find(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, list.GetHeadPosition());
    // The search begins after the given position and not at it; otherwise it would return first
    // again. The second 5 is at index 2.
    POSITION second = list.Find(5, first);
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find(5, second), nullptr);
    EXPECT_EQ(list.Find(8), nullptr);
    EXPECT_EQ(list.GetAt(list.FindIndex(3)), 7);
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), 6);
    // An index outside the list, negative ones included, gives a null position, whereas a bad
    // array index stops the process.
    EXPECT_EQ(list.FindIndex(4), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    CStringList names;
    names.AddTail("東京");
    names.AddTail("大阪");
    EXPECT_EQ(names.Find("大阪"), names.GetTailPosition());
}

TEST(CList, AddsWholeLists) {
    IntList a, b;
    a.AddTail(1);
    a.AddTail(2);
    b.AddTail(8);
    b.AddTail(9);
    a.AddTail(&b);
    // A list added at the head keeps its own order: 8, 9 goes in front as 8, 9 and not reversed.
    a.AddHead(&b);
    EXPECT_EQ(Forward(a), (std::vector<int>{8, 9, 1, 2, 8, 9}));
    // The number of elements to copy has to be settled before the first one is added, or the walk
    // would chase its own new tail. The list goes from two to four and then to eight elements.
    b.AddTail(&b); // a list added to itself doubles
    b.AddHead(&b);
    EXPECT_EQ(Forward(b), (std::vector<int>{8, 9, 8, 9, 8, 9, 8, 9}));
}

namespace {
// A list that moves its nodes itself, as a z-ordered list does.
class MovingList : public CList<int, int> {
public:
    // Unlinking and relinking the same node, instead of removing and adding the value, keeps every
    // POSITION held by callers valid. A null reference position links the node in as the new head.
    void MoveToHead(POSITION pos) {
        UnlinkNode(pos);
        LinkNodeBefore(nullptr, pos);
    }
    // posRef and posMove must be different nodes, since posMove is already out of the chain when
    // posRef is used to link it back in.
    void MoveAfter(POSITION posRef, POSITION posMove) {
        UnlinkNode(posMove);
        LinkNodeAfter(posRef, posMove);
    }
};
} // namespace

TEST(CList, DerivedListsMoveNodesKeepingPositions) {
    MovingList list;
    POSITION p1 = list.AddTail(1);
    POSITION p2 = list.AddTail(2);
    POSITION p3 = list.AddTail(3);
    list.MoveToHead(p3);
    EXPECT_EQ(Forward(list), (std::vector<int>{3, 1, 2}));
    // Moving 1 behind 2 turns 3, 1, 2 into 3, 2, 1, so p1 becomes the tail. The count must still
    // be 3 although nodes were unlinked twice.
    list.MoveAfter(p2, p1);
    EXPECT_EQ(Forward(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Backward(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(p1), 1);
    EXPECT_EQ(list.GetTailPosition(), p1);
}

TEST(CMap, LookupSetRemove) {
    CMapStringToString map;
    CString value;
    EXPECT_FALSE(map.Lookup("郵便番号", value));
    map.SetAt("郵便番号", "100-0001");
    map["住所"] = "千代田区";
    // Setting a key that is already present replaces its value, so the count stays at 2.
    map.SetAt("郵便番号", "105-0011");
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup("郵便番号", value));
    EXPECT_EQ(value, "105-0011");
    // The trailing space makes this a different key.
    EXPECT_FALSE(map.Lookup("住所 ", value));
    EXPECT_EQ(map["氏名"], ""); // operator[] adds an empty value
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey("氏名"));
    EXPECT_FALSE(map.RemoveKey("氏名"));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map["a"] = "b";
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(CMap, WalkVisitsEveryPairOnceAndAllowsRemovingTheCurrentOne) {
    CMapWordToPtr map;
    // The table size is far below the 1000 pairs added next, so it must not act as a limit on
    // their number.
    map.InitHashTable(7);
    // Each key is three times its value, up to 2997, which fits a WORD. Keys that are not
    // multiples of 3, such as 2998, must not be found.
    for (int i = 0; i < 1000; ++i)
        map[WORD(i * 3)] = reinterpret_cast<void*>(std::uintptr_t(i));
    EXPECT_EQ(map.GetCount(), 1000);
    void* p = nullptr;
    EXPECT_TRUE(map.Lookup(WORD(2997), p));
    EXPECT_EQ(p, reinterpret_cast<void*>(std::uintptr_t(999)));
    EXPECT_FALSE(map.Lookup(WORD(2998), p));

    std::vector<int> seen(1000, 0);
    for (POSITION pos = map.GetStartPosition(); pos;) {
        WORD key;
        void* value;
        // This moves pos on to the next pair before the body runs, which is why removing the pair
        // just returned does not break the walk.
        map.GetNextAssoc(pos, key, value);
        ASSERT_EQ(key % 3, 0);
        EXPECT_EQ(std::uintptr_t(value), std::uintptr_t(key / 3));
        ++seen[key / 3];
        // The key 3 * i is odd exactly when i is odd, so 500 of the 1000 pairs go and 500 stay.
        if (key % 2) map.RemoveKey(key);
    }
    EXPECT_EQ(seen, std::vector<int>(1000, 1));
    EXPECT_EQ(map.GetCount(), 500);
}

TEST(CMap, PointerAndTemplateKeys) {
    int objects[3];
    CMapPtrToPtr map;
    // Each address maps to the one after it. For the last element that is the one-past-the-end
    // pointer, which may be formed and compared but not dereferenced.
    for (int& o : objects)
        map[&o] = &o + 1;
    void* v = nullptr;
    EXPECT_TRUE(map.Lookup(&objects[1], v));
    EXPECT_EQ(v, &objects[2]);

    CMap<int, int, CString, const CString&> byNumber;
    byNumber.SetAt(-5, "minus");
    CString s;
    EXPECT_TRUE(byNumber.Lookup(-5, s));
    EXPECT_EQ(s, "minus");

    CMap<CString, LPCTSTR, int, int> byText;
    byText["key"] = 4;
    int n = 0;
    // The key was stored from a literal and is looked up through a separate CString, so matching
    // must go by the text.
    EXPECT_TRUE(byText.Lookup(CString("key"), n));
    EXPECT_EQ(n, 4);
    POSITION pos = byText.GetStartPosition();
    CString key;
    byText.GetNextAssoc(pos, key, n);
    EXPECT_EQ(key, "key");
    EXPECT_EQ(pos, nullptr);
}

// A serialisable element of the object collections.
class CCollItem : public CObject {
    DECLARE_SERIAL(CCollItem)
public:
    // Loading needs a default constructor: the archive creates the object from its stored class
    // name and then calls Serialize to fill it.
    CCollItem() = default;
    explicit CCollItem(LONG n) : m_n(n) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }
    LONG m_n = 0;
};
// The class name and the schema number 1 are part of the stored bytes, so changing either breaks
// the hex expected in ObjectArrayWritesTagsAndBackReferences.
IMPLEMENT_SERIAL(CCollItem, CObject, 1)

namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

QByteArray Stored(CObject& ob) {
    CMemFile file;
    {
        // The inner block ends the archive's life before the file is measured. Its buffered bytes
        // reach the file only when it closes, so without the block the length could be too short.
        CArchive ar(&file, CArchive::store);
        ob.Serialize(ar);
    }
    QByteArray bytes(qsizetype(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The cause of the archive exception that loading throws; -1 when none is thrown.
int Load(const QByteArray& bytes, CObject& ob) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    try {
        CArchive ar(&file, CArchive::load);
        ob.Serialize(ar);
    } catch (CArchiveException* e) {
        // The exception is thrown by pointer and Delete frees it, so the cause has to be copied
        // first.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace

TEST(CollectionArchive, NumberArraysAreACountAndTheirBytes) {
    CDWordArray dw;
    for (DWORD v : {1u, 0x12345678u, 0xFFFFFFFFu})
        dw.Add(v);
    // The count takes two bytes, low byte first, and the elements follow in the same byte order:
    // 0x12345678 is stored as 78 56 34 12.
    EXPECT_EQ(Stored(dw), Hex("0300"
                              "01000000"
                              "78563412"
                              "ffffffff"));
    CWordArray w;
    w.Add(0x1234);
    EXPECT_EQ(Stored(w), Hex("01003412"));
    CByteArray b;
    b.Add(0);
    b.Add(0xFE);
    EXPECT_EQ(Stored(b), Hex("020000fe"));
    CByteArray empty;
    EXPECT_EQ(Stored(empty), Hex("0000"));

    CDWordArray back;
    back.Add(99); // loading replaces what was there
    EXPECT_EQ(Load(Stored(dw), back), -1);
    EXPECT_EQ(Items(back), Items(dw));
}

TEST(CollectionArchive, CountsOf65535AndMoreTakeTheLongForm) {
    CDWordArray a;
    a.SetSize(70000);
    for (int i = 0; i < 70000; ++i)
        a[i] = DWORD(i) * 3;
    const QByteArray bytes = Stored(a);
    // A marker of ffff is followed by the count in four bytes, which makes the six extra bytes
    // here. 70000 is 0x11170, stored as 70 11 01 00.
    ASSERT_EQ(bytes.size(), 6 + 70000 * 4);
    EXPECT_EQ(bytes.left(6), Hex("ffff70110100"));
    EXPECT_EQ(bytes.mid(6 + 4 * 69999), Hex("4d340300")); // 209997
    CDWordArray back;
    EXPECT_EQ(Load(bytes, back), -1);
    ASSERT_EQ(back.GetSize(), 70000);
    EXPECT_EQ(back[69999], 209997u);
    EXPECT_EQ(back[12345], 37035u);

    CWordArray w;
    // The count 65535 would look just like the marker in the short form, so it already needs the
    // long one. The largest short count is 65534.
    w.SetSize(0xFFFF);
    EXPECT_EQ(Stored(w).left(6), Hex("ffffffff0000"));
}

TEST(CollectionArchive, DamagedCountsThrowInsteadOfAllocating) {
    CDWordArray a;
    EXPECT_EQ(Load(Hex("ffff70110100"
                       "01000000"),
                   a),
              CArchiveException::endOfFile);
    // The count reads as 0xFFFFFFFE with no data behind it. It must be reported as a premature
    // end, not used as a size.
    EXPECT_EQ(Load(Hex("fffffeffffff"), a), CArchiveException::endOfFile);
    EXPECT_EQ(Load(Hex("0300"
                       "0100000002000000"),
                   a),
              CArchiveException::endOfFile);
    CStringArray s;
    EXPECT_EQ(Load(Hex("0500"
                       "0141"
                       "0142"),
                   s),
              CArchiveException::endOfFile);
    CObList list;
    // The long form announces 65536 objects and none follow. The list must stay empty after the
    // failure.
    EXPECT_EQ(Load(Hex("ffff00000100"), list), CArchiveException::endOfFile);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(CollectionArchive, StringArrayRoundTrip) {
    CStringArray a;
    a.Add("A");
    EXPECT_EQ(Stored(a), Hex("0100"
                             "0141"));
    a.Add("");
    a.Add("東京都千代田区");
    a.Add("髙橋"); // not in the Shift-JIS set: stored in the Unicode form
    // A length of 300 does not fit in the single length byte that the short string "A" uses.
    a.Add(CString(u'x', 300));
    CStringArray back;
    EXPECT_EQ(Load(Stored(a), back), -1);
    ASSERT_EQ(back.GetSize(), a.GetSize());
    for (int i = 0; i < a.GetSize(); ++i)
        EXPECT_EQ(back[i], a[i]) << i;
}

TEST(CollectionArchive, ObjectArrayWritesTagsAndBackReferences) {
    CCollItem one(1), two(2);
    CObArray a;
    a.Add(&one);
    a.Add(nullptr);
    a.Add(&one);
    a.Add(&two);
    // The tag 0x8001 before the last object is class index 1 with the high bit set. It refers to
    // the class already written, so the name and schema are not repeated.
    EXPECT_EQ(Stored(a), Hex("0400"
                             "ffff"
                             "0100"
                             "0900"
                             "43436f6c6c4974656d"
                             "01000000" // class 1, object 2
                             "0000"     // null
                             "0200"     // object 2 again
                             "0180"
                             "02000000")); // class 1, object 3
    CObArray back;
    ASSERT_EQ(Load(Stored(a), back), -1);
    ASSERT_EQ(back.GetSize(), 4);
    EXPECT_EQ(back[1], nullptr);
    EXPECT_EQ(back[0], back[2]);
    ASSERT_TRUE(back[3] && back[3]->IsKindOf(RUNTIME_CLASS(CCollItem)));
    EXPECT_EQ(static_cast<CCollItem*>(back[0])->m_n, 1);
    EXPECT_EQ(static_cast<CCollItem*>(back[3])->m_n, 2);
    // The array does not delete the loaded objects. Slots 0 and 2 hold the same pointer, so it is
    // deleted once only.
    delete back[0];
    delete back[3];
}

TEST(CollectionArchive, ListsAndMapsRoundTrip) {
    CStringList names;
    names.AddTail("b");
    names.AddTail("a");
    EXPECT_EQ(Stored(names), Hex("0200"
                                 "0162"
                                 "0161"));
    CStringList back;
    back.AddTail("z"); // loading adds at the tail
    ASSERT_EQ(Load(Stored(names), back), -1);
    // One element was there and two were loaded. Arrays differ, as loading replaces their
    // contents.
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetTail(), "a");

    CMapStringToString map;
    map["郵便番号"] = "100-0001";
    map["住所"] = "";
    CMapStringToString mapBack;
    // The map is checked by looking pairs up after loading, so the test does not depend on the
    // order in which pairs are stored.
    ASSERT_EQ(Load(Stored(map), mapBack), -1);
    EXPECT_EQ(mapBack.GetCount(), 2);
    CString value;
    EXPECT_TRUE(mapBack.Lookup("郵便番号", value));
    EXPECT_EQ(value, "100-0001");

    CMapWordToOb byWord;
    CCollItem item(7);
    byWord[WORD(0x0102)] = &item;
    // Only the count and the key 0x0102, low byte first, are compared; the object's own record
    // follows them.
    EXPECT_EQ(Stored(byWord).left(4), Hex("0100"
                                          "0201"));

    CArray<CPoint, CPoint&> points;
    CPoint pt(3, -1);
    points.Add(pt);
    // Each point is stored as x and then y, four bytes each, so -1 appears as ffffffff.
    EXPECT_EQ(Stored(points), Hex("0100"
                                  "03000000"
                                  "ffffffff"));
}
