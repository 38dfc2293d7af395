// The list printed as a table: the printed columns of the book, a title row,
// rows shaded by turns, rules, a header and page numbers. Pages are laid out
// as the job asks for them; a card taller than a page goes on over the pages
// that follow, line by line.
#include "address/ListPrintSetting.h"
#include "address/ListPrintSheet.h"
#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "support/POutInfo.h"

#include <QPrinter>

#include <algorithm>
#include <map>

struct CTwSheetView::PrintJob {
    struct Place {
        int record = 0;
        int line = 0;
    };
    struct PrintColumn {
        int item = 0;
        int width = 0;     // device pixels, spacings included
        int slotCount = 0; // history items: slotCount shown
    };
    CFont font;
    CListPrintSetting setting;
    std::vector<int> rows; // the rows printed, in order; empty: every row
    int unit = 1, sp = 1, line = 1;
    int titleLines = 1;
    CRect page;        // printable area inside the margins
    int available = 0; // height for the rows of one page
    int records = 0;
    std::vector<PrintColumn> columns;
    std::vector<Place> pages{Place{}}; // first place of each page laid out
    std::vector<short> lineCounts;
    BOOL ended = FALSE; // the last page is known
    int savedUnit = 0;
    // The row of the book that the job's record index prints.
    int Row(int record) const { return rows.empty() ? record : rows[size_t(record)]; }
    // The lines of the cells of records laid out and not printed yet, by
    // column, so that a page measures its texts once.
    std::map<int, std::vector<std::vector<CString>>> cellLines;
    static constexpr size_t kKeptRecords = 2000;
    int LineCount(CVavezDoc* doc, CDC* pDC, int record) {
        short& n = lineCounts[size_t(record)];
        if (n < 0) {
            std::vector<std::vector<CString>> cells;
            MeasureCells(doc, pDC, record, cells);
            int most = 1;
            for (const auto& lines : cells)
                most = std::max(most, int(lines.size()));
            n = short(std::min(most, 0x7FFF));
            if (cellLines.size() < kKeptRecords) cellLines.emplace(record, std::move(cells));
        }
        return n;
    }
    // The lines of every column of a record; none for the history columns.
    void MeasureCells(CVavezDoc* doc, CDC* pDC, int record,
                      std::vector<std::vector<CString>>& cells) const {
        cells.assign(columns.size(), {});
        for (size_t i = 0; i < columns.size(); ++i)
            if (!columns[i].slotCount)
                doc->GetCellLines(pDC, Row(record), columns[i].item, cells[i]);
    }
    // The lines of a record's cells, taken out of those kept when it was laid out.
    std::vector<std::vector<CString>> TakeCells(CVavezDoc* doc, CDC* pDC, int record) {
        std::vector<std::vector<CString>> cells;
        if (auto it = cellLines.find(record); it != cellLines.end()) {
            cells = std::move(it->second);
            cellLines.erase(it);
        } else {
            MeasureCells(doc, pDC, record, cells);
        }
        return cells;
    }
};

namespace {
COLORREF LightenColor(COLORREF c) {
    auto half = [](int v) { return std::min(255, v + (256 - v) / 2); };
    return RGB(half(GetRValue(c)), half(GetGValue(c)), half(GetBValue(c)));
}
} // namespace

CTwSheetView::CTwSheetView() = default;

CTwSheetView::~CTwSheetView() {
    delete m_pEditor;
    for (CWnd* ended : m_pEnded)
        delete ended;
}

int CTwSheetView::GetPrintedPageCount() const {
    return m_pPrint ? int(m_pPrint->pages.size()) - 1 : 0;
}

std::vector<int> CTwSheetView::PagePasses(int nCopies, BOOL bCollate, int nDeviceCopies) {
    nCopies = std::max(1, nCopies);
    nDeviceCopies = std::max(1, nDeviceCopies);
    // Collated, the whole list goes out once a copy, every page once.
    if (bCollate) return {1};
    std::vector<int> passes;
    for (int left = nCopies; left > 0; left -= nDeviceCopies)
        passes.push_back(std::min(left, nDeviceCopies));
    return passes;
}

