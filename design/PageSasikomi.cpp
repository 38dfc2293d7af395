/*
 * Offers the open address books for a merge print and binds the one picked. Showing the page fills
 * the list from the application's document templates; leaving it reads the selected name, finds
 * the book of that name and stores it in m_pFound and m_strFound. The callbacks registered at the
 * end let the merge print make the page and fetch that result without knowing this class.
 */
#include "design/PageSasikomi.h"

#include "address/VavezDoc.h"
#include "layout/MergeBookChoice.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPageSasikomi, CPOutPage)

CPageSasikomi::CPageSasikomi() : CPOutPage(IDD) {}

// The pointers are borrowed: they hold only while the books stay open, so callers ask again
// instead of keeping the list.
std::vector<CVavezDoc*> CPageSasikomi::OpenAddressBooks() {
    std::vector<CVavezDoc*> books;
    CWinApp* app = AfxGetApp();
    if (!app) return books;
    for (POSITION t = app->GetFirstDocTemplatePosition(); t;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(t);
        // A template without a document class is skipped first, since IsDerivedFrom is called
        // through that pointer.
        if (!tmpl || !tmpl->m_pDocClass ||
            !tmpl->m_pDocClass->IsDerivedFrom(RUNTIME_CLASS(CVavezDoc)))
            continue;
        for (POSITION d = tmpl->GetFirstDocPosition(); d;)
            if (auto* book = dynamic_cast<CVavezDoc*>(tmpl->GetNextDoc(d)))
                if (std::find(books.begin(), books.end(), book) == books.end())
                    books.push_back(book);
    }
    return books;
}

CString CPageSasikomi::BookName(CVavezDoc* pBook) {
    CString name;
    if (pBook) pBook->GetBaseName(name);
    return name;
}

// Looks up by name, not by list row, because the list may be sorted differently from
// OpenAddressBooks. Of two books with the same name the first opened in template order wins.
CVavezDoc* CPageSasikomi::FindAddressBook(CString& rFoundName) const {
    for (CVavezDoc* book : OpenAddressBooks())
        if (BookName(book) == m_strChosen) {
            rFoundName = m_strChosen;
            return book;
        }
    return nullptr;
}

BOOL CPageSasikomi::IsAddressBookOpen(LPCTSTR pszName) {
    const std::vector<CVavezDoc*> books = OpenAddressBooks();
    if (!pszName) return !books.empty();
    const CString name(pszName);
    return std::any_of(books.begin(), books.end(),
                       [&](CVavezDoc* book) { return BookName(book) == name; });
}

void CPageSasikomi::DoDataExchange(CDataExchange* pDX) {
    CPOutPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BOOKS, m_books);
    if (pDX->m_bSaveAndValidate) {
        const int selection = m_books.GetCurSel();
        // Emptied first, so that a list without a selection does not leave the previous choice
        // standing.
        m_strChosen.Empty();
        if (selection >= 0) m_books.GetText(selection, m_strChosen);
    }
}

BOOL CPageSasikomi::OnInitDialog() {
    CPOutPage::OnInitDialog();
    for (CVavezDoc* book : OpenAddressBooks())
        m_books.AddString(BookName(book));
    if (m_books.GetCount() > 0) {
        // The first in the list's order, whatever order the books were opened in.
        m_books.SetCurSel(0);
        return TRUE;
    }
    AfxMessageBox("宛て名ﾌｧｲﾙがｵｰﾌﾟﾝされていません。\n差し込みﾃﾞｰﾀの選択は出来ません。",
                  MB_OK | MB_ICONEXCLAMATION);
    // The cancel that follows is posted, not sent, so the sheet ends after this function has
    // returned and not in the middle of setting up the page.
    CPageCommon::OnCancel();
    // Nothing can be chosen: the sheet ends as cancelled.
    if (CPOutSheet* sheet = Sheet()) sheet->PostMessage(WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

BOOL CPageSasikomi::OnKillActive() {
    if (!UpdateData(TRUE)) return FALSE;
    // Needs the UpdateData above, which refills m_strChosen. With no match m_pFound becomes null,
    // yet the page can still be left.
    m_pFound = FindAddressBook(m_strFound);
    if (m_pFound) {
        if (CPOutInfo* info = Info()) {
            const int n = m_pFound->GetRecordCount();
            info->m_info.SetMaxPage(UINT(WORD(std::max(1, n))));
            // An empty book still gives a last page of 1, so the range is never 1 to 0.
            info->SetToPage(std::max(1, n));
            int mask = info->GetRangeMask() | CPOutInfo::rangePages;
            if (m_pFound->GetDBInfo(3) != 0) mask |= CPOutInfo::rangeSelection;
            info->SetRangeMask(mask);
        }
        // The range and mark pages read the settings again.
        if (CPOutSheet* sheet = Sheet()) sheet->OnSettingsChanged(-1);
    }
    return CPOutPage::OnKillActive();
}

namespace {
// The merge print of a design chooses its book on this page.
const bool kBookChoiceInstalled = [] {
    // Runs during static initialisation; the constant exists only to have this executed.
    MergeBookChoice& choice = GetMergeBookChoice();
    choice.makePage = [] { return std::unique_ptr<CPOutPage>(new CPageSasikomi); };
    choice.chosenBook = [](CPOutPage& page, CString& name) -> CVavezDoc* {
        auto* books = dynamic_cast<CPageSasikomi*>(&page);
        if (!books || !books->m_pFound) return nullptr;
        // The book may have closed since the page was left.
        const std::vector<CVavezDoc*> open = CPageSasikomi::OpenAddressBooks();
        // Compares addresses only, so a closed book's pointer is not followed.
        if (std::find(open.begin(), open.end(), books->m_pFound) == open.end()) return nullptr;
        name = books->m_strFound;
        return books->m_pFound;
    };
    choice.isBookOpen = [](LPCTSTR name) { return CPageSasikomi::IsAddressBookOpen(name); };
    return true;
}();
} // namespace
