/*
 * Edits the application's sender store through a tabbed dialog, with a small second dialog that
 * asks for a name and whether to overwrite or add. m_fields is the working copy of one sender:
 * ChangeSender fills it from the store, Exchange moves it to and from the controls, and SaveEdited
 * or Register writes it back. m_nEdited holds the index that the copy belongs to, and m_nJoint the
 * joint-name pair on display, so both must change in step with the controls. Close writes the
 * store to its file and then tells the application's windows.
 */
#include "address/SenderDataDlg.h"

#include "address/AddressAppServices.h"
#include "address/Sender.h"
#include "address/VavezDoc.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "postal/ZipCnvPst.h"

#include <QLineEdit>
#include <QTabBar>

namespace {
enum : UINT {
    kSenderDlg = 3083,
    kSenderNameDlg = 3090,
    idTabs = 12829,
    idZip = 12671,
    idZipMode = 13351,
    idAddress1 = 12684,
    idAddress2 = 12673,
    idCompany = 12675,
    idDepartment = 12698,
    idPosition = 12699,
    idFamily = 12679,
    idGiven = 12681,
    idJointCaption = 12984,
    idJointNumber = 12985,
    idJointName = 12686,
    idJointSecond = 12688,
    idPhone = 12692,
    idFax = 12694,
    idMail = 12986,
    idAddition = 12690,
    idZipConvert = 12682,
    idRegister = 12697,
    idDelete = 12830,
    idClose = 13344,
    idNameEdit = 12833,
    idOverwrite = 12831,
    idAdd = 12832,
};

// The fields shown one to one by an edit field.
struct FieldControl {
    int field;
    UINT id;
};
// The postal code, the name and the joint names are not in this table because Exchange treats them
// itself: the code's field depends on the layout, the name is spread over two controls, and the
// joint names depend on m_nJoint.
constexpr FieldControl kFieldControls[] = {
    {CSender::fieldAddress1, idAddress1}, {CSender::fieldAddress2, idAddress2},
    {CSender::fieldCompany, idCompany},   {CSender::fieldDepartment, idDepartment},
    {CSender::fieldPosition, idPosition}, {CSender::fieldPhone, idPhone},
    {CSender::fieldFax, idFax},           {CSender::fieldMail, idMail},
    {CSender::fieldAddition, idAddition},
};
constexpr UINT kLeaveIds[] = {idZip,       idAddress1,    idAddress2, idFamily,
                              idJointName, idJointSecond, idCompany,  idDepartment,
                              idPosition,  idPhone,       idFax,      idMail};

// A missing control reads as empty text, so Exchange(TRUE) would then clear its field.
CString Text(CWnd* dlg, UINT id) {
    CString s;
    if (CWnd* w = dlg->GetDlgItem(int(id))) w->GetWindowText(s);
    return s;
}
void SetText(CWnd* dlg, UINT id, const CString& s) {
    if (CWnd* w = dlg->GetDlgItem(int(id))) w->SetWindowText(s);
}
// Asked on each use rather than kept. It decides which of the two postal-code fields the one code
// control stands for.
BOOL Zip7() {
    return GetAddressAppServices().bPrZip7Src;
}
} // namespace

// Event 4 of a control numbered 12671 (idZip) to 12986 (idMail) reaches OnFieldLeft. A new edit
// field numbered outside that range would not be read when the user leaves it.
BEGIN_EVENTSINK_MAP(CSenderDataDlg, CDialogCommon)
ON_EVENT_RANGE(CSenderDataDlg, 12671, 12986, 4, OnFieldLeft, VTS_NONE)
ON_EVENT(CSenderDataDlg, idJointNumber, 1, OnJointChanged, VTS_R8 VTS_I4)
ON_EVENT(CSenderDataDlg, idTabs, 2, OnTabChanged, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CSenderDataDlg::CSenderDataDlg(CWnd* pParent)
    : CDialogCommon(kSenderDlg, pParent), m_pSender(GetAddressAppServices().pSender) {
    // Sized before a sender is loaded, so that each field constant is a valid index from the
    // start.
    m_fields.SetSize(CSender::fieldCount);
    if (m_pSender) m_pSender->Load();
}

// Answers -1 when the control is not a KstTabCtrl; callers have to expect that.
int CSenderDataDlg::SelectedTab() const {
    auto* tabs = dynamic_cast<KstTabCtrl*>(
        const_cast<CSenderDataDlg*>(this)->GetDlgItem(idTabs)->GetWidget());
    return tabs ? tabs->Current() : -1;
}

// With bFire the index goes out as -1 - nIndex, so tab 0 becomes -1 and tab 2 becomes -3; the
// extra one keeps tab 0 distinct from a plain 0.
void CSenderDataDlg::SelectTab(int nIndex, BOOL bFire) {
    if (auto* tabs = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTabs)->GetWidget()))
        tabs->Select(bFire ? -1 - nIndex : nIndex);
}

