// Choice lists of the combo-box items, the honorific choice and the company memory.
#include "address/Sender.h"
#include "address/VavezDoc.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/profile/ProfileStore.h"

#include <QStringList>

namespace {
// Keeps the choice lists behind the card items, and the company memory, in the application
// profile. An item number leads through kItemLists to a list index, and from there through kLists
// to the profile key and its defaults. PrepareChoiceCombo fills a combo box from that list and
// works out the text to show; CommitChoice takes the text back into the card. The company memory
// shares m_corpItems: RememberCompany stores a card's office values there, and CommitChoice uses
// them to fill the empty fields of another card with the same company. That works on the entries
// last read, which LoadChoiceList does for the company item.
constexpr UINT kSection = 24794; // "List Of List"
constexpr UINT kCorpItems = 24862;
constexpr const char* kSetDef = " SetDef";
constexpr const char* kDefaultShown = "ﾃﾞﾌｫﾙﾄ";
constexpr const char* kNoneShown = "///なし///";
constexpr const char* kNoneMark = "なし";
constexpr const char* kNone = "*";
constexpr const char* kLineBreak = "\r\n";
constexpr int kMemoryValues = 10;
constexpr int kCompanyItem = 34;
constexpr int kCompanyReadingPos = 4;

// One stored list. Both members are string-table ids, so the key text and the default entries come
// from resources; the defaults are one string with an entry per line.
struct ChoiceList {
    UINT key;      // string id of the profile key
    UINT defaults; // string id of the default list, 0 for none
};
// By choice-list index; the sender list (10) is not stored.
constexpr ChoiceList kLists[] = {
    {24789, 24858}, {24786, 0}, {24790, 24859}, {24791, 24860}, {24792, 24861},
    {24799, 0},     {24800, 0}, {24801, 0},     {24802, 0},     {24803, 0},
};
// Upper bound for every index into kLists. List 10, the senders, lies just past it, so saving and
// binding leave that list out through this one test.
constexpr int kStoredLists = int(std::size(kLists));

// Maps a card item to its choice list. Several items may share a list: 3, 7, 9, 11, 13 and 15 all
// use list 0, and that is also what makes an item an honorific here.
struct ItemList {
    int item;
    int list;
};
constexpr ItemList kItemLists[] = {
    {3, 0},  {7, 0},  {9, 0},  {11, 0}, {13, 0}, {15, 0}, {34, 1}, {35, 2},
    {36, 3}, {16, 4}, {48, 5}, {49, 6}, {50, 7}, {51, 8}, {52, 9}, {60, 10},
};
// Position in a memory entry to card item. The order is part of the stored format: changing it
// would make saved entries fill the wrong fields. Positions 0 to 9 are stored; the last one is
// answered by CompanyMemoryItem alone.
constexpr int kMemoryItems[] = {34, 38, 39, 40, 33, 16, 41, 42, 43, 44, 63};

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}
bool IsHonorificItem(int nItem) {
    return CVavezDoc::ItemToChoiceList(nItem) == 0;
}
bool IsRemarkItem(int nItem) {
    return nItem >= 48 && nItem <= 52;
}
// Cuts an entry at its first control character, so "ABC\r\nDEF" gives "ABC". A text without one
// comes back whole. This is how the company name, the key of a memory entry, is separated from the
// values after it.
CString FirstLine(const CString& entry) {
    const QString s = entry.q();
    int n = 0;
    while (n < s.size() && s[n].unicode() >= 32)
        ++n;
    return CString(s.left(n));
}
// Temporarily forces a value and puts the old one back.
template <class T> class Forced {
public:
    // The old value is copied in the initializer list, before the body overwrites it. The
    // referenced variable must outlive this object, because the destructor writes to it.
    Forced(T& ref, T value) : m_ref(ref), m_old(ref) { m_ref = value; }
    ~Forced() { m_ref = m_old; }
    // A copy would put the old value back a second time, perhaps after someone else had changed
    // it.
    Forced(const Forced&) = delete;
    Forced& operator=(const Forced&) = delete;

private:
    T& m_ref;
    T m_old;
};
} // namespace

