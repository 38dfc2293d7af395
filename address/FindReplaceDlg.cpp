/*
 * Searches and replaces text in the cards of an address book. One dialog template serves both as
 * the modeless find window and as the modal replace dialog; Open picks the mode and OnInitDialog
 * hides what the mode does not need. A button press saves the histories and calls Search, which
 * reads the controls, settles book and items and hands over to FindInCards or ReplaceInCards. Both
 * record the last hit as record, index into the searched items and text position, and a further
 * find goes on from there. CReplaceConfirmDlg asks about a single hit.
 */
#include "address/FindReplaceDlg.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>

#include <QComboBox>

#include <algorithm>

IMPLEMENT_DYNAMIC(CFindReplaceDlg, CDialogCommon)
IMPLEMENT_DYNAMIC(CReplaceConfirmDlg, CDialogCommon)

namespace {
constexpr UINT kPlaceAtOwner = WM_USER + 0x120;
} // namespace

BEGIN_MESSAGE_MAP(CFindReplaceDlg, CDialogCommon)
ON_MESSAGE(kPlaceAtOwner, OnPlaceAtOwner)
END_MESSAGE_MAP()

namespace {

// The widget of a standard combo box of the dialog.
QComboBox* ListOf(const CWnd* dlg, UINT id) {
    // Null when the control is missing or is another kind of widget; Combo and Number below answer
    // in the same way, and their callers test for it.
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? qobject_cast<QComboBox*>(w->GetWidget()) : nullptr;
}
constexpr UINT kFindDlg = 3084, kConfirmDlg = 3088;
constexpr UINT kFindMark = 12772, kReplaceBand = 12780;
constexpr const char* kSection = "Vavez Values";
constexpr const char* kFindEntry = "Search";
constexpr const char* kReplaceEntry = "Exchg Dst";
constexpr int kHistoryMax = 20;
// The controls that the find window hides, as it has no replacement text, range or confirmation.
constexpr UINT kReplaceOnly[] = {12774, 13116, 12775, 12776, 12777, 12778, 12637, 12779};

KstComboBoxCtrl* Combo(const CWnd* dlg, UINT id) {
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? dynamic_cast<KstComboBoxCtrl*>(w->GetWidget()) : nullptr;
}

KstScrollBarCtrl* Number(const CWnd* dlg, UINT id) {
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? dynamic_cast<KstScrollBarCtrl*>(w->GetWidget()) : nullptr;
}

QStringList LoadHistory(const char* entry) {
    CKsclProfile profile;
    CStringArray list;
    profile.GetProfileStrings(kSection, entry, list);
    // The order is kept as stored. SaveHistories puts the latest text first, and the constructor
    // relies on that when it takes the first entry.
    QStringList out;
    for (int i = 0; i < list.GetSize(); ++i)
        out << list.GetAt(i).q();
    return out;
}

BOOL IsHonorificItem(int nItem) {
    // The same items as group 102 in TargetItems. ReplaceInCards writes them through
    // SetHonorificText instead of SetItemText.
    return nItem == 3 || nItem == 7 || nItem == 9 || nItem == 11 || nItem == 13 || nItem == 15;
}

// One character further, a pair of surrogates as one.
int NextChar(const CString& text, int pos) {
    // Keeps a search start or a cut from falling inside a surrogate pair: with a pair at position
    // 0 the answer is 2, with a plain character 1. The answer may equal the text length, so
    // callers check it before they search.
    if (pos >= 0 && pos + 1 < text.GetLength() && QChar::isHighSurrogate(text[pos])) return pos + 2;
    return pos + 1;
}

void Append(std::vector<int>& items, int first, int last) {
    for (int i = first; i <= last; ++i)
        items.push_back(i);
}
} // namespace

// ---------------------------------------------------------------- targets