// Stored senders take the tabs 0 to count - 1, so the tab after them is the new one: with 3
// senders that is tab 3, with 30 there is none. The answer depends on the present count and
// changes as soon as a sender is stored or deleted.
BOOL CSenderDataDlg::IsNewSenderTab(int nIndex) {
    const int count = m_pSender->GetSenderCount();
    return count < CSender::maxSenders && nIndex == count;
}

// Looks at the fields that are not on display too, such as the other postal-code form and the four
// hidden joint-name pairs.
BOOL CSenderDataDlg::AllEmpty() const {
    for (int i = 0; i < m_fields.GetSize(); ++i)
        if (!m_fields.GetAt(i).IsEmpty()) return FALSE;
    return TRUE;
}

CString CSenderDataDlg::FirstFreeTitle() {
    return m_pSender->GetSenderName(-1);
}

void CSenderDataDlg::Exchange(BOOL bSave) {
    // Only the form of the current layout is exchanged; the other form stays in m_fields
    // untouched.
    const int zipField = Zip7() ? CSender::fieldZip7 : CSender::fieldZip5;
    // Each joint entry takes two fields from 7 on: m_nJoint 0 gives 7 and 8, and 4 gives 15 and
    // 16, just below fieldPhone (17).
    const int joint = CSender::fieldJointFirst + 2 * m_nJoint;
    if (bSave) {
        m_fields[zipField] = Text(this, idZip);
        for (const FieldControl& f : kFieldControls)
            m_fields[f.field] = Text(this, f.id);
        CString family = Text(this, idFamily), given = Text(this, idGiven);
        // The facing ends are trimmed so that exactly one blank joins the two parts, the blank at
        // which loading splits them again. If one part is empty no blank is added.
        family.TrimRight();
        given.TrimLeft();
        m_fields[CSender::fieldName] =
            family.IsEmpty() || given.IsEmpty() ? family + given : family + " " + given;
        m_fields[joint] = Text(this, idJointName);
        m_fields[joint + 1] = Text(this, idJointSecond);
    } else {
        SetText(this, idZip, m_fields[zipField]);
        for (const FieldControl& f : kFieldControls)
            SetText(this, f.id, m_fields[f.field]);
        // The name splits at its first blank, half-width or else full-width.
        const QString name = m_fields[CSender::fieldName].q();
        // The full-width blank is looked for only when there is no half-width one. Later blanks
        // stay in the second part: "A B C" gives "A" and "B C".
        int at = name.indexOf(u' ');
        if (at < 0) at = name.indexOf(QChar(0x3000));
        SetText(this, idFamily, CString(at < 0 ? name : name.left(at)));
        SetText(this, idGiven, CString(at < 0 ? QString() : name.mid(at + 1)));
        SetText(this, idJointName, m_fields[joint]);
        SetText(this, idJointSecond, m_fields[joint + 1]);
    }
    // Done in both directions, since either one can change whether the fields are all empty.
    EnableButtons();
}

void CSenderDataDlg::EnableButtons() {
    const int tab = SelectedTab();
    const BOOL newTab = IsNewSenderTab(tab);
    // Only a new sender without any data cannot be registered. A new tab has nothing stored yet,
    // so there is nothing to delete.
    EnableCtrl(idRegister, !(newTab && AllEmpty()));
    EnableCtrl(idDelete, !newTab);
}

BOOL CSenderDataDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // Ending here without a store is what lets the other methods use m_pSender without testing it.
    if (!m_pSender) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    SetText(this, idZipMode, Zip7() ? "( 7桁 )" : "(3･5桁)");
    // The control counts 0 to 4 like m_nJoint, while the caption shows 1 to 5.
    if (auto* number = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(idJointNumber)->GetWidget()))
        number->SetIntRange(0, 4);
    SetText(this, idJointCaption, "連名1");
    if (auto* tabs = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTabs)->GetWidget())) {
        const int n = m_pSender->GetTabCount();
        for (int i = 0; i < n; ++i)
            tabs->AddTab(" " + m_pSender->GetSenderName(i).q() + " ", i);
    }
    m_nJoint = 0;
    // The stored current index may lie outside the tabs, so it is brought into their range before
    // it is used.
    const int current = std::clamp(m_pSender->GetCurrentIndex(), 0, m_pSender->GetTabCount() - 1);
    SelectTab(current, FALSE);
    // The old index -1 says that no sender was being edited, so nothing is saved.
    ChangeSender(-1, current);
    GetDlgItem(idAddress1)->SetFocus();
    // FALSE because the focus has been set here; TRUE would let the framework move it to the first
    // control.
    return FALSE;
}

