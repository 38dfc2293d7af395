#pragma once
// CPageSasikomi: "差し込み住所録設定", the page of a print sheet on which a
// design that merges address-book items chooses the open address book it is
// printed with. It lists the open books by name; leaving the page binds the
// chosen book's name and document and widens the sheet's print ranges to the
// book's cards. Its two look-ups by name serve its callers without a page.
#include "platform/ui/Controls.h"
#include "support/POutPages.h"

#include <vector>

class CVavezDoc;

class CPageSasikomi : public CPOutPage {
    DECLARE_DYNAMIC(CPageSasikomi)
public:
    enum : UINT { IDD = 6073, IDC_BOOKS = 16465, IDC_PROMPT = 16467 };
    CPageSasikomi();

    // The open address books in the order of the program's book windows.
    static std::vector<CVavezDoc*> OpenAddressBooks();
    // A book's name: its file name without the extension, or the name kept
    // for a new book.
    static CString BookName(CVavezDoc* pBook);
    // The first open book whose name is the chosen name exactly; rFoundName
    // takes the chosen name then, and stays as it was when none is found.
    CVavezDoc* FindAddressBook(CString& rFoundName) const;
    // With null whether any book is open, else whether a book of that name is.
    static BOOL IsAddressBookOpen(LPCTSTR pszName);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The list's choice; and after leaving the page the book found for it.
    CString m_strChosen;
    CString m_strFound;
    CVavezDoc* m_pFound = nullptr;
    CListBox m_books;
};
