/*
 * Edits the numbered form settings and item captions of one book through a seven-page wizard. A
 * page fills its controls from the document in OnSetActive, and its OnCommand writes a clicked
 * choice straight back, so the document is the state the pages share and one page's choice decides
 * what a later one offers or whether it is skipped. Typed captions take a slower path: they are
 * stored when an edit or its page is left. The sheet copies settings, captions and column order
 * before the wizard runs and writes that copy back on Cancel.
 */
#include "address/CustomFormPst.h"

#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/kstctrl/KstBmpButtonCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/store/AddrItems.h"
#include "platform/ui/Controls.h"

#include <QAbstractButton>

IMPLEMENT_DYNAMIC(CCustomPage, CWizardPage)
IMPLEMENT_DYNAMIC(CCustomTopPpg, CCustomPage)
IMPLEMENT_DYNAMIC(CCustomNamePpg, CCustomPage)
IMPLEMENT_DYNAMIC(CCustomIndvPpg, CCustomPage)
IMPLEMENT_DYNAMIC(CCustomCorpPpg, CCustomPage)
IMPLEMENT_DYNAMIC(CCustomAddrPpg, CCustomPage)
IMPLEMENT_DYNAMIC(CCustomSdRcPpg, CCustomPage)
IMPLEMENT_DYNAMIC(CCustomBikoPpg, CCustomPage)
IMPLEMENT_DYNAMIC(CCustomFormPst, CWizardDialog)

namespace {
// The form settings of a book: arrangement, blocks, shown items, history kinds.
constexpr int kFirstSetting = 28, kLastSetting = 54;
// The block previews of the card window.
enum { blockName, blockAddress, blockPersonal, blockCompany, blockHistory, blockRemarks };
// Item numbers of the captions the wizard edits. The histories run on from 54 and the remarks from
// 48; these are items, not the settings that use the same numbers.
constexpr int kMemoItem = 17, kCompanyMemoItem = 37, kFirstRemark = 48, kFirstHistory = 54;
constexpr int kCompanyMemoShownBytes = 6;
constexpr const char* kShortMemo = "メモ";

// The position in this array is the preset number handed to the document, so the order matters:
// 12997 stands at index 5, which is presetCustom.
constexpr int kPresetIds[] = {12989, 12992, 12990, 12993, 12994, 12997};
constexpr int kMainIds[] = {13003, 13004};
constexpr int kNameIds[] = {12995, 12996, 12998};
constexpr int kCorpIds[] = {12999, 13000, 13001};
constexpr int idCategory = 13010, idDate = 13007;
constexpr int kIndvIds[] = {13013, 13014, 13015};
constexpr int idBirthday = 13009, idJoint = 13011, idMemo = 13012, idMemoEdit = 13029;
constexpr int idCorpReading = 13024, idCorpMemo = 13025, idCorpMemoEdit = 13026;
constexpr int kAddrIds[] = {13017, 13018, 13019};
constexpr int idAddress2 = 13021, idMail = 13022, idOfficeOnly = 13096, idHomeOnly = 13097;
constexpr int kHistoryLayoutIds[] = {13062, 13063};
// History edits use every second id, 13031, 13033 and so on to 13041, while the pictures are
// consecutive from 13042.
constexpr int idFirstHistoryEdit = 13031, idFirstPicture = 13042, idMarkList = 13048;
constexpr int kRemarkLayoutIds[] = {13066, 13067};
constexpr int idFirstRemarkEdit = 13050;

// Turns a control id into the value of its radio group. The -1 for a foreign id lets the OnCommand
// handlers try one group after another.
int IndexOf(std::span<const int> ids, int id) {
    int i = 0;
    for (int v : ids) {
        if (v == id) return i;
        ++i;
    }
    return -1;
}
BOOL IsClick(WPARAM wParam) {
    return HIWORD(wParam) == BN_CLICKED;
}
} // namespace

// ---------------------------------------------------------------- page base

CCustomPage::CCustomPage(UINT nIDTemplate, int nPreview)
    : CWizardPage(nIDTemplate), m_nPreview(nPreview) {}

// Null while the page sits in no sheet or in one of another type; callers have to test it.
CCustomFormPst* CCustomPage::Sheet() const {
    return dynamic_cast<CCustomFormPst*>(GetSheet());
}

CVavezDoc* CCustomPage::Doc() const {
    CCustomFormPst* s = Sheet();
    return s ? s->GetDoc() : nullptr;
}

