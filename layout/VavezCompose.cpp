// The handler's side of composing a card: where every address item's text comes
// from (the bound book, the sender store), the sender's choice, joint names,
// the default honorifics and the scaling of the maximum sizes.
#include "address/AddressAppServices.h"
#include "address/Sender.h"
#include "address/VavezDoc.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"
#include "layout/ZipStroke.h"

namespace {

const CString kDefaultSender("ﾃﾞﾌｫﾙﾄ");
const CString kNoSender("印刷しない");
// Only GetItemText understands this word, and it then selects the record's own sender;
// SelectSender would look it up in the store as an ordinary name.
const CString kCurrentSender("CURR_SENDER");

// The numbers are record items as GetRecordItemOf returns them, not layout items: 3 goes with the
// main name, 7 to 15 with the five joint names.
bool IsHonorificItem(int item) {
    return item == 3 || item == 7 || item == 9 || item == 11 || item == 13 || item == 15;
}

// The family name of a full name: up to the first half-width blank, else the
// first full-width one; the whole name without either.
CString FamilyName(const CString& name) {
    const QString& s = name.q();
    qsizetype at = s.indexOf(u' ');
    if (at < 0) at = s.indexOf(u'　');
    return at < 0 ? name : CString(s.left(at));
}

bool HasBlank(const CString& name) {
    return name.q().contains(u' ') || name.q().contains(u'　');
}

} // namespace

// The mapping must agree with the item and field pairs written out in ComposeSender. Joint names
// lie on the odd fields 7 to 15 and the note of each on the even field after it, so item 22 reads
// field 9 and item 39 field 10. Because -1 is a real field, the postal code, "no field" is -100.
int CVavezHandler::GetSenderFieldOfItem(int nItem) {
    switch (nItem) {
    case 14:
        return -1;
    case 15:
        return 1;
    case 16:
        return 2;
    case 17:
        return 3;
    case 18:
        return 4;
    case 19:
        return 5;
    case 20:
        return 6;
    case 21:
        return 7;
    case 22:
        return 9;
    case 23:
        return 11;
    case 24:
        return 17;
    case 25:
        return 18;
    case 30:
        return 13;
    case 31:
        return 15;
    case 32:
        return 19;
    case 38:
        return 8;
    case 39:
        return 10;
    case 40:
        return 12;
    case 41:
        return 14;
    case 42:
        return 16;
    case 46:
        return 21;
    default:
        return -100;
    }
}

// Only the address items depend on bOffice; names and honorifics come from the same record items
// either way. Items 3 to 5 exist for the office alone and give -1 otherwise, which GetItemText
// turns into empty text.
int CVavezHandler::GetRecordItemOf(int nItem, BOOL bOffice) {
    switch (nItem) {
    case 0:
        return bOffice ? 38 : 25;
    case 1:
        return bOffice ? 39 : 26;
    case 2:
        return bOffice ? 40 : 27;
    case 3:
        return bOffice ? 34 : -1;
    case 4:
        return bOffice ? 35 : -1;
    case 5:
        return bOffice ? 36 : -1;
    case 6:
        return 2;
    case 7:
        return 3;
    case 8:
        return 6;
    case 9:
        return 8;
    case 10:
        return 10;
    case 11:
        return 7;
    case 12:
        return 9;
    case 13:
        return 11;
    case 26:
        return 12;
    case 27:
        return 14;
    case 28:
        return 13;
    case 29:
        return 15;
    case 43:
        return bOffice ? 41 : 28;
    case 44:
        return bOffice ? 42 : 29;
    case 45:
        return bOffice ? 45 : 32;
    default:
        // Five consecutive items map onto five consecutive record items: 35 gives 48 + 2 = 50.
        if (nItem >= 33 && nItem <= 37) return 48 + (nItem - 33);
        return -1;
    }
}

int CVavezHandler::RecordInt(int nItem) const {
    if (!m_pBook) return 0;
    int value = 0;
    m_pBook->GetItemData(value, nItem, m_nCurrentRecord);
    return value;
}

