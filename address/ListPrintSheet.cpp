/*
 * Runs the wizard that sets up a printed list of cards, with one CListPrintSetting that its pages
 * share. Pages copy their controls into that setting through ReadBack, and Changed has the small
 * picture redrawn from it. How many items fit depends on the margins and rules, so the items page
 * counts again when it is shown. DoModal hands the card range to the range page as a job, and
 * ReadPages collects everything before Print or Preview ends the sheet.
 */
#include "address/ListPrintSheet.h"

#include "address/ItemSelectDlg.h"
#include "address/VavezDoc.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PropertySheet.h"

#include <QListWidget>

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CPagePOut1Ran, CWizardPage)
IMPLEMENT_DYNAMIC(CPagePOut1RanOption, CWizardPage)
IMPLEMENT_DYNAMIC(CPOut1RanSheet, CPOutSheet)

namespace {
constexpr const char* kRangeFormat = "(%d～%d)";
// Rounds to whole millimetres, halves upward: 100 gives 10 and 105 gives 11.
int TenthsToMm(int nTenths) {
    return int(std::lround(nTenths / 10.0));
}
} // namespace

// ---------------------------------------------------------------- items page

CPOut1RanSheet* CPagePOut1Ran::Sheet() const {
    // Null when the page sits in no wizard or another kind, so each caller tests the result before
    // touching the settings.
    return dynamic_cast<CPOut1RanSheet*>(GetWizard());
}

BOOL CPagePOut1Ran::OnInitDialog() {
    CWizardPage::OnInitDialog();
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet) return TRUE;
    // While m_bShowing is set, changes made by the code are not read back. Otherwise setting the
    // title could run ReadBack before the check box is filled and overwrite bNumberColumn with the
    // box's empty state.
    m_bShowing = TRUE;
    SetDlgItemText(idTitle, sheet->m_setting.strTitle);
    CheckDlgButton(idNumberColumn, sheet->m_setting.bNumberColumn ? 1 : 0);
    m_bShowing = FALSE;
    Refresh();
    return TRUE;
}

BOOL CPagePOut1Ran::OnSetActive() {
    // The options page may have changed the margins or the rules meanwhile, and with them how many
    // items fit.
    Refresh();
    return CWizardPage::OnSetActive();
}

BOOL CPagePOut1Ran::OnKillActive() {
    ReadBack();
    return CWizardPage::OnKillActive();
}

void CPagePOut1Ran::ReadBack() {
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet || !GetSafeHwnd() || m_bShowing) return;
    CListPrintSetting& s = sheet->m_setting;
    CString title;
    GetDlgItemText(idTitle, title);
    s.strTitle = CListPrintSetting::CutTitle(title);
    s.bNumberColumn = IsDlgButtonChecked(idNumberColumn) != 0;
    BOOL ok = FALSE;
    const int count = int(GetDlgItemInt(idCount, &ok, FALSE));
    // With room for 12 items, 40 is stored as 12 and 0 as 1, while the edit keeps the typed text
    // until Refresh. An edit without a number leaves the last count.
    if (ok) s.nColumns = std::clamp(count, 1, sheet->CountFitting());
}

// Goes from the settings to the controls, so a caller with fresh input runs ReadBack first;
// otherwise the old count would replace the typed one.
void CPagePOut1Ran::Refresh() {
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet || !GetSafeHwnd()) return;
    CListPrintSetting& s = sheet->m_setting;
    const int fitting = sheet->CountFitting();
    // CountFitting gives at least 1, so the clamp's bounds are never reversed.
    s.nColumns = std::clamp(s.nColumns, 1, fitting);
    m_bShowing = TRUE;
    CString range;
    range.Format(kRangeFormat, 1, fitting);
    SetDlgItemText(idCountRange, range);
    SetDlgItemInt(idCount, UINT(s.nColumns), FALSE);
    CWnd* items = GetDlgItem(idItems);
    if (auto* list = items ? qobject_cast<QListWidget*>(items->GetWidget()) : nullptr) {
        list->clear();
        for (int item : s.PrintedItems())
            list->addItem(item == 0 ? QStringLiteral("No.")
                                    : sheet->GetBook()->GetItemTitle(item).q());
    }
    m_bShowing = FALSE;
    sheet->Changed();
}

