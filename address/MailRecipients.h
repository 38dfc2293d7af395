#pragma once
// The recipients of a mail: one entry per e-mail address of a card or a
// sender, with the owner's name, a label telling which address it is, and
// flags of where it came from.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"

#include <QStringList>

#include <vector>

struct _tagMailTo {
    enum : DWORD {
        flagMarked = 0x1,
        flagHome = 0x10, // also every sender address
        flagOffice = 0x100,
        flagFirst = 0x1000, // the first address of its field
    };
    CString name;
    CString label;
    CString address;
    DWORD flags = 0;
    int record = 0; // the card's record number or the sender's index
};

using MailRecipientList = std::vector<_tagMailTo>;

// The addresses of one e-mail text: its lines trimmed at both ends, blank
// lines left out.
QStringList SplitMailAddresses(const CString& text);