// The slot kind of the item decides the source: the bound book for the addressee and the notes,
// the sender store for the rest. The sender branch also changes the handler's selected sender, so
// m_nSenderIndex may differ after the call. An nOffice of -1 lets the record's item 47 choose the
// address.
CString CVavezHandler::GetItemText(int nItem, int nOffice, const CString& strSender) {
    CString text;
    const int slot = CVavezItemLayout::ItemToSlotKind(nItem);
    if (slot == SLOT_ADDRESSEE_ZIP || slot == SLOT_ADDRESSEE_ADDRESS ||
        slot == SLOT_ADDRESSEE_NAME || slot == SLOT_NOTES) {
        if (!m_pBook) return text;
        const BOOL office = nOffice == -1 ? RecordInt(47) != 0 : nOffice != 0;
        const int r = GetRecordItemOf(nItem, office);
        // On the return half of a reply card the honorific is fixed, whatever the record holds.
        if (IsHonorificItem(r) && m_paper.m_nKind == CPaperInfo::kindReplyReturn) {
            text = "行";
        } else if (r != -1) {
            m_pBook->GetItemData(text, r, m_nCurrentRecord);
        }
    } else {
        if (m_nViewMode == 3) return text;
        if (strSender.IsEmpty())
            SelectSender(kDefaultSender);
        else if (strSender == kCurrentSender)
            SelectRecordSender(m_nCurrentRecord);
        else
            SelectSender(strSender);
        const int field = GetSenderFieldOfItem(nItem);
        if (CSender* store = GetAddressAppServices().pSender; store && field != -100)
            store->GetSenderField(text, field, m_nSenderIndex);
    }
    if ((nItem >= 32 && nItem <= 37) || nItem == 45) text = CKstDBase::ConvertCR(text, 1);
    return text;
}

// The record's item 60 names the sender only for an address layout with a bound book on paper that
// is not the sender's own; otherwise the default sender is taken. A negative nRecord means the
// current record.
BOOL CVavezHandler::SelectRecordSender(int nRecord) {
    CString name = kDefaultSender;
    if (m_nKind != kindDesign && !IsSenderPaper() && m_pBook) {
        m_pBook->GetItemData(name, 60, nRecord < 0 ? m_nCurrentRecord : nRecord);
    }
    return SelectSender(name);
}

// Sets m_nSenderIndex, which all later reads from the store use, and returns TRUE only when a
// selection was made anew. A forced sender name overrides the requested one, even the default.
BOOL CVavezHandler::SelectSender(const CString& nameIn) {
    CString name = nameIn.IsEmpty() ? kDefaultSender : nameIn;
    if (!m_strForcedSender.IsEmpty()) name = m_strForcedSender;
    // The index is looked up again only when the name differs or m_bSenderChosen is clear; a
    // change in the store alone does not renew it.
    if (m_bSenderChosen && name == m_strSenderName) return FALSE;
    CSender* store = GetAddressAppServices().pSender;
    if (name == kDefaultSender)
        m_nSenderIndex = store ? store->GetCurrentIndex() : -2;
    else if (name == kNoSender)
        m_nSenderIndex = store ? store->GetSenderCount() : CSender::maxSenders;
    else
        m_nSenderIndex = store ? store->FindSender(name) : -2;
    m_strSenderName = name;
    m_bSenderChosen = TRUE;
    return TRUE;
}

BOOL CVavezHandler::GetSenderJointLayoutA() const {
    // -1 means no override, and the store's setting for the selected sender applies, kept
    // separately for address layouts and the others.
    if (m_nJointA != -1) return m_nJointA == 1;
    CSender* store = GetAddressAppServices().pSender;
    if (!store) return FALSE;
    return m_nKind == kindAddress ? store->GetVavezJointFormHi(m_nSenderIndex)
                                  : store->GetBunJointFormHi(m_nSenderIndex);
}

BOOL CVavezHandler::GetSenderJointLayoutB() const {
    if (m_nJointB != -1) return m_nJointB == 1;
    CSender* store = GetAddressAppServices().pSender;
    if (!store) return FALSE;
    return m_nKind == kindAddress ? store->GetVavezJointFormLo(m_nSenderIndex)
                                  : store->GetBunJointFormLo(m_nSenderIndex);
}

// Returns whether an override was in force before the call. A bSet of FALSE removes it, and an
// nValue other than 1 is stored as 0.
BOOL CVavezHandler::SetSenderJointLayoutA(BOOL bSet, int nValue) {
    const BOOL was = m_nJointA != -1;
    m_nJointA = bSet ? (nValue == 1 ? 1 : 0) : -1;
    return was;
}

BOOL CVavezHandler::SetSenderJointLayoutB(BOOL bSet, int nValue) {
    const BOOL was = m_nJointB != -1;
    m_nJointB = bSet ? (nValue == 1 ? 1 : 0) : -1;
    return was;
}