BOOL CCustomPage::OnSetActive() {
    const BOOL r = CWizardPage::OnSetActive();
    // The sheet's title is the caption of the page shown.
    if (CCustomFormPst* s = Sheet()) s->SetWindowText(GetTitle());
    // The top page passes -1 and so asks for no preview when shown.
    if (m_nPreview >= 0) Preview(m_nPreview);
    return r;
}

// Without a document this gives 0, which is also a real setting value, so it can't serve as a test
// for a missing book.
int CCustomPage::Info(int nId) const {
    return Doc() ? Doc()->GetFormInfo(nId) : 0;
}

void CCustomPage::Write(int nId, int nValue) {
    if (Doc()) Doc()->SetFormInfo(nId, nValue, TRUE);
}

void CCustomPage::Preview(int nBlock) {
    if (Doc()) Doc()->NotifyFormPreview(nBlock);
}

int CCustomPage::Radio(std::span<const int> ids) const {
    int i = 0;
    for (int id : ids) {
        if (IsDlgButtonChecked(id)) return i;
        ++i;
    }
    return -1;
}

// An index outside the group, such as -1, clears all its radios.
void CCustomPage::SetRadio(std::span<const int> ids, int nIndex) {
    int i = 0;
    for (int id : ids)
        CheckDlgButton(id, i++ == nIndex ? BST_CHECKED : BST_UNCHECKED);
}

void CCustomPage::EnableOne(int nId, BOOL bEnable) {
    if (CWnd* w = GetDlgItem(nId)) w->EnableWindow(bEnable);
}

void CCustomPage::EnableAll(std::span<const int> ids, BOOL bEnable) {
    for (int id : ids)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(bEnable);
}

BOOL CCustomPage::Checked(int nId) const {
    return IsDlgButtonChecked(nId) == BST_CHECKED;
}

void CCustomPage::SetChecked(int nId, BOOL bCheck) {
    CheckDlgButton(nId, bCheck ? BST_CHECKED : BST_UNCHECKED);
}

void CCustomPage::ShowCheck(int nId, BOOL bShow) {
    if (CWnd* w = GetDlgItem(nId)) w->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

CString CCustomPage::EditText(int nId) const {
    CString text;
    GetDlgItemText(nId, text);
    return text;
}

// Remembers per edit the text put on screen, replacing an earlier entry for the same edit.
// StoreCaption needs this baseline to tell typing from mere display.
void CCustomPage::ShowCaption(int nEditId, int nItem, const CString& shown) {
    (void)nItem;
    SetDlgItemText(nEditId, shown);
    for (Shown& s : m_shown)
        if (s.edit == nEditId) {
            s.text = shown;
            return;
        }
    m_shown.push_back({nEditId, shown});
}

// Stores only a text that differs both from the one last shown and from the item's present title.
// It may therefore run twice for one edit, once on leaving the edit and once on leaving the page,
// without a second write.
void CCustomPage::StoreCaption(int nEditId, int nItem) {
    CVavezDoc* doc = Doc();
    if (!doc || !GetDlgItem(nEditId)) return;
    const CString text = EditText(nEditId);
    for (Shown& s : m_shown)
        if (s.edit == nEditId) {
            // What the edit showed without being typed into leaves the
            // stored caption as it is (a long caption shown shortened stays).
            if (text == s.text) return;
            // The typed text becomes the new baseline, so the next call with the same text returns
            // early.
            s.text = text;
        }
    if (text != doc->GetItemTitle(nItem)) doc->SetRITitle(nItem, text, TRUE);
}

// ---------------------------------------------------------------- page 0

CCustomTopPpg::CCustomTopPpg() : CCustomPage(IDD, -1) {}

// The arrays are kept before a preset can be clicked, which gives OnCommand a state to restore
// when the user turns to a custom form.
BOOL CCustomTopPpg::OnSetActive() {
    const BOOL r = CCustomPage::OnSetActive();
    if (Doc()) Doc()->KeepFormArrays();
    SetRadio(kPresetIds, m_nPreset);
    // A preset chosen on an earlier visit is still selected, and a preset lets the wizard finish
    // from this page.
    if (m_nPreset != presetCustom) EnableWizardButton(ID_WIZFINISH, TRUE);
    return r;
}

BOOL CCustomTopPpg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int preset = IndexOf(kPresetIds, LOWORD(wParam));
    if (!IsClick(wParam) || preset < 0 || !Doc()) return CCustomPage::OnCommand(wParam, lParam);
    m_nPreset = preset;
    if (preset == presetCustom) {
        // Back to the captions and columns of the page's start: a preset's
        // captions are undone.
        Doc()->RestoreFormArrays(TRUE);
        // Kept again straight after the restore, so that a preset clicked next can be undone in
        // the same way.
        Doc()->KeepFormArrays();
        EnableWizardButton(ID_WIZNEXT, TRUE);
    } else {
        // A preset fills in the form by itself, so Finish is enabled here, while the custom choice
        // above enables Next and leads on to the block pages.
        Doc()->ApplyFormPreset(preset, TRUE);
        EnableWizardButton(ID_WIZFINISH, TRUE);
        Preview(blockAddress);
    }
    return TRUE;
}