void CTwSheetView::OnListPrint() {
    if (m_pEditor) EndCellEdit(TRUE);
    CVavezDoc* doc = GetDocument();
    CPrintInfo info;
    if (!OnPreparePrinting(&info)) {
        if (doc) doc->SetInfo(21, m_nUnit, FALSE);
        return;
    }
    // The spooler keeps 31 bytes of the name.
    CString docName;
    if (doc) docName = doc->GetTitle();
    if (docName.IsEmpty() && GetParentFrame()) GetParentFrame()->GetWindowText(docName);
    docName = Cp932::LeftBytes(docName, 31);
    const CString output = info.m_strOutputFile;
    CDC dc;
    const DEVMODE* dm = m_printer.GetDevModeHandle() && m_printer.GetName() == info.m_strPrinterName
                            ? m_printer.LockDevMode()
                            : nullptr;
    if (!dc.CreateDC(nullptr, info.m_strPrinterName, output.IsEmpty() ? nullptr : LPCTSTR(output),
                     dm)) {
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        if (doc) doc->SetInfo(21, m_nUnit, FALSE);
        return;
    }
    dc.m_bPrinting = TRUE;
    // Copies the device makes itself; the PDF writer makes none.
    int deviceCopies = 1;
    if (dc.Printer() && dc.Printer()->supportsMultipleCopies() && m_printer.CanSetCopies()) {
        const DWORD most = m_printer.DeviceCapabilities(DC_COPIES, nullptr, FALSE);
        deviceCopies = most == 0 || most == DWORD(-1) ? 1 : int(most);
    }
    const std::vector<int> passes = PagePasses(m_nPrintCopies, m_bPrintCollate, deviceCopies);
    const int sets = m_bPrintCollate ? std::max(1, m_nPrintCopies) : 1;

    OnBeginPrinting(&dc, &info);
    CPrintDocSession session(dc, docName, info.m_strPrinterName, output);
    const BOOL started = session.IsStarted();
    BOOL failed = !started;
    m_nLastJobSheets = 0;
    for (int set = 0; started && !failed && set < sets; ++set) {
        for (UINT page = 1; !failed; ++page) {
            info.m_nCurPage = page;
            OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting) break;
            for (size_t pass = 0; !failed && pass < passes.size(); ++pass) {
                CString text;
                text.Format("ﾍﾟｰｼﾞ %d", int(page));
                session.SetPageText(text);
                if (deviceCopies > 1) m_printer.SetCopiesAndResetDC(&dc, WORD(passes[pass]));
                if (!PrintAbortProc(nullptr, 0) || dc.StartPage() <= 0) {
                    failed = TRUE;
                    break;
                }
                info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
                OnPrint(&dc, &info);
                if (dc.EndPage() <= 0) failed = TRUE;
                ++m_nLastJobSheets;
            }
        }
    }
    session.End(failed);
    OnEndPrinting(&dc, &info);
    dc.DeleteDC();
    Invalidate();
    if (!started) AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

void CTwSheetView::OnListPrintPreview() {
    if (m_pEditor) EndCellEdit(TRUE);
    CView::OnFilePrintPreview();
}

void CTwSheetView::OnPrinterSetup() {
    if (m_pEditor) EndCellEdit(TRUE);
    // The list has a printer of its own, the application's default at first.
    m_printer.PrinterSetup(nullptr);
}

void CTwSheetView::OnUpdateListPrint(CCmdUI* pCmdUI) {
    // Something to print: a card and a shown item of the print order.
    CVavezDoc* doc = GetDocument();
    BOOL any = FALSE;
    if (doc && doc->GetRecordCount() > 0) {
        const CListPrintSetting setting(*doc);
        any = !setting.items.empty() || setting.bNumberColumn;
        if (!any) {
            for (WORD id : doc->GetColumnOrder()) {
                const int item = CKstAddrDB::ItemIDToNo(id);
                if (item != 0 && CKstAddrDB::IsPrintableItem(item) && doc->IsItemShown(item)) {
                    any = TRUE;
                    break;
                }
            }
        }
    }
    pCmdUI->Enable(any);
}