std::vector<int> CFindReplaceDlg::TargetItems(int nCode) {
    // Codes 100 to 108 are groups, in the order in which FillTargets lists them; a lower code
    // stands for the single item of that number. Any other code gives an empty list, on which
    // Search returns without searching.
    std::vector<int> items;
    switch (nCode) {
    case 100:
        Append(items, 1, 4);
        Append(items, 6, 18);
        Append(items, 25, 45);
        Append(items, 48, 52);
        break;
    case 101:
        items = {2, 6, 8, 10, 12, 14};
        break;
    case 102:
        items = {3, 7, 9, 11, 13, 15};
        break;
    case 103:
        items = {26, 27, 39, 40};
        break;
    case 104:
        items = {34, 35, 36};
        break;
    case 105:
        Append(items, 28, 31);
        Append(items, 41, 44);
        break;
    case 106:
        items = {32, 45};
        break;
    case 107:
        items = {16, 17, 37};
        break;
    case 108:
        Append(items, 48, 52);
        break;
    default:
        if (nCode > 0 && nCode < AddrItems::itemEnd) items.push_back(nCode);
        break;
    }
    return items;
}

// ---------------------------------------------------------------- the dialog

CFindReplaceDlg::CFindReplaceDlg(CWnd* pOwner, CWnd* pParent)
    : CDialogCommon(kFindDlg, pParent), m_pOwner(pOwner) {
    const QStringList history = LoadHistory(kFindEntry);
    // The latest text searched for is at hand before a window exists. Search reads the controls
    // only when there is a window, so it can run on this text alone.
    if (!history.isEmpty()) {
        m_strFind = CString(history.first());
        m_nMode = modeFind;
    }
}

CFindReplaceDlg::~CFindReplaceDlg() {
    // The modeless find window belongs to this object and must go before it.
    if (m_bCreated && GetSafeHwnd()) DestroyWindow();
}

int CFindReplaceDlg::Open(CDocument* pDoc, BOOL bReplace) {
    // Set before the dialog is created, because OnInitDialog takes the card range and the item
    // titles from this book.
    m_pTarget = dynamic_cast<CVavezDoc*>(pDoc);
    if (bReplace) {
        ClearHit();
        // The same object runs as modeless window and as modal dialog, so an open find window has
        // to be closed before DoModal can create the other one.
        if (m_bCreated) CloseFindWindow();
        m_nMode = modeReplace;
        m_pParentWnd = m_pOwner;
        return int(DoModal());
    }
    // A find window that is already open is brought to the front with its contents left as they
    // are.
    if (m_bCreated && GetSafeHwnd() && m_nMode == modeFind) {
        ShowWindow(SW_SHOW);
        SetFocus();
        return 1;
    }
    m_nMode = modeFind;
    m_bCreated = Create(kFindDlg, m_pOwner);
    return m_bCreated;
}

BOOL CFindReplaceDlg::IsFindOpen() const {
    return m_nMode != modeNone && m_bCreated && GetSafeHwnd() != nullptr;
}

int CFindReplaceDlg::GetHitItem() const {
    // The hit is held as an index into the items last searched; this turns it into the item
    // number, or -1 when there is no hit.
    if (m_nHitItem < 0 || m_nHitItem >= int(m_hitItems.size())) return -1;
    return m_hitItems[size_t(m_nHitItem)];
}