// ---------------------------------------------------------------- page 1

CCustomNamePpg::CCustomNamePpg() : CCustomPage(IDD, blockName) {}

// Arrangements 0 and 3 centre on the person, 1 and 2 on the company; 2 and 3 also narrow the book
// to one address. For m_nMain only the centre counts, so arrangement 2 gives 1 and arrangement 3
// gives 0.
BOOL CCustomNamePpg::OnSetActive() {
    const BOOL r = CCustomPage::OnSetActive();
    const int arrangement = Info(28);
    m_nMain = arrangement == 1 || arrangement == 2 ? 1 : 0;
    SetRadio(kMainIds, m_nMain);
    SetRadio(kNameIds, Info(29));
    SetRadio(kCorpIds, Info(32));
    SetChecked(idCategory, Info(38));
    SetChecked(idDate, Info(36));
    // Layout 2 hides the name block, and the category check is disabled with it.
    EnableOne(idCategory, Info(29) != 2);
    ApplyMainRule();
    return r;
}

// Sets controls only; the matching settings are written in OnCommand. The group of the main item
// is fixed on its second radio and disabled, and the other group shows its stored layout and stays
// open to clicks. It has to run after the groups were filled, since it overrides one of them.
void CCustomNamePpg::ApplyMainRule() {
    // The main item's own block is always shown.
    if (m_nMain == 1) {
        SetRadio(kCorpIds, 1);
        SetRadio(kNameIds, Info(29));
    } else {
        SetRadio(kNameIds, 1);
        SetRadio(kCorpIds, Info(32));
    }
    EnableAll(kCorpIds, m_nMain != 1);
    EnableAll(kNameIds, m_nMain == 1);
}

BOOL CCustomNamePpg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (!IsClick(wParam) || !Doc()) return CCustomPage::OnCommand(wParam, lParam);
    if (const int main = IndexOf(kMainIds, id); main >= 0) {
        m_nMain = main;
        // Gives the main item's block layout 1, so that it can't stay hidden from an earlier
        // choice. A click on 13004 makes main 1 and leaves settings 32, 54 and 28 all at 1; a
        // click on 13003 leaves 29 at 1 and both 54 and 28 at 0.
        Write(main == 1 ? 32 : 29, 1);
        Doc()->SetFormInfo(54, main, FALSE);
        // Writes plain 0 or 1, so an earlier restriction to one address (2 or 3) is dropped. This
        // write notifies, after the silent one to 54.
        Write(28, main);
        ApplyMainRule();
    } else if (const int v = IndexOf(kNameIds, id); v >= 0) {
        Write(29, v);
        // Enabled for any layout first; the hidden layout below takes it back.
        EnableOne(idCategory, TRUE);
        if (v == 0) Preview(blockName);
        if (v == 2) {
            // The personal data go with the name block.
            Write(31, 2);
            // Hidden names set 54 to 1, the value a company-centred choice gives it; hidden
            // companies set it to 0 further down.
            Write(54, 1);
            EnableOne(idCategory, FALSE);
        }
    } else if (const int c = IndexOf(kCorpIds, id); c >= 0) {
        Write(32, c);
        if (c == 0) Preview(blockCompany);
        if (c == 2) Write(54, 0);
    } else if (id == idCategory) {
        Write(38, Checked(idCategory));
    } else if (id == idDate) {
        Write(36, Checked(idDate));
    } else {
        return CCustomPage::OnCommand(wParam, lParam);
    }
    return TRUE;
}

