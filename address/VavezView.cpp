/*
 * Shows one address card of the document as a form and writes edited fields back. Card items and
 * form controls are matched by ItemToControlId, whose answer depends on the joint name, remark and
 * address kind on display, so one control stands for different items at different times.
 * ShowRecord carries data from the document to the controls, and WriteBack carries it the other
 * way, reached when a field is left or through CommitEdit. Handlers that change the card or one of
 * those selections therefore commit first. LayoutForm arranges six blocks of controls from the
 * form settings, and OnUpdate turns document hints into redisplay or a new layout.
 */
#include "address/VavezView.h"

#include "address/AddressAppServices.h"
#include "address/Sender.h"
#include "address/VavezDoc.h"
#include "address/VavezFrame.h"
#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kstctrl/KstBmpButtonCtrl.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinDefs.h"
#include "postal/QuvoniDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

IMPLEMENT_DYNCREATE(CVavezView, CFVCommon)

namespace {
enum : int {
    idDate = 12545,
    idName = 12547,
    idReading = 12549,
    idHonorific = 12551,
    idClass = 12553,
    idAddressCaption = 12554,
    idZip = 12556,
    idZipConvert = 12557,
    idAddressLine1 = 12559,
    idTel = 12564,
    idPhoneLookup = 12565,
    idPrintHome = 12578,
    idPrintOffice = 12579,
    idAddressToggle = 12580,
    idAge = 12583,
    idJointSummary = 12585,
    idJointName = 12586,
    idJointHonorific = 12588,
    idJointSelector = 12589,
    idJointCaption = 12590,
    idPrintFlags = 12592,
    idMemoCaption = 12593,
    idMemo = 12594,
    idCompany = 12596,
    idCompanyReading = 12598,
    idDepartment = 12600,
    idPosition = 12602,
    idCompanyMemoCaption = 12603,
    idSentReceived = 12607,
    idKindTab = 12608,
    idRemarkCaption = 12609,
    idRemarkCombo = 12610,
    idRemarkEdit = 12611,
    idRemarkSelector = 12612,
    idRemarkMode = 12613,
    idPicture = 12614,
    idSender = 12616,
    idSenderEdit = 12617,
    idTab = 12982,
};
enum : UINT {
    cmdPrev = 33816,
    cmdDataConversion = 33826,
    cmdNext = 33817,
    cmdShiftNext = 33818,
    cmdShiftPrev = 33819,
    naviFastFirst = 33782,
    naviPrev = 33786,
    naviNext = 33787,
    naviFastLast = 33783,
};

// A block of the form: the control ids from first to last, both included, and the UTF-8 caption
// used if the block gets a tab.
struct BlockRange {
    int first, last;
    const char* tab;
};
// The position in this table is the block number: it indexes m_blocks, is added to 29 to find the
// placement setting, and is stored with the tab as its data. Reordering the rows would break all
// three.
constexpr BlockRange kBlocks[6] = {
    {12546, 12553, "氏名"}, {12554, 12580, "住所"},      {12581, 12594, "個人情報"},
    {12595, 12604, "会社"}, {12605, 12608, "出･受記録"}, {12609, 12617, "備考/ｲﾒｰｼﾞ/差出人"},
};
// The combos and their items, in the order the form sets them up.
constexpr std::pair<int, int> kCombos[8] = {
    {idClass, 16},   {idRemarkCombo, 48},   {idPosition, 36}, {idDepartment, 35},
    {idCompany, 34}, {idJointHonorific, 7}, {idHonorific, 3}, {idSender, 60}};

// A field written back while the book was busy, kept until the work ends.
struct PendingWrite {
    // The item is worked out when the field is left. The control id would not do, since by the
    // time of the write another joint name, remark or address kind may be on display.
    int item;
    int recIdx; // -1: the new-card position
    CString text;
    // Filled only for item 2, the name; empty means that no reading is to be stored.
    CString reading;
};

// Runs after the long work has ended. The card is found again through its index, because the
// record number it had when the field was left may no longer hold.
void WritePending(CVavezDoc& doc, const PendingWrite& w) {
    const int record = w.recIdx >= 0 ? doc.RecIdxToRecordNo(w.recIdx) : int(CKstDBase::recNew);
    if (record == -1) return; // the card itself is gone
    // Honorifics are item 3 and the odd items 7 to 15, and go through SetHonorificText. Item 9
    // takes this branch; item 8, a joint name, does not.
    if (CVavezDoc::ItemToChoiceList(w.item) != CVavezDoc::choiceNone &&
        (w.item == 3 || (w.item >= 7 && w.item <= 15 && w.item % 2))) {
        CString text = w.text;
        doc.SetHonorificText(text, w.item, record);
    } else {
        doc.SetItemText(w.text, w.item, record, TRUE);
    }
    if (w.item == 2 && !w.reading.IsEmpty()) {
        // The position is read after the name has been stored, so for a new card the reading goes
        // to the current position and not to recNew a second time.
        const int pos = doc.GetInfo(0);
        // The reading follows from the name just written, so it is joined to that write as one
        // undo step; group 0 ends the joining.
        doc.SetUndoGroup(-1);
        doc.SetItemText(w.reading, 1, record == int(CKstDBase::recNew) ? pos : record, TRUE);
        doc.SetUndoGroup(0);
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CVavezView, CFVCommon)
ON_COMMAND(cmdPrev, OnPrevCard)
ON_COMMAND(cmdNext, OnNextCard)
ON_COMMAND(cmdShiftPrev, OnShiftPrevCard)
ON_COMMAND(cmdShiftNext, OnShiftNextCard)
ON_COMMAND(idPrintHome, OnPrintHome)
ON_COMMAND(idZipConvert, OnZipConvert)
ON_COMMAND(idPrintOffice, OnPrintOffice)
ON_COMMAND(cmdDataConversion, OnDataConversion)
ON_UPDATE_COMMAND_UI(cmdDataConversion, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(cmdPrev, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(cmdNext, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(cmdShiftPrev, OnUpdateAlways)
ON_UPDATE_COMMAND_UI(cmdShiftNext, OnUpdateAlways)
ON_MESSAGE(WM_VAVEZ_ZIPLAYOUT, OnZipLayoutChanged)
ON_MESSAGE(WM_VAVEZ_SENDERS, OnSendersChanged)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CVavezView, CFVCommon)
ON_EVENT_RANGE(CVavezView, 12545, 12611, 4, OnFieldLeft, VTS_NONE)
ON_EVENT_RANGE(CVavezView, 12551, 12610, 12, OnFieldLeft, VTS_NONE)
ON_EVENT_RANGE(CVavezView, 12551, 12610, 13, OnComboDrop, VTS_NONE)
ON_EVENT(CVavezView, idName, 3, OnNameFocus, VTS_NONE)
ON_EVENT(CVavezView, idName, 13, OnNameReading, VTS_BSTR)
ON_EVENT(CVavezView, idTab, 2, OnTabChanged, VTS_I4 VTS_I4)
ON_EVENT(CVavezView, idAddressToggle, 1, OnAddressToggle, VTS_I4)
ON_EVENT(CVavezView, 12566, 1, OnDialTel, VTS_NONE)
ON_EVENT(CVavezView, idPicture, 1, OnPictureClick, VTS_I4)
ON_EVENT(CVavezView, idPicture, 2, OnPictureDraw, VTS_HANDLE VTS_PI4 VTS_BSTR VTS_I4)
ON_EVENT(CVavezView, idCompany, 14, OnCompanyReading, VTS_BSTR)
ON_EVENT(CVavezView, idSender, 9, OnSenderSelect, VTS_I4)
ON_EVENT(CVavezView, idTel, 5, UpdateLookupButton, VTS_NONE)
ON_EVENT(CVavezView, idPhoneLookup, 1, OnPhoneLookupClick, VTS_NONE)
ON_EVENT(CVavezView, 12571, 1, OnDialMobile, VTS_NONE)
ON_EVENT(CVavezView, 12574, 1, OnDialPager, VTS_NONE)
ON_EVENT(CVavezView, idPrintFlags, 1, OnPrintFlag, VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(CVavezView, idRemarkMode, 1, OnRemarkMode, VTS_I4 VTS_I4)
ON_EVENT(CVavezView, idJointSelector, 1, OnJointValue, VTS_R8 VTS_I4)
ON_EVENT(CVavezView, idRemarkSelector, 1, OnRemarkValue, VTS_R8 VTS_I4)
END_EVENTSINK_MAP()

CVavezView::CVavezView() : CFVCommon(IDD) {}
CVavezView::~CVavezView() = default;

// Gives null when no document is attached or it is of another class, so callers have to be ready
// for null.
CVavezDoc* CVavezView::GetDocument() const {
    return dynamic_cast<CVavezDoc*>(CView::GetDocument());
}

// Null covers both a missing control and a window that has no widget yet.
KstCtrl* CVavezView::Control(int nId) const {
    CWnd* w = GetDlgItem(nId);
    return w && w->GetWidget() ? KstCtrl::FromWidget(w->GetWidget()) : nullptr;
}

// ---------------------------------------------------------------- items and controls

int CVavezView::ItemToControlId(int nItem, BOOL bFiltered) const {
    // With the filter on, an item that is not on display gives 0, which leaves at most one joint
    // name, one remark and one address competing for the shared controls. Without it, each item
    // gives the control it would use.
    if (bFiltered) {
        // Joint names count from 1, two items each. With m_nJoint at 2, items 8 and 9 pass, since
        // (8-6)/2+1 and (9-6)/2+1 are both 2. At 0 none of the ten passes, because the summary is
        // shown instead.
        if (nItem >= 6 && nItem <= 15 && m_nJoint != (nItem - 6) / 2 + 1) return 0;
        // Remarks count from 0, unlike joint names: m_nRemark 0 is item 48, and there is no state
        // without a remark.
        if (nItem >= 48 && nItem <= 52 && m_nRemark != nItem - 48) return 0;
        // Items 25 to 32 are the home address and 38 to 45 the office address. m_nAddress lets
        // exactly one of the two groups through.
        if (nItem >= 38 && nItem <= 45 && !m_nAddress) return 0;
        if (nItem >= 25 && nItem <= 32 && m_nAddress) return 0;
    }
    // Both addresses share these eight controls. Items 28 and 41 are each the fourth of their
    // group, so both give 12564, the telephone field.
    static constexpr int kAddress[8] = {12556, 12559, 12562, 12564, 12568, 12570, 12573, 12576};
    switch (nItem) {
    case 1:
        return idReading;
    case 2:
        return idName;
    case 3:
        return idHonorific;
    case 4:
        return 12582;
    case 5:
        return idAge;
    case 16:
        return idClass;
    case 17:
        return idMemo;
    case 18:
        return idDate;
    case 33:
        return idCompanyReading;
    case 34:
        return idCompany;
    case 35:
        return idDepartment;
    case 36:
        return idPosition;
    case 37:
        return 12604;
    case 46:
        return idPrintHome;
    case 47:
        return idPrintOffice;
    case 53:
        return idPicture;
    case 60:
        return idSender;
    default:
        break;
    }
    // In this range even items are names and odd items their honorifics.
    if (nItem >= 6 && nItem <= 15) return nItem % 2 ? idJointHonorific : idJointName;
    // Six items share one control here; the item's distance from 19 tells which of its buttons is
    // meant.
    if (nItem >= 19 && nItem <= 24) return idPrintFlags;
    if (nItem >= 25 && nItem <= 32) return kAddress[nItem - 25];
    if (nItem >= 38 && nItem <= 45) return kAddress[nItem - 38];
    // Form setting 44 decides whether remarks are edited in the multi-line field or in the combo,
    // so changing it changes which control maps to an item.
    if (nItem >= 48 && nItem <= 52) {
        CVavezDoc* doc = GetDocument();
        return doc && doc->GetFormInfo(44) ? idRemarkEdit : idRemarkCombo;
    }
    if (nItem >= 54 && nItem <= 59) return idSentReceived;
    return 0;
}

CWnd* CVavezView::ItemToControl(int nItem) const {
    const int id = ItemToControlId(nItem, TRUE);
    return id ? GetDlgItem(id) : nullptr;
}

// Searches the filtered mapping backwards, so the answer follows the current selections: the joint
// name field gives item 10 while m_nJoint is 3. Where several items share a control the lowest
// wins, and -1 means that the control holds no item on display.
int CVavezView::ControlIdToItem(int nId) const {
    for (int item = 0; item <= 60; ++item)
        if (ItemToControlId(item, TRUE) == nId) return item;
    return -1;
}

// A missing control gives an empty text, and a control of some other kind gives its window text.
CString CVavezView::ControlText(int nId) const {
    CWnd* w = GetDlgItem(nId);
    QWidget* widget = w ? w->GetWidget() : nullptr;
    if (auto* e = dynamic_cast<KstEditCtrl*>(widget)) return CString(e->text());
    if (auto* m = dynamic_cast<KstMultiEditCtrl*>(widget)) return CString(m->Text());
    if (auto* c = dynamic_cast<KstComboBoxCtrl*>(widget)) return CString(c->Text());
    CString text;
    if (w) w->GetWindowText(text);
    return text;
}

void CVavezView::SetControlText(int nId, const CString& text) {
    CWnd* w = GetDlgItem(nId);
    QWidget* widget = w ? w->GetWidget() : nullptr;
    if (auto* e = dynamic_cast<KstEditCtrl*>(widget)) {
        // An edit that already shows this text is left alone, so a redisplay does not disturb it.
        if (e->text() != text.q()) e->setText(text.q());
    } else if (auto* m = dynamic_cast<KstMultiEditCtrl*>(widget)) {
        if (m->Text() != text.q()) m->SetText(text.q());
    } else if (auto* c = dynamic_cast<KstComboBoxCtrl*>(widget)) {
        // Deselects the current entry first, so that no list item stays chosen behind an empty
        // text.
        if (text.IsEmpty()) c->setCurrentIndex(-1);
        c->SetText(text.q());
    } else if (w) {
        w->SetWindowText(text);
    }
}

// ---------------------------------------------------------------- set-up and layout

void CVavezView::DoDataExchange(CDataExchange* pDX) {
    CFVCommon::DoDataExchange(pDX);
    // The radio index counts from idPrintHome: 0 is home, 1 is office. A negative index skips the
    // exchange in both directions.
    if (m_nPrintAddress >= 0) DDX_Radio(pDX, idPrintHome, m_nPrintAddress);
}

// The order matters: the blocks must be built before LayoutForm can place them, and the combos are
// filled after the move to the current card because SetupCombo reads that card's values.
void CVavezView::OnInitialUpdate() {
    CFVCommon::OnInitialUpdate();
    CVavezDoc* doc = GetDocument();
    m_pFrame = dynamic_cast<CVavezFrame*>(GetParentFrame());
    if (m_pFrame) m_pFrame->SetCardView(this);
    if (!doc) return;
    if (auto* mode = dynamic_cast<KstBmpButtonCtrl*>(GetDlgItem(idRemarkMode)->GetWidget()))
        mode->SetSelected(doc->GetFormInfo(44) ? 1 : 0, true);
    // Each block collects its controls once, here. Later layouts work on the same blocks and do
    // not build them again.
    for (int i = 0; i < 6; ++i) {
        CSize size;
        m_blocks[i].SetOwner(this);
        m_blocks[i].Build(&size, kBlocks[i].first, kBlocks[i].last, FALSE);
    }
    LayoutForm();
    doc->MoveToCard(CKstDBase::recCurrent, FALSE, 1);
    for (const auto& [id, item] : kCombos)
        SetupCombo(id, item);
    // Until this point WriteBack and OnUpdate return at once, so events and hints raised during
    // set-up can neither store half-filled fields nor draw an unfinished form.
    m_bReady = TRUE;
    doc->NotifyViews(HINT_INDEX_TABS);
}

// Decides what is visible and which blocks get a tab; the stacking on the form is left to
// LayoutForm. It runs for every layout, so it first clears the chains, the in-use flags and the
// visibility left by the last one.
void CVavezView::BuildPages() {
    CVavezDoc* doc = GetDocument();
    for (CBlkHandler& b : m_blocks) {
        b.Show(FALSE);
        b.Unchain();
        b.SetInUse(TRUE);
        b.Reset();
    }
    // Form settings 29 to 34 hold the placement of blocks 0 to 5.
    for (int i = 0; i < 6; ++i)
        m_blocks[i].m_nPlacement = doc->GetFormInfo(29 + i);
    // With joint names, birthday and age, and memo all switched off, the personal block is hidden
    // whatever its own setting says, and the print flags in its range go with it.
    if (!doc->GetFormInfo(35) && !doc->GetFormInfo(37) && !doc->GetFormInfo(41))
        m_blocks[blockPersonal].m_nPlacement = CBlkHandler::placeHidden;
    auto* tab = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTab)->GetWidget());
    tab->Invoke(14, {}); // every tab goes
    for (int i = 0; i < 6; ++i) {
        CBlkHandler& b = m_blocks[i];
        // Marking the block as not in use also keeps LayoutForm from placing it on a page.
        if (b.m_nPlacement == CBlkHandler::placeHidden) {
            b.SetInUse(FALSE);
            b.Show(FALSE);
            continue;
        }
        if (b.m_nPlacement != CBlkHandler::placeTab) continue;
        if (i == blockName && m_blocks[blockPersonal].m_nPlacement == CBlkHandler::placeTab) {
            // The name heads the personal-data page.
            b.Chain(&m_blocks[blockPersonal], FALSE);
            continue;
        }
        // The tab carries the block number, because tab index and block number differ as soon as a
        // block has no tab. If only blocks 3 and 5 are on tabs, tab 1 carries 5.
        tab->AddTab(QString::fromUtf8(kBlocks[i].tab), i);
    }
    ShowCtrl(idTab, tab->Count() > 0 ? SW_SHOWNA : SW_HIDE);

    // Item options.
    auto show = [this](int id, BOOL on) {
        // The first block that accepts the id settles the matter. Controls that lie in no block,
        // such as the date at 12545, fall through to ShowCtrl.
        for (CBlkHandler& b : m_blocks)
            if (b.SetVisible(id, on)) return;
        ShowCtrl(UINT(id), on ? SW_SHOWNA : SW_HIDE);
    };
    show(12544, doc->GetFormInfo(36));
    show(idDate, doc->GetFormInfo(36));
    show(12552, doc->GetFormInfo(38));
    show(idClass, doc->GetFormInfo(38));
    show(12597, doc->GetFormInfo(43));
    show(idCompanyReading, doc->GetFormInfo(43));
    CString title = doc->GetItemTitle(37);
    // A title longer than 6 in code page 932 gives way to a short word, so the caption keeps its
    // room.
    if (Cp932::Length(title.q()) > 6) title = "メモ";
    GetDlgItem(idCompanyMemoCaption)->SetWindowText(title + "(&U)");
    show(idCompanyMemoCaption, doc->GetFormInfo(42));
    show(12604, doc->GetFormInfo(42));
    // Personal data.
    for (int id = 12581; id <= 12583; ++id)
        show(id, doc->GetFormInfo(37));
    for (int id = 12584; id <= 12590; ++id)
        show(id, doc->GetFormInfo(35));
    // Without joint names, the print flags and the memo move up into the gap. If the summary
    // starts at 40 and the flags at 130, the controls from 12591 to 12594 shift by -90.
    if (!doc->GetFormInfo(35)) {
        RECT a, b;
        m_blocks[blockPersonal].GetRect(idJointSummary, &a);
        m_blocks[blockPersonal].GetRect(idPrintFlags, &b);
        m_blocks[blockPersonal].MoveRange(0, a.top - b.top, 12591, 12594);
    }
    show(idMemoCaption, doc->GetFormInfo(41));
    show(idMemo, doc->GetFormInfo(41));
    GetDlgItem(idMemoCaption)->SetWindowText(doc->GetItemTitle(17) + "(&J)");
    // Address.
    const int arrangement = doc->GetFormInfo(28);
    // Switching between home and office by hand is offered only when both the name and the company
    // block are in use and the arrangement is 0 or 1.
    const BOOL toggle = m_blocks[blockName].m_nPlacement != CBlkHandler::placeHidden &&
                        m_blocks[blockCompany].m_nPlacement != CBlkHandler::placeHidden &&
                        (arrangement == 0 || arrangement == 1);
    show(idAddressToggle, toggle);
    show(12560, FALSE); // no map program here
    show(12561, doc->GetFormInfo(39));
    show(12562, doc->GetFormInfo(39));
    if (!doc->GetFormInfo(39)) {
        RECT r;
        m_blocks[blockAddress].GetRect(12562, &r);
        m_blocks[blockAddress].MoveRange(0, -(r.bottom - r.top) - 4, 12563, 12576);
    }
    show(12575, doc->GetFormInfo(40));
    show(12576, doc->GetFormInfo(40));
    // With no toggle to choose by, the arrangement fixes the address kind: 1 and 2 give office,
    // others home. LayoutForm then picks the value up through RefreshAddressKind.
    if (!toggle && m_blocks[blockName].m_nPlacement != CBlkHandler::placeHidden)
        doc->SetFormInfo(54, arrangement == 1 || arrangement == 2 ? 1 : 0, TRUE);
    // Kind titles of the sent and received page.
    QStringList kinds;
    for (int item = 54; item <= 59; ++item)
        kinds << doc->GetItemTitle(item).q();
    auto* kindTab = dynamic_cast<KstTabCtrl*>(GetDlgItem(idKindTab)->GetWidget());
    // The kind tabs are added on the first layout; later ones find them in place and must not add
    // them twice.
    if (kindTab && kindTab->Count() == 0)
        for (int i = 0; i < kinds.size(); ++i)
            kindTab->AddTab(kinds[i], i);
    // Comes last because hiding and shifting controls above has changed the extents that
    // LayoutForm relies on.
    for (CBlkHandler& b : m_blocks)
        b.RecalcBounds();
}

// Stacks the always-shown blocks under the date, puts the tab control below them and the tabbed
// blocks inside its page, then refreshes the selections and the scroll range. It ends up refilling
// the form as well, since RefreshAddressKind leads to ShowRecord.
void CVavezView::LayoutForm() {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    // Positions below are read in client coordinates, which shift with scrolling, so the form is
    // first brought to its origin.
    ScrollToPosition(CPoint(0, 0));
    CRect date;
    GetDlgItem(idDate)->GetWindowRect(&date);
    ScreenToClient(&date);
    auto* tab = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTab)->GetWidget());
    // Read before BuildPages, which removes every tab and with it the selection.
    const int current = tab->Current();
    BuildPages();

    // The always-shown blocks, top to bottom.
    const int gap = m_blocks[0].Gap();
    // Form setting 28 puts the company first. With name, personal, company and address all shown,
    // a nonzero setting gives company, name, personal, address, and 0 gives name, personal,
    // company, address.
    std::vector<int> chain;
    if (doc->GetFormInfo(28) != 0 &&
        m_blocks[blockCompany].m_nPlacement == CBlkHandler::placeShown) {
        chain.push_back(blockCompany);
        if (m_blocks[blockName].m_nPlacement == CBlkHandler::placeShown) chain.push_back(blockName);
    } else if (m_blocks[blockName].m_nPlacement == CBlkHandler::placeShown) {
        chain.push_back(blockName);
    }
    for (int b : {int(blockPersonal), int(blockCompany), int(blockAddress)})
        if (m_blocks[b].m_nPlacement == CBlkHandler::placeShown &&
            std::find(chain.begin(), chain.end(), b) == chain.end())
            chain.push_back(b);
    // If no block is always shown, the tab control goes up directly below the date.
    int bottom = date.bottom + gap;
    if (!chain.empty()) {
        // Each block is linked to the next, so that moving and showing the head carries the rest
        // along, and the head's bounds give the bottom of the whole stack.
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            m_blocks[chain[i]].Chain(&m_blocks[chain[i + 1]], TRUE);
        CBlkHandler& head = m_blocks[chain[0]];
        head.RecalcBounds();
        head.MoveTo(0, date.bottom + gap);
        head.Show(TRUE);
        CRect r;
        head.GetBounds(&r);
        bottom = r.bottom;
    }
    CRect tr;
    GetDlgItem(idTab)->GetWindowRect(&tr);
    ScreenToClient(&tr);
    GetDlgItem(idTab)->SetWindowPos(nullptr, tr.left, bottom + 2 * gap, 0, 0,
                                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const QRect page = tab->PageRect();
    // page.top() is the height of the tab strip within the control, so this is where the page area
    // itself begins.
    const int pageTop = bottom + 2 * gap + page.top();
    for (CBlkHandler& b : m_blocks) {
        if (b.m_nPlacement != CBlkHandler::placeTab || !b.IsInUse()) continue;
        b.RecalcBounds();
        CRect r;
        b.GetBounds(&r);
        int y = pageTop;
        // A block lower than the page is centred: 120 in a page of 200 starts 40 further down. A
        // higher one starts at the top of the page.
        if (r.Height() < page.height()) y += (page.height() - r.Height()) / 2;
        b.MoveTo(0, y);
    }
    // The tab control and the block controls lie on the same form, so the tab control goes to the
    // back, where it cannot cover them.
    tab->lower();
    GetDlgItem(12544)->GetWidget()->lower();
    GetDlgItem(idDate)->GetWidget()->lower();
    if (tab->Count() > 0) {
        // There may be fewer tabs than before, so the old index is clamped. The index is passed as
        // -1 - index, which makes tab 2 into -3. OnPageChange is then called directly, so that the
        // right block is shown even if the index is the same as before.
        tab->Select(-1 - std::clamp(current, 0, tab->Count() - 1));
        OnPageChange(-1, tab->Current());
    }
    // These follow the showing of the blocks, because both ask whether their block is on display
    // before they decide which controls to hide.
    ShowJointNames();
    ShowRemarks();
    RefreshAddressKind();
    CRect bounds;
    GetDlgItem(idTab)->GetWindowRect(&bounds);
    ScreenToClient(&bounds);
    // Without tabs the tab control is hidden, so the scroll range ends at its top edge and not at
    // its bottom.
    SetScrollSizes(MM_TEXT,
                   CSize(bounds.right + 4, (tab->Count() ? bounds.bottom : bounds.top) + 4));
    if (m_pFrame) m_pFrame->FitToForm(GetTotalSize());
}

void CVavezView::OnPageChange(long nOld, long nNew) {
    auto* tab = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTab)->GetWidget());
    // Translates a tab index into the block number stored with the tab; a negative index, meaning
    // no tab, stays -1.
    auto blockOf = [tab](long index) {
        return index < 0 ? -1 : tab->Invoke(4, {int(index)}).toInt();
    };
    const int oldBlock = blockOf(nOld), newBlock = blockOf(nNew);
    // Hides every tabbed block but the new one. The name block is spared when the personal block
    // comes up, because the two share that page and the name has no tab of its own.
    for (int i = 0; i < 6; ++i)
        if (m_blocks[i].m_nPlacement == CBlkHandler::placeTab && i != newBlock &&
            !(i == blockName && newBlock == blockPersonal))
            m_blocks[i].Show(FALSE);
    (void)oldBlock;
    if (newBlock >= 0) m_blocks[newBlock].Show(TRUE);
    // Showing a block may bring up controls that the current selection hides, so the joint name
    // and remark parts are sorted out again afterwards.
    if (newBlock == blockPersonal) ShowJointNames();
    if (newBlock == blockRemarks) ShowRemarks();
}