BOOL CFindReplaceDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    const BOOL replace = m_nMode == modeReplace;
    CVavezDoc* doc = m_pTarget;
    if (KstComboBoxCtrl* c = Combo(this, idFindText)) c->setMaxVisibleItems(30);
    if (KstComboBoxCtrl* c = Combo(this, idReplaceText)) c->setMaxVisibleItems(30);
    if (replace) {
        const int count = doc ? doc->GetRecordCount() : 0;
        // Card numbers are shown from 1 while records count from 0. The range runs from the
        // current card to the last one. In an empty book both ends become 1, so that the number
        // fields keep a valid range.
        m_nStart = doc ? doc->GetInfo(0) + 1 : 1;
        if (m_nStart > count) m_nStart = 1;
        m_nEnd = std::max(count, 1);
        for (UINT id : {UINT(idRangeStart), UINT(idRangeEnd)})
            if (KstScrollBarCtrl* n = Number(this, id)) n->SetIntRange(1, std::max(count, 1));
        SetNumber(idRangeStart, m_nStart);
        SetNumber(idRangeEnd, m_nEnd);
        ShowCtrl(idForward, SW_HIDE);
        ShowCtrl(kFindMark, SW_HIDE);
        SetDlgItemText(idExecute, "実行(&G)");
        SetWindowText("文字列の置換");
        // The closing and help buttons take the place of the hidden one.
        CRect forward, close, help;
        // Both places are read before anything moves: the closing button takes the place of the
        // forward button, and the help button the former place of the closing button.
        GetDlgItem(idForward)->GetWindowRect(&forward);
        GetDlgItem(IDCANCEL)->GetWindowRect(&close);
        ScreenToClient(&forward);
        ScreenToClient(&close);
        GetDlgItem(IDCANCEL)->MoveWindow(&forward);
        GetDlgItem(57670)->MoveWindow(&close);
    } else {
        ShowCtrls(kReplaceOnly, int(std::size(kReplaceOnly)), SW_HIDE);
        SetWindowText("文字列の検索");
        SetDlgItemText(idExecute, "↑検索(&B)");
        CRect band, mark, window;
        GetDlgItem(kReplaceBand)->GetWindowRect(&band);
        GetDlgItem(kFindMark)->GetWindowRect(&mark);
        GetWindowRect(&window);
        // The find window is shorter by the replace band but keeps the height of the mark. The
        // minimum height is lowered first, since Qt would not let the window shrink below it.
        const int height = window.Height() - band.Height() + mark.Height();
        GetWidget()->setMinimumHeight(std::min(GetWidget()->minimumHeight(), height));
        SetWindowPos(nullptr, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER);
    }
    // The band and the mark serve to measure the layout, so they are hidden in both modes once
    // their rectangles have been read.
    ShowCtrl(kReplaceBand, SW_HIDE);
    ShowCtrl(kFindMark, SW_HIDE);
    if (KstComboBoxCtrl* c = Combo(this, idFindText)) {
        c->clear();
        c->addItems(LoadHistory(kFindEntry));
        c->SetText(m_strFind.q());
    }
    if (replace)
        if (KstComboBoxCtrl* c = Combo(this, idReplaceText)) {
            c->clear();
            c->addItems(LoadHistory(kReplaceEntry));
            c->SetText(m_strReplace.q());
        }
    CheckDlgButton(idCase, m_bCase ? 1 : 0);
    CheckDlgButton(idConfirm, m_bConfirm ? 1 : 0);
    FillTargets();
    // Placed once it shows (a dialog opens centred first).
    PostMessage(kPlaceAtOwner);
    return TRUE;
}

LRESULT CFindReplaceDlg::OnPlaceAtOwner(WPARAM, LPARAM) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return 0;
    CRect owner, mine;
    m_pOwner->GetWindowRect(&owner);
    GetWindowRect(&mine);
    // The dialog's right edge meets the owner's right edge and the tops are level: with the
    // owner's right at 1000 and a width of 400 it starts at 600.
    SetWindowPos(nullptr, owner.right - mine.Width(), owner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return 0;
}

void CFindReplaceDlg::FillTargets() {
    auto* box = ListOf(this, idTarget);
    if (!box) return;
    box->clear();
    // m_targetCodes runs parallel to the rows of the list, so each addItem needs its push_back.
    // Search looks up the code by the selected row.
    m_targetCodes.clear();
    CVavezDoc* doc = m_pTarget;
    auto title = [doc](int item) { return doc ? doc->GetItemTitle(item) : CString(); };
    const CString groups[] = {
        "全項目",
        "氏名/連名",
        "敬称/連名敬称",
        "住所１・２",
        "会社/部署/役職",
        "Tel./Fax./携帯/ﾎﾟｹﾍﾞﾙ",
        title(32) + "/" + title(45),
        CString("分類/") + title(17) + "/" + title(37),
        title(48) + "/" + title(49) + "/" + title(50) + "/" + title(51) + "/" + title(52),
    };
    // The rows get the codes firstGroup onwards by position. A group added or moved here needs the
    // same change in TargetItems, and the count of the loop must match.
    for (int i = 0; i < 9; ++i) {
        box->addItem(groups[i].q());
        m_targetCodes.push_back(firstGroup + i);
    }
    for (int item = 0; item < AddrItems::itemEnd; ++item) {
        if (!CKstAddrDB::IsEditable(item)) continue;
        box->addItem(title(item).q());
        m_targetCodes.push_back(item);
    }
    // The former choice is kept by row, and falls back to the first row when the list has no such
    // row.
    if (m_nTargetSel < 0 || m_nTargetSel >= int(m_targetCodes.size())) m_nTargetSel = 0;
    box->setCurrentIndex(m_nTargetSel);
}

