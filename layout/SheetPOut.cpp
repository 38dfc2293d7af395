/*
 * Puts together and runs the sheet shown before printing, with two of its pages. DoModal first
 * makes sure a printer can be opened, then adds the label and printer pages behind those the
 * caller has added, and after Finish copies the start cell back into public members. The postal
 * code page works on a check object that Check creates, so Check has to run before the page opens.
 * The marks page keeps its choice, item and year in public members and rereads the print range at
 * each activation, because that range decides what its three radio buttons mean.
 */
#include "layout/SheetPOut.h"

#include "address/VavezDoc.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QListWidget>

IMPLEMENT_DYNAMIC(CPagePOutNGZip, CPOutPage)
IMPLEMENT_DYNAMIC(CPagePOutDUMark, CPOutPage)
IMPLEMENT_DYNAMIC(CSheetPOut, CPOutSheet)

namespace {
// One responder is shared by all sheets. It is empty until SetResponder is called, and an empty
// one lets DoModal show the real sheet.
CSheetPOut::Responder& SheetResponder() {
    static CSheetPOut::Responder responder;
    return responder;
}
constexpr int kMarkItems = 6;
// The mark items are the book's item numbers 54 to 59, in list order.
constexpr int kFirstMarkItem = 54;
constexpr int kYears = 8;
} // namespace

// ---------------------------------------------------------------- postal codes

CPagePOutNGZip::CPagePOutNGZip() : CPOutPage(IDD) {}

// Replaces any earlier check together with its lines. OnInitDialog fills the list only when a
// check exists.
int CPagePOutNGZip::Check(CVavezDoc* pBook) {
    m_pCheck = std::make_unique<CZipCheckDlg>(pBook);
    return m_pCheck->MakeNGList();
}

BOOL CPagePOutNGZip::OnInitDialog() {
    CPOutPage::OnInitDialog();
    m_list.SubclassDlgItem(IDC_LIST, this);
    CZipCheckDlg::SetListFont(m_list.GetWidget());
    if (m_pCheck) {
        m_pCheck->FillNGList(&m_list);
        // m_nSelection may come from an earlier showing, so it is used only if the freshly filled
        // list still has that row.
        if (m_nSelection >= 0 && m_nSelection < m_list.GetCount()) {
            m_list.SetCurSel(m_nSelection);
            m_list.SetSel(m_nSelection, TRUE);
            m_pCheck->SelectEntry(m_nSelection);
        }
    }
    UpdateButtons();
    return TRUE;
}

BOOL CPagePOutNGZip::OnSetActive() {
    // The printing code adds the page only with lines to show.
    const BOOL ok = CPOutPage::OnSetActive();
    UpdateButtons();
    return ok;
}

void CPagePOutNGZip::UpdateButtons() {
    CZipCheckDlg::EnableButtons(this, m_list, m_pCheck && !m_pCheck->Entries().empty());
}

BOOL CPagePOutNGZip::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // The cases below use the check object, so without one all commands go to the base class.
    if (!m_pCheck) return CPOutPage::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_LIST:
        if (code == LBN_SELCHANGE) {
            m_nSelection = m_pCheck->OnSelectionChanged(m_list, m_nSelection);
            UpdateButtons();
        }
        return TRUE;
    case IDC_CONVERT:
        m_pCheck->ConvertSelected(&m_list);
        // Converting can change the list, so the current row is read again instead of keeping the
        // old index.
        m_nSelection = m_list.GetCurSel();
        UpdateButtons();
        return TRUE;
    case IDC_CONFIRM:
        if (m_list.GetSelCount() > 0) m_pCheck->ConfirmSelected(&m_list);
        m_nSelection = m_list.GetCurSel();
        UpdateButtons();
        return TRUE;
    case IDC_CONVERT_ALL:
        m_pCheck->ConvertAll();
        // The list is rebuilt from what the check still holds. Selection restarts at the first
        // line, or is -1 when nothing is left.
        m_pCheck->FillNGList(&m_list);
        m_nSelection = -1;
        if (m_list.GetCount() > 0) {
            m_nSelection = 0;
            m_list.SetCurSel(0);
            m_list.SetSel(0, TRUE);
            m_pCheck->SelectEntry(0);
        }
        UpdateButtons();
        return TRUE;
    default:
        return CPOutPage::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------- marks