void CVavezView::OnTabChanged(long nOld, long nNew) {
    OnPageChange(nOld, nNew);
}

// Looks for the tab that carries the block number. A block without a tab changes nothing, and the
// result is 0 either way.
int CVavezView::SelectBlockPage(int nBlock) {
    auto* tab = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTab)->GetWidget());
    for (int i = 0; i < tab->Count(); ++i)
        if (tab->Invoke(4, {i}).toInt() == nBlock) {
            if (tab->Current() != i) tab->Select(-1 - i);
            return 0;
        }
    return 0;
}

// ---------------------------------------------------------------- combos

void CVavezView::SetupCombo(int nId, int nItem) {
    // nItem names the family of the combo; it is turned into the item now on display before the
    // list and the text are fetched.
    CVavezDoc* doc = GetDocument();
    auto* combo = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(nId)->GetWidget());
    if (!doc || !combo) return;
    if (CKstAddrDB::IsEditable(nItem)) {
        combo->SetProperty(2, CKstAddrDB::IsHankakuItem(nItem) ? 2 : 0);
        combo->SetProperty(22, CKstAddrDB::GetMaxEditableLen(nItem));
    }
    // With m_nRemark at 2, item 48 becomes item 50, so the list and the text belong to the remark
    // on display.
    if (nItem == 48 || nItem == 17 || nItem == 37) nItem = 48 + m_nRemark;
    // With m_nJoint at 3 this gives 7 + 2 * 2 = 11, the third honorific. While the summary is
    // shown, m_nJoint is 0 and the first honorific, item 7, is used.
    if (nItem == 7) nItem = m_nJoint >= 2 ? 7 + 2 * (m_nJoint - 1) : 7;
    if (!CKstAddrDB::IsComboBoxItem(nItem) && nItem != 60) return;
    CString text = doc->PrepareChoiceCombo(combo, nItem);
    // A combo with the focus keeps the text that PrepareChoiceCombo returned, so refreshing the
    // list does not replace an entry in progress with the stored value. The sender combo gets only
    // its list here; ShowRecord selects its entry.
    if (!combo->hasFocus() && nItem != 60) {
        doc->GetItemData(text, nItem, CKstDBase::recCurrent);
        CVavezDoc::HonorificEditText(text, nItem);
    }
    if (nItem != 60) combo->SetText(text.q());
}

