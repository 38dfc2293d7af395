// The printing of the address side: the print-output sheet, the records of a
// job, the pages and their cells, and the print loop with its printing window.
#include "layout/VavezPrint.h"

#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/PaperInfo.h"
#include "layout/SheetPOut.h"
#include "layout/VavezHandler.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "support/POutInfo.h"

#include <QPrinter>

#include <algorithm>

namespace {

constexpr UINT kMarksChanged = 0x0BD90000;
// The choice on the marks page, 0 to 5, is added to this and gives items 54 to 59; the year
// choice, 0 to 7, gives columns 8 to 15.
constexpr int kFirstMarkItem = 54;
constexpr int kFirstYearColumn = 8;

void Message(LPCTSTR text, UINT type = MB_ICONEXCLAMATION) {
    MessageBox(AfxGetMainWnd(), CString(text), "印刷", type);
}

} // namespace

// The counter goes up with every copy, while nPage alone decides the cards. With 10 cells, start
// cell 3 and 12 cards, page 0 shows cards 1 to 7 (-2 is raised to 1) and page 1 shows 8 to 12 (17
// is cut to 12).
CString MergePageLabel(int nCounter, int nPage, int nCells, int nStartCell, int nCards) {
    CString text;
    if (nCells > 0)
        text.Format("ﾍﾟｰｼﾞ%d(ｶｰﾄﾞ%d～%d)", nCounter, std::max(1, nPage * nCells - nStartCell + 1),
                    std::min(nCards, (nPage + 1) * nCells - nStartCell));
    else
        text.Format("ﾍﾟｰｼﾞ%d(ｶｰﾄﾞ%d)", nCounter, nPage + 1);
    return text;
}

// The job is made on first use and then kept by the handler. Its Reset leaves the printer alone,
// so a chosen printer outlives the single job.
CVavezPrintJob& CVavezHandler::Job() {
    if (!m_pJob) m_pJob = std::make_unique<CVavezPrintJob>();
    return *m_pJob;
}

CKstPrinter& CVavezHandler::GetPrinter() {
    CKstPrinter& printer = Job().printer;
    if (!printer.HasDevice()) printer.SetDefaultPrinter();
    return printer;
}

// The empty cells before the first card count as used, and a part-filled sheet counts as a whole
// one: start cell 3, 12 records and 10 cells give (3 + 12 + 9) / 10 = 2 pages. No records means no
// pages, whatever the start cell.
int CVavezHandler::GetPrintPageCount() const {
    if (!m_pJob) return 0;
    const int n = int(m_pJob->records.size());
    if (!m_paper.HasCells()) return n;
    const int cells = std::max(1, m_paper.GetColumns() * m_paper.GetRows());
    return n == 0 ? 0 : (m_pJob->startCell + n + cells - 1) / cells;
}

// On label sheets the index in the result is the cell number, so cells left empty before the first
// card must stay in as -1. With start cell 3, 10 cells and 12 records, page 0 is three times -1
// and then records 0 to 6 of the job; page 1 holds the last five.
std::vector<int> CVavezHandler::GetPageRecords(int nPage) const {
    std::vector<int> out;
    if (!m_pJob || nPage < 0) return out;
    const std::vector<int>& records = m_pJob->records;
    if (!m_paper.HasCells()) {
        if (size_t(nPage) < records.size()) out.push_back(records[size_t(nPage)]);
        return out;
    }
    const int cells = std::max(1, m_paper.GetColumns() * m_paper.GetRows());
    for (int i = 0; i < cells; ++i) {
        const int k = nPage * cells + i - m_pJob->startCell;
        out.push_back(k >= 0 && size_t(k) < records.size() ? records[size_t(k)] : -1);
    }
    // Only empty cells at the end are dropped, which moves no card to another cell.
    while (!out.empty() && out.back() < 0)
        out.pop_back();
    return out;
}

// Maps 254 units to one inch of device pixels, so at 600 dpi a length of 254 covers 600 pixels.
// The negated origin makes a positive offset push the output right and down. The caller must pass
// the returned value to RestoreDC to undo the mapping.
int CVavezHandler::SetPrintMapping(CDC* pDC) {
    const int saved = pDC->SaveDC();
    // Tenths of a millimetre on the device, moved by the printer's offset.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(254, 254);
    pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
    int vertical = 0, horizontal = 0;
    if (m_pJob) m_pJob->printer.GetPrintOffset(&vertical, &horizontal);
    pDC->SetWindowOrg(-horizontal, -vertical);
    return saved;
}

