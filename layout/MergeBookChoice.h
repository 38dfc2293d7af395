#pragma once
// The address book a design's merge print takes its cards from is chosen on a
// page of the print sheet that the design side provides; it installs these
// calls when the program starts. Unset, no book can be chosen and a design
// that merges address-book items is told that none is open.
#include "platform/core/String.h"

#include <functional>
#include <memory>

class CPOutPage;
class CVavezDoc;

struct MergeBookChoice {
    // A new page that lists the open books.
    std::function<std::unique_ptr<CPOutPage>()> makePage;
    // The book a finished page chose (null: none) and its name.
    std::function<CVavezDoc*(CPOutPage& page, CString& name)> chosenBook;
    // Null: whether any book is open; else whether a book of that name is.
    std::function<BOOL(LPCTSTR name)> isBookOpen;
};

MergeBookChoice& GetMergeBookChoice();
