// The mail recipients of an address book's cards and of the senders.
#include "address/MailRecipients.h"
#include "address/Sender.h"
#include "address/VavezDoc.h"
#include "platform/kst/StringFuncs.h"
#include "platform/ui/MessageBox.h"

#include <new>

namespace {
// Turns the mail items of cards and senders into a flat list of recipients, one entry per address.
// Each CollectMailRecipients settles a range of cards or senders, asks the GetMailAddresses of its
// own class for the addresses and name of each, and appends the results to the caller's list.
// SplitMailAddresses cuts a multi-line item into single addresses for both classes. The list is
// not emptied at the start, but when memory runs out it is cleared completely, earlier entries
// included, and the collector returns FALSE.
constexpr int kHomeMail = 32, kOfficeMail = 45, kName = 2;
constexpr const char* kNoMemory = "ﾒﾓﾘｰが不足しているため処理を続行できません";
constexpr const char* kSendCaption = "送信";

void ReportNoMemory(MailRecipientList& list) {
    list.clear();
    MessageBoxes::Show(nullptr, kNoMemory, kSendCaption, MB_OK | MB_ICONSTOP);
}
} // namespace

// Cuts at CR LF pairs, trims both ends of each piece and drops empty pieces, so a blank line never
// becomes an address: "a", a blank line and " b" give the two entries a and b.
QStringList SplitMailAddresses(const CString& text) {
    QStringList out;
    for (const QString& line : text.q().split(QStringLiteral("\r\n"))) {
        CString address(line);
        TrimStringLeft(address);
        TrimStringRight(address);
        if (!address.IsEmpty()) out << address.q();
    }
    return out;
}

// Returns the number of addresses; labels[k] belongs to addresses[k]. A card without a name gives
// 0 even if it holds addresses, because a recipient needs both.
int CVavezDoc::GetMailAddresses(int nRecord, int nItem, CStringArray& addresses,
                                CStringArray& labels, CString& name) {
    addresses.RemoveAll();
    labels.RemoveAll();
    CString text;
    GetItemData(text, nItem, nRecord);
    GetItemData(name, kName, nRecord);
    if (text.IsEmpty() || name.IsEmpty()) return 0;
    CString label;
    label.Format("(%s%s)", nItem == kHomeMail ? "個人用" : "会社用", "");
    for (const QString& address : SplitMailAddresses(text)) {
        addresses.Add(CString(address));
        labels.Add(label);
    }
    return int(addresses.GetSize());
}

// recCurrent is tested first, a number from 0 up picks that one card, and any other negative value
// leaves the range at the whole book. A number at or past the record count gives an empty range
// and still returns TRUE. pMarked may be null; it receives recipients, not cards, so a marked card
// with three addresses adds 3.
BOOL CVavezDoc::CollectMailRecipients(MailRecipientList& list, int* pMarked, int nRecord) {
    int first = 0, count = GetRecordCount();
    if (nRecord == recCurrent) {
        first = FixRecordNo(recCurrent);
        count = first < GetRecordCount() ? 1 : 0;
    } else if (nRecord >= 0) {
        first = nRecord;
        count = nRecord < GetRecordCount() ? 1 : 0;
    }
    int marked = 0;
    OnBeginHardWork(23, DWORD(count));
    try {
        for (int i = 0; i < count; ++i) {
            // Stopping here keeps the recipients gathered so far, and the method still returns
            // TRUE.
            if (!OnDuringHardWork(DWORD(i))) break;
            const int record = first + i;
            const BOOL isMarked = IsMarkedRecord(record);
            for (int item : {kHomeMail, kOfficeMail}) {
                CStringArray addresses, labels;
                CString name;
                const int n = GetMailAddresses(record, item, addresses, labels, name);
                for (int k = 0; k < n; ++k) {
                    _tagMailTo to;
                    to.name = name;
                    to.label = labels[k];
                    to.address = addresses[k];
                    // The first flag is set per item, not per card: two home addresses and one
                    // office address give home+first, home, office+first.
                    to.flags =
                        DWORD(item == kHomeMail ? _tagMailTo::flagHome : _tagMailTo::flagOffice) |
                        (k == 0 ? DWORD(_tagMailTo::flagFirst) : 0u) |
                        (isMarked ? DWORD(_tagMailTo::flagMarked) : 0u);
                    to.record = record;
                    list.push_back(to);
                    if (isMarked) ++marked;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        ReportNoMemory(list);
        // The progress begun before the loop has to be ended on this path too.
        OnEndHardWork(23, 0, DWORD(count));
        return FALSE;
    }
    OnEndHardWork(23, DWORD(count), DWORD(count));
    if (pMarked) *pMarked = marked;
    return TRUE;
}

int CSender::GetMailAddresses(int nIndex, CStringArray& addresses, CStringArray& labels,
                              CString& name) {
    addresses.RemoveAll();
    labels.RemoveAll();
    CString text;
    GetSenderField(text, fieldMail, nIndex);
    GetSenderField(name, fieldName, nIndex);
    if (text.IsEmpty() || name.IsEmpty()) return 0;
    for (const QString& address : SplitMailAddresses(ConvertCR(text, 1))) {
        addresses.Add(CString(address));
        // Senders have no home or office label, but an empty one is added for each address so that
        // both arrays keep the same length.
        labels.Add(CString());
    }
    return int(addresses.GetSize());
}

BOOL CSender::CollectMailRecipients(MailRecipientList& list, int* pCurrent, int nIndex) {
    const int current = GetCurrentIndex();
    // Set before the range is worked out, so the caller gets the current index even if nothing is
    // collected.
    if (pCurrent) *pCurrent = current;
    int first = 0, count = GetSenderCount();
    if (nIndex == currentIndex) {
        first = current;
        count = current >= 0 && current < GetSenderCount() ? 1 : 0;
    } else if (nIndex >= 0) {
        first = nIndex;
        count = nIndex < GetSenderCount() ? 1 : 0;
    }
    try {
        for (int i = first; i < first + count; ++i) {
            CStringArray addresses, labels;
            CString name;
            const int n = GetMailAddresses(i, addresses, labels, name);
            for (int k = 0; k < n; ++k) {
                _tagMailTo to;
                to.name = name;
                to.address = addresses[k];
                to.flags =
                    DWORD(_tagMailTo::flagHome) | (k == 0 ? DWORD(_tagMailTo::flagFirst) : 0u);
                to.record = i;
                list.push_back(to);
            }
        }
    } catch (const std::bad_alloc&) {
        ReportNoMemory(list);
        return FALSE;
    }
    return TRUE;
}