int CTwSheetView::RunPrintSheet() {
    CVavezDoc* doc = GetDocument();
    CPOut1RanSheet sheet(doc, "印刷", this, 0);
    if (m_printer.GetName().IsEmpty()) m_printer.SetDefaultPrinter();
    sheet.m_job.SetPrinter(m_printer);
    sheet.m_job.SetCollateAllowed(TRUE);
    sheet.m_nRange = m_nPrintRange;
    if (m_nPrintRange == CPOut1RanSheet::rangeNumbers) {
        sheet.m_nFirst = m_nPrintFirst;
        sheet.m_nLast = m_nPrintLast;
    }
    const INT_PTR result = sheet.DoModal();
    // Whatever the answer, the settings changed in the sheet stay with the book.
    sheet.m_setting.Save(*doc, TRUE);
    if (result == CPOut1RanSheet::resultPrint || result == CPOut1RanSheet::resultPreview) {
        m_nPrintRange = sheet.m_nRange;
        m_nPrintFirst = sheet.m_nFirst;
        m_nPrintLast = sheet.m_nLast;
        m_printer.Copy(sheet.m_job.GetPrinter());
        m_nPrintCopies = std::max(1, int(sheet.m_job.GetCopies()));
        m_bPrintCollate = sheet.m_job.GetCollate(TRUE);
    }
    return int(result);
}

BOOL CTwSheetView::OnPreparePrinting(CPrintInfo* pInfo) {
    CVavezDoc* doc = GetDocument();
    if (!doc || doc->GetRecordCount() == 0) return FALSE;
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(std::max(1, doc->GetRecordCount()));
    if (!pInfo->m_bPreview) {
        // The print sheet first: its preview button shows the pages instead.
        const int result = RunPrintSheet();
        if (result == CPOut1RanSheet::resultPreview) {
            PostMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
            return FALSE;
        }
        if (result != CPOut1RanSheet::resultPrint) return FALSE;
        // The list's printer; the print dialog may still send the pages to a file.
        if (!m_printer.PreparePrintInfo(pInfo)) return FALSE;
        // The dialog shows the copies of the sheet, and what it answers prints.
        pInfo->m_pd.nCopies = WORD(std::clamp(m_nPrintCopies, 1, 0xFFFF));
        pInfo->m_pd.bCollate = m_bPrintCollate;
        if (!DoPreparePrinting(pInfo)) return FALSE;
        m_nPrintCopies = std::max(1, int(pInfo->m_pd.nCopies));
        m_bPrintCollate = pInfo->m_pd.bCollate;
        return TRUE;
    }
    return DoPreparePrinting(pInfo);
}