CPagePOutDUMark::CPagePOutDUMark(CVavezDoc* pBook) : CPOutPage(IDD), m_pBook(pBook) {}

// Answers null when the control is missing or is not a list widget, so callers test the result.
QListWidget* CPagePOutDUMark::List(UINT nID) {
    CWnd* w = GetDlgItem(int(nID));
    return w ? qobject_cast<QListWidget*>(w->GetWidget()) : nullptr;
}

BOOL CPagePOutDUMark::OnInitDialog() {
    CPOutPage::OnInitDialog();
    QListWidget* items = List(IDC_ITEMS);
    QListWidget* years = List(IDC_YEARS);
    if (items && years && m_pBook) {
        for (int i = 0; i < kMarkItems; ++i)
            items->addItem(m_pBook->GetItemTitle(kFirstMarkItem + i).q());
        for (int i = 0; i < kYears; ++i) {
            CString text;
            m_pBook->GetDUYearText(text, i, kYears);
            years->addItem(text.q());
        }
        // Rows can be selected only after the items are in. The default year position 6 is the
        // seventh of the eight rows.
        items->setCurrentRow(m_nItem);
        years->setCurrentRow(m_nYear);
    }
    return TRUE;
}

// The same three radios serve two modes: choice 0 is "しない" when marking during printing, but
// "ﾏｰｸ(出)" when the print range is by mark.
void CPagePOutDUMark::Relabel() {
    if (m_bByMark) {
        SetDlgItemText(IDC_GROUP, "印刷対象とする出・受記録ﾏｰｸ(&M)");
        SetDlgItemText(IDC_NONE, "ﾏｰｸ(出)");
        SetDlgItemText(IDC_MARK, "ﾏｰｸ(受)");
        SetDlgItemText(IDC_MOURNING, "喪ﾏｰｸ(出)");
    } else {
        SetDlgItemText(IDC_GROUP, "印刷と同時に出・受記録にﾏｰｸ(&M)");
        SetDlgItemText(IDC_NONE, "しない");
        SetDlgItemText(IDC_MARK, "ﾏｰｸ");
        SetDlgItemText(IDC_MOURNING, "喪ﾏｰｸ");
    }
}

void CPagePOutDUMark::EnableLists() {
    // Printing by mark needs the lists for every choice, "ﾏｰｸ(出)" too.
    const BOOL lists = m_bByMark || m_nChoice != 0;
    for (UINT id : {IDC_ITEMS, IDC_YEARS, IDC_ITEMS_LABEL, IDC_YEARS_LABEL})
        EnableCtrl(id, lists);
    // The mourning mark exists for the first mark item only.
    EnableCtrl(IDC_MOURNING, m_nItem == 0);
}

BOOL CPagePOutDUMark::OnSetActive() {
    const BOOL ok = CPOutPage::OnSetActive();
    CPOutInfo* info = Info();
    const BOOL byMark = info && info->GetPrintRange() == CPOutInfo::rangeMarked;
    // A choice number means something else in the other mode, so it falls back to 0 when the mode
    // changes. The first showing resets it too, so a value set beforehand does not survive.
    if (byMark != m_bByMark || !m_bShown) m_nChoice = 0;
    m_bByMark = byMark;
    m_bShown = TRUE;
    Relabel();
    CheckDlgButton(IDC_NONE, m_nChoice == 0);
    CheckDlgButton(IDC_MARK, m_nChoice == 1);
    CheckDlgButton(IDC_MOURNING, m_nChoice == 2);
    EnableLists();
    return ok;
}

BOOL CPagePOutDUMark::OnKillActive() {
    // currentRow is -1 when no row is current; it is stored as 0 so that the members stay usable
    // list positions.
    if (QListWidget* items = List(IDC_ITEMS)) m_nItem = std::max(0, items->currentRow());
    if (QListWidget* years = List(IDC_YEARS)) m_nYear = std::max(0, years->currentRow());
    return CPOutPage::OnKillActive();
}