void CVavezView::RefillChoiceList(int nId) {
    CVavezDoc* doc = GetDocument();
    const int item = ControlIdToItem(nId);
    auto* combo = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(nId)->GetWidget());
    if (!doc || item < 0 || !combo || !CKstAddrDB::IsComboBoxItem(item)) return;
    // Refilling the list can disturb the edit text, so what the user has typed is saved and put
    // back.
    const QString typed = combo->Text();
    doc->PrepareChoiceCombo(combo, item);
    combo->SetText(typed);
}

// These combos get a fresh list each time they open; other combos keep the list from SetupCombo.
void CVavezView::OnComboDrop(UINT nId) {
    if (nId == UINT(idHonorific) || nId == UINT(idJointHonorific) || nId == UINT(idRemarkCombo) ||
        nId == UINT(idCompany))
        RefillChoiceList(int(nId));
}

// ---------------------------------------------------------------- showing the card

void CVavezView::ShowAgeCaption() {
    CVavezDoc* doc = GetDocument();
    CString age, birthday;
    doc->GetItemData(age, 5, CKstDBase::recCurrent);
    doc->GetItemData(birthday, 4, CKstDBase::recCurrent);
    CString caption = "年齢" + age;
    // The birth year is added only if the card has an age and its birthday can be read as a date;
    // otherwise the caption ends with the age.
    if (!age.IsEmpty()) {
        int y = 0, m = 0, d = 0;
        if (GetDateFromStr(birthday, y, m, d, 1) == 1)
            caption += "（" + CKstAddrDB::GetEtoStr(y) + "）";
    }
    GetDlgItem(idAge)->SetWindowText(caption);
}