void CTwSheetView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
    (void)pInfo;
    CVavezDoc* doc = GetDocument();
    m_pPrint = std::make_unique<PrintJob>();
    PrintJob& job = *m_pPrint;
    job.savedUnit = doc->GetInfo(21);
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    // The list font at its size in points on the paper.
    LOGFONT lf = doc->GetListFont();
    if (lf.lfHeight == 0) {
        lf.lfHeight = -13;
        lf.SetFaceName("ＭＳ ゴシック");
    }
    lf.lfHeight = -std::max(1, int(std::abs(lf.lfHeight)) * dpiY / 96);
    lf.lfWidth = 0;
    if (!job.font.CreateFontIndirect(&lf)) AfxThrowResourceException();
    CFont* old = pDC->SelectObject(&job.font);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    job.unit = std::max(1, int(tm.tmMaxCharWidth + 1) / 2);
    job.line = int(tm.tmHeight + tm.tmExternalLeading);
    doc->SetInfo(21, job.unit, FALSE);
    job.sp = doc->GetItemSpacing();
    // The printable area inside the margins, which the book keeps in tenths
    // of a millimetre.
    job.setting.Load(*doc);
    if (job.setting.items.empty()) job.setting.MakeItemList(*doc, TRUE);
    const CListPrintSetting& set = job.setting;
    const int w = pDC->GetDeviceCaps(HORZRES), h = pDC->GetDeviceCaps(VERTRES);
    job.page = CRect(
        CListPrintSetting::MarginPixels(set.nMargins[CListPrintSetting::marginLeft], dpiX),
        CListPrintSetting::MarginPixels(set.nMargins[CListPrintSetting::marginTop], dpiY),
        w - CListPrintSetting::MarginPixels(set.nMargins[CListPrintSetting::marginRight], dpiX),
        h - CListPrintSetting::MarginPixels(set.nMargins[CListPrintSetting::marginBottom], dpiY));
    // Columns: the card number first when asked, then the print order, as far
    // as they go across the page.
    const std::vector<int> items = set.PrintedItems();
    int x = 0;
    for (int item : items) {
        PrintJob::PrintColumn c;
        c.item = item;
        if (CKstAddrDB::IsHistoryItem(item)) {
            c.slotCount = std::max(1, doc->GetItemWidth(item) / 7);
            c.width = c.slotCount * (7 * job.unit + 2 * job.sp + 1);
            job.titleLines = 2;
        } else {
            int inner = doc->GetItemWidth(item, job.unit);
            // The card number column holds the book's highest number.
            if (item == 0) {
                CString widest;
                widest.Format("%d ", std::max(1, doc->GetRecordCount()));
                inner = std::max(inner, int(pDC->GetTextExtent(widest).cx));
            }
            c.width = inner + 2 * job.sp + 1;
        }
        if (x + c.width > job.page.Width() - 6) break;
        x += c.width;
        job.columns.push_back(c);
    }
    // Columns that had no room across the page are left out from now on.
    const int printed = int(job.columns.size()) - (set.bNumberColumn ? 1 : 0);
    if (printed > 0 && int(job.columns.size()) < int(items.size()))
        doc->SetPrintColumnCount(printed);
    const BOOL header = !set.strTitle.IsEmpty(), rules = set.bRules, numbers = set.bPageNumbers;
    job.available = job.page.Height() - (header ? job.line + 1 : 0) - (rules ? 6 : 0) -
                    (numbers ? job.line + 1 : 0) - 2 * job.sp - job.titleLines * job.line - 3;
    // The cards: all, a range of card numbers or the marked ones.
    const int count = doc->GetRecordCount();
    if (m_nPrintRange == CPOut1RanSheet::rangeMarked) {
        for (int row = 0; row < count; ++row)
            if (doc->IsMarkedRecord(row)) job.rows.push_back(row);
        if (job.rows.empty())
            job.records = 0;
        else
            job.records = int(job.rows.size());
    } else if (m_nPrintRange == CPOut1RanSheet::rangeNumbers) {
        const int first = std::clamp(std::min(m_nPrintFirst, m_nPrintLast), 1, std::max(1, count));
        const int last = std::clamp(std::max(m_nPrintFirst, m_nPrintLast), 1, std::max(1, count));
        for (int row = first - 1; row < last && row < count; ++row)
            job.rows.push_back(row);
        job.records = int(job.rows.size());
    } else {
        job.records = count;
    }
    job.lineCounts.assign(size_t(job.records), -1);
    pDC->SelectObject(old);
}