// With the names hidden the personal-data page has nothing to set, so Next goes directly to the
// company page.
LRESULT CCustomNamePpg::OnWizardNext() {
    if (Info(29) == 2 && Sheet()) return LRESULT(Sheet()->GetPageID(CCustomFormPst::pageCorp));
    return CCustomPage::OnWizardNext();
}

// ---------------------------------------------------------------- page 2

BEGIN_EVENTSINK_MAP(CCustomIndvPpg, CCustomPage)
ON_EVENT(CCustomIndvPpg, idMemoEdit, 4, OnMemoLeft, VTS_NONE)
END_EVENTSINK_MAP()

CCustomIndvPpg::CCustomIndvPpg() : CCustomPage(IDD, blockPersonal) {}

BOOL CCustomIndvPpg::OnSetActive() {
    const BOOL r = CCustomPage::OnSetActive();
    SetRadio(kIndvIds, Info(31));
    SetChecked(idBirthday, Info(37));
    SetChecked(idJoint, Info(35));
    SetChecked(idMemo, Info(41));
    if (Doc()) ShowCaption(idMemoEdit, kMemoItem, Doc()->GetItemTitle(kMemoItem));
    return r;
}

void CCustomIndvPpg::OnMemoLeft() {
    StoreCaption(idMemoEdit, kMemoItem);
}

// Stores the caption even if the edit's own leave event has not come before the page changes.
BOOL CCustomIndvPpg::OnKillActive() {
    OnMemoLeft();
    return CCustomPage::OnKillActive();
}

// Layout radios write their index to setting 31 and the three checks write 0 or 1 to their own
// settings. Layout 2 is also what the name page writes when it hides the names, so this page may
// open with it selected.
BOOL CCustomIndvPpg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (!IsClick(wParam) || !Doc()) return CCustomPage::OnCommand(wParam, lParam);
    if (const int v = IndexOf(kIndvIds, id); v >= 0) {
        Write(31, v);
        // Only the first layout asks for a preview; the others rely on the notification that Write
        // sends.
        if (v == 0) Preview(blockPersonal);
    } else if (id == idBirthday) {
        Write(37, Checked(id));
    } else if (id == idJoint) {
        Write(35, Checked(id));
    } else if (id == idMemo) {
        Write(41, Checked(id));
    } else {
        return CCustomPage::OnCommand(wParam, lParam);
    }
    return TRUE;
}

// Jumps over the company page when layout 2 hides the company block.
LRESULT CCustomIndvPpg::OnWizardNext() {
    if (Info(32) == 2 && Sheet()) return LRESULT(Sheet()->GetPageID(CCustomFormPst::pageAddr));
    return CCustomPage::OnWizardNext();
}

// ---------------------------------------------------------------- page 3

BEGIN_EVENTSINK_MAP(CCustomCorpPpg, CCustomPage)
ON_EVENT(CCustomCorpPpg, idCorpMemoEdit, 4, OnMemoLeft, VTS_NONE)
END_EVENTSINK_MAP()

CCustomCorpPpg::CCustomCorpPpg() : CCustomPage(IDD, blockCompany) {}

BOOL CCustomCorpPpg::OnSetActive() {
    const BOOL r = CCustomPage::OnSetActive();
    SetChecked(idCorpReading, Info(43));
    SetChecked(idCorpMemo, Info(42));
    if (CVavezDoc* doc = Doc()) {
        // The length is counted in CP932 bytes, where a full-width character takes two. A title of
        // three such characters is 6 bytes and is shown whole; one of four is 8 bytes and appears
        // as the short word, while the book keeps the long title unless the user types another.
        const CString title = doc->GetItemTitle(kCompanyMemoItem);
        ShowCaption(idCorpMemoEdit, kCompanyMemoItem,
                    Cp932::Length(title) > kCompanyMemoShownBytes ? CString(kShortMemo) : title);
    }
    return r;
}

void CCustomCorpPpg::OnMemoLeft() {
    StoreCaption(idCorpMemoEdit, kCompanyMemoItem);
}

// As on the personal-data page, typed text is stored before the page is left.
BOOL CCustomCorpPpg::OnKillActive() {
    OnMemoLeft();
    return CCustomPage::OnKillActive();
}

// The id is checked before the write, so the conditional below has just two cases: the reading
// check goes to setting 43 and the memo check to 42.
BOOL CCustomCorpPpg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (!IsClick(wParam) || (id != idCorpReading && id != idCorpMemo))
        return CCustomPage::OnCommand(wParam, lParam);
    Write(id == idCorpReading ? 43 : 42, Checked(id));
    return TRUE;
}