// Whichever field was left, all controls are read again, so the id is not needed.
void CSenderDataDlg::OnFieldLeft(UINT) {
    Exchange(TRUE);
}

void CSenderDataDlg::OnJointChanged(double value, long nChanged) {
    if (!nChanged) return;
    // The names on display must be read while m_nJoint still has its old value; after the change
    // they would land in the new pair's fields.
    Exchange(TRUE);
    m_nJoint = std::clamp(int(value), 0, 4);
    CString caption;
    caption.Format("連名%d", m_nJoint + 1);
    SetText(this, idJointCaption, caption);
    Exchange(FALSE);
}

void CSenderDataDlg::OnTabChanged(long nOld, long nNew) {
    ChangeSender(int(nOld), int(nNew));
}

// A negative nOld means that there is no earlier sender to keep, as when the dialog opens or after
// a deletion.
void CSenderDataDlg::ChangeSender(int nOld, int nNew) {
    if (nOld >= 0 && nOld != nNew) SaveEdited();
    if (nOld >= 0) Exchange(TRUE);
    m_nEdited = nNew;
    m_pSender->GetSenderFields(m_fields, nNew);
    // Keeps each field constant a valid index, whatever number of fields the store delivered.
    m_fields.SetSize(CSender::fieldCount);
    Exchange(FALSE);
    // A sender with its code only in the form shown gets the other form.
    const BOOL has7 = !m_fields[CSender::fieldZip7].IsEmpty(),
               has5 = !m_fields[CSender::fieldZip5].IsEmpty();
    if (Zip7() ? (has7 && !has5) : (has5 && !has7)) ConvertZip(TRUE);
}

void CSenderDataDlg::SaveEdited() {
    // An untouched new tab therefore creates no sender, and a stored sender whose fields were all
    // cleared keeps its stored data.
    if (m_nEdited < 0 || AllEmpty()) return;
    const int index = IsNewSenderTab(m_nEdited) ? CSender::newSender : m_nEdited;
    const int stored =
        m_pSender->SetSenderFields(m_fields, m_pSender->GetSenderName(m_nEdited), index);
    if (stored < 0) return;
    // For a new sender this is the index the store gave it, which Close then makes the current
    // one.
    m_nEdited = stored;
}