BOOL CTwSheetView::LayOutPrintPage(CDC* pDC, UINT nPage) {
    PrintJob& job = *m_pPrint;
    CVavezDoc* doc = GetDocument();
    while (job.pages.size() <= nPage && !job.ended) {
        // Lay out the last known page: its place starts it, the next one ends it.
        PrintJob::Place at = job.pages.back();
        if (at.record >= job.records || job.columns.empty() || job.available < job.line) {
            job.ended = TRUE;
            break;
        }
        int used = 0;
        while (at.record < job.records) {
            const int lines = job.LineCount(doc, pDC, at.record) - at.line;
            const int height = lines * job.line + 2 * job.sp + 1;
            if (used + height <= job.available) {
                used += height;
                ++at.record;
                at.line = 0;
                continue;
            }
            if (used == 0) {
                // A card taller than a page: as many lines as there is room for.
                const int fit = std::max(1, (job.available - 2 * job.sp - 1) / job.line);
                at.line += fit;
            }
            break;
        }
        job.pages.push_back(at);
        if (at.record >= job.records) job.ended = TRUE;
    }
    return nPage >= 1 && nPage < job.pages.size();
}

void CTwSheetView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (!pInfo || !m_pPrint) return;
    // Page n (1-based) shows from place n - 1 to place n.
    if (pDC->GetSafeHdc()) pDC->SelectObject(&m_pPrint->font);
    pInfo->m_bContinuePrinting = LayOutPrintPage(pDC, pInfo->m_nCurPage);
    if (m_pPrint->ended) pInfo->SetMaxPage(UINT(m_pPrint->pages.size() - 1));
}