void CFindReplaceDlg::SetNumber(UINT nID, int nValue) {
    if (KstScrollBarCtrl* n = Number(this, nID)) {
        // Value and typed text are set together, so the field shows the number that is in force.
        n->setValue(nValue);
        n->SetTypedText(QString::number(nValue));
    }
}

void CFindReplaceDlg::ReadControls() {
    if (KstComboBoxCtrl* c = Combo(this, idFindText)) m_strFind = CString(c->Text());
    if (m_nMode == modeReplace)
        if (KstComboBoxCtrl* c = Combo(this, idReplaceText)) m_strReplace = CString(c->Text());
    m_bCase = IsDlgButtonChecked(idCase) != 0;
    if (m_nMode == modeReplace) {
        m_bConfirm = IsDlgButtonChecked(idConfirm) != 0;
        // A number field that cannot be read leaves the former bound in place. ReplaceInCards puts
        // the bounds in order and limits them to the book.
        BOOL ok = FALSE;
        const int s = int(GetDlgItemInt(idRangeStart, &ok));
        if (ok) m_nStart = s;
        const int e = int(GetDlgItemInt(idRangeEnd, &ok));
        if (ok) m_nEnd = e;
    }
    if (auto* box = ListOf(this, idTarget)) m_nTargetSel = box->currentIndex();
}

void CFindReplaceDlg::SaveHistories() {
    // The text searched for goes first; older texts follow, each once.
    auto save = [](KstComboBoxCtrl* c, const char* entry) {
        if (!c) return;
        const QString now = c->Text();
        if (!now.isEmpty()) {
            // The old entry is removed before the text is inserted at the top, so a repeated
            // search moves it up and does not list it twice.
            const int at = c->findText(now);
            if (at >= 0) c->removeItem(at);
            c->insertItem(0, now);
            // The oldest entries drop off the end beyond twenty. The text is set again afterwards,
            // because changing the list can change what the edit field shows.
            while (c->count() > kHistoryMax)
                c->removeItem(c->count() - 1);
            c->SetText(now);
        }
        CStringArray list;
        for (int i = 0; i < c->count(); ++i)
            list.Add(CString(c->itemText(i)));
        CKsclProfile profile;
        profile.WriteProfileStrings(kSection, entry, list);
    };
    save(Combo(this, idFindText), kFindEntry);
    if (m_nMode == modeReplace) save(Combo(this, idReplaceText), kReplaceEntry);
}

void CFindReplaceDlg::ClearHit() {
    // With no hit recorded, the next find starts at the current card with a whole item text.
    m_nHitRecord = -1;
    m_nHitItem = -1;
    m_nHitPos = -1;
}