LRESULT CCustomCorpPpg::OnWizardNext() {
    if (Info(32) == 2 && Sheet()) return LRESULT(Sheet()->GetPageID(CCustomFormPst::pageSdRc));
    return CCustomPage::OnWizardNext();
}

// ---------------------------------------------------------------- page 4

CCustomAddrPpg::CCustomAddrPpg() : CCustomPage(IDD, blockAddress) {}

// Fits the one-address checks to what the earlier pages chose. A restriction that no longer
// applies is removed from the book as well as from the screen: arrangement 2 with hidden names
// becomes 1, and arrangement 3 with hidden companies becomes 0.
BOOL CCustomAddrPpg::OnSetActive() {
    const BOOL r = CCustomPage::OnSetActive();
    CVavezDoc* doc = Doc();
    SetRadio(kAddrIds, Info(30));
    SetChecked(idAddress2, Info(39));
    SetChecked(idMail, Info(40));
    int arrangement = Info(28);
    // Only the office address: a company-centred book that shows names.
    const BOOL office = (arrangement == 1 || arrangement == 2) && Info(29) != 2;
    // The assignment inside the call also updates the local value, which the tests below go on to
    // use. The write is silent because it only tidies the setting while the page opens.
    if (!office && arrangement == 2 && doc) doc->SetFormInfo(28, arrangement = 1, FALSE);
    ShowCheck(idOfficeOnly, office);
    SetChecked(idOfficeOnly, office && arrangement == 2);
    // Only the home address: a person-centred book that shows companies.
    const BOOL home = (arrangement == 0 || arrangement == 3) && Info(32) != 2;
    if (!home && arrangement == 3 && doc) doc->SetFormInfo(28, arrangement = 0, FALSE);
    ShowCheck(idHomeOnly, home);
    SetChecked(idHomeOnly, home && arrangement == 3);
    return r;
}

// The checks toggle within one centre: office only switches between 1 and 2, home only between 0
// and 3. The arrangement is tested first so that a check can't move the book to the other centre.
BOOL CCustomAddrPpg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (!IsClick(wParam) || !Doc()) return CCustomPage::OnCommand(wParam, lParam);
    const int arrangement = Info(28);
    if (const int v = IndexOf(kAddrIds, id); v >= 0) {
        Write(30, v);
        if (v == 0) Preview(blockAddress);
    } else if (id == idAddress2) {
        Write(39, Checked(id));
    } else if (id == idMail) {
        Write(40, Checked(id));
    } else if (id == idOfficeOnly) {
        if (arrangement == 1 || arrangement == 2) Write(28, Checked(id) ? 2 : 1);
    } else if (id == idHomeOnly) {
        if (arrangement == 0 || arrangement == 3) Write(28, Checked(id) ? 3 : 0);
    } else {
        return CCustomPage::OnCommand(wParam, lParam);
    }
    return TRUE;
}

// ---------------------------------------------------------------- page 5

BEGIN_EVENTSINK_MAP(CCustomSdRcPpg, CCustomPage)
ON_EVENT_RANGE(CCustomSdRcPpg, idFirstHistoryEdit, idFirstHistoryEdit + 10, 3, OnEditFocus,
               VTS_NONE)
ON_EVENT_RANGE(CCustomSdRcPpg, idFirstHistoryEdit, idFirstHistoryEdit + 10, 4, OnEditLeft, VTS_NONE)
ON_EVENT_RANGE(CCustomSdRcPpg, idFirstPicture, idFirstPicture + 5, 1, OnPictureClick, VTS_NONE)
ON_EVENT(CCustomSdRcPpg, idMarkList, 1, ChooseMark, VTS_I4)
END_EVENTSINK_MAP()

CCustomSdRcPpg::CCustomSdRcPpg() : CCustomPage(IDD, blockHistory) {}

// Layout setting 33 takes the values 0 and 2, so the radio index is not the stored value; anything
// but 2 shows the first radio.
BOOL CCustomSdRcPpg::OnSetActive() {
    const BOOL r = CCustomPage::OnSetActive();
    SetRadio(kHistoryLayoutIds, Info(33) == 2 ? 1 : 0);
    for (int i = 0; i < historyCount; ++i) {
        if (Doc())
            ShowCaption(idFirstHistoryEdit + 2 * i, kFirstHistory + i,
                        Doc()->GetItemTitle(kFirstHistory + i));
        ShowPicture(i);
    }
    // Starts on the first history, which also leaves the mark list disabled.
    SetCurrent(0);
    return r;
}