// Fills every control on display from the current card. bRepeat is set while a navigation button
// is held down, and then the picture is left as it is until the card is shown normally.
void CVavezView::ShowRecord(BOOL bRepeat) {
    CVavezDoc* doc = GetDocument();
    if (!doc || m_bShowing) return;
    // Setting the controls raises the same events as typing. While this flag is up, WriteBack and
    // OnSenderSelect ignore them, and a nested call returns at once.
    m_bShowing = TRUE;
    for (int item = 0; item <= 60; ++item) {
        const int id = ItemToControlId(item, TRUE);
        if (!id) continue;
        if (item == 5) {
            ShowAgeCaption();
        } else if (item >= 54 && item <= 59) {
        } else if (item == 53) {
            CString path;
            doc->GetItemData(path, 53, CKstDBase::recCurrent);
            if (!bRepeat) {
                CString caption;
                GetDlgItem(idPicture)->GetWindowText(caption);
                // The control's window text doubles as a record of which picture it shows, so it
                // is touched only when the path differs.
                const CString shown = path.IsEmpty() ? CString("Pict") : path;
                if (caption != shown) {
                    // A file put in place since is tried again.
                    m_strPictureFailed.Empty();
                    GetDlgItem(idPicture)->SetWindowText(shown);
                }
            }
        } else if (item == 60) {
            CString text;
            doc->GetItemData(text, 60, CKstDBase::recCurrent);
            auto* combo = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idSender)->GetWidget());
            if (combo->count() == 0) doc->PrepareChoiceCombo(combo, 60);
            // An empty or unknown sender falls back to the first entry of the list.
            const int i = text.IsEmpty() ? 0 : combo->findText(text.q());
            combo->setCurrentIndex(i < 0 ? 0 : i);
        } else if ((item >= 19 && item <= 24) || item == 46 || item == 47) {
            int value = 0;
            // These items are numbers, read through the CKstAddrDB version of the call and not as
            // text.
            doc->CKstAddrDB::GetItemData(value, item, CKstDBase::recCurrent);
            if (item <= 24) {
                if (auto* flags = dynamic_cast<KstBmpButtonCtrl*>(GetDlgItem(id)->GetWidget()))
                    flags->SetState(item - 19, value ? 1 : 0);
            } else if (item == 46) {
                m_nPrintAddress = value ? 0 : 1;
            } else {
                // Item 47 is visited after 46 and so has the last word: office if it is set, home
                // if not, whatever 46 gave.
                m_nPrintAddress = value ? 1 : 0;
            }
        } else {
            CString text;
            doc->GetItemData(text, item, CKstDBase::recCurrent);
            // Honorifics are turned from their stored form into the text offered for editing;
            // WriteBack goes the other way through CommitChoice.
            CVavezDoc::HonorificEditText(text, item);
            SetControlText(id, text);
            // The name field carries a reading of its own. It is brought in line with the card, so
            // that WriteBack does not take the previous card's reading for this name.
            if (item == 1)
                if (auto* name = dynamic_cast<KstEditCtrl*>(GetDlgItem(idName)->GetWidget()))
                    name->SetReading(text.q());
        }
    }
    // Joins the joint names that are filled in, each with its honorific, by " / ". For n = 2 the
    // pair is items 10 and 11.
    if (m_blocks[blockPersonal].IsVisible(idJointSummary)) {
        CString summary;
        for (int n = 0; n < 5; ++n) {
            CString name, honorific;
            doc->GetItemData(name, 6 + 2 * n, CKstDBase::recCurrent);
            if (name.IsEmpty()) continue;
            doc->GetItemData(honorific, 7 + 2 * n, CKstDBase::recCurrent);
            if (!summary.IsEmpty()) summary += " / ";
            summary += name + " " + honorific;
        }
        SetControlText(idJointSummary, summary);
    }
    ShowCardNumber();
    UpdateLookupButton();
    if (m_pFrame) {
        const CKstDBRecord* r = doc->GetRecordObj(doc->FixRecordNo(CKstDBase::recCurrent));
        // The new-card position may have no record behind it, which counts as not marked.
        m_pFrame->ShowMark(r && r->IsMarked());
    }
    // Moves m_nPrintAddress, set in the loop above, to the radio buttons. It happens before the
    // flag is cleared, so that no event of theirs is taken for input.
    UpdateData(FALSE);
    m_bShowing = FALSE;
}