// Composes each record of the page in turn and draws it in its cell. It leaves m_nCurrentRecord at
// the last card drawn, so PrintDocument and EndPreview set the current record again afterwards.
void CVavezHandler::DrawPrintPage(CDC* pDC, int nPage) {
    if (!pDC) return;
    if (m_nKind == kindDesign) {
        if (m_pOwner) DrawMergePage(pDC, nPage);
        return;
    }
    const std::vector<int> cells = GetPageRecords(nPage);
    const int saved = SetPrintMapping(pDC);
    // Cells are placed by their distance from cell 0, so the card in that cell is drawn unmoved.
    RECT first{};
    GetCellRect(0, &first);
    const int viewMode = m_nViewMode;
    // A preview keeps mode 2; otherwise mode 1 applies, in which DrawPaper leaves out the paper.
    // The former mode is put back after the loop.
    if (m_nViewMode != 2) m_nViewMode = 1;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] < 0) continue;
        m_nCurrentRecord = cells[i];
        ComposeRecord(0);
        RECT cell{};
        GetCellRect(int(i), &cell);
        const CPoint offset(cell.left - first.left, cell.top - first.top);
        if (m_pOwner) {
            // The strokes take no offset argument, so the window origin is moved for them. It must
            // be restored before DrawLayout, which gets the offset itself and would otherwise be
            // shifted twice.
            const int s = pDC->SaveDC();
            pDC->OffsetWindowOrg(-offset.x, -offset.y);
            m_pOwner->DrawStrokes(pDC, nullptr);
            pDC->RestoreDC(s);
        }
        DrawLayout(pDC, offset);
    }
    m_nViewMode = viewMode;
    pDC->RestoreDC(saved);
}

void CVavezHandler::DrawPrintPicture(CDC* pDC, const CRect& rect) {
    if (!pDC) return;
    SIZE size;
    GetLayoutSize(&size);
    // An empty layout would mean a division by zero below, and 8 pixels of each side are kept as
    // margin.
    if (size.cx <= 0 || size.cy <= 0 || rect.Width() <= 8 || rect.Height() <= 8) return;
    // The paper scaled into the rectangle, centred, white with the card on it.
    const double scale =
        std::min(double(rect.Width() - 8) / size.cx, double(rect.Height() - 8) / size.cy);
    const int w = int(size.cx * scale), h = int(size.cy * scale);
    // A layout of 1000 by 1480 in a rectangle of 208 by 308 gets the smaller scale, 0.2, hence 200
    // by 296 pixels, placed 4 from the left and 6 from the top.
    const CRect paper(rect.left + (rect.Width() - w) / 2, rect.top + (rect.Height() - h) / 2,
                      rect.left + (rect.Width() + w) / 2, rect.top + (rect.Height() + h) / 2);
    pDC->FillSolidRect(&paper, RGB(255, 255, 255));
    const int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowOrg(0, 0);
    pDC->SetWindowExt(size.cx, size.cy);
    pDC->SetViewportOrg(paper.left, paper.top);
    pDC->SetViewportExt(w, h);
    if (m_pOwner) m_pOwner->DrawStrokes(pDC, nullptr);
    DrawLayout(pDC);
    pDC->RestoreDC(saved);
}

void CVavezHandler::RunAddressPrintSheet(CSheetPOut& sheet, CPOutInfo& info) {
    (void)info;
    sheet.m_drawPicture = [this](CDC* pDC, const CRect& rc) { DrawPrintPicture(pDC, rc); };
    if (m_paper.HasCells()) {
        sheet.m_nColumns = m_paper.GetColumns();
        sheet.m_nRows = m_paper.GetRows();
    }
}

// The sheet counts columns and rows from 1, the cells run row by row from 0: column 2, row 3 on a
// sheet of 2 columns gives 1 + 2 * 2 = 5. A position beyond the sheet becomes its last cell.
int CVavezHandler::StartCellOf(const CSheetPOut& sheet) const {
    if (!m_paper.HasCells()) return 0;
    const int columns = std::max(1, m_paper.GetColumns());
    const int cell =
        std::max(0, sheet.m_nStartColumn - 1) + std::max(0, sheet.m_nStartRow - 1) * columns;
    return std::min(cell, columns * std::max(1, m_paper.GetRows()) - 1);
}