// Linear search of kItemLists. An item that is not listed has no choice list, and the callers
// treat choiceNone as nothing to do.
int CVavezDoc::ItemToChoiceList(int nItem) {
    for (const ItemList& e : kItemLists)
        if (e.item == nItem) return e.list;
    return choiceNone;
}

// Without a sender object the list of names is empty, but the other overload still runs, so it
// gets the chance to replace names from an earlier call.
void CVavezDoc::FillSenderChoices() {
    CStringArray names;
    if (CSender* pSender = App().pSender) pSender->GetSenderNames(names);
    FillSenderChoices(names);
}

void CVavezDoc::LoadChoiceList(CStringArray& list, int nItem) {
    list.RemoveAll();
    const int index = ItemToChoiceList(nItem);
    if (index == choiceNone) return;
    // Must come before the access to kLists: the sender index is one past its last entry.
    if (index == choiceSender) {
        FillSenderChoices();
        list.Copy(m_senderChoices);
        return;
    }
    const ChoiceList& e = kLists[index];
    const CString section = Str(kSection);
    const CString key = Str(e.key);
    CKsclProfile profile;
    profile.GetProfileStrings(section, key, list);
    // The defaults are written once; a list the user emptied stays empty.
    if (list.GetSize() == 0 && profile.GetProfileInt(section, key + kSetDef, 0) == 0) {
        // A list without a default string is still written, empty, and marked as set, so this
        // block does not run for it again.
        if (e.defaults) {
            const QStringList defaults = Str(e.defaults).q().split(u'\n');
            for (const QString& s : defaults)
                list.Add(CString(s));
        }
        profile.WriteProfileStrings(section, key, list);
        // The mark is kept beside the list under the same key with " SetDef" added. It tells a
        // list that was never set up from one that the user has emptied.
        profile.WriteProfileInt(section, key + kSetDef, 1);
    }
    // List 1 belongs to the company item. Reading its memory here gives GetCompanyMemory the
    // current entries when the user then picks a company.
    if (index == 1) profile.GetProfileStrings(section, Str(kCorpItems), m_corpItems);
    // Converted only after the defaults were stored, so the profile keeps the entries in their own
    // form and just the caller's copy changes.
    if (IsRemarkItem(nItem))
        for (int i = 0; i < list.GetSize(); ++i)
            list[i] = ConvertCR(list[i], 0);
}

// Compares with the default entries in the resources, not with the user's stored list, so editing
// that list does not change the answer. The whole entry must match.
BOOL CVavezDoc::IsBuiltInHonorific(const CString& text) {
    return Str(kLists[0].defaults).q().split(u'\n').contains(text.q());
}

// Items without a list, and the sender item, are ignored. The " SetDef" mark is not touched: once
// LoadChoiceList has set it, an empty list saved here stays empty.
void CVavezDoc::SaveChoiceList(CStringArray& list, int nItem) {
    const int index = ItemToChoiceList(nItem);
    if (index < 0 || index >= kStoredLists) return;
    CKsclProfile profile;
    profile.WriteProfileStrings(Str(kSection), Str(kLists[index].key), list);
}

void CVavezDoc::BindChoiceCombo(KstComboBoxCtrl* pCombo, int nItem) {
    const int index = ItemToChoiceList(nItem);
    if (!pCombo || index < 0 || index >= kStoredLists) return;
    // The control names its key below HKEY_CURRENT_USER: the application's
    // key there, where the profile reads the lists from.
    QString path = ProfileStore::ApplicationPath();
    // The root name is removed without regard to case: "HKEY_CURRENT_USER\Software\X" becomes
    // "Software\X". A path that does not start with it is passed on as it is.
    const QString root = QStringLiteral("HKEY_CURRENT_USER\\");
    if (path.startsWith(root, Qt::CaseInsensitive)) path = path.mid(root.size());
    pCombo->Invoke(72, {path, Str(kSection).q(), Str(kLists[index].key).q()});
}