BOOL CFindReplaceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == idExecute) {
        SaveHistories();
        // In the find window this button searches backwards and idForward forwards. In the replace
        // dialog it starts the replacing, where the direction plays no part.
        Search(m_nMode == modeReplace);
        return TRUE;
    }
    if (id == idForward) {
        SaveHistories();
        Search(TRUE);
        return TRUE;
    }
    if (id == 57670) {
        if (CWinApp* app = AfxGetApp()) app->WinHelp(m_nMode == modeReplace ? 99328 : 99356);
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void CFindReplaceDlg::OnOK() {
    // Enter runs the default button's search, never closes.
    OnCommand(MAKEWPARAM(idExecute, BN_CLICKED), 0);
}

void CFindReplaceDlg::OnCancel() {
    SaveHistories();
    if (m_nMode == modeReplace) {
        // Closing the replace dialog leaves the user at the card of the last hit. The find window
        // has moved there already with each hit, so it just closes.
        if (m_pTarget && m_nHitRecord >= 0) m_pTarget->MoveToCard(m_nHitRecord, TRUE);
        ClearHit();
        CDialogCommon::OnCancel();
        return;
    }
    CloseFindWindow();
}

void CFindReplaceDlg::CloseFindWindow() {
    // Record -1 takes the highlight away; without this the last hit would stay marked in the book
    // after the window has gone.
    if (m_pTarget) m_pTarget->SetHighlight(-1, 0, 0, 0);
    m_bCreated = FALSE;
    if (GetSafeHwnd()) DestroyWindow();
}

CVavezDoc* CFindReplaceDlg::ActiveBook() const {
    CWnd* main = AfxGetMainWnd();
    // The MDI frame is asked first because it is a frame window as well and would also pass the
    // second test. Null means that the active window shows no address book; the book of the dialog
    // is used only when the main window is of neither kind.
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main)) {
        CMDIChildWnd* child = mdi->MDIGetActive();
        return child ? dynamic_cast<CVavezDoc*>(child->GetActiveDocument()) : nullptr;
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(main))
        return dynamic_cast<CVavezDoc*>(frame->GetActiveDocument());
    return m_pTarget;
}

// ---------------------------------------------------------------- searching

void CFindReplaceDlg::Search(BOOL bForward) {
    // Without a window the search goes on with the text, case setting and target it had before.
    if (GetSafeHwnd()) ReadControls();
    CVavezDoc* doc = ActiveBook();
    if (!doc) {
        m_pTarget = nullptr;
        return;
    }
    // The find window follows the active book: on a change the highlight leaves the old book and
    // the hit is dropped, as its record number means nothing in the new one. The replace dialog
    // stays with the book given to Open.
    if (m_nMode != modeReplace && doc != m_pTarget) {
        if (m_pTarget) m_pTarget->SetHighlight(-1, 0, 0, 0);
        m_pTarget = doc;
        ClearHit();
    }
    doc = m_pTarget;
    // An empty text must not get through: it would match at every position, and the replace loop
    // would go on without end.
    if (!doc || m_strFind.IsEmpty()) return;
    const int code = m_nTargetSel >= 0 && m_nTargetSel < int(m_targetCodes.size())
                         ? m_targetCodes[size_t(m_nTargetSel)]
                         : firstGroup;
    const std::vector<int> items = TargetItems(code);
    if (items.empty()) return;
    // Kept for GetHitItem, as m_nHitItem is a position in this list.
    m_hitItems = items;
    BOOL found = FALSE;
    if (m_nMode == modeReplace)
        found = ReplaceInCards(doc, items);
    else
        found = FindInCards(doc, items, bForward);
    // For a find this means that no further hit lies in the chosen direction; there is no wrap to
    // the other end. The hit is dropped, so the next press starts from the current card again.
    if (!found) {
        CString text = CString("文字列:\"") + m_strFind + "\"が見つかりません";
        MessageBoxes::Show(this, text, m_nMode == modeReplace ? "文字列の置換" : "文字列の検索",
                           MB_OK | MB_ICONINFORMATION);
        ClearHit();
        doc->SetHighlight(-1, 0, 0, 0);
    }
}