// Scales a maximum size by the short side of the label cell or paper. Sides from 900 to 1100 leave
// it unchanged; below and above, it shrinks or grows from the nearer bound. A size of 140 becomes
// 140 * 600 / 900 = 93 for a side of 600, and 140 * 2200 / 1100 = 280 for 2200.
int CVavezHandler::ScaleItemSize(int v) const {
    int s = 0;
    if (m_paper.HasCells()) {
        const CSize cell = m_paper.GetCellSize();
        s = std::min(cell.cx, cell.cy);
    } else {
        const CSize size = m_paper.GetPaperSize();
        s = std::min(size.cx, size.cy);
    }
    if (m_paper.m_nKind == CPaperInfo::kindReplyOutgoing ||
        m_paper.m_nKind == CPaperInfo::kindReplyReturn)
        s /= 2;
    // Paper without a usable size keeps the unscaled value, so that no item gets a maximum of zero
    // or less.
    if (s <= 0) return v;
    if (s < 900) return int((long long)v * s / 900);
    if (s <= 1100) return v;
    return int((long long)v * s / 1100);
}

// On these kinds ComposeRecord puts the sender's data into the addressee's items instead of
// reading the book.
BOOL CVavezHandler::IsSenderPaper() const {
    const int k = m_paper.m_nKind;
    return k == 2 || k == 4 || k == 6 || k == 8;
}

BOOL CVavezHandler::IsSenderPrinted() const {
    if (m_nViewMode == 3) return FALSE;
    const int k = m_paper.m_nKind;
    // These kinds print the sender even with the application's switch off, so they are tested
    // before it; kinds 2 and 3 never do.
    if (k == 4 || k == 6 || k == 8) return TRUE;
    return GetVavezAppServices().bSenderPrinted && k != 2 && k != 3;
}

BOOL CVavezHandler::IsReplyCardLayout() const {
    // The test is case-sensitive and looks at the start of the string, so m_strLayoutFile must
    // carry no folder.
    return m_strLayoutFile.q().startsWith(QStringLiteral("Rmly")) ? TRUE : FALSE;
}

BOOL CVavezHandler::IsAddresseeZip7() const {
    return GetAddressAppServices().bPrZip7Dst;
}
BOOL CVavezHandler::IsSenderZip7() const {
    return GetAddressAppServices().bPrZip7Src;
}
BOOL CVavezHandler::IsAddresseeZip7TwoRows() const {
    return GetVavezAppServices().bZip7TwoRows;
}

void CVavezHandler::LoadConversionFlags() {
    const VavezAppServices& s = GetVavezAppServices();
    // FillSettings passes these flags to the composer and ComposeRecord tests them for joint
    // names, so they have to be loaded before a card is composed.
    m_dwConversionFlags = m_nKind == kindAddress ? s.dwFlagsAddress : s.dwFlagsDesign;
}

void CVavezHandler::ApplyAddressFont(BOOL bKeepOwnFonts) {
    const VavezAppServices& s = GetVavezAppServices();
    for (CStroke* p : m_addressSlots) {
        auto* stroke = dynamic_cast<CVavezStroke*>(p);
        // The cast gives null for an empty slot as well as for a stroke of another type, so both
        // are passed over.
        if (!stroke || stroke->GetSlotKind() == SLOT_BARCODE) continue;
        if (bKeepOwnFonts && stroke->m_font.GetSourceMode() == CAtnFont::sourceOwnFont) continue;
        // The assignment below replaces the whole font, so the stroke's own source value is saved
        // first and put back afterwards.
        const DWORD source = stroke->m_font.GetExtraValue(CAtnFont::extraSource);
        stroke->m_font = dynamic_cast<CZipStroke*>(stroke) ? s.zipFont : s.addressFont;
        stroke->m_font.SetExtraValue(CAtnFont::extraSource, source);
    }
}

void CVavezHandler::FillSettings() {
    CVavezLayoutSettings& st = m_settings;
    st.flags = m_dwConversionFlags;
    st.addresseeZip7 = IsAddresseeZip7() != FALSE;
    st.addresseeZip7TwoRows = IsAddresseeZip7TwoRows() != FALSE;
    st.senderZip7 = IsSenderZip7() != FALSE;
    st.paperKind = m_paper.m_nKind;
    st.labelCells = m_paper.HasCells() != FALSE;
    // On label sheets the width is that of one cell, not of the sheet.
    st.layoutWidth = m_paper.HasCells() ? m_paper.GetCellSize().cx : m_paper.GetPaperSize().cx;
    st.senderJointMerge = GetSenderJointLayoutA() ? 1 : 0;
    st.senderJointSmall = GetSenderJointLayoutB() ? 1 : 0;
}