void CTwSheetView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    if (!m_pPrint) return;
    PrintJob& job = *m_pPrint;
    CVavezDoc* doc = GetDocument();
    const size_t n = pInfo->m_nCurPage;
    if (n == 0 || n >= job.pages.size()) return;
    const PrintJob::Place from = job.pages[n - 1], to = job.pages[n];
    doc->SetInfo(21, job.unit, FALSE);
    CFont* oldFont = pDC->SelectObject(&job.font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    const int sp = job.sp, H = job.line;
    const BOOL rules = job.setting.bRules;
    int top = job.page.top;
    int left = job.page.left;
    // Header.
    if (!job.setting.strTitle.IsEmpty()) {
        CRect hr(left, top, job.page.right, top + H);
        pDC->DrawText(job.setting.strTitle, &hr, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
        top += H + 1;
    }
    if (rules) {
        left += 3;
        top += 3;
    }
    int tableWidth = 0;
    for (const auto& c : job.columns)
        tableWidth += c.width;
    const COLORREF titleColor = LightenColor(job.setting.colors[0]);
    const int titleHeight = 2 * sp + 1 + job.titleLines * H;
    CPen thin(PS_SOLID, std::max(1, H / 24), RGB(0, 0, 0));
    CPen thick(PS_SOLID, std::max(2, H / 8), RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&thin);
    // Title row.
    int x = left;
    for (const auto& c : job.columns) {
        CRect rc(x, top, x + c.width + 1, top + titleHeight);
        pDC->FillSolidRect(&rc, titleColor);
        CRect inner(x + sp, top + sp, x + c.width - sp, top + titleHeight - sp);
        if (c.slotCount) {
            CRect upper(inner.left, inner.top, inner.right, inner.top + H);
            pDC->DrawText(doc->GetItemTitle(c.item), &upper,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            const int slotWidth = c.width / c.slotCount;
            for (int s = 0; s < c.slotCount; ++s) {
                CString caption;
                doc->GetHistorySlotCaption(c.item, s, caption);
                CRect sr(x + s * slotWidth, inner.top + H, x + (s + 1) * slotWidth, inner.bottom);
                pDC->DrawText(caption, &sr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            if (rules) {
                pDC->MoveTo(x, inner.top + H);
                pDC->LineTo(x + c.width, inner.top + H);
            }
        } else {
            pDC->DrawText(c.item == 0 ? CString("No.") : doc->GetItemTitle(c.item), &inner,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        x += c.width;
    }
    // Rows. A record cut by the page's end keeps its lines for the page after.
    int y = top + titleHeight + 2;
    const UINT oldAlign = pDC->GetTextAlign();
    int index = 0;
    for (int record = from.record; record <= to.record && record < job.records; ++record) {
        const int first = record == from.record ? from.line : 0;
        int last = job.LineCount(doc, pDC, record);
        if (record == to.record) {
            if (to.line == 0) break;
            last = to.line;
        }
        const int lines = std::max(0, last - first);
        const int height = lines * H + 2 * sp + 1;
        const COLORREF shade = LightenColor(job.setting.colors[index % 2 == 0 ? 1 : 2]);
        const int row = job.Row(record);
        std::vector<std::vector<CString>> cells = job.TakeCells(doc, pDC, record);
        pDC->FillSolidRect(left, y, tableWidth + 1, height, shade);
        x = left;
        for (size_t ci = 0; ci < job.columns.size(); ++ci) {
            const auto& c = job.columns[ci];
            if (c.slotCount) {
                const int slotWidth = c.width / c.slotCount;
                if (first == 0) {
                    for (int s = 0; s < c.slotCount; ++s)
                        for (int h = 0; h < 2; ++h) {
                            CString v;
                            doc->GetItemData(v, c.item, row, s, h);
                            CRect hr(x + s * slotWidth + h * slotWidth / 2, y + sp,
                                     x + s * slotWidth + (h + 1) * slotWidth / 2, y + sp + H);
                            pDC->DrawText(v, &hr,
                                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                        }
                }
                if (rules)
                    for (int s = 1; s <= c.slotCount; ++s) {
                        pDC->MoveTo(x + s * slotWidth - slotWidth / 2, y);
                        pDC->LineTo(x + s * slotWidth - slotWidth / 2, y + height);
                    }
            } else {
                // The lines were cut to the column: each goes out as it is,
                // against the side of the column the item keeps to.
                const bool right = c.item == 0;
                const bool centre = (c.item >= 19 && c.item <= 24) || c.item == 46 || c.item == 47;
                pDC->SetTextAlign(TA_TOP | (right ? TA_RIGHT : centre ? TA_CENTER : TA_LEFT));
                const int tx = right ? x + c.width - sp : centre ? x + c.width / 2 : x + sp;
                const std::vector<CString>& cellText = cells[ci];
                for (int l = first; l < last && l < int(cellText.size()); ++l)
                    if (!cellText[size_t(l)].IsEmpty())
                        pDC->TextOut(tx, y + sp + (l - first) * H, cellText[size_t(l)]);
            }
            x += c.width;
        }
        if (record == to.record) job.cellLines.emplace(record, std::move(cells));
        y += height;
        if (rules) {
            pDC->MoveTo(left, y - 1);
            pDC->LineTo(left + tableWidth, y - 1);
        }
        ++index;
    }
    pDC->SetTextAlign(oldAlign);
    // Rules: always a thick line under the title row; with rules a frame and
    // the lines between the columns.
    pDC->SelectObject(&thick);
    pDC->MoveTo(left, top + titleHeight + 1);
    pDC->LineTo(left + tableWidth, top + titleHeight + 1);
    if (rules) {
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(left, top, left + tableWidth + 1, y);
        pDC->SelectObject(&thin);
        x = left;
        for (size_t i = 0; i + 1 < job.columns.size(); ++i) {
            x += job.columns[i].width;
            pDC->MoveTo(x, top);
            pDC->LineTo(x, y);
        }
    }
    pDC->SelectObject(oldPen);
    // Footer.
    if (job.setting.bPageNumbers && job.page.Width() > 0) {
        CString number;
        number.Format("- %d -", int(n));
        CRect fr(job.page.left, job.page.bottom - H, job.page.right, job.page.bottom);
        pDC->DrawText(number, &fr, DT_CENTER | DT_SINGLELINE);
    }
    pDC->SelectObject(oldFont);
}

void CTwSheetView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
    (void)pDC;
    (void)pInfo;
    if (m_pPrint) {
        m_nLastJobPages = GetPrintedPageCount();
        GetDocument()->SetInfo(21, m_nUnit, FALSE);
    }
    m_pPrint.reset();
}