void CPagePOut1Ran::ChooseItems() {
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet) return;
    ReadBack();
    CVavezDoc* book = sheet->GetBook();
    CItemSelectDlg dlg("印刷項目順序の選択", "Print1RanItem", book, FALSE, 0, this);
    dlg.SetLabels("印刷項目順序", "", "項目名", "");
    // Item 0, the card number, is not offered here because its own check box switches it.
    for (int item = 1; item < AddrItems::itemEnd; ++item)
        dlg.AddCandidate(item);
    // OK with nothing chosen acts like Cancel and keeps the old order.
    if (dlg.DoModal() != IDOK || dlg.m_chosen.empty()) return;
    CListPrintSetting& s = sheet->m_setting;
    int pos = 0;
    // The order goes straight into the book, because MakeItemList builds the setting's items from
    // there.
    for (int id : dlg.m_chosen)
        book->SetPrItemJun(pos++, CKstAddrDB::ItemIDToNo(id));
    // itemEnd closes a short order: with five items chosen, slots 0 to 4 hold them and slot 5 the
    // end mark. Slot 62 and above are not written.
    if (pos < 62) book->SetPrItemJun(pos, AddrItems::itemEnd);
    s.nColumns = int(dlg.m_chosen.size());
    // The chosen count is held across MakeItemList and then cut to the items it really produced.
    const int keep = s.nColumns;
    s.MakeItemList(*book, FALSE);
    s.nColumns = std::min(keep, int(s.items.size()));
    Refresh();
}

void CPagePOut1Ran::DefaultOrder() {
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet) return;
    ReadBack();
    // A count this high is only a starting value; Refresh cuts whatever stands after MakeItemList
    // to what fits on the page.
    sheet->m_setting.nColumns = 61;
    sheet->m_setting.MakeItemList(*sheet->GetBook(), TRUE);
    Refresh();
}

BOOL CPagePOut1Ran::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == idChoose && code == BN_CLICKED) {
        ChooseItems();
        return TRUE;
    }
    if (id == idDefaultOrder && code == BN_CLICKED) {
        DefaultOrder();
        return TRUE;
    }
    if (id == idNumberColumn && code == BN_CLICKED) {
        // Refresh shows the settings and not the controls, so the box must be stored first for the
        // list to gain or lose its card number line.
        ReadBack();
        Refresh();
        return TRUE;
    }
    // Typing updates only the setting and the picture. A Refresh here would rewrite the count
    // while the user is still typing it.
    if ((id == idTitle || id == idCount) && code == EN_CHANGE && !m_bShowing) {
        ReadBack();
        if (CPOut1RanSheet* sheet = Sheet()) sheet->Changed();
    }
    return CWizardPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- options page

CPOut1RanSheet* CPagePOut1RanOption::Sheet() const {
    return dynamic_cast<CPOut1RanSheet*>(GetWizard());
}

BOOL CPagePOut1RanOption::OnInitDialog() {
    CWizardPage::OnInitDialog();
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet) return TRUE;
    const CListPrintSetting& s = sheet->m_setting;
    m_bShowing = TRUE;
    CheckDlgButton(idRules, s.bRules ? 1 : 0);
    CheckDlgButton(idPageNumbers, s.bPageNumbers ? 1 : 0);
    // Both arrays follow the margin indices top, left, right, bottom, which is not the order of
    // the control ids.
    const UINT edits[4] = {idTop, idLeft, idRight, idBottom};
    const UINT ranges[4] = {idTopRange, idLeftRange, idRightRange, idBottomRange};
    CString range;
    range.Format(kRangeFormat, 0, TenthsToMm(CListPrintSetting::maxMargin));
    for (int i = 0; i < 4; ++i) {
        SetDlgItemInt(edits[i], UINT(TenthsToMm(s.nMargins[i])), FALSE);
        SetDlgItemText(ranges[i], range);
    }
    m_bShowing = FALSE;
    return TRUE;
}

BOOL CPagePOut1RanOption::OnKillActive() {
    ReadBack();
    return CWizardPage::OnKillActive();
}

void CPagePOut1RanOption::ReadBack() {
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet || !GetSafeHwnd() || m_bShowing) return;
    CListPrintSetting& s = sheet->m_setting;
    s.bRules = IsDlgButtonChecked(idRules) != 0;
    s.bPageNumbers = IsDlgButtonChecked(idPageNumbers) != 0;
    const UINT edits[4] = {idTop, idLeft, idRight, idBottom};
    for (int i = 0; i < 4; ++i) {
        BOOL ok = FALSE;
        // Whole millimetres become tenths: 12 is stored as 120, and 70 as 500 after the clamp. An
        // edit without a number leaves its margin alone.
        const int mm = int(GetDlgItemInt(edits[i], &ok, FALSE));
        if (ok) s.nMargins[i] = std::clamp(mm * 10, 0, int(CListPrintSetting::maxMargin));
    }
}