void CSenderDataDlg::ConvertZip(BOOL bSilent) {
    // Takes in what was typed last, so that the conversion works on the text on display.
    Exchange(TRUE);
    AddressAppServices& app = GetAddressAppServices();
    CZipCnvPst* sheet = app.pZipSheet;
    if (!sheet) {
        // No dictionary: nothing converts, and a user who asked is told so.
        if (!bSilent)
            MessageBoxes::Show(this, "辞書ﾌｧｲﾙが見つかりません", "郵便番号変換",
                               MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const BOOL seven = Zip7();
    sheet->Reset();
    sheet->SetItem(bSilent ? ""
                           : LPCTSTR(m_fields[seven ? CSender::fieldZip7 : CSender::fieldZip5]),
                   CZipCnvPst::itemZip7);
    sheet->SetItem(m_fields[CSender::fieldAddress1], CZipCnvPst::itemAddress1);
    sheet->SetItem(m_fields[CSender::fieldAddress2], CZipCnvPst::itemAddress2);
    sheet->SetItem(m_fields[CSender::fieldCompany], CZipCnvPst::itemCompany);
    sheet->SetItem(m_fields[CSender::fieldPhone], CZipCnvPst::itemPhone);
    const int ok = sheet->Convert(app.bAddCity, seven, !bSilent, FALSE);
    // The option goes into the conversion and is read back whatever the result, so the sheet's
    // answer becomes the application's setting.
    app.bAddCity = sheet->GetWithPrefecture();
    if (ok == 1) {
        CString s;
        sheet->GetItem(s, CZipCnvPst::itemZip7);
        // The form on display is replaced, the other is only filled when empty. In the seven-digit
        // layout fieldZip7 takes the result, while a fieldZip5 that already has text keeps it.
        if (seven || m_fields[CSender::fieldZip7].IsEmpty()) m_fields[CSender::fieldZip7] = s;
        sheet->GetItem(s, CZipCnvPst::itemZipOld);
        if (!seven || m_fields[CSender::fieldZip5].IsEmpty()) m_fields[CSender::fieldZip5] = s;
        // A silent run supplies codes only; the address, company and phone change just when the
        // user asked for the conversion.
        if (!bSilent) {
            sheet->GetItem(m_fields[CSender::fieldAddress1], CZipCnvPst::itemAddress1);
            sheet->GetItem(m_fields[CSender::fieldAddress2], CZipCnvPst::itemAddress2);
            sheet->GetItem(m_fields[CSender::fieldCompany], CZipCnvPst::itemCompany);
            sheet->GetItem(m_fields[CSender::fieldPhone], CZipCnvPst::itemPhone);
        }
    }
    Exchange(FALSE);
    if (CWnd* a = GetDlgItem(idAddress1)) {
        a->SetFocus();
        // Puts the cursor behind the text without selecting it, so that typing continues the
        // address instead of replacing it.
        if (auto* e = qobject_cast<QLineEdit*>(a->GetWidget())) e->end(false);
    }
}

void CSenderDataDlg::Register() {
    Exchange(TRUE);
    const int count = m_pSender->GetSenderCount();
    const int tab = SelectedTab();
    const int tabs = m_pSender->GetTabCount();
    // With 30 senders there is no place to add to. With 29 and the new tab selected, tab and tabs
    // - 1 are both 29, so overwriting already fills the last place and adding would be the same
    // thing.
    const BOOL addAllowed =
        !(count >= CSender::maxSenders || (count == CSender::maxSenders - 1 && tab == tabs - 1));
    CString proposal = m_pSender->GetSenderName(tab);
    int target = -1;
    CString name;
    // Asks until the name is free or the user agrees to overwrite its owner; cancelling leaves the
    // store as it is.
    for (;;) {
        CSenderFormatNameDlg ask(proposal, 40, addAllowed, this);
        if (ask.DoModal() != IDOK) return;
        name = ask.m_strName;
        const BOOL add = ask.m_nMode == CSenderFormatNameDlg::modeAdd;
        target = add ? tabs - 1 : tab;
        const int same = m_pSender->FindSender(name);
        // Keeping a sender's own name is no duplicate: overwriting tab 2 under its name finds 2,
        // which is the target. When adding, any existing name counts.
        const BOOL duplicate = same >= 0 && (add || same != target);
        if (!duplicate) break;
        CString caption;
        GetWindowText(caption);
        if (MessageBoxes::Show(this, "すでに存在する書式名です。\n上書きしますか？", caption,
                               MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // The data goes to the sender that owns the name, not to the selected tab.
            target = same;
            break;
        }
    }
    // Has to be asked before storing: with 3 senders target 3 is new, but once it is stored the
    // count is 4 and the same index no longer passes.
    const BOOL wasNew = IsNewSenderTab(target);
    const int stored =
        m_pSender->SetSenderFields(m_fields, name, wasNew ? CSender::newSender : target);
    if (stored < 0) return;
    m_pSender->SetCurrentIndex(stored);
    auto* tabCtrl = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTabs)->GetWidget());
    if (tabCtrl) {
        tabCtrl->Bar()->setTabText(stored, " " + name.q() + " ");
        // The former new tab now belongs to a sender, so another one follows it while there is
        // room.
        if (wasNew && m_pSender->GetSenderCount() < CSender::maxSenders)
            tabCtrl->AddTab(" " + FirstFreeTitle().q() + " ", tabCtrl->Count());
    }
    m_nEdited = stored;
    Exchange(FALSE);
    SelectTab(stored, FALSE);
    EnableButtons();
}

void CSenderDataDlg::Delete() {
    const int tab = SelectedTab();
    if (tab < 0 || IsNewSenderTab(tab)) return;
    const CString title = m_pSender->GetSenderName(tab);
    if (MessageBoxes::Show(this, "書式:\"" + title + "\"を削除します", "確認",
                           MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // A full store has no new-sender tab, so one must be added after the deletion: 30 tabs become
    // 29 and then 30 again. The state has to be read before DeleteSender lowers the count.
    const BOOL wasFull = m_pSender->GetSenderCount() >= CSender::maxSenders;
    m_pSender->DeleteSender(tab);
    auto* tabCtrl = dynamic_cast<KstTabCtrl*>(GetDlgItem(idTabs)->GetWidget());
    if (!tabCtrl) return;
    if (tabCtrl->Count() > 1) tabCtrl->Bar()->removeTab(tab);
    for (int i = 0; i < m_fields.GetSize(); ++i)
        m_fields[i].Empty();
    if (wasFull) tabCtrl->AddTab(" " + FirstFreeTitle().q() + " ", tabCtrl->Count());
    // Removing the last tab can leave the old position beyond the end.
    const int now = std::clamp(tabCtrl->Current(), 0, tabCtrl->Count() - 1);
    m_nEdited = -1; // the deleted sender is not saved again
    m_pSender->SetCurrentIndex(now);
    SelectTab(now, FALSE);
    ChangeSender(-1, now);
}

void CSenderDataDlg::Close() {
    // Reads the controls first, because the field being typed in may not have reported that it was
    // left.
    Exchange(TRUE);
    SaveEdited();
    // SaveEdited has already turned a filled new tab into a stored sender; one still new here was
    // empty and cannot become current.
    if (m_nEdited >= 0 && !IsNewSenderTab(m_nEdited)) m_pSender->SetCurrentIndex(m_nEdited);
    m_pSender->Save();
    // Sent once the store has its final state, so a window that reads the senders on this message
    // gets the edited ones.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessageToDescendants(WM_VAVEZ_SENDERS, 0, 0, TRUE, FALSE);
    EndDialog(IDOK);
}

void CSenderDataDlg::OnOK() {
    Exchange(TRUE);
    CWnd* focus = CWnd::GetFocus();
    if (focus) NextDlgCtrl();
    // Enter on the way out of a joint-name pair arrives at the number control and steps to the
    // next pair: 0 becomes 1 and the focus returns to the joint name. After pair 4 the remainder
    // gives 0 and the focus goes on to the company. The Exchange(TRUE) above has stored the old
    // pair before m_nJoint changes.
    if (CWnd::GetFocus() == GetDlgItem(idJointNumber)) {
        m_nJoint = (m_nJoint + 1) % 5;
        if (auto* number = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(idJointNumber)->GetWidget()))
            number->setValue(m_nJoint);
        CString caption;
        caption.Format("連名%d", m_nJoint + 1);
        SetText(this, idJointCaption, caption);
        Exchange(FALSE);
        GetDlgItem(m_nJoint > 0 ? idJointName : idCompany)->SetFocus();
    }
}

BOOL CSenderDataDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case idZipConvert:
        ConvertZip(FALSE);
        return TRUE;
    case idRegister:
        Register();
        return TRUE;
    case idDelete:
        Delete();
        return TRUE;
    case idClose:
        Close();
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------- name of a sender

CSenderFormatNameDlg::CSenderFormatNameDlg(LPCTSTR lpszName, int nMaxLength, BOOL bAddAllowed,
                                           CWnd* pParent)
    : CDialogCommon(kSenderNameDlg, pParent), m_strName(lpszName ? lpszName : ""),
      m_nMaxLength(nMaxLength), m_bAddAllowed(bAddAllowed) {}

BOOL CSenderFormatNameDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (auto* e = dynamic_cast<KstEditCtrl*>(GetDlgItem(idNameEdit)->GetWidget()))
        e->SetByteLimit(m_nMaxLength);
    SetText(this, idNameEdit, m_strName);
    CheckRadioButton(idOverwrite, idAdd, m_nMode == modeAdd ? idAdd : idOverwrite);
    EnableCtrl(idAdd, m_bAddAllowed);
    return TRUE;
}

void CSenderFormatNameDlg::OnOK() {
    // Both answers are copied before the base class ends the dialog, since Register reads the
    // members after DoModal, when the controls are gone.
    m_strName = Text(this, idNameEdit);
    m_nMode = IsDlgButtonChecked(idAdd) ? modeAdd : modeOverwrite;
    CDialogCommon::OnOK();
}

// ---------------------------------------------------------------- the store's editor

BOOL CSender::EditSenders(CWnd* pParent) {
    // IDOK comes from Close; this dialog's own OnOK only moves the focus.
    CSenderDataDlg dlg(pParent ? pParent : AfxGetMainWnd());
    return dlg.DoModal() == IDOK;
}