// Shows the print sheet and turns the choices into the job's records in print order. FALSE means
// that nothing is to be printed, either because the sheet was left without finishing or because no
// card qualified.
BOOL CVavezHandler::PreparePrintJob(CPOutInfo& info) {
    CVavezPrintJob& job = Job();
    job.Reset();
    const BOOL sender = IsSenderPaper();
    if (!m_pBook && !sender) {
        Message("住所録ﾌｧｲﾙがｵｰﾌﾟﾝされていません。\n差し込み印刷を行うには住所録ﾌｧｲﾙを"
                "ｵｰﾌﾟﾝして下さい。",
                MB_ICONWARNING);
        return FALSE;
    }
    const int count = m_pBook ? m_pBook->GetRecordCount() : 0;
    const int current = m_pBook ? m_pBook->FixRecordNo(CKstDBase::recCurrent) : 0;
    // The layout's paper on the printer, so that the sheet shows it.
    GetPrinter();
    SelectPrinterPaper();
    info.SetPrinter(GetPrinter());
    info.m_info.SetMinPage(1);
    info.m_info.SetMaxPage(UINT(std::max(1, sender ? 1 : count)));
    int mask = 0;
    if (!sender) {
        mask = CPOutInfo::rangeAll | CPOutInfo::rangePages | CPOutInfo::rangeCurrent |
               CPOutInfo::rangeMarked;
        // Printing the selection is offered only when the book has marked records.
        if (m_pBook && m_pBook->CountMarkedRecord() > 0) mask |= CPOutInfo::rangeSelection;
    }
    info.SetRangeMask(mask);
    info.SetPrintRange(sender ? 0 : CPOutInfo::rangeAll);
    // Record numbers start at 0 and the range on the sheet at 1, so record 4 is shown as 5.
    info.SetFromPage(current + 1);
    info.SetToPage(std::max(1, count));
    // When the current card is not the first, the sheet opens with the range from that card to the
    // last.
    if (!sender && current > 0) info.SetPrintRange(CPOutInfo::rangePages);

    CSheetPOut sheet("印刷", GetParentFrame());
    sheet.m_pInfo = &info;
    CPagePOutNGZip zipCheck;
    CPagePOutRange range(0);
    CPagePOutDUMark marks(m_pBook);
    range.m_bRangesShown = !sender;
    // The cards whose postal codes need a look come first.
    if (!sender && m_pBook && zipCheck.Check(m_pBook) > 0) sheet.AddPage(&zipCheck);
    sheet.AddPage(&range);
    if (!sender) sheet.AddPage(&marks);
    RunAddressPrintSheet(sheet, info);
    if (sheet.DoModal() != CSheetPOut::resultFinish) return FALSE;

    job.markItem = kFirstMarkItem + std::clamp(marks.m_nItem, 0, 5);
    job.markColumn = kFirstYearColumn + std::clamp(marks.m_nYear, 0, 7);
    // The first choice writes no mark; any other is itself the value written into the cards.
    job.markMode = marks.m_nChoice == 0 ? -1 : marks.m_nChoice;
    job.startCell = StartCellOf(sheet);
    const int copies = std::max(1, int(info.GetCopies()));
    if (sender) {
        // A sender paper prints the sender, as many labels as copies on a sheet.
        const int n = m_paper.HasCells() ? copies : 1;
        job.records.assign(size_t(n), std::max(0, current));
        job.markMode = -1;
        return TRUE;
    }
    switch (info.GetPrintRange()) {
    case CPOutInfo::rangePages: {
        int from = std::clamp(int(info.m_info.GetFromPage()), 1, count);
        int to = std::clamp(int(info.m_info.GetToPage()), 1, count);
        // A range given backwards prints backwards: 5 to 3 gives the records 4, 3, 2.
        for (int r = from; from <= to ? r <= to : r >= to; r += from <= to ? 1 : -1)
            job.records.push_back(r - 1);
        break;
    }
    // This goes by the book's own record marks, whereas rangeMarked below looks at the item and
    // year column chosen on the marks page.
    case CPOutInfo::rangeSelection:
        for (int r = 0; r < count; ++r)
            if (m_pBook->IsMarkedRecord(r)) job.records.push_back(r);
        break;
    case CPOutInfo::rangeCurrent:
        job.records.push_back(current);
        break;
    case CPOutInfo::rangeMarked: {
        // The cards whose chosen mark is set; printing by mark writes no mark.
        const int half = marks.m_nChoice == 1 ? 1 : 0;
        const int wanted = marks.m_nChoice == 2 ? 2 : 1;
        for (int r = 0; r < count; ++r) {
            int value = 0;
            if (m_pBook->GetItemData(value, job.markItem, r, job.markColumn, half) &&
                value == wanted)
                job.records.push_back(r);
        }
        job.markMode = -1;
        if (job.records.empty()) {
            Message("指定した出･受ﾏｰｸ条件のｶｰﾄﾞはありません", MB_ICONWARNING);
            return FALSE;
        }
        break;
    }
    default:
        for (int r = 0; r < count; ++r)
            job.records.push_back(r);
        break;
    }
    if (job.records.empty()) {
        Message("印刷するｶｰﾄﾞがありません", MB_ICONWARNING);
        return FALSE;
    }
    job.printer.Copy(info.GetPrinter());
    return TRUE;
}

