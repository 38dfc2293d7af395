/*
 * Stores address strokes and whole address-side blocks in memory, loads them again, and checks the
 * exact bytes as well as the cause of each refusal. Bytes come from Stored, are altered or put
 * together by hand where a case needs it, and go through LoadCause, which turns an archive
 * exception into a plain number. The base stroke and the font are serialized separately to build
 * the expected bytes, so only the address stroke's own part is spelled out. A refused load is also
 * checked for what it leaves behind: no changed kind, no stroke in the slot, no layout name.
 */
#include "draw/RectStroke.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestSupport::Stored;
// The archive exception's cause, or -1 when the load went through.
int LoadCause(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    // Writing leaves the position at the end of the file, and a load started there would find no
    // data.
    file.SeekToBegin();
    try {
        CArchive ar(&file, CArchive::load);
        read(ar);
    } catch (CArchiveException* e) {
        // The cause is read first, because Delete releases the exception object. Exceptions of
        // other types aren't caught and fail the test.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Shared starting point: a sender name stroke with bounds and a font of its own, so a round trip
// has values other than the defaults to carry.
void MakeNameStroke(CVavezStroke& s) {
    s.m_nKind = SLOT_SENDER_NAME;
    s.SetBounds(CRect(100, 200, 400, 1200));
    s.m_font.SetFaceName("Arial", nullptr);
    s.m_font.SetSize(0, 60);
    s.m_font.SetSourceMode(CAtnFont::sourceOwnFont);
}

TEST(VavezStrokeStore, BytesAfterTheStrokePartAndBack) {
    CVavezStroke s;
    MakeNameStroke(s);
    s.m_bDesignSender = TRUE;
    s.m_strSenderName = "Home";
    s.m_bShown = FALSE;
    s.AddLine();
    // Copying into a plain CStroke keeps just the base part, and its bytes are the prefix that
    // CVavezStroke writes before its own data.
    CStroke base;
    base.CopyFrom(&s);
    const QByteArray head = Stored([&](CArchive& ar) { base.Serialize(ar); });
    const QByteArray font = Stored([&](CArchive& ar) { s.m_font.Serialize(ar); });
    const QByteArray bytes = Stored([&](CArchive& ar) { s.Serialize(ar); });
    // The five bytes between base and font are version 0, design sender 1, kind 5, shown 0 and
    // name length 4, followed by the four letters of the name.
    EXPECT_EQ(bytes.toHex().toStdString(),
              (head + QByteArray::fromHex("0001050004") + "Home" + font).toHex().toStdString());

    CVavezStroke back;
    // A line is added before loading, so that the count of 0 below proves that loading clears old
    // lines.
    back.AddLine();
    EXPECT_EQ(LoadCause(bytes, [&](CArchive& ar) { back.Serialize(ar); }), -1);
    EXPECT_EQ(back.GetSlotKind(), SLOT_SENDER_NAME);
    EXPECT_TRUE(back.m_bDesignSender);
    EXPECT_FALSE(back.m_bShown);
    EXPECT_EQ(back.m_strSenderName, "Home");
    EXPECT_TRUE(back.m_font.IsEqual(s.m_font));
    EXPECT_EQ(back.GetBounds(), s.GetBounds());
    EXPECT_EQ(back.GetLineCount(), 0); // rebuilt from the card, never stored

    // A slot stroke stores no sender name.
    CVavezStroke slot;
    MakeNameStroke(slot);
    const QByteArray slotBytes = Stored([&](CArchive& ar) { slot.Serialize(ar); });
    // Skips the base part by its length and reads version 0, design sender 0, kind 5 and shown 1.
    EXPECT_EQ(slotBytes.mid(head.size(), 4).toHex(), QByteArray("00000501"));
}

TEST(VavezStrokeStore, UnknownVersionOrKindIsRefused) {
    CVavezStroke s;
    MakeNameStroke(s);
    const QByteArray head = Stored([&](CArchive& ar) {
        CStroke base;
        base.CopyFrom(&s);
        base.Serialize(ar);
    });
    const QByteArray bytes = Stored([&](CArchive& ar) { s.Serialize(ar); });
    // Offsets count from the end of the base part. Offset 0 is the version, changed from 0 to 1;
    // offset 2 is the kind, changed from 5 to 12. Each is spoiled alone in a new copy, so one
    // can't hide the other.
    for (const auto& [offset, value] : {std::pair{0, '\x01'}, std::pair{2, '\x0c'}}) {
        QByteArray bad = bytes;
        bad[head.size() + offset] = value;
        // Starts with a kind that isn't in the bytes, so the check after the refusal shows the
        // kind wasn't overwritten.
        CVavezStroke back(SLOT_NOTES);
        EXPECT_EQ(LoadCause(bad, [&](CArchive& ar) { back.Serialize(ar); }),
                  CArchiveException::badIndex);
        EXPECT_EQ(back.GetSlotKind(), SLOT_NOTES);
    }
}

// An address-side block whose first address slots hold the given strokes.
QByteArray AddressBlock(std::initializer_list<const CStroke*> first) {
    return Stored([&](CArchive& ar) {
        // The fields must come in the order in which the handler reads them. The first string is
        // the layout name, which the tests use to see whether a block was taken.
        ar << BYTE(0) << BYTE(CLayoutHandler::kindAddress) << CString("L") << CString()
           << CString();
        CPaperInfo paper;
        PaperOps::SetStandardPaperByKind(paper, CPaperInfo::kindPostcard);
        paper.Serialize(ar);
        ar.WriteCount(CVavezHandler::addressSlots);
        for (const CStroke* p : first)
            ar.WriteObject(p);
        // Fills the rest with null objects, so the number of objects matches the count written
        // above. The given list may hold at most addressSlots entries.
        for (int i = int(first.size()); i < CVavezHandler::addressSlots; ++i)
            ar.WriteObject(nullptr);
        ar.WriteCount(0);
        ar.WriteCount(0);
    });
}

TEST(VavezStrokeStore, AddressSlotsTakeOnlyAddressStrokes) {
    CVavezStroke stroke;
    MakeNameStroke(stroke);
    CVavezHandler handler(nullptr, CLayoutHandler::kindAddress);
    const CStroke* none = nullptr;
    // Five empty slots put the stroke at index 5, the slot for the sender's name and the kind the
    // stroke itself carries.
    EXPECT_EQ(LoadCause(AddressBlock({none, none, none, none, none, &stroke}),
                        [&](CArchive& ar) { handler.Serialize(ar); }),
              -1);
    auto* back = dynamic_cast<CVavezStroke*>(handler.GetAddressSlot(SLOT_SENDER_NAME));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSlotKind(), SLOT_SENDER_NAME);
    EXPECT_EQ(handler.GetLayoutName(), "L");

    // The postal-code slots take postal-code boxes only.
    CVavezHandler wrong(nullptr, CLayoutHandler::kindAddress);
    // The same stroke that was accepted at index 5 is refused at index 0, so it's the slot that
    // decides which class may go in.
    EXPECT_EQ(LoadCause(AddressBlock({&stroke}), [&](CArchive& ar) { wrong.Serialize(ar); }),
              CArchiveException::badClass);
    EXPECT_EQ(wrong.GetAddressSlot(0), nullptr);

    // A drawing stroke named in an address slot is a foreign class there.
    CRectStroke rect;
    CVavezHandler other(nullptr, CLayoutHandler::kindAddress);
    EXPECT_EQ(LoadCause(AddressBlock({&rect}), [&](CArchive& ar) { other.Serialize(ar); }),
              CArchiveException::badClass);
    EXPECT_EQ(other.GetAddressSlot(0), nullptr);
    // The block names its layout L ahead of the slots, yet the name stays empty: a failed load
    // doesn't leave its earlier fields in the handler.
    EXPECT_EQ(other.GetLayoutName(), "");
}

// The same stroke stored whole in one slot and as a reference back to it in
// the next: the handler would own it twice, so the block is refused.
TEST(VavezStrokeStore, StrokeStoredTwiceInTheBlockIsRefused) {
    CVavezStroke stroke;
    MakeNameStroke(stroke);
    CVavezHandler handler(nullptr, CLayoutHandler::kindAddress);
    // A lone stroke in slot 0 gave badClass above. Here the answer is badIndex, so the repeated
    // object takes precedence over the wrong class.
    EXPECT_EQ(
        LoadCause(AddressBlock({&stroke, &stroke}), [&](CArchive& ar) { handler.Serialize(ar); }),
        CArchiveException::badIndex);
    EXPECT_EQ(handler.GetAddressSlot(0), nullptr);
    EXPECT_EQ(handler.GetLayoutName(), "");
}

} // namespace