// nIndex picks the shading: 0 for the title row, 1 and 2 for the alternating card rows.
void CPagePOut1RanOption::ChooseColor(int nIndex) {
    CPOut1RanSheet* sheet = Sheet();
    if (!sheet) return;
    CColorDialog dlg(sheet->m_setting.colors[nIndex], 0, this);
    if (dlg.DoModal() != IDOK) return;
    sheet->m_setting.colors[nIndex] = dlg.GetColor();
    sheet->Changed();
}

BOOL CPagePOut1RanOption::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // The three colour ids must stay consecutive and in the order of colors: 16587 less 16586
    // gives index 1.
    if (code == BN_CLICKED && id >= idTitleColor && id <= idOddColor) {
        ChooseColor(int(id - idTitleColor));
        return TRUE;
    }
    // The range from idTop to idLeft covers all four margin edits, whose ids run from 16589 to
    // 16592.
    if (!m_bShowing && ((code == BN_CLICKED && (id == idRules || id == idPageNumbers)) ||
                        (code == EN_CHANGE && id >= idTop && id <= idLeft))) {
        ReadBack();
        if (CPOut1RanSheet* sheet = Sheet()) sheet->Changed();
    }
    return CWizardPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- sheet

CPOut1RanSheet::CPOut1RanSheet(CVavezDoc* pBook, LPCTSTR lpszCaption, CWnd* pParent,
                               UINT nStartPage)
    : CPOutSheet(lpszCaption, pParent, nStartPage), m_pBook(pBook) {
    m_setting.Load(*pBook);
    // A book that yields no printable items gets an order built from the list's columns.
    if (m_setting.items.empty()) m_setting.MakeItemList(*pBook, TRUE);
    m_nLast = std::max(1, pBook->GetRecordCount());
    // Must run before CountFitting, which needs the measured unit and spacing.
    MeasureFont();
    m_setting.nColumns = std::clamp(m_setting.nColumns, 1, CountFitting());
    AddPage(&m_items);
    AddPage(&m_options);
    AddPage(&m_range, kNextFinish);
    m_strFinishCaption = "印刷(&P)";
    SetSidePicture(-50, 60, 2, 0);
}

// Defined here, where CButton is a complete type, as the unique_ptr to the preview button needs it
// for deletion.
CPOut1RanSheet::~CPOut1RanSheet() = default;

// Fills the unit, line height and spacing from the list font; if the device or the font cannot be
// made, the defaults 20, 40 and 2 stay.
void CPOut1RanSheet::MeasureFont() {
    // The list font on paper, measured on the reference device (0.1 mm a dot).
    CDC dc;
    if (!dc.CreateReferenceDC()) return;
    LOGFONT lf = m_pBook->GetListFont();
    if (lf.lfHeight == 0) {
        lf.lfHeight = -13;
        lf.SetFaceName("ＭＳ ゴシック");
    }
    // Scales the height from 96 dots an inch to the device: 13 at 254 dots an inch gives 34. The
    // minus sign asks for character height without internal leading.
    lf.lfHeight = -std::max(1, int(std::abs(lf.lfHeight)) * dc.GetDeviceCaps(LOGPIXELSY) / 96);
    lf.lfWidth = 0;
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return;
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The font must leave the device context before it is destroyed at the end of the method.
    dc.SelectObject(old);
    // Half the widest character, rounded up: 33 and 34 both give 17.
    m_nUnit = std::max(1, int(tm.tmMaxCharWidth + 1) / 2);
    m_nLineHeight = std::max(1, int(tm.tmHeight));
    // GetItemSpacing works on the book, so value 21 is lent the paper unit for the call and then
    // put back.
    const int saved = m_pBook->GetInfo(21);
    m_pBook->SetInfo(21, m_nUnit, FALSE);
    m_nSpacing = m_pBook->GetItemSpacing();
    m_pBook->SetInfo(21, saved, FALSE);
}

int CPOut1RanSheet::CountFitting() const {
    const CListPrintSetting& s = m_setting;
    // Default margins without rules leave 2100 - 100 - 100 = 1900 tenths; rules take 6 more.
    const int width = pageWidth - s.nMargins[CListPrintSetting::marginLeft] -
                      s.nMargins[CListPrintSetting::marginRight] - (s.bRules ? 6 : 0);
    const int saved = m_pBook->GetInfo(21);
    m_pBook->SetInfo(21, m_nUnit, FALSE);
    const int n = s.CountFitting(*m_pBook, width, m_nUnit, m_nSpacing);
    m_pBook->SetInfo(21, saved, FALSE);
    // Never more than the items there are, and at least 1 even with an empty list, which the
    // callers' clamps rely on.
    return std::min(n, std::max(1, int(s.items.size())));
}