// Runs the pages through the callbacks, so it needs to know nothing of what is on them. Returns -1
// when the job could not start, 0 when it was aborted and 1 when it went through.
int CVavezHandler::RunPrintPages(CPOutInfo& info, const CString& docName, int nPages, int nCopies,
                                 const std::function<void(CDC*, int)>& draw,
                                 const std::function<CString(int, int)>& label,
                                 const std::function<void(int)>& taken) {
    CVavezPrintJob& job = Job();
    const CString output = info.GetOutputFile();
    CDC dc;
    if (!dc.CreateDC(nullptr, job.printer.GetName(), output.IsEmpty() ? nullptr : LPCTSTR(output),
                     job.printer.GetDevModeHandle() ? job.printer.LockDevMode() : nullptr)) {
        MessageBox(AfxGetMainWnd(), CString("印刷を開始できませんでした。"), "印刷",
                   MB_ICONEXCLAMATION);
        return -1;
    }
    dc.m_bPrinting = TRUE;
    // While this is set, PrintDocument and PreparePreview turn an address job away, which keeps
    // the records unchanged under the running loop.
    job.printing = TRUE;
    // Copies the device makes itself; the PDF writer makes none.
    const BOOL driverCopies =
        dc.Printer() && dc.Printer()->supportsMultipleCopies() && job.printer.CanSetCopies();
    const BOOL collate = info.GetCollate(TRUE);
    // Without driver copies, collating repeats the whole job and not collating repeats each page:
    // 2 pages in 3 copies come out as 1 2 1 2 1 2 or as 1 1 1 2 2 2. With driver copies both
    // counts stay 1, or the copies would multiply.
    const int repeats = !driverCopies && collate ? nCopies : 1;
    const int pageCopies = !driverCopies && !collate ? nCopies : 1;
    if (driverCopies) job.printer.SetCopiesAndResetDC(&dc, WORD(nCopies));

    CPrintDocSession session(dc, docName, job.printer.GetName(), output);
    BOOL aborted = !session.IsStarted();
    const BOOL started = session.IsStarted();
    int counter = 1;
    for (int rep = 0; started && !aborted && rep < repeats; ++rep) {
        for (int p = 0; !aborted && p < nPages; ++p) {
            for (int c = 0; !aborted && c < pageCopies; ++c) {
                session.SetPageText(label(counter, p));
                // The abort procedure is asked before every page, so a cancel takes effect between
                // pages and not within one.
                if (!PrintAbortProc(nullptr, 0) || dc.StartPage() <= 0) {
                    aborted = TRUE;
                    break;
                }
                draw(&dc, p);
                if (dc.EndPage() <= 0) {
                    aborted = TRUE;
                    break;
                }
                // Reported only after EndPage succeeded, and once for each copy, so the same page
                // can be reported several times.
                taken(p);
                ++counter;
            }
        }
    }
    // The result of End replaces the flag, so a job that fails only on closing counts as aborted
    // too.
    aborted = !session.End(aborted);
    dc.DeleteDC();
    job.printing = FALSE;
    if (!started) {
        MessageBox(AfxGetMainWnd(), CString("印刷を開始できませんでした。"), "印刷",
                   MB_ICONEXCLAMATION);
        return -1;
    }
    return aborted ? 0 : 1;
}