BOOL CFindReplaceDlg::FindInCards(CVavezDoc* doc, const std::vector<int>& items, BOOL bForward) {
    const Qt::CaseSensitivity cs = m_bCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int count = doc->GetRecordCount();
    const int current = doc->GetInfo(0);
    // When the user has gone to another card since the last hit, the search starts there afresh.
    // Otherwise it goes on inside the same card, which MoveToCard made current at the hit.
    if (current != m_nHitRecord) ClearHit();
    // In an empty book this gives -1, so the loop below does not run and the answer is FALSE.
    int record = m_nHitRecord >= 0 ? m_nHitRecord : std::min(current, count - 1);
    const int last = bForward ? count - 1 : 0;
    const int step = bForward ? 1 : -1;
    const int n = int(items.size());
    for (; record >= 0 && record < count; record += step) {
        // The card of the last hit is not skipped ahead from, as it may hold more hits. For any
        // other card FindString goes straight to the next one with the text in one of the items,
        // which may be this card itself.
        if (record != m_nHitRecord) {
            m_nHitItem = -1;
            m_nHitPos = -1;
            // Cards that hold the text in none of the items are passed over at once.
            int item = -1, index = -1;
            record = doc->FindString(m_strFind, record, bForward, m_bCase, item, index, &items);
            if (record < 0) break;
        }
        // Goes on in the item of the last hit, or starts at the first item when searching forward
        // and at the last one when searching backward.
        int i = m_nHitItem >= 0 ? m_nHitItem : bForward ? 0 : n - 1;
        for (; i >= 0 && i < n; i += step) {
            CString text;
            doc->GetItemData(text, items[size_t(i)], record);
            // The position belongs to the item of the last hit; in any other item the whole text
            // is searched.
            if (i != m_nHitItem || record != m_nHitRecord) m_nHitPos = -1;
            int at = -1;
            if (m_nHitPos < 0) {
                at = bForward ? int(text.q().indexOf(m_strFind.q(), 0, cs))
                              : int(text.q().lastIndexOf(m_strFind.q(), -1, cs));
            } else if (bForward) {
                // The forward search moves on by one character, not by the length of the hit, so
                // overlapping hits count: "aa" in "aaa" is found at 0 and then at 1. The backward
                // search looks only at the text in front of the hit, so after the hit at 1 it
                // finds none.
                const int from = NextChar(text, m_nHitPos);
                if (from < text.GetLength()) at = int(text.q().indexOf(m_strFind.q(), from, cs));
            } else if (m_nHitPos > 0) {
                // Only in the text before the last hit.
                at = int(text.q().left(m_nHitPos).lastIndexOf(m_strFind.q(), -1, cs));
            }
            if (at >= 0) {
                m_nHitRecord = record;
                m_nHitItem = i;
                m_nHitPos = at;
                const int item = items[size_t(i)];
                doc->MoveToCard(record, TRUE);
                doc->UpdateAllViews(nullptr, HINT_CURRENT + item);
                doc->SetHighlight(record, item, at, at + m_strFind.GetLength());
                return TRUE;
            }
            m_nHitPos = -1;
        }
        // The next card is entered at its first item, or at its last one when going backward.
        m_nHitItem = -1;
        if (record == last) break;
    }
    return FALSE;
}