BOOL CPOut1RanSheet::OnInitDialog() {
    const BOOL result = CPOutSheet::OnInitDialog();
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("終了");
    // The preview button stands left of the Back button.
    CRect rc(8, 8, 80, 30);
    if (CWnd* back = GetDlgItem(ID_WIZBACK)) {
        back->GetWindowRect(&rc);
        ScreenToClient(&rc);
        // Moves left by its own width and a gap of 8, so a Back button 72 wide shifts the
        // rectangle by 80.
        rc.OffsetRect(-(rc.Width() + 8), 0);
    }
    auto* preview = new CButton;
    if (!preview->Create("ﾌﾟﾚﾋﾞｭｰ(&V)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rc,
                         this, idPreview)) {
        // m_pPreviewButton owns the button only once it has been created, so a failed one is
        // deleted by hand.
        delete preview;
        EndDialog(3);
        return FALSE;
    }
    m_pPreviewButton.reset(preview);
    return result;
}

INT_PTR CPOut1RanSheet::DoModal() {
    m_bPreview = FALSE;
    // The range page reads and writes the job.
    m_pInfo = &m_job;
    const int count = std::max(1, m_pBook->GetRecordCount());
    m_job.SetRangeMask(CPOutInfo::rangeAll | CPOutInfo::rangePages |
                       (m_pBook->CountMarkedRecord() > 0 ? CPOutInfo::rangeSelection : 0));
    // The job starts from m_nRange, m_nFirst and m_nLast, which ReadPages stores, so running the
    // sheet again opens with the range last read.
    m_job.SetPrintRange(m_nRange == rangeNumbers  ? CPOutInfo::rangePages
                        : m_nRange == rangeMarked ? CPOutInfo::rangeSelection
                                                  : CPOutInfo::rangeAll);
    if (!m_job.GetPrintRange()) m_job.SetPrintRange(CPOutInfo::rangeAll);
    m_job.SetFromPage(std::clamp(m_nFirst, 1, count));
    m_job.SetToPage(std::clamp(m_nLast, 1, count));
    const INT_PTR r = CPOutSheet::DoModal();
    // Preview closes the dialog with IDCANCEL, and only this flag tells it from a real Cancel.
    if (m_bPreview) return resultPreview;
    return r == ID_WIZFINISH ? INT_PTR(resultPrint) : r;
}

void CPOut1RanSheet::ReadPages() {
    m_items.ReadBack();
    m_options.ReadBack();
    // OnKillActive makes the range page store its controls in the job. It is skipped while that
    // page has no window.
    if (m_range.GetSafeHwnd()) m_range.OnKillActive();
    const int kind = m_job.GetPrintRange();
    m_nRange = kind == CPOutInfo::rangePages       ? rangeNumbers
               : kind == CPOutInfo::rangeSelection ? rangeMarked
                                                   : rangeAll;
    const int count = std::max(1, m_pBook->GetRecordCount());
    int first = int(m_job.m_info.m_pd.nFromPage), last = int(m_job.m_info.m_pd.nToPage);
    // A reversed range is turned round before clamping: 9 to 3 among five cards becomes 3 to 5.
    if (first > last) std::swap(first, last);
    m_nFirst = std::clamp(first, 1, count);
    m_nLast = std::clamp(last, 1, count);
}

BOOL CPOut1RanSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // The pages are read before the base class handles Finish and may close them.
    if (id == ID_WIZFINISH) ReadPages();
    if (id == idPreview && HIWORD(wParam) == BN_CLICKED) {
        ReadPages();
        m_bPreview = TRUE;
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CPOutSheet::OnCommand(wParam, lParam);
}

void CPOut1RanSheet::Changed() {
    // No erasing is needed, because DrawSidePicture fills the whole rectangle itself.
    if (CWnd* side = GetSidePicture()) side->Invalidate(FALSE);
}