// The order matters: the records are fixed first, then printed, and the marks are written only
// once the result is known. A cancelled sheet, a failed start and an aborted job all return FALSE.
BOOL CVavezHandler::PrintDocument(CWnd* pParent, UINT nID) {
    (void)nID;
    (void)pParent;
    if (m_nKind == kindDesign) return PrintMergeDocument();
    if (m_nKind != kindAddress || (m_pJob && m_pJob->printing)) return FALSE;
    CPOutInfo info;
    if (!PreparePrintJob(info)) return FALSE;
    CVavezPrintJob& job = Job();

    CString docName = m_pBook ? m_pBook->GetPathName() : m_strLayoutName;
    if (docName.IsEmpty()) docName = m_strLayoutName;
    // The spooler keeps 31 bytes of the name, cut between characters.
    docName = Cp932::LeftBytes(docName, 31);
    // Zero tells MergePageLabel that each page is a single card.
    const int cells =
        m_paper.HasCells() ? std::max(1, m_paper.GetColumns() * m_paper.GetRows()) : 0;
    const int result = RunPrintPages(
        info, docName, GetPrintPageCount(), std::max(1, int(info.GetCopies())),
        [this](CDC* pDC, int p) { DrawPrintPage(pDC, p); },
        [&](int counter, int p) {
            return MergePageLabel(counter, p, cells, job.startCell, int(job.records.size()));
        },
        // Only the cards of a page the printer took are marked.
        [&](int p) {
            for (int r : GetPageRecords(p))
                if (r >= 0) job.printed.push_back(r);
        });
    if (result < 0) return FALSE;
    const BOOL aborted = result == 0;
    // An aborted job reached the printer in no part: no card is marked.
    if (!aborted && job.markMode > 0 && m_pBook) {
        // Copies put the same record in the list more than once; sorting brings equal numbers
        // together so that unique leaves one write for each card.
        std::sort(job.printed.begin(), job.printed.end());
        job.printed.erase(std::unique(job.printed.begin(), job.printed.end()), job.printed.end());
        for (int r : job.printed)
            m_pBook->SetItemData(job.markMode, job.markItem, r, FALSE, job.markColumn, 0);
        m_pBook->SetModifiedFlag(TRUE);
        m_pBook->UpdateAllViews(nullptr, kMarksChanged, nullptr);
    }
    job.printed.clear();
    // The window shows the book's current card again.
    m_nCurrentRecord = m_pBook ? m_pBook->FixRecordNo(CKstDBase::recCurrent) : 0;
    ComposeRecord(0);
    if (m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
    return !aborted;
}

// Fills the job without a print sheet: all cards from the first cell, or just the current one for
// a sender paper or an empty book. The mark mode of -1 keeps it from writing marks.
BOOL CVavezHandler::PreparePreview(CPrintInfo* pInfo) {
    if (pInfo && m_nKind == kindDesign) return PrepareMergePreview(pInfo);
    if (!pInfo || m_nKind != kindAddress) return FALSE;
    CVavezPrintJob& job = Job();
    if (job.printing) return FALSE;
    job.records.clear();
    job.printed.clear();
    job.startCell = 0;
    job.markMode = -1;
    GetPrinter();
    const int count = m_pBook ? m_pBook->GetRecordCount() : 0;
    const int current = m_pBook ? std::max(0, m_pBook->FixRecordNo(CKstDBase::recCurrent)) : 0;
    if (IsSenderPaper() || count == 0)
        job.records.push_back(current);
    else
        for (int r = 0; r < count; ++r)
            job.records.push_back(r);
    const int cells =
        m_paper.HasCells() ? std::max(1, m_paper.GetColumns() * m_paper.GetRows()) : 1;
    // Opens at the page that holds the current card: record 12 with 10 cells a sheet gives 12 / 10
    // + 1 = 2.
    StartPreview(pInfo, IsSenderPaper() || count == 0 ? 1 : current / cells + 1);
    return TRUE;
}

// The job's records must be in place before this call, since the page count comes from them. At
// least one page is reported, and the first page is held to the last one.
void CVavezHandler::StartPreview(CPrintInfo* pInfo, int nFirstPage) {
    const int pages = std::max(1, GetPrintPageCount());
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(UINT(pages));
    pInfo->m_pd.nFromPage = UINT(std::min(nFirstPage, pages));
    pInfo->m_pd.nToPage = UINT(pages);
    SIZE size;
    GetLayoutSize(&size);
    pInfo->m_sizePaper = CSize(size.cx, size.cy);
    // Stays in force until EndPreview; DrawPaper leaves out the shadow and the grey margins in
    // this mode.
    m_nViewMode = 2;
}

// Empties the records made for the preview and sets the view mode to 0, then composes the book's
// current card again in place of the last one previewed.
void CVavezHandler::EndPreview() {
    if (m_pJob) m_pJob->records.clear();
    m_nViewMode = 0;
    if (m_nKind == kindDesign) {
        // The fields show their names again.
        ReleaseMergeDBs();
        SetCurrentRecord(0);
        if (m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
        return;
    }
    m_nCurrentRecord = m_pBook ? m_pBook->FixRecordNo(CKstDBase::recCurrent) : 0;
    ComposeRecord(0);
    if (m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
}