// Joins the sent and received names the document gives for the history into one two-line caption.
// If the document, the control or either name is missing, the picture is left as it was.
void CCustomSdRcPpg::ShowPicture(int nHistory) {
    CVavezDoc* doc = Doc();
    CWnd* w = GetDlgItem(idFirstPicture + nHistory);
    auto* picture = w ? dynamic_cast<KstBmpButtonCtrl*>(w->GetWidget()) : nullptr;
    if (!doc || !picture) return;
    int kind = 0;
    const char* sent = doc->GetHistoryKind(kFirstHistory + nHistory, kind, 0);
    const char* received = doc->GetHistoryKind(kFirstHistory + nHistory, kind, 1);
    if (!sent || !received) return;
    picture->SetCaption(QString::fromLatin1(sent) + QStringLiteral("\r\n") +
                        QString::fromLatin1(received));
    picture->SetState(0, 1);
    picture->SetState(1, 1);
}

// Makes a history the target of the mark list and selects its kind there; a number outside 0 to 5
// changes nothing.
void CCustomSdRcPpg::SetCurrent(int nHistory) {
    if (nHistory < 0 || nHistory >= historyCount) return;
    m_nCurrent = nHistory;
    CWnd* w = GetDlgItem(idMarkList);
    auto* marks = w ? dynamic_cast<KstBmpButtonCtrl*>(w->GetWidget()) : nullptr;
    if (!marks) return;
    // Settings 48 to 53 hold the kinds of the six histories, counted from 1, while the marks count
    // from 0. Kind 3 selects mark 2, and kind 0 leaves the list without a selection.
    const int kind = Info(48 + nHistory);
    for (int k = 0; k < marks->Count(); ++k)
        marks->SetSelected(k, false);
    if (kind >= 1) marks->SetSelected(kind - 1, true);
    // The first history keeps its own pair of pictures.
    w->EnableWindow(nHistory != 0);
}

// The first history is refused here too, since OnEditLeft can enable the list while that history
// is still current. With history 2 current, a click on mark 3 gives item 56 the kind 4.
void CCustomSdRcPpg::ChooseMark(long nIndex) {
    if (m_nCurrent == 0 || nIndex < 0 || nIndex >= 6 || !Doc()) return;
    Doc()->SetHistoryKind(kFirstHistory + m_nCurrent, int(nIndex) + 1, TRUE);
    ShowPicture(m_nCurrent);
}

// The event range spans the ids between the edits as well, so odd offsets are ignored. Id 13035
// has offset 4 and means history 2; 13036 has offset 5 and is passed over.
void CCustomSdRcPpg::OnEditFocus(UINT nId) {
    if ((nId - idFirstHistoryEdit) % 2 == 0) SetCurrent(int(nId - idFirstHistoryEdit) / 2);
}

// Uses the same offset rule as OnEditFocus, then hands the text to the caption of that history.
void CCustomSdRcPpg::OnEditLeft(UINT nId) {
    if ((nId - idFirstHistoryEdit) % 2 != 0) return;
    const int history = int(nId - idFirstHistoryEdit) / 2;
    StoreCaption(int(nId), kFirstHistory + history);
    if (history == 0)
        if (CWnd* w = GetDlgItem(idMarkList)) w->EnableWindow(TRUE);
}

void CCustomSdRcPpg::OnPictureClick(UINT nId) {
    const int history = int(nId) - idFirstPicture;
    // A picture shows both halves of its kind whatever was clicked.
    ShowPicture(history);
    SetCurrent(history);
}

// Goes through the captions of the six histories; the unchanged ones drop out inside StoreCaption.
BOOL CCustomSdRcPpg::OnKillActive() {
    for (int i = 0; i < historyCount; ++i)
        StoreCaption(idFirstHistoryEdit + 2 * i, kFirstHistory + i);
    return CCustomPage::OnKillActive();
}

BOOL CCustomSdRcPpg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int v = IndexOf(kHistoryLayoutIds, LOWORD(wParam));
    if (!IsClick(wParam) || v < 0) return CCustomPage::OnCommand(wParam, lParam);
    // Writes the stored form of the radio index, 0 or 2, which OnSetActive reads back.
    Write(33, v == 0 ? 0 : 2);
    SetCurrent(0);
    return TRUE;
}