void CPOut1RanSheet::DrawSidePicture(CDC* pDC, RECT* pRect) {
    const CRect area(*pRect);
    pDC->FillSolidRect(&area, GetSysColor(COLOR_BTNFACE));
    // Below this size only the background is drawn; above it the 4 pixels kept free still leave a
    // positive scale.
    if (area.Width() < 8 || area.Height() < 8) return;
    const CListPrintSetting& s = m_setting;
    // One factor puts the page into the rectangle, centred.
    const double g =
        std::min(double(area.Width() - 4) / pageWidth, double(area.Height() - 4) / pageHeight);
    // In an area of 144 by 301 pixels the width decides: 140 / 2100 makes the page 140 by 198
    // pixels and a 10 mm margin 7.
    auto px = [g](int tenths) { return int(std::lround(tenths * g)); };
    const int pw = px(pageWidth), ph = px(pageHeight);
    const CRect page(area.left + (area.Width() - pw) / 2, area.top + (area.Height() - ph) / 2,
                     area.left + (area.Width() - pw) / 2 + pw,
                     area.top + (area.Height() - ph) / 2 + ph);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&black);
    pDC->FillSolidRect(&page, RGB(255, 255, 255));
    // With no brush, Rectangle draws outlines only and keeps the white page and the row shading
    // inside them.
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&page);
    const CRect inner(page.left + std::max(1, px(s.nMargins[CListPrintSetting::marginLeft])),
                      page.top + std::max(1, px(s.nMargins[CListPrintSetting::marginTop])),
                      page.right - std::max(1, px(s.nMargins[CListPrintSetting::marginRight])),
                      page.bottom - std::max(1, px(s.nMargins[CListPrintSetting::marginBottom])));
    const int charH = std::max(1, px(m_nLineHeight));
    const COLORREF grey = GetSysColor(COLOR_BTNSHADOW);
    int top = inner.top;
    if (!s.strTitle.IsEmpty()) {
        const int len = std::max(1, s.strTitle.GetLength());
        CRect bar(inner.left, top, std::min<int>(inner.right, inner.left + px(m_nUnit * 2) * len),
                  top + charH);
        pDC->FillSolidRect(&bar, grey);
        top = bar.bottom + (s.bRules ? 2 : 1);
    }
    const std::vector<int> printed = s.PrintedItems();
    const int saved = m_pBook->GetInfo(21);
    m_pBook->SetInfo(21, m_nUnit, FALSE);
    std::vector<int> widths;
    for (int item : printed)
        widths.push_back(
            std::max(1, px(CListPrintSetting::ItemWidth(*m_pBook, item, m_nUnit, m_nSpacing))));
    m_pBook->SetInfo(21, saved, FALSE);
    bool history = false;
    for (int item : printed)
        history = history || CKstAddrDB::IsHistoryItem(item);
    // One history item makes every row two lines tall: a line height of 3 pixels with no visible
    // spacing gives rows of 6 instead of 3.
    const int rowH = std::max(2, px(2 * m_nSpacing) + charH * (history ? 2 : 1));
    // Columns add up until they reach the right margin, where the table is cut.
    int right = inner.left;
    for (int w : widths)
        right = std::min<int>(inner.right, right + w);
    // The title row, then as many rows as there are cards and room above the page number.
    pDC->FillSolidRect(inner.left, top, right - inner.left, rowH, s.colors[0]);
    pDC->FillSolidRect(inner.left, top + rowH, right - inner.left, 2, RGB(0, 0, 0));
    const int bottomLimit = inner.bottom - (s.bPageNumbers ? charH + 1 : 0);
    int y = top + rowH + 2;
    const int rows = m_pBook->GetRecordCount();
    for (int r = 0; r < rows && y + rowH <= bottomLimit; ++r) {
        // Rows count from 0, so the first card takes colors[1] and the second colors[2].
        pDC->FillSolidRect(inner.left, y, right - inner.left, rowH, s.colors[r % 2 == 0 ? 1 : 2]);
        if (s.bRules) {
            pDC->MoveTo(inner.left, y + rowH - 1);
            pDC->LineTo(right, y + rowH - 1);
        }
        y += rowH;
    }
    if (s.bRules) {
        pDC->Rectangle(inner.left, top, right, y);
        int x = inner.left;
        // The frame already closes the last column, so lines are drawn only between columns and
        // stop where the table is cut.
        for (size_t i = 0; i + 1 < widths.size(); ++i) {
            x += widths[i];
            if (x >= right) break;
            pDC->MoveTo(x, top);
            pDC->LineTo(x, y);
        }
    }
    if (s.bPageNumbers) {
        const int w = std::min<int>(inner.Width(), px(m_nUnit * 2) * 5);
        CRect bar(inner.left + (inner.Width() - w) / 2, inner.bottom - charH,
                  inner.left + (inner.Width() + w) / 2, inner.bottom);
        pDC->FillSolidRect(&bar, grey);
    }
    // The black pen must be out of the device context before it is destroyed.
    pDC->SelectObject(oldPen);
}