void CVavezHandler::AddJointName(const CString& name, const CString& honorific, int printFlag,
                                 CStringArray& names, CStringArray& honorifics, CString& reference,
                                 int& marker) const {
    if (printFlag == 0 || name.IsEmpty()) return;
    CString prefix;
    if (HasBlank(name)) {
        reference = name;
    } else if (marker == 0) {
        prefix = FamilyName(reference) + CString("　");
        marker = 1;
    }
    names.Add(prefix + name);
    honorifics.Add(honorific);
}

// Reads the store at m_nSenderIndex, so a sender must have been selected before. Without a store
// every field is empty and the items are set to empty text.
void CVavezHandler::ComposeSender() {
    CSender* store = GetAddressAppServices().pSender;
    auto field = [&](int f) {
        CString t;
        if (store) store->GetSenderField(t, f, m_nSenderIndex);
        return t;
    };
    CVavezItemLayout& c = m_composer;
    const BOOL reply = IsReplyCardLayout();
    // A reply card layout leaves items 14, 24, 25 and 32 as they were; the second test below
    // covers the last three.
    if (!reply) {
        const CString zip = field(-1);
        CString text;
        // The postal mark is added only to an existing code, so an empty one leaves no lone mark.
        if (!zip.IsEmpty()) text = (m_paper.m_nKind == 5 ? CString() : CString("〒")) + zip;
        c.SetItemText(text, 14);
    }
    c.SetItemText(field(1), 15);
    c.SetItemText(field(2), 16);
    c.SetItemText(field(6), 20);
    c.SetItemText(field(21), 46);
    CStringArray names, notes;
    // Empty names are closed up and each note moves with its name: with field 9 empty, the name in
    // field 11 goes to item 22 and its note from field 12 to item 39.
    for (int f = 7; f <= 15; f += 2) {
        const CString n = field(f);
        if (n.IsEmpty()) continue;
        names.Add(n);
        notes.Add(field(f + 1));
    }
    const int nameItems[5] = {21, 22, 23, 30, 31}, noteItems[5] = {38, 39, 40, 41, 42};
    for (int i = 0; i < 5; ++i) {
        c.SetItemText(i < names.GetSize() ? names[i] : CString(), nameItems[i]);
        c.SetItemText(i < notes.GetSize() ? notes[i] : CString(), noteItems[i]);
    }
    c.SetItemText(field(3), 17);
    c.SetItemText(field(4), 18);
    c.SetItemText(field(5), 19);
    if (!reply) {
        c.SetItemText(field(17), 24);
        c.SetItemText(field(18), 25);
        c.SetItemText(field(19), 32);
    }
}