void CVavezView::ShowCardNumber() {
    CVavezDoc* doc = GetDocument();
    // Positions count from 0 and the display from 1, so the new-card position after 10 cards shows
    // as 11.
    if (m_pFrame && doc) m_pFrame->SetCardNumber(doc->GetInfo(0) + 1, doc->GetRecordCount());
}

// At 0 the form shows the summary of all joint names; from 1 to 5 it shows the fields of that one
// name.
void CVavezView::ShowJointNames() {
    if (!m_blocks[blockPersonal].IsVisible(idJointSelector)) return;
    CString caption = "表示";
    if (m_nJoint > 0) caption.Format("連名%d", m_nJoint);
    GetDlgItem(idJointCaption)->SetWindowText(caption);
    // SetVisible could bring a control up although its page is not in front, so in that case it is
    // hidden again while the block remembers the setting.
    const BOOL shown = m_blocks[blockPersonal].IsShown() && m_blocks[blockPersonal].IsInUse();
    auto set = [&](int id, BOOL on) {
        m_blocks[blockPersonal].SetVisible(id, on);
        if (!shown) ShowCtrl(UINT(id), SW_HIDE);
    };
    set(idJointSummary, m_nJoint == 0);
    for (int id = idJointName; id <= idJointHonorific; ++id)
        set(id, m_nJoint > 0);
}

// The old field must be committed before this is called, since changing m_nJoint changes the item
// behind the name and honorific fields.
void CVavezView::SetJointIndex(double value, BOOL bChanged) {
    if (!bChanged) return;
    // The small addition keeps a value just below a whole number from being cut down: 2.9999999999
    // becomes 3, not 2. The result is then held between 0 and 5.
    m_nJoint = std::clamp(int(value + (value < 0 ? -1e-8 : 1e-9)), 0, 5);
    // The scroll bar is set only if it differs, which stops it and this method from calling each
    // other back and forth.
    if (auto* n = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(idJointSelector)->GetWidget()))
        if (int(n->value()) != m_nJoint) n->setValue(m_nJoint);
    ShowJointNames();
    // Follows the change of m_nJoint, because SetupCombo uses it to pick the honorific item.
    SetupCombo(idJointHonorific, 7);
    ShowRecord(FALSE);
}

void CVavezView::ShowRemarks() {
    CVavezDoc* doc = GetDocument();
    if (!doc || !m_blocks[blockRemarks].IsVisible(idRemarkSelector)) return;
    const BOOL multi = doc->GetFormInfo(44) != 0;
    // Exactly one of the two remark controls is wanted. If the block is not on display, both are
    // hidden again below, so they do not show through another page.
    m_blocks[blockRemarks].SetVisible(idRemarkCombo, !multi);
    m_blocks[blockRemarks].SetVisible(idRemarkEdit, multi);
    if (!m_blocks[blockRemarks].IsShown()) {
        ShowCtrl(idRemarkCombo, SW_HIDE);
        ShowCtrl(idRemarkEdit, SW_HIDE);
    }
    if (auto* mode = dynamic_cast<KstBmpButtonCtrl*>(GetDlgItem(idRemarkMode)->GetWidget()))
        if (!mode->IsSelected(multi ? 1 : 0)) mode->SetSelected(multi ? 1 : 0, true);
    CString title = doc->GetItemTitle(48 + m_nRemark);
    // A remark without a title of its own is numbered from 1, so m_nRemark 0 reads as the first.
    if (title.IsEmpty()) title.Format("備考%d", m_nRemark + 1);
    GetDlgItem(idRemarkCaption)->SetWindowText(title + "(&X)");
}

void CVavezView::SetRemarkIndex(double value, BOOL bChanged) {
    if (!bChanged) return;
    // Rounded as in SetJointIndex; the five remarks are 0 to 4.
    m_nRemark = std::clamp(int(value + (value < 0 ? -1e-8 : 1e-9)), 0, 4);
    if (auto* n = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(idRemarkSelector)->GetWidget()))
        if (int(n->value()) != m_nRemark) n->setValue(m_nRemark);
    ShowRemarks();
    ShowRecord(FALSE);
    SetupCombo(idRemarkCombo, 48);
}