BOOL CFindReplaceDlg::ReplaceInCards(CVavezDoc* doc, const std::vector<int>& items) {
    const Qt::CaseSensitivity cs = m_bCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int count = doc->GetRecordCount();
    // A reversed range is turned round and then limited to the cards of the book: 8 to 3 becomes 3
    // to 8. In an empty book the end becomes 0, so the loop has nothing to do, while the field
    // still shows 1.
    if (m_nEnd < m_nStart) std::swap(m_nStart, m_nEnd);
    m_nStart = std::max(m_nStart, 1);
    m_nEnd = std::min(m_nEnd, count);
    if (GetSafeHwnd()) {
        SetNumber(idRangeStart, m_nStart);
        SetNumber(idRangeEnd, std::max(m_nEnd, 1));
    }
    ClearHit();
    m_nReplaced = 0;
    m_nSkipped = 0;
    const int first = m_nStart - 1, last = m_nEnd - 1;
    const AddressAppServices& app = GetAddressAppServices();
    const int mode = doc->GetMode();
    BOOL progress = FALSE;
    if (!m_bConfirm) {
        // Without confirmation the loop itself moves no card and updates no view; that is done
        // once at the end, where the saved mode is put back as well.
        doc->SetMode(CVavezDoc::modeAux);
        if (app.progressBegin && last >= first) {
            app.progressBegin("文字列置換中･･･", DWORD(last - first + 1), TRUE);
            progress = TRUE;
        }
    }
    const int sortState = doc->GetInfo(14);
    // The loop goes by record number, so the sort state is switched off while texts change. A sort
    // in between could put a card already done, or one not yet seen, under a later number. The
    // state is put back below and the sorting done once.
    doc->SetInfo(14, 0, FALSE);
    BOOL found = FALSE, stop = FALSE;
    int lastItem = 0;
    for (int record = first; record <= last && !stop; ++record) {
        // Steps are counted within the range, from 1. An answer of false ends the run; what has
        // been replaced so far stays replaced.
        if (progress && app.progressStep && !app.progressStep(DWORD(record - first + 1))) break;
        {
            // Cards that hold the text in none of the items are passed over at once.
            int item = -1, index = -1;
            const int next = doc->FindString(m_strFind, record, TRUE, m_bCase, item, index, &items);
            // A hit beyond the range ends the run, since the cards in between do not hold the
            // text.
            if (next < 0 || next > last) break;
            record = next;
        }
        for (size_t i = 0; i < items.size() && !stop; ++i) {
            const int item = items[i];
            CString text;
            doc->GetItemData(text, item, record);
            // The start moves past the inserted text, so a replacement that contains the text
            // searched for is not replaced again: with "a" to "aa", the text "a" becomes "aa" and
            // the search goes on at 2, where it ends.
            int from = 0;
            while (from <= text.GetLength()) {
                const int at = int(text.q().indexOf(m_strFind.q(), from, cs));
                if (at < 0) break;
                found = TRUE;
                m_nHitRecord = record;
                m_nHitItem = int(i);
                m_nHitPos = at;
                lastItem = item;
                if (m_bConfirm) {
                    doc->MoveToCard(record, TRUE);
                    doc->UpdateAllViews(nullptr, HINT_CURRENT + item);
                    doc->SetHighlight(record, item, at, at + m_strFind.GetLength());
                    CReplaceConfirmDlg ask(this);
                    ask.SetHit(text, doc->GetItemTitle(item), record, at,
                               at + m_strFind.GetLength());
                    const int answer = int(ask.DoModal());
                    if (answer == CReplaceConfirmDlg::answerSkip) {
                        ++m_nSkipped;
                        // A skipped hit stays as it is, and the search goes on behind it in the
                        // same text.
                        from = at + m_strFind.GetLength();
                        continue;
                    }
                    // Any answer but replace or skip ends the whole run, closing the dialog
                    // included. The flag is needed because the break leaves only the innermost
                    // loop.
                    if (answer != CReplaceConfirmDlg::answerReplace) {
                        stop = TRUE;
                        break;
                    }
                }
                CString changed =
                    text.Left(at) + m_strReplace + text.Mid(at + m_strFind.GetLength());
                if (IsHonorificItem(item))
                    doc->SetHonorificText(changed, item, record);
                else
                    doc->SetItemText(changed, item, record, TRUE);
                doc->SetUndoGroup(-1);
                ++m_nReplaced;
                // The search goes on after the inserted text, in what the card now holds.
                from = at + m_strReplace.GetLength();
                doc->GetItemData(text, item, record);
            }
        }
    }
    doc->SetUndoGroup(0);
    if (!m_bConfirm) {
        if (progress && app.progressEnd) app.progressEnd();
        doc->SetMode(mode);
        doc->UpdateTitle();
        doc->UpdateAllViews(nullptr, HINT_ALL + lastItem);
    }
    // The count is also shown when each hit was skipped. With no hit at all Search reports that
    // nothing was found, and a stop at the first hit brings no message.
    if (m_nReplaced > 0 || m_nSkipped > 0) {
        CString text;
        text.Format("%d個の文字列を置換しました。", m_nReplaced);
        MessageBoxes::Show(this, text, "文字列の置換-終了", MB_OK | MB_ICONINFORMATION);
    }
    doc->SetHighlight(-1, 0, 0, 0);
    doc->SetInfo(14, sortState, FALSE);
    if (sortState && m_nReplaced > 0) {
        // The new order is an undo step of its own, so that undoing the
        // replacements afterwards finds each card where it was changed.
        doc->RecordOrderForUndo();
        doc->SortRecords(nullptr);
        doc->BroadcastUpdate(nullptr, HINT_ALL);
    }
    // The replace dialog closes after a run, also when nothing was found.
    if (GetSafeHwnd() && IsModal()) EndDialog(IDOK);
    return found;
}

// ---------------------------------------------------------------- confirmation

