// Merge printing of a design: the records of its merge text file, one a page
// (one a cell on label sheets), each expanding the design's "\[項目N]" fields
// with its own columns; a design that merges no text prints as one page.
#include "address/TextMergeDB.h"
#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/MergeBookChoice.h"
#include "layout/SheetPOut.h"
#include "layout/VavezHandler.h"
#include "layout/VavezPrint.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "support/POutInfo.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr const char* kTextMergeCaption = "ﾃｷｽﾄ差し込み";

void Say(LPCTSTR text, LPCTSTR caption) {
    MessageBox(AfxGetMainWnd(), CString(text), caption, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

BOOL CVavezHandler::ChooseMergeTextFile() {
    CFileDialog dialog(TRUE, "csv", nullptr,
                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                       "CSVﾌｧｲﾙ(*.csv)|*.csv|ﾃｷｽﾄﾌｧｲﾙ(*.txt)|*.txt|すべてのﾌｧｲﾙ(*.*)|*.*||");
    dialog.m_ofn.lpstrTitle = "差し込みﾃｷｽﾄﾌｧｲﾙの選択";
    if (dialog.DoModal() != IDOK) return FALSE;
    m_strMergeText = dialog.GetPathName();
    return TRUE;
}

int CVavezHandler::GetMergeRecordCount() const {
    return m_pTextMerge ? m_pTextMerge->GetRecordCount() : 0;
}

BOOL CVavezHandler::ReadMergeRows() {
    ReleaseMergeDBs();
    const BOOL merges = m_pOwner && m_pOwner->HasTextMerge();
    // No file yet: the user is told and chooses one.
    if (merges && m_strMergeText.IsEmpty()) {
        Say("差し込み用ﾃｷｽﾄﾌｧｲﾙが設定されてません", kTextMergeCaption);
        if (!ChooseMergeTextFile()) {
            m_strMergeText.Empty();
            return FALSE;
        }
    }
    if (!OpenMergeTextFile()) return FALSE;
    if (m_pTextMerge && m_pTextMerge->GetRecordCount() == 0) {
        // Nothing to print: no page, no division by an empty file.
        ReleaseMergeDBs();
        Say("差し込み用ﾃｷｽﾄﾌｧｲﾙにﾃﾞｰﾀがありません。\n印刷を中止します。", kTextMergeCaption);
        return FALSE;
    }
    return TRUE;
}

BOOL CVavezHandler::PrepareMergePrintJob(CPOutInfo& info) {
    CVavezPrintJob& job = Job();
    job.Reset();
    const MergeBookChoice& books = GetMergeBookChoice();
    // A design that takes items of an address book prints a card of one of
    // the open books a page.
    const BOOL bookMerge = m_pOwner && m_pOwner->HasAddressMerge();
    if (bookMerge && !(books.isBookOpen && books.makePage && books.isBookOpen(nullptr))) {
        MessageBox(AfxGetMainWnd(),
                   CString("住所録ﾌｧｲﾙがｵｰﾌﾟﾝされていません。\n"
                           "差し込み印刷を行うには住所録ﾌｧｲﾙをｵｰﾌﾟﾝして下さい。"),
                   "印刷", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (!ReadMergeRows()) return FALSE;
    const BOOL merging = m_pTextMerge != nullptr || bookMerge;
    // The book's page sets the pages to its cards when it is left.
    const int rows = bookMerge ? 1 : std::max(1, GetMergeRecordCount());
    GetPrinter();
    SelectPrinterPaper();
    info.SetPrinter(GetPrinter());
    info.m_info.SetMinPage(1);
    info.m_info.SetMaxPage(UINT(rows));
    info.SetRangeMask(merging ? CPOutInfo::rangeAll | CPOutInfo::rangePages : 0);
    info.SetPrintRange(merging ? CPOutInfo::rangeAll : 0);
    info.SetFromPage(1);
    info.SetToPage(rows);

    CSheetPOut sheet("印刷", GetParentFrame());
    sheet.m_pInfo = &info;
    std::unique_ptr<CPOutPage> bookPage = bookMerge ? books.makePage() : nullptr;
    if (bookPage) sheet.AddPage(bookPage.get());
    CPagePOutRange range(0);
    range.m_bRangesShown = merging;
    sheet.AddPage(&range);
    RunAddressPrintSheet(sheet, info);
    if (sheet.DoModal() != CSheetPOut::resultFinish) {
        ReleaseMergeDBs();
        return FALSE;
    }
    if (bookMerge) {
        CString name;
        CVavezDoc* book = books.chosenBook ? books.chosenBook(*bookPage, name) : nullptr;
        if (!book) {
            // The book chosen was closed meanwhile: nothing to print from.
            ReleaseMergeDBs();
            return FALSE;
        }
        SetAddressBook(book);
        SetMergeBookName(name);
    }
    const int count = bookMerge ? m_pBook->GetRecordCount() : rows;
    job.startCell = StartCellOf(sheet);
    if (!merging) {
        // One design: a page, or as many labels as copies on a sheet.
        const int n = m_paper.HasCells() ? std::max(1, int(info.GetCopies())) : 1;
        job.records.assign(size_t(n), 0);
    } else if (count <= 0) {
        ReleaseMergeDBs();
        Say("住所録にｶｰﾄﾞがありません。\n印刷を中止します。", "印刷");
        return FALSE;
    } else if (info.GetPrintRange() == CPOutInfo::rangePages) {
        const int from = std::clamp(int(info.m_info.GetFromPage()), 1, count);
        const int to = std::clamp(int(info.m_info.GetToPage()), 1, count);
        for (int r = from; from <= to ? r <= to : r >= to; r += from <= to ? 1 : -1)
            job.records.push_back(r - 1);
    } else if (bookMerge && info.GetPrintRange() == CPOutInfo::rangeSelection) {
        for (int r = 0; r < count; ++r)
            if (m_pBook->IsMarkedRecord(r)) job.records.push_back(r);
    } else {
        for (int r = 0; r < count; ++r)
            job.records.push_back(r);
    }
    job.printer.Copy(info.GetPrinter());
    return TRUE;
}

void CVavezHandler::DrawMergePage(CDC* pDC, int nPage) {
    const std::vector<int> cells = GetPageRecords(nPage);
    const int saved = SetPrintMapping(pDC);
    RECT first{};
    GetCellRect(0, &first);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] < 0) continue;
        // The fields take the row of the record the handler stands on.
        SetCurrentRecord(cells[i]);
        RECT cell{};
        GetCellRect(int(i), &cell);
        const int s = pDC->SaveDC();
        pDC->OffsetWindowOrg(first.left - cell.left, first.top - cell.top);
        m_pOwner->DrawStrokes(pDC, nullptr);
        pDC->RestoreDC(s);
    }
    pDC->RestoreDC(saved);
}

BOOL CVavezHandler::PrintMergeDocument() {
    if (!m_pOwner || (m_pJob && m_pJob->printing)) return FALSE;
    CPOutInfo info;
    if (!PrepareMergePrintJob(info)) return FALSE;
    CVavezPrintJob& job = Job();
    // A lone design on label sheets has its copies as labels already.
    const BOOL merging = m_pTextMerge || (m_pOwner->HasAddressMerge() && m_pBook);
    const int copies = merging || !m_paper.HasCells() ? std::max(1, int(info.GetCopies())) : 1;
    const int cells =
        m_paper.HasCells() ? std::max(1, m_paper.GetColumns() * m_paper.GetRows()) : 0;
    const int result = RunPrintPages(
        info, Cp932::LeftBytes(m_pOwner->GetTitle(), 31), GetPrintPageCount(), copies,
        [this](CDC* pDC, int p) { DrawMergePage(pDC, p); },
        [&](int counter, int p) {
            if (merging)
                return MergePageLabel(counter, p, cells, job.startCell, int(job.records.size()));
            CString text;
            text.Format("ﾍﾟｰｼﾞ%d", counter);
            return text;
        },
        [](int) {});
    job.records.clear();
    ReleaseMergeDBs();
    return result > 0;
}

BOOL CVavezHandler::PrepareMergePreview(CPrintInfo* pInfo) {
    if (!m_pOwner || !pInfo || (m_pJob && m_pJob->printing)) return FALSE;
    CVavezPrintJob& job = Job();
    job.Reset();
    if (!ReadMergeRows()) return FALSE;
    GetPrinter();
    const int cells =
        m_paper.HasCells() ? std::max(1, m_paper.GetColumns() * m_paper.GetRows()) : 0;
    if (m_pTextMerge)
        for (int r = 0; r < m_pTextMerge->GetRecordCount(); ++r)
            job.records.push_back(r);
    else
        // One design: on label sheets a sheet full of it.
        job.records.assign(size_t(std::max(1, cells)), 0);
    StartPreview(pInfo, 1);
    return TRUE;
}