// Changes which eight items stand behind the address controls, remembers the choice in form
// setting 54 and refills the form. An edit still open must be committed before this.
void CVavezView::SetAddressKind(BOOL bOffice) {
    CVavezDoc* doc = GetDocument();
    m_nAddress = bOffice ? 1 : 0;
    GetDlgItem(idAddressCaption)
        ->SetWindowText(bOffice ? "－ 会 社 住 所 －" : "－ 自 宅 住 所 －");
    if (doc) doc->SetFormInfo(54, m_nAddress, FALSE);
    ShowRecord(FALSE);
}

// Works from the stored setting to the form: the toggle button is brought in line first, then the
// caption and the fields. Without a document, home is taken.
void CVavezView::RefreshAddressKind() {
    CVavezDoc* doc = GetDocument();
    const int office = doc ? doc->GetFormInfo(54) : 0;
    if (auto* t = dynamic_cast<KstBmpButtonCtrl*>(GetDlgItem(idAddressToggle)->GetWidget()))
        t->SetSelected(office ? 1 : 0, true);
    SetAddressKind(office);
}

// ---------------------------------------------------------------- writing back

BOOL CVavezView::WriteBack(int nId) {
    // Stores one field of the current card. FALSE means that nothing was taken over: the view is
    // not ready, it is being filled, or the control holds no editable text item.
    CVavezDoc* doc = GetDocument();
    if (!doc || !m_bReady || m_bShowing) return FALSE;
    UpdateData(TRUE);
    const int item = ControlIdToItem(nId);
    // Age is only displayed, and the flags, the print address and the picture have handlers of
    // their own that store them.
    if (item < 0 || item == 5 || (item >= 19 && item <= 24) || (item >= 46 && item <= 47) ||
        (item >= 53 && item <= 59))
        return FALSE;
    CWnd* w = GetDlgItem(nId);
    QWidget* widget = w ? w->GetWidget() : nullptr;
    auto* combo = dynamic_cast<KstComboBoxCtrl*>(widget);
    auto* edit = dynamic_cast<KstEditCtrl*>(widget);
    CString text = ControlText(nId);
    CString reading;
    if (nId == idName && edit) {
        reading = CString(edit->Reading());
        reading.TrimRight();
    }
    // The reading for the company is taken without the legal form, as OnCompanyReading also
    // displays it.
    if (nId == idCompany && combo) reading = doc->StripLegalForm(CString(combo->Reading()));

    if (doc->IsBusy()) {
        // The book is in the middle of a long work: the field is written when it ends.
        const int pos = doc->FixRecordNo(CKstDBase::recCurrent);
        // The card is remembered by its index, or by -1 if the position equals the record count,
        // which is the new card.
        PendingWrite pending{item, pos < doc->GetRecordCount() ? doc->RecordToRecIdx(pos) : -1,
                             text,
                             item == 2 && GetAddressAppServices().bNameFuri ? reading : CString()};
        // The pending write is captured by value, because the local is gone when the work ends.
        // TRUE is returned although the document has not been changed yet.
        doc->RunWhenIdle([doc, pending] { WritePending(*doc, pending); });
        return TRUE;
    }
    if (combo) {
        // CommitChoice may itself change item 33, the company reading. The old value is kept to
        // detect that, and the typed reading is stored only if item 33 was left as it was.
        CString old33;
        doc->GetItemData(old33, 33, CKstDBase::recCurrent);
        doc->CommitChoice(combo, text, item, CKstDBase::recCurrent);
        // CommitChoice has seen the text by now; it is converted for editing and put back, so the
        // combo shows the same form as after a redisplay.
        CVavezDoc::HonorificEditText(text, item);
        combo->SetText(text.q());
        if (item == 34 && GetAddressAppServices().bCorpFuri && !reading.IsEmpty()) {
            CString now33;
            doc->GetItemData(now33, 33, CKstDBase::recCurrent);
            if (now33 == old33 && reading != now33) {
                doc->SetUndoGroup(-1);
                doc->SetItemText(reading, 33, CKstDBase::recCurrent, TRUE);
                doc->SetUndoGroup(0);
                SetControlText(idCompanyReading, reading);
            }
        }
        return TRUE;
    }
    if (item == 33) text.TrimRight();
    doc->SetItemText(text, item, CKstDBase::recCurrent, TRUE);
    if (item == 1) {
        // The name field's own reading follows a reading typed by hand; otherwise leaving the name
        // field later would write the older one over it.
        if (auto* name = dynamic_cast<KstEditCtrl*>(GetDlgItem(idName)->GetWidget())) {
            CString trimmed = text;
            trimmed.TrimRight();
            name->SetReading(trimmed.q());
        }
    } else if (item == 2 && GetAddressAppServices().bNameFuri) {
        // A reading is stored only when the input method gave one: a pasted name
        // keeps the reading typed before.
        CString stored;
        doc->GetItemData(stored, 1, CKstDBase::recCurrent);
        if (!reading.IsEmpty() && reading != stored) {
            doc->SetUndoGroup(-1);
            doc->SetItemText(reading, 1, CKstDBase::recCurrent, TRUE);
            doc->SetUndoGroup(0);
            SetControlText(idReading, reading);
        }
    }
    return TRUE;
}

void CVavezView::OnFieldLeft(UINT nId) {
    WriteBack(int(nId));
}

void CVavezView::OnNameFocus() {
    // Hands the displayed reading to the name field, so that the reading WriteBack later takes
    // from it starts from what the card shows.
    if (auto* name = dynamic_cast<KstEditCtrl*>(GetDlgItem(idName)->GetWidget()))
        name->SetReading(ControlText(idReading).q());
}

void CVavezView::OnNameReading(LPCTSTR reading) {
    // The reading appears as it is typed; it is stored with the name.
    if (GetAddressAppServices().bNameFuri && reading && *reading)
        SetControlText(idReading, CString(reading));
}

// Stores the field being edited without waiting for it to lose the focus. It returns that field's
// window so a caller can restore the focus, or null if the focus is not in a field of this form.
HWND CVavezView::CommitEdit(BOOL bKeepAway) {
    CWnd* focus = CWnd::GetFocus();
    // The focus may be on an inner part of a control, such as the edit of a combo, so it climbs to
    // the direct child of the form, whose id maps to an item.
    while (focus && focus != this && focus->GetParent() != this)
        focus = focus->GetParent();
    if (!focus || focus == this) return nullptr;
    const HWND hFocus = focus->GetSafeHwnd();
    WriteBack(focus->GetDlgCtrlID());
    CWnd* tab = GetDlgItem(idTab);
    // Used before a new layout, which may hide or move the focused field.
    if (bKeepAway && tab && tab->IsWindowVisible()) tab->SetFocus();
    return hFocus;
}

// ---------------------------------------------------------------- moving between cards

void CVavezView::MoveCard(int nCode, BOOL bRepeat, BOOL bShow) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    const int before = doc->GetInfo(0);
    const int pos = doc->FixRecordNo(nCode);
    // With 10 cards, positions 0 to 9 are cards and 10 is the new card, so the record count itself
    // is allowed. A move that would stay on the same card beeps, except for recCurrent, which asks
    // for exactly that.
    if (pos < 0 || pos > doc->GetRecordCount() ||
        (pos == before && nCode != CKstDBase::recCurrent)) {
        QApplication::beep();
        return;
    }
    doc->MoveToCard(nCode, bShow && !bRepeat);
    // While repeating, the document is told not to notify, so this view redraws itself.
    if (bRepeat) ShowRecord(TRUE);
}