CReplaceConfirmDlg::CReplaceConfirmDlg(CWnd* pParent) : CDialogCommon(kConfirmDlg, pParent) {}

void CReplaceConfirmDlg::SetHit(const CString& text, const CString& itemTitle, int nRecord,
                                int nStart, int nEnd) {
    // To be called before DoModal, because OnInitDialog builds the display from these values. The
    // start is the first character of the hit, the end the one behind it.
    m_strText = text;
    m_strTitle = itemTitle;
    m_nRecord = nRecord;
    m_nStart = nStart;
    m_nEnd = nEnd;
}

void CReplaceConfirmDlg::FitParts(const CString& text, int nStart, int nEnd, int nWidth,
                                  const std::function<int(const CString&)>& width, CString& before,
                                  CString& hit, CString& after) {
    // With ten units a character, "ABCDEFGHIJ", the hit "GH" and room for 50: the text before
    // shrinks from "ABCDEF" to "EF", which leaves 60. The hit fits, so the text behind it gives
    // way and "IJ" becomes "I".
    before = text.Left(nStart);
    hit = text.Mid(nStart, nEnd - nStart);
    after = text.Mid(nEnd);
    auto whole = [&] { return width(before) + width(hit) + width(after); };
    if (whole() <= nWidth) return;
    // Leading characters give way first, while some are left before the hit.
    while (Cp932::Length(before) >= 3 && whole() > nWidth)
        before = before.Mid(NextChar(before, 0));
    // What is left in front and the hit are too wide together. The hit is cut from its end but
    // keeps at least one character, and nothing behind it is shown.
    if (width(before) + width(hit) > nWidth) {
        while (hit.GetLength() > 1 && width(before) + width(hit) > nWidth)
            hit = hit.Left(hit.GetLength() - 1);
        after.Empty();
        return;
    }
    while (!after.IsEmpty() && whole() > nWidth)
        after = after.Left(after.GetLength() - 1);
}

BOOL CReplaceConfirmDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    CString number;
    number.Format("%d", m_nRecord + 1);
    SetDlgItemText(12790, number);
    SetDlgItemText(12791, m_strTitle);
    CWnd* field = GetDlgItem(12792);
    auto* label = field ? dynamic_cast<QLabel*>(field->GetWidget()) : nullptr;
    if (label) {
        // Half a full-width character of room at each side.
        const QFontMetrics fm(label->font());
        const int margin = fm.horizontalAdvance(QStringLiteral("あ")) / 2;
        // The room is what remains between the two margins set on the label below; the two must
        // agree, or the fitted text would not match the space it gets.
        const int room = label->width() - 2 * margin;
        CString before, hit, after;
        FitParts(
            m_strText, m_nStart, m_nEnd, room,
            [&fm](const CString& s) { return fm.horizontalAdvance(s.q()); }, before, hit, after);
        const QPalette pal = label->palette();
        // The label reads its text as markup, so the parts are escaped; a "<" in a card would
        // otherwise be taken for a tag. All parts go into one arg call, which fills the places in
        // a single pass, so a "%1" in the card's text stays as it is.
        const QString html =
            QStringLiteral("%1<span style=\"background-color:%2;color:%3\">%4</span>%5")
                .arg(before.q().toHtmlEscaped(), pal.color(QPalette::Highlight).name(),
                     pal.color(QPalette::HighlightedText).name(), hit.q().toHtmlEscaped(),
                     after.q().toHtmlEscaped());
        label->setTextFormat(Qt::RichText);
        label->setContentsMargins(margin, 0, margin, 0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(html);
    }
    return TRUE;
}

BOOL CReplaceConfirmDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Each button ends the dialog with its answer as the result of DoModal, which ReplaceInCards
    // reads.
    switch (LOWORD(wParam)) {
    case 12781:
        EndDialog(answerReplace);
        return TRUE;
    case 12782:
        EndDialog(answerSkip);
        return TRUE;
    case 12783:
        EndDialog(answerStop);
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

void CReplaceConfirmDlg::OnCancel() {
    // Closing the dialog counts as stopping, so the hit on show is left unchanged.
    EndDialog(answerStop);
}
