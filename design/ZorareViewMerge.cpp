// The design view's commands of senders and merging: the paper set-up of a
// design, its merge text file and merge address book, and its senders.
#include "design/MergeTextFileDlg.h"
#include "design/PageSasikomi.h"
#include "design/PaperSetupDlg.h"
#include "design/SenderLayoutDlg.h"
#include "design/ZorareView.h"
#include "draw/ZaveveDoc.h"
#include "layout/SheetPOut.h"
#include "layout/VavezHandler.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>

// Runs the paper set-up, merge text, merge address book and sender commands on the handler that
// GetHandler returns. The commands return at once without a handler or in an address window, the
// same test that greys their menu items. The merge book is kept as a pointer and a name:
// OnMergeAddressBook clears both, lets ChooseMergeAddressBook fill them again, and puts the old
// pair back when no book results.
void CZorareView::OnPaperSetup() {
    CVavezHandler* handler = GetHandler();
    if (!handler || IsAddressWindow()) return;
    CPaperSetupDlg dialog(handler, GetParentFrame());
    if (dialog.DoModal() != IDOK) return;
    // A handler that has no view to tell leaves the fitting to this view.
    if (handler->GetViewMode() == 3) OnPaperChanged();
}

void CZorareView::OnUpdatePaperSetup(CCmdUI* pCmdUI) {
    OnUpdateDesignCommand(pCmdUI);
}

void CZorareView::OnUpdateDesignCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetHandler() != nullptr && !IsAddressWindow());
}

void CZorareView::OnMergeTextFile() {
    CVavezHandler* handler = GetHandler();
    if (!handler || IsAddressWindow()) return;
    // The dialog is given the handler itself, so the path is copied first. The copy takes back
    // what the dialog set when it is cancelled, and shows after OK whether the design has changed.
    const CString before = handler->GetMergeTextPath();
    CMergeTextFileDlg dialog(handler, GetParentFrame());
    if (dialog.DoModal() != IDOK) {
        handler->SetMergeTextPath(before);
        return;
    }
    // The design file keeps the path.
    if (handler->GetMergeTextPath() != before) GetDocument()->SetModifiedFlag(TRUE);
}

BOOL CZorareView::ChooseMergeAddressBook() {
    CVavezHandler* handler = GetHandler();
    if (!handler) return FALSE;
    const std::vector<CVavezDoc*> open = CPageSasikomi::OpenAddressBooks();
    // The held pointer is only compared with the open books, not followed, so a book closed since
    // it was chosen is dropped before it is used.
    if (std::find(open.begin(), open.end(), handler->GetAddressBook()) == open.end())
        handler->SetAddressBook(nullptr);
    if (open.empty()) {
        MessageBox(GetParentFrame(),
                   CString("住所録ﾌｧｲﾙがｵｰﾌﾟﾝされていません。\n"
                           "差し込み印刷を行うには住所録ﾌｧｲﾙをｵｰﾌﾟﾝして下さい。"),
                   "印刷", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // A held book whose name is also open needs no dialog. Answering no to the question leaves it
    // set and returns FALSE.
    if (handler->GetAddressBook()) {
        if (CPageSasikomi::IsAddressBookOpen(handler->GetMergeBookName())) return TRUE;
        CString text;
        text.Format("[%s] 住所録ﾌｧｲﾙはｵｰﾌﾟﾝされていません。\n"
                    "他のｵｰﾌﾟﾝされている住所録を差し込みに使用しますか？",
                    static_cast<LPCTSTR>(handler->GetMergeBookName()));
        if (MessageBox(GetParentFrame(), text, nullptr, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return FALSE;
        handler->SetAddressBook(nullptr);
    }
    CPOutInfo info;
    info.SetPrinter(handler->GetPrinter());
    CSheetPOut sheet("差し込み住所録の選択", GetParentFrame());
    sheet.m_pInfo = &info;
    sheet.m_strFinishCaption = "選択(&S)";
    sheet.m_bPrinterPageShown = FALSE;
    CPageSasikomi page;
    sheet.AddPage(&page, CWizardDialog::kNextFinish);
    if (sheet.DoModal() == CSheetPOut::resultFinish) {
        CString name;
        if (CVavezDoc* book = page.FindAddressBook(name)) {
            handler->SetAddressBook(book);
            handler->SetMergeBookName(name);
        }
    }
    // The book was null when the sheet opened, so a cancelled sheet or a page that finds no book
    // gives FALSE here.
    return handler->GetAddressBook() != nullptr;
}

void CZorareView::OnMergeAddressBook() {
    CVavezHandler* handler = GetHandler();
    if (!handler || IsAddressWindow()) return;
    CVavezDoc* book = handler->GetAddressBook();
    const CString name = handler->GetMergeBookName();
    // With the old book still set, ChooseMergeAddressBook could return TRUE at once without
    // offering a choice.
    handler->SetAddressBook(nullptr);
    handler->SetMergeBookName(CString());
    if (ChooseMergeAddressBook()) {
        RedrawWindow();
        return;
    }
    handler->SetAddressBook(book);
    handler->SetMergeBookName(name);
}

void CZorareView::OnSenderLayout() {
    if (CVavezHandler* handler = GetHandler(); handler && !IsAddressWindow())
        EditSenderConversion(*handler, GetParentFrame());
}