// While the button is held, each step moves the document without notifying and redraws this view
// alone; the release then updates the others once. FALSE means that no step was made.
BOOL CVavezView::OnNaviButton(UINT nId, BOOL bRepeat) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return FALSE;
    if (!bRepeat) {
        // Released: every view of the book catches up once.
        doc->MoveToCard(CKstDBase::recCurrent, TRUE);
        return TRUE;
    }
    CommitEdit(FALSE);
    // The two fast buttons use the same shifted moves as Page Up and Page Down with Shift.
    int code = CKstDBase::recNext;
    if (nId == naviFastFirst) code = CKstDBase::recShiftPrev;
    if (nId == naviPrev) code = CKstDBase::recPrev;
    if (nId == naviFastLast) code = CKstDBase::recShiftNext;
    const int before = doc->GetInfo(0);
    const int pos = doc->FixRecordNo(code);
    if (pos == before || pos < 0) {
        QApplication::beep();
        return FALSE;
    }
    doc->MoveToCard(code, FALSE);
    ShowRecord(TRUE);
    EnableNaviButtons();
    return TRUE;
}

void CVavezView::EnableNaviButtons() {
    CVavezDoc* doc = GetDocument();
    if (!m_pFrame || !doc) return;
    const int pos = doc->GetInfo(0), count = doc->GetRecordCount();
    // On the last of 10 cards the test is 9 < 9, so next is disabled, as it is on the new-card
    // position.
    m_pFrame->EnableNavi(pos > 0, pos < count - 1);
}

// The edit is committed before the move, because WriteBack stores to the current card; after the
// move the text would land on the wrong one. The three handlers below keep the same order.
void CVavezView::OnPrevCard() {
    CommitEdit(FALSE);
    MoveCard(CKstDBase::recPrev, FALSE, TRUE);
}
void CVavezView::OnNextCard() {
    CommitEdit(FALSE);
    MoveCard(CKstDBase::recNext, FALSE, TRUE);
}
void CVavezView::OnShiftPrevCard() {
    CommitEdit(FALSE);
    MoveCard(CKstDBase::recShiftPrev, FALSE, TRUE);
}
void CVavezView::OnShiftNextCard() {
    CommitEdit(FALSE);
    MoveCard(CKstDBase::recShiftNext, FALSE, TRUE);
}
void CVavezView::OnUpdateAlways(CCmdUI* pCmdUI) {
    // The commands stay enabled even at either end, where MoveCard answers with a beep.
    pCmdUI->Enable(TRUE);
}

void CVavezView::FocusFirstField(BOOL) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    // The same setting puts the company block first in LayoutForm, so this is the top field of the
    // form.
    CWnd* w = GetDlgItem(doc->GetFormInfo(28) ? idCompany : idName);
    if (w && w->IsWindowVisible()) w->SetFocus();
}

void CVavezView::FocusNextField() {
    CWnd* focus = CWnd::GetFocus();
    if (!focus) return;
    QWidget* next = focus->GetWidget() ? focus->GetWidget()->nextInFocusChain() : nullptr;
    // The focus chain is a ring, so the count ends the search if no widget in it can take the
    // focus.
    for (int guard = 0; next && guard < 200; ++guard, next = next->nextInFocusChain())
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
}

BOOL CVavezView::PreTranslateMessage(MSG* pMsg) {
    // Page Up and Page Down step through the cards from any field (with Shift
    // by ten cards).
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT)) {
        const auto mods = MessageQueue::InputModifiers();
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            const BOOL shift = (mods & Qt::ShiftModifier) != 0;
            const UINT id = pMsg->wParam == VK_PRIOR ? (shift ? cmdShiftPrev : cmdPrev)
                                                     : (shift ? cmdShiftNext : cmdNext);
            // Takes the same path as the menu commands, so the open field is committed. Returning
            // TRUE keeps the key from the field itself.
            SendMessage(WM_COMMAND, id, 0);
            return TRUE;
        }
    }
    return CFVCommon::PreTranslateMessage(pMsg);
}

BOOL CVavezView::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Enter arrives as IDOK. It stores the field and goes on to the next one, and is not passed to
    // the base class.
    if (LOWORD(wParam) == IDOK) {
        CommitEdit(FALSE);
        FocusNextField();
        return TRUE;
    }
    if (LOWORD(wParam) == idSenderEdit) {
        CommitEdit(FALSE);
        CSender::EditSenders(this);
        return TRUE;
    }
    return CFVCommon::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- the print address

void CVavezView::DoPrintAddress(UINT nId) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    UpdateData(TRUE);
    // Home and office exclude each other: the one chosen is set, the other cleared,
    // in one undo step.
    const int chosen = nId == UINT(idPrintOffice) ? 47 : 46;
    doc->CKstAddrDB::SetItemData(1, chosen, CKstDBase::recCurrent, TRUE);
    doc->SetUndoGroup(-1);
    doc->CKstAddrDB::SetItemData(0, chosen == 47 ? 46 : 47, CKstDBase::recCurrent, TRUE);
    doc->SetUndoGroup(0);
    // Kept in step with the stored items, since UpdateData sends this index to the radio buttons.
    m_nPrintAddress = chosen == 47 ? 1 : 0;
    UpdateData(FALSE);
}
void CVavezView::Dial(int nHomeItem) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    CommitEdit(FALSE);
    // An office item lies 13 above its home counterpart: 28 becomes 41, 30 becomes 43 and 31
    // becomes 44.
    doc->DialNumber(CKstDBase::recCurrent, nHomeItem + (m_nAddress ? 13 : 0));
}
void CVavezView::OnDialTel() {
    Dial(28);
}
void CVavezView::OnDialMobile() {
    Dial(30);
}
void CVavezView::OnDialPager() {
    Dial(31);
}

void CVavezView::OnZipConvert() {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    // The conversion works on the stored card, so the text just typed has to be there first. Items
    // 26 and 39 are the first address line of home and office.
    CommitEdit(FALSE);
    if (doc->ConvertZipAddress(m_nAddress ? 39 : 26, CKstDBase::recCurrent, TRUE, FALSE))
        ShowRecord(FALSE);
    FocusAddressEnd();
}

void CVavezView::FocusAddressEnd() {
    CWnd* line = GetDlgItem(idAddressLine1);
    if (!line || !line->IsWindowVisible()) return;
    line->SetFocus();
    // Puts the cursor behind the last character without selecting, so further typing adds to the
    // address.
    if (auto* e = dynamic_cast<QLineEdit*>(line->GetWidget())) e->end(false);
}

void CVavezView::UpdateLookupButton() {
    CWnd* button = GetDlgItem(idPhoneLookup);
    if (!button) return;
    // A number worth looking up: more than four digits, the first a 0.
    const QString tel = ControlText(idTel).q();
    // Only the ASCII digits are collected. "03-1234" gives 031234 and enables the button;
    // "1234-5678" has enough digits but does not begin with 0.
    QString digits;
    for (QChar c : tel)
        if (c >= u'0' && c <= u'9') digits += c;
    button->EnableWindow(tel.size() > 4 && digits.size() > 4 && digits.startsWith(u'0'));
}

void CVavezView::OnPhoneLookupClick() {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    // ConvertZipAddress is pointed at the telephone item, 28 or 41, so the number has to be stored
    // before it is called.
    CommitEdit(FALSE);
    const CString tel = ControlText(idTel);
    if (tel.IsEmpty()) return;
    CQuvoniDlg lookup(this);
    lookup.m_strTel = tel;
    lookup.m_pZipCnv = GetAddressAppServices().pZipSheet;
    if (lookup.DoModal() == 2) return; // cancelled
    // No directory answers here: the address is found from the number's area code.
    if (doc->ConvertZipAddress(m_nAddress ? 41 : 28, CKstDBase::recCurrent, TRUE, FALSE))
        ShowRecord(FALSE);
    FocusAddressEnd();
}

void CVavezView::OnCompanyReading(LPCTSTR reading) {
    CVavezDoc* doc = GetDocument();
    if (!doc || !doc->GetFormInfo(43) || !GetAddressAppServices().bCorpFuri) return;
    // Display only: WriteBack stores the reading when the company field is left.
    SetControlText(idCompanyReading, doc->StripLegalForm(CString(reading)));
}