// Refills the combo and returns the text to show for the current card; an empty text means no
// combo, no list or no value. What the user has typed into an editable combo is kept across the
// refill, so it is up to the caller to put the returned text there.
CString CVavezDoc::PrepareChoiceCombo(KstComboBoxCtrl* pCombo, int nItem) {
    if (!pCombo || ItemToChoiceList(nItem) == choiceNone) return CString();
    CStringArray list;
    LoadChoiceList(list, nItem);
    const QString keep = pCombo->isEditable() ? pCombo->currentText() : QString();
    pCombo->clear();
    for (int i = 0; i < list.GetSize(); ++i)
        pCombo->addItem(list[i].q());
    if (pCombo->isEditable()) pCombo->setEditText(keep);

    const CKstDBRecord* r = GetRecordObj(recCurrent);
    CString text = r ? ItemText(*r, nItem) : CString();
    // Position of an entry equal to the text apart from case, or -1. The combo's own entries are
    // searched, so the result is valid as an index into it.
    auto findExact = [pCombo](const CString& s) {
        for (int i = 0; i < pCombo->count(); ++i)
            if (pCombo->itemText(i).compare(s.q(), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    // A stored "*" means that no honorific is wanted and is shown as "///なし///". An empty value
    // means that nothing was chosen, and the first entry of the list is offered instead.
    if (IsHonorificItem(nItem)) {
        if (text == kNone)
            text = kNoneShown;
        else if (text.IsEmpty() && pCombo->count() > 0)
            text = CString(pCombo->itemText(0));
    } else if (nItem == 60) {
        // A sender deleted since the card named it: the card falls back to the default.
        if (!text.IsEmpty() && findExact(text) < 0) {
            SetItemText("", nItem, recCurrent, TRUE);
            text.Empty();
        }
        if (text.IsEmpty()) text = kDefaultShown;
        // If the default entry is not in the list either, the index is -1 and the combo shows no
        // selection.
        pCombo->setCurrentIndex(findExact(text));
    } else if (!IsEditable(nItem)) {
        // A combo with fixed choices can show just what it holds, so a text that is not in the
        // list leaves its selection alone.
        const int i = findExact(text);
        if (i >= 0) pCombo->setCurrentIndex(i);
    }
    return text;
}

// Turns the shown text into the stored form and writes it; the caller's text is changed too. Any
// text containing "なし" becomes "*", and any containing "ﾃﾞﾌｫﾙﾄ" becomes empty. An empty text also
// becomes "*", except on the card being added, whose position equals the record count: there it
// stays empty and means no choice yet.
BOOL CVavezDoc::SetHonorificText(CString& text, int nItem, int nRecord) {
    if (text.IsEmpty() || text.Find(kNoneMark) >= 0) {
        const bool newCard = FixRecordNo(nRecord) == GetRecordCount();
        if (!(newCard && text.IsEmpty())) text = kNone;
    } else if (text.Find(kDefaultShown) >= 0) {
        text.Empty();
    }
    return SetItemText(text, nItem, nRecord, TRUE);
}

// The reverse for editing: both "*" and an empty honorific appear as "///なし///", which
// SetHonorificText turns back into "*".
void CVavezDoc::HonorificEditText(CString& text, int nItem) {
    if (IsHonorificItem(nItem) && (text.IsEmpty() || text == kNone)) text = kNoneShown;
}

// Writes the chosen text to the card and hands back the text as the card now gives it. For a
// company it also fills the other office fields from the memory.
void CVavezDoc::CommitChoice(KstComboBoxCtrl* pCombo, CString& text, int nItem, int nRecord) {
    if (ItemToChoiceList(nItem) == choiceNone) return;
    BOOL written = FALSE;
    if (IsHonorificItem(nItem)) {
        written = SetHonorificText(text, nItem, recCurrent);
        GetItemData(text, nItem, recCurrent);
        if (text.IsEmpty()) return;
    } else {
        text = ConvertCR(text, 0);
        written = SetItemText(text, nItem, nRecord, TRUE);
    }
    if (text.IsEmpty() || nItem == 60) return;

    const int record = FixRecordNo(nRecord);
    // The memory is used only when the company name was really written and the card is the current
    // one; leaving the field unchanged fills nothing.
    if (nItem == kCompanyItem && written && record >= 0 && record == FixRecordNo(recCurrent)) {
        CStringArray values;
        if (GetCompanyMemory(text, values) >= 0) {
            BOOL any = FALSE;
            {
                // View notification is off while the fields are filled one by one. The single
                // broadcast after the block replaces those updates, and by then the old value is
                // back.
                Forced<int> notify(m_bViewNotify, 0);
                // RememberCompany forces the same setting when it reads the values, so each
                // position stands for the same item in both directions.
                Forced<BOOL> zip7(App().bPrZip7Dst, TRUE);
                for (int pos = 0; pos < kMemoryValues && pos < values.GetSize(); ++pos) {
                    // Position 4 is item 33, the company reading, which is filled only when that
                    // option is on.
                    if (pos == kCompanyReadingPos && !App().bCorpFuri) continue;
                    const int item = kMemoryItems[pos];
                    const CKstDBRecord* r = GetRecordObj(record);
                    // Only empty fields are filled, so what the user entered is never overwritten.
                    // Position 0, the company itself, is skipped by the same test, having just
                    // been written. The record is fetched anew on each pass, so no pointer is held
                    // across a write.
                    if (!r || !ItemText(*r, item).IsEmpty() || values[pos].IsEmpty()) continue;
                    if (SetFieldData(record, ItemToField(item), values[pos], TRUE)) any = TRUE;
                }
            }
            if (any) BroadcastUpdate(nullptr, HINT_CARD + record);
        }
    }
    BindChoiceCombo(pCombo, nItem);
    GetItemData(text, nItem, recCurrent);
}

// Puts the card's company at the front of the memory and writes the memory to the profile. A card
// without a company is not remembered, since the name is the key of the entry.
void CVavezDoc::RememberCompany(int nRecord) {
    const CKstDBRecord* r = GetRecordObj(nRecord);
    if (!r) return;
    CString values[kMemoryValues];
    {
        Forced<BOOL> zip7(App().bPrZip7Dst, TRUE);
        for (int pos = 0; pos < kMemoryValues; ++pos)
            values[pos] = ItemText(*r, kMemoryItems[pos]);
    }
    if (values[0].IsEmpty()) return;
    // Other books remember companies too: start from what the profile holds.
    const CString section = Str(kSection);
    CKsclProfile profile;
    profile.GetProfileStrings(section, Str(kCorpItems), m_corpItems);
    const int found = FindCompanyMemory(values[0]);
    // A known company is taken out first, so it moves to the front with its new values. A new one
    // needs room: a full list is cut to one below the limit, which drops the oldest entry, and the
    // insertion brings it back to the limit.
    if (found >= 0)
        m_corpItems.RemoveAt(found);
    else if (m_corpItems.GetSize() > companyMemoryMax - 1)
        m_corpItems.SetSize(companyMemoryMax - 1);
    CString entry = values[0];
    // Empty values are written too, each as an empty line, because a value is known only by its
    // position in the entry.
    for (int pos = 1; pos < kMemoryValues; ++pos)
        entry += kLineBreak + values[pos];
    m_corpItems.InsertAt(0, entry);
    profile.WriteProfileStrings(section, Str(kCorpItems), m_corpItems);
}

// Returns the index of the entry whose first line is the name, or -1. The search ends at the first
// empty entry; nothing behind it is found.
int CVavezDoc::FindCompanyMemory(LPCSTR name) {
    const CString wanted(name);
    for (int i = 0; i < m_corpItems.GetSize() && !m_corpItems[i].IsEmpty(); ++i)
        if (FirstLine(m_corpItems[i]) == wanted) return i;
    return -1;
}

// Splits the entry found into its values, in the order of kMemoryItems. Empty lines stay as empty
// values, so "A\r\n\r\nC" gives C at position 2. Returns the entry's index, or -1 with no values.
int CVavezDoc::GetCompanyMemory(LPCSTR name, CStringArray& values) {
    values.RemoveAll();
    const int found = FindCompanyMemory(name);
    if (found < 0) return -1;
    for (const QString& s : m_corpItems[found].q().split(QStringLiteral("\r\n")))
        values.Add(CString(s));
    return found;
}

// Answers -1 for a position outside the table, so callers can pass any number.
int CVavezDoc::CompanyMemoryItem(int nPosition) {
    return nPosition >= 0 && nPosition < int(std::size(kMemoryItems)) ? kMemoryItems[nPosition]
                                                                      : -1;
}