BOOL CPagePOutDUMark::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // The three radio ids are consecutive, so subtracting IDC_NONE gives the choice 0, 1 or 2.
    if (code == BN_CLICKED && id >= IDC_NONE && id <= IDC_MOURNING) {
        m_nChoice = int(id - IDC_NONE);
        EnableLists();
        return TRUE;
    }
    if (code == LBN_SELCHANGE && id == IDC_ITEMS) {
        QListWidget* items = List(IDC_ITEMS);
        m_nItem = items ? std::max(0, items->currentRow()) : 0;
        // Leaving the first item while the mourning mark is chosen turns choice 2 into 1, since
        // EnableLists is about to disable that radio.
        if (m_nItem != 0 && m_nChoice == 2) {
            m_nChoice = 1;
            CheckDlgButton(IDC_MOURNING, 0);
            CheckDlgButton(IDC_MARK, 1);
        }
        EnableLists();
        return TRUE;
    }
    return CPOutPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- sheet

CSheetPOut::CSheetPOut(LPCTSTR pszCaption, CWnd* pParent) : CPOutSheet(pszCaption, pParent) {}

// Only the two pages created in DoModal are deleted here; pages added by others stay with their
// owners.
CSheetPOut::~CSheetPOut() {
    delete m_pPrinterPage;
    delete m_pLabelPage;
}

void CSheetPOut::SetResponder(Responder responder) {
    SheetResponder() = std::move(responder);
}

INT_PTR CSheetPOut::DoModal() {
    if (m_pInfo) {
        CKstPrinter& printer = m_pInfo->GetPrinter();
        if (!printer.HasDevice()) printer.SetDefaultPrinter();
        // Creating an information context is the test that the printer can be opened; it is
        // deleted at once. Without m_pInfo the whole test is skipped.
        CDC* ic = printer.HasDevice() ? printer.CreateIC() : nullptr;
        const BOOL usable = ic != nullptr;
        delete ic;
        if (!usable) {
            MessageBox(AfxGetMainWnd(),
                       CString("通常使うﾌﾟﾘﾝﾀが設定されていません\nｺﾝﾄﾛｰﾙﾊﾟﾈﾙを使って、ﾌﾟﾘﾝﾀを"
                               "組み込んでから選択してください"),
                       "印刷", MB_ICONEXCLAMATION);
            return IDCANCEL;
        }
    }
    // The responder comes after the printer test, so an unusable printer still cancels. No label
    // or printer page exists on this path, and the responder must set the start cell itself.
    if (SheetResponder()) return SheetResponder()(*this);
    // A 2 by 5 grid has 10 cells and gets the page; 1 by 1 or an unset grid does not.
    if (m_nColumns * m_nRows > 1) {
        m_pLabelPage = new CPageLabelPreview;
        m_pLabelPage->m_nColumns = m_nColumns;
        m_pLabelPage->m_nRows = m_nRows;
        AddPage(m_pLabelPage);
    }
    if (m_bPrinterPageShown) {
        m_pPrinterPage = new CPagePOutPrinter;
        AddPage(m_pPrinterPage);
    }
    // A sheet that only chooses keeps the finish text its creator gave it.
    if (m_strFinishCaption.IsEmpty()) m_strFinishCaption = "印刷(&P)";
    if (m_drawPicture) SetSidePicture(-30, 0, 0, FALSE);
    const INT_PTR result = CPOutSheet::DoModal();
    // The start cell is copied only after Finish, so a cancelled sheet leaves the members as they
    // were.
    if (result == resultFinish && m_pLabelPage) {
        m_nStartColumn = m_pLabelPage->m_nColumn;
        m_nStartRow = m_pLabelPage->m_nRow;
    }
    return result;
}

int CSheetPOut::DoPrinterSetup(CWnd* pParent) {
    return CPOutSheet::DoPrinterSetup(pParent);
}

BOOL CSheetPOut::DrawPreview(CDC* pDC, const RECT* pRect) {
    // FALSE means nothing was drawn, not even the background.
    if (!pDC || !pRect || !m_drawPicture) return FALSE;
    CRect rc(*pRect);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    m_drawPicture(pDC, rc);
    return TRUE;
}

void CSheetPOut::DrawSidePicture(CDC* pDC, RECT* pRect) {
    DrawPreview(pDC, pRect);
}