void CVavezView::OnSenderSelect(long) {
    CVavezDoc* doc = GetDocument();
    auto* combo = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idSender)->GetWidget());
    // ShowRecord also sets the index of this combo; m_bShowing keeps that from being stored as a
    // choice.
    if (!doc || !combo || m_bShowing || combo->currentIndex() < 0) return;
    CString text(combo->itemText(combo->currentIndex()));
    doc->CommitChoice(combo, text, 60, CKstDBase::recCurrent);
}

void CVavezView::OnPictureClick(long) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    CommitEdit(FALSE);
    const AddressAppServices& s = GetAddressAppServices();
    // The help context is switched for the time of the picture dialog and put back afterwards, if
    // the application supplies the function.
    const DWORD old = s.setHelpContext ? s.setHelpContext(100208) : 0;
    doc->EditPictureItem(this);
    if (s.setHelpContext) s.setHelpContext(old);
}

// Paints from the path in the record: grey text if there is none, the picture if it loads, and a
// red frame if it does not.
void CVavezView::OnPictureDraw(HDC hDC, RECT* pRect, LPCTSTR, long nFlag) {
    CVavezDoc* doc = GetDocument();
    CDC* dc = CDC::FromHandle(hDC);
    if (!doc || !dc || !pRect || nFlag) return;
    CString path;
    doc->GetItemData(path, 53, CKstDBase::recCurrent);
    CRect rc(*pRect);
    if (path.IsEmpty()) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(128, 128, 128));
        dc->DrawText("Pict", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // Only a regular file that the picture holder knows as a picture is opened.
    BOOL drawn = FALSE;
    // A path that failed is not tried again at every repaint; ShowRecord forgets it when the
    // displayed path changes.
    if (path != m_strPictureFailed) {
        try {
            // The loaded picture is kept from one repaint to the next and replaced only when the
            // path differs.
            if (m_picture.GetPath() != path) {
                m_picture.Clear();
                const int type = QFileInfo(path.q()).isFile() ? GetFileFilterType(path) : -1;
                // An unusable file type is thrown, so that it takes the same way as a failed load:
                // the picture is cleared and the path remembered.
                if (type < 0 || type > 2) AfxThrowNotSupportedException();
                m_picture.LoadFile(path, type, nullptr);
            }
            m_picture.m_rcDisplay = rc;
            drawn = m_picture.Draw(dc);
        } catch (CException* e) {
            // The exception is caught by pointer, so the handler has to release it.
            e->Delete();
            m_picture.Clear();
            m_strPictureFailed = path;
        }
    }
    if (drawn) return;
    // The missing picture: a red frame with its diagonals.
    rc.DeflateRect(2, 2);
    DrawPictureFrame(dc, rc, RGB(200, 60, 60));
}

LRESULT CVavezView::OnZipLayoutChanged(WPARAM, LPARAM) {
    if (CVavezDoc* doc = GetDocument()) doc->NotifyViews(HINT_ALL);
    return 0;
}

LRESULT CVavezView::OnSendersChanged(WPARAM, LPARAM) {
    if (CVavezDoc* doc = GetDocument()) {
        // The choices are refilled before the views are notified, so that they find the new list.
        doc->FillSenderChoices();
        // The views only: the hint as a message would come back here.
        doc->NotifyViews(HINT_SENDERS);
    }
    return 0;
}

void CVavezView::OnPrintHome() {
    DoPrintAddress(idPrintHome);
}
void CVavezView::OnPrintOffice() {
    DoPrintAddress(idPrintOffice);
}

void CVavezView::OnDataConversion() {
    // The dialog is supplied by the application; if none is set, the command does nothing.
    if (const auto& edit = GetAddressAppServices().editDataConversion) edit(this);
}

void CVavezView::OnAddressToggle(long nIndex) {
    // Must come before the switch: the telephone field stands for item 28 at home and 41 at the
    // office, so a later commit would store the home number as the office one.
    CommitEdit(FALSE);
    SetAddressKind(nIndex != 0);
}

void CVavezView::OnPrintFlag(long nState, long nIndex, long nFlag) {
    CVavezDoc* doc = GetDocument();
    if (nFlag || !doc || nIndex < 0 || nIndex > 5) return;
    // The button index 0 to 5 is added to 19, the reverse of what ShowRecord does with these
    // flags.
    doc->CKstAddrDB::SetItemData(nState ? 1 : 0, 19 + int(nIndex), CKstDBase::recCurrent, TRUE);
}

void CVavezView::OnRemarkMode(long, long nIndex) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    UpdateData(TRUE);
    // Done while setting 44 still has its old value, because ItemToControlId uses it to tell which
    // remark control belongs to the item.
    CommitEdit(FALSE);
    doc->SetFormInfo(44, nIndex ? 1 : 0, TRUE);
    ShowRemarks();
    ShowRecord(FALSE);
}

void CVavezView::OnJointValue(double value, long nChanged) {
    // The open field belongs to the joint name still selected, so it is stored before the index
    // changes; OnRemarkValue does the same for remarks.
    CommitEdit(FALSE);
    SetJointIndex(value, nChanged);
}
void CVavezView::OnRemarkValue(double value, long nChanged) {
    CommitEdit(FALSE);
    SetRemarkIndex(value, nChanged);
}

// ---------------------------------------------------------------- hints and activation

void CVavezView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    if (!m_bReady) return;
    CVavezDoc* doc = GetDocument();
    // The high word is the kind of hint and the low word its argument: 0x00040002 gives kind 4 and
    // block 2, which brings that block's page to the front.
    const int hi = int((lHint >> 16) & 0xFFFF), lo = int(lHint & 0xFFFF);
    auto redisplay = [&] {
        // A low word of 0xFFFF asks the view to store its open field, not to redraw.
        if (lo == 0xFFFF)
            CommitEdit(FALSE);
        else
            ShowRecord(FALSE);
    };
    auto fullRefresh = [&] {
        ShowRecord(FALSE);
        EnableNaviButtons();
        // A position equal to the record count is the new card, where the focus goes to the first
        // field ready for typing.
        if (doc->FixRecordNo(CKstDBase::recCurrent) == doc->GetRecordCount()) FocusFirstField(TRUE);
    };
    // A hint without a kind in the high word is a general update.
    if (lHint < 0x10000) {
        CView::OnUpdate(pSender, lHint, pHint);
        ShowRecord(FALSE);
        return;
    }
    switch (hi) {
    case 2: {
        // The layout has changed. The field is stored while its control still maps to the old
        // item, the focus is parked on the tab control, and it is given back only if the field is
        // still visible.
        const HWND h = CommitEdit(TRUE);
        LayoutForm();
        ShowRecord(FALSE);
        if (CWnd* w = CWnd::FromHandle(h); w && w->IsWindowVisible()) w->SetFocus();
        return;
    }
    case 3:
        EnableNaviButtons();
        return;
    case 4:
        SelectBlockPage(lo);
        return;
    case 6:
        ShowRemarks();
        return;
    case 9:
        CView::OnUpdate(pSender, lHint, pHint);
        ShowRecord(FALSE);
        return;
    case 0x0BD7:
        redisplay();
        return;
    case 0x0BD8:
        // Concerns one position, compared by its low 16 bits, so other cards leave this view
        // alone.
        if (lo == (doc->GetInfo(0) & 0xFFFF) && lo != 0xFFFE) fullRefresh();
        return;
    case 0x0BD9:
        CView::OnUpdate(pSender, lHint, pHint);
        redisplay();
        return;
    case 0x0BDA:
        if (lo != 0xFFFE) fullRefresh();
        return;
    case 0x0BDB:
        fullRefresh();
        return;
    default:
        return;
    }
}

void CVavezView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CVavezDoc* doc = GetDocument();
    // Choice lists are refreshed each time the view comes to the front, but not while the book is
    // busy. SetupCombo spares the text of a combo that has the focus.
    if (bActivate && m_bReady && doc && !doc->IsBusy())
        for (const auto& [id, item] : kCombos)
            SetupCombo(id, item);
    CFVCommon::OnActivateView(bActivate, pActivateView, pDeactiveView);
}