// Fills the composer's items for the current record, sets their maximum sizes, lays them out on
// the address strokes and returns the bound strokes. The text comes from the sender store on
// sender paper, otherwise from the book; with neither, the addressee's items stay as ResetItems
// left them.
CVavezStroke* const* CVavezHandler::ComposeRecord(int nGroup) {
    CVavezItemLayout& c = m_composer;
    FillSettings();
    c.ResetItems();
    const int office = m_pBook ? RecordInt(47) : 0;
    if (m_pBook) c.SetCompanyFlag(office);
    CVavezStroke* bound[SLOT_COUNT] = {};
    for (int i = 0; i < SLOT_COUNT && size_t(i) < m_addressSlots.size(); ++i)
        bound[i] = dynamic_cast<CVavezStroke*>(m_addressSlots[size_t(i)]);
    c.BindStrokes(bound, nGroup);
    // senderField and ComposeSender read through the index chosen here, so this must come before
    // both.
    SelectRecordSender(-1);
    CSender* store = GetAddressAppServices().pSender;
    auto senderField = [&](int f) {
        CString t;
        if (store) store->GetSenderField(t, f, m_nSenderIndex);
        return t;
    };
    const int kind = m_paper.m_nKind;
    const bool nameCard =
        kind == CPaperInfo::kindNameCardAddressee || kind == CPaperInfo::kindNameCardSender;
    if (IsSenderPaper() && m_nViewMode != 3) {
        const int items[7] = {0, 1, 2, 3, 4, 5, 6}, fields[7] = {-1, 1, 2, 3, 4, 5, 6};
        for (int i = 0; i < 7; ++i)
            c.SetItemText(senderField(fields[i]), items[i]);
        const int joints[5] = {8, 9, 10, 26, 27}, jointFields[5] = {7, 9, 11, 13, 15};
        for (int i = 0; i < 5; ++i)
            c.SetItemText(senderField(jointFields[i]), joints[i]);
        // The sender gets no honorific of his own, except "行" on the return half of a reply card.
        const CString h = kind == CPaperInfo::kindReplyReturn ? CString("行") : CString();
        for (int item : {7, 11, 12, 13, 28, 29})
            c.SetItemText(h, item);
    } else if (m_pBook) {
        // ComposeSender runs later and overwrites this item unless the layout is a reply card.
        c.SetItemText(nameCard ? CString("〒") : CString(), 14);
        for (int item : {0, 1, 2})
            c.SetItemText(GetItemText(item, office, CString()), item);
        CStringArray names, honorifics;
        CString name, honorific;
        m_pBook->GetItemData(name, 2, m_nCurrentRecord);
        m_pBook->GetItemData(honorific, 3, m_nCurrentRecord);
        const int printName = RecordInt(19);
        if (printName != 0) {
            names.Add(name);
            honorifics.Add(honorific);
        } else if (office == 1) {
            // With the person's name not printed the company is addressed, so the honorific
            // becomes "御中" unless the record has "行" or "宛". It enters honorifics without a
            // matching name, which puts that array one ahead of names until the correction below.
            if (honorific != CString("行") && honorific != CString("宛")) honorific = "御中";
            honorifics.Add(honorific);
            c.SetItemText(honorific, 7);
        }
        if (office == 0 || (m_dwConversionFlags & VAVEZ_JOINT_WITH_COMPANY)) {
            CString reference = name;
            // A printed main name already shows the family name, so a non-zero marker keeps
            // AddJointName from repeating it.
            int marker = printName;
            for (int j = 0; j < 5; ++j) {
                CString joint, jointHonorific;
                // Joint name j lies in record item 6 + 2j, its honorific in the next one and its
                // print flag in 20 + j: for j = 2 these are 10, 11 and 22.
                m_pBook->GetItemData(joint, 6 + 2 * j, m_nCurrentRecord);
                m_pBook->GetItemData(jointHonorific, 7 + 2 * j, m_nCurrentRecord);
                AddJointName(joint, jointHonorific, RecordInt(20 + j), names, honorifics, reference,
                             marker);
            }
        }
        // A company card whose main name is not printed carries the company's
        // honorific only while no joint name is printed: printed people take
        // their own honorifics, in line with their names.
        if (printName == 0 && office == 1 && names.GetSize() > 0) {
            // With one joint name, honorifics goes from {"御中", "様"} to {"様"}, and index 0 again
            // belongs to names[0]. Item 7 is cleared because a name card does not refill it below.
            honorifics.RemoveAt(0);
            c.SetItemText(CString(), 7);
        }
        const int nameItems[6] = {6, 8, 9, 10, 26, 27}, honorificItems[6] = {7, 11, 12, 13, 28, 29};
        if (nameCard) {
            if (names.GetSize() > 0) c.SetItemText(names[0], 6);
        } else {
            // One main name and five joint names make at most six, so the bound drops none.
            for (int i = 0; i < names.GetSize() && i < 6; ++i)
                c.SetItemText(names[i], nameItems[i]);
            for (int i = 0; i < honorifics.GetSize() && i < 6; ++i)
                c.SetItemText(honorifics[i], honorificItems[i]);
        }
        for (int item : {3, 4, 5})
            c.SetItemText(GetItemText(item, office, CString()), item);
    }
    if (IsSenderPrinted()) ComposeSender();
    static const std::pair<int, int> kSizes[] = {
        {1, 79},   {3, 85},  {4, 81},  {5, 68},  {6, 140}, {8, 140}, {9, 140}, {10, 140}, {26, 140},
        {27, 140}, {15, 70}, {20, 88}, {17, 62}, {18, 58}, {19, 60}, {24, 60}, {25, 60},  {32, 60}};
    // The maximum sizes and all texts have to be in place before LayoutAll.
    for (const auto& [item, size] : kSizes)
        c.SetItemMaxSize(item, ScaleItemSize(size));
    c.LayoutAll();
    CVavezStroke* const* result = c.GetBoundStrokes();
    c.ResetItems();
    return result;
}