// ---------------------------------------------------------------- page 6

BEGIN_EVENTSINK_MAP(CCustomBikoPpg, CCustomPage)
ON_EVENT_RANGE(CCustomBikoPpg, idFirstRemarkEdit, idFirstRemarkEdit + 4, 4, OnRemarkLeft, VTS_NONE)
END_EVENTSINK_MAP()

CCustomBikoPpg::CCustomBikoPpg() : CCustomPage(IDD, blockRemarks) {}

// Setting 34 follows the same 0 or 2 rule as the history layout. The five edits have consecutive
// ids that match items 48 to 52.
BOOL CCustomBikoPpg::OnSetActive() {
    const BOOL r = CCustomPage::OnSetActive();
    SetRadio(kRemarkLayoutIds, Info(34) == 2 ? 1 : 0);
    if (Doc())
        for (int i = 0; i < 5; ++i)
            ShowCaption(idFirstRemarkEdit + i, kFirstRemark + i,
                        Doc()->GetItemTitle(kFirstRemark + i));
    return r;
}

// Maps the edit id to its item: 13052 is two past the first edit and so stores item 50.
void CCustomBikoPpg::OnRemarkLeft(UINT nId) {
    StoreCaption(int(nId), kFirstRemark + int(nId) - idFirstRemarkEdit);
}

void CCustomBikoPpg::StoreAll() {
    for (int i = 0; i < 5; ++i)
        StoreCaption(idFirstRemarkEdit + i, kFirstRemark + i);
}

BOOL CCustomBikoPpg::OnKillActive() {
    StoreAll();
    return CCustomPage::OnKillActive();
}

// Finish can come while an edit still holds new text, so the captions are stored before the base
// class ends the wizard.
BOOL CCustomBikoPpg::OnWizardFinish() {
    StoreAll();
    return CCustomPage::OnWizardFinish();
}

BOOL CCustomBikoPpg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int v = IndexOf(kRemarkLayoutIds, LOWORD(wParam));
    if (!IsClick(wParam) || v < 0) return CCustomPage::OnCommand(wParam, lParam);
    Write(34, v == 0 ? 0 : 2);
    return TRUE;
}

// ---------------------------------------------------------------- the sheet

CCustomFormPst::CCustomFormPst(CVavezDoc* pDoc) : m_pDoc(pDoc) {
    // The pages must be added in the order of the pageTop to pageBiko enum, because the
    // OnWizardNext handlers pass those values to GetPageID to skip pages.
    AddPage(&m_top, kNextFollowing);
    AddPage(&m_name, kNextFollowing);
    AddPage(&m_indv, kNextFollowing);
    AddPage(&m_corp, kNextFollowing);
    AddPage(&m_addr, kNextFollowing);
    AddPage(&m_sdrc, kNextFollowing);
    AddPage(&m_biko, kNextFollowing);
}

CCustomFormPst::~CCustomFormPst() = default;

// The copy has to be taken before the base call, since the pages write into the book while the
// wizard runs. Any result other than IDCANCEL leaves the book as the pages made it.
INT_PTR CCustomFormPst::DoModal() {
    if (m_pDoc) {
        m_info.clear();
        for (int id = kFirstSetting; id <= kLastSetting; ++id)
            m_info.push_back(m_pDoc->GetFormInfo(id));
        m_pDoc->SaveFormArrays(m_order, m_titles);
        m_bWasChanged = m_pDoc->IsChanged();
    }
    const INT_PTR r = CWizardDialog::DoModal();
    if (r == IDCANCEL) PutBack();
    return r;
}

// Writes the copy back by position, so the loop must cover the same range as the one in DoModal:
// setting 33 comes from m_info[5]. An empty copy means that none was taken and nothing is touched.
void CCustomFormPst::PutBack() {
    if (!m_pDoc || m_info.empty()) return;
    for (int id = kFirstSetting; id <= kLastSetting; ++id)
        m_pDoc->SetFormInfo(id, m_info[size_t(id - kFirstSetting)], FALSE);
    // The settings above go back silently; this last call passes TRUE.
    m_pDoc->SetFormArrays(m_order, m_titles, TRUE);
    // The modified state is put back last, so that nothing the preceding writes do to it can
    // remain.
    m_pDoc->SetDataModify(m_bWasChanged);
}
