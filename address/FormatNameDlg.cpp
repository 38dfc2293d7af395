/*
 * Keeps named settings in numbered slots: position i in m_titles belongs to the profile entry
 * keyed by i, so titles and settings have to be added, moved and removed together. LoadFormat and
 * RegisterFormat run the dialog; OnOK settles the name and m_strCurrentEntry, and the setting
 * itself is read or written only after DoModal has returned. OnDelete differs: it changes the
 * profile at once, even if the dialog is cancelled later. LoadEntry and SaveEntry reach the same
 * slots without the dialog, passing the setting through m_data. In list mode there is neither
 * title list nor profile, and the read and write helpers return early.
 */
#include "address/FormatNameDlg.h"

#include "address/AddressAppServices.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"
#include "support/ProfileStringList.h"

namespace {
enum : UINT {
    kFormatNameDlg = 3086,
    idPrompt = 12709,
    idName = 12708,
    idDelete = 12705,
};

// Index 7 gives "07" and index 12 gives "12". The keys depend on position alone, which is why a
// deletion has to move the later entries.
CString EntryKey(int nIndex) {
    CString key;
    key.Format("%02d", nIndex);
    return key;
}

// A kind word ending in "の" can stand directly before a noun; one without it needs "書式" added. An
// empty word answers FALSE.
BOOL EndsWithNo(const CString& word) {
    return word.q().endsWith(u'の');
}
} // namespace

BEGIN_EVENTSINK_MAP(CFormatNameDlg, CDialogCommon)
ON_EVENT(CFormatNameDlg, idName, 5, OnNameChanged, VTS_NONE)
ON_EVENT(CFormatNameDlg, idName, 9, OnNameChosen, VTS_I4)
END_EVENTSINK_MAP()

CFormatNameDlg::CFormatNameDlg(LPCTSTR lpszSection, LPCTSTR lpszKindWord, CKsclProfile* pProfile,
                               BOOL bMultiValue, CWnd* pParent)
    : CDialogCommon(kFormatNameDlg, pParent), m_strKindWord(lpszKindWord ? lpszKindWord : ""),
      m_strSection(lpszSection ? lpszSection : ""), m_bMultiValue(bMultiValue),
      m_bProfileMode(TRUE) {
    m_pTitleList = std::make_unique<CProfileStringList>(m_strSection, "titles", pProfile, TRUE);
    // Taken back from the title list instead of from pProfile, so names and settings go through
    // one profile even when the caller passed none.
    m_pProfile = m_pTitleList->GetProfile();
    ReadTitles();
}

// The names are copied, so deletions in the dialog leave the caller's array as it was; the caller
// learns of them from m_deletedNames.
CFormatNameDlg::CFormatNameDlg(LPCTSTR lpszKindWord, const CStringArray& names, CWnd* pParent)
    : CDialogCommon(kFormatNameDlg, pParent), m_strKindWord(lpszKindWord ? lpszKindWord : "") {
    for (int i = 0; i < names.GetSize(); ++i)
        m_titles.Add(names.GetAt(i));
    m_nCount = m_titles.GetSize();
}

// Defined here because the header only declares CProfileStringList, and unique_ptr needs the
// complete type to destroy it.
CFormatNameDlg::~CFormatNameDlg() = default;

CString CFormatNameDlg::MessageWord() const {
    if (!EndsWithNo(m_strKindWord)) return "書式";
    return CString(m_strKindWord.q().chopped(1));
}

// "宛名の" gives "宛名の登録", while "一覧" gives "一覧書式の登録" and an empty word "書式の登録".
CString CFormatNameDlg::Caption(BOOL bRegister) const {
    CString caption = m_strKindWord;
    if (!EndsWithNo(m_strKindWord)) caption += "書式の";
    caption += bRegister ? "登録" : "読み込み";
    return caption;
}

void CFormatNameDlg::ReadTitles() {
    if (!m_pTitleList) return;
    m_pTitleList->Load();
    m_nCount = m_pTitleList->GetStrings(m_titles);
}

void CFormatNameDlg::WriteTitles() {
    if (!m_pTitleList) return;
    m_pTitleList->SetStrings(m_titles, TRUE);
}

// Needs m_strCurrentEntry set first. A single-value setting gives one element, possibly an empty
// string; without a profile m_data ends up empty.
void CFormatNameDlg::ReadCurrent() {
    m_data.RemoveAll();
    if (!m_pProfile) return;
    if (m_bMultiValue) {
        m_pProfile->GetProfileStrings(m_strSection, m_strCurrentEntry, m_data);
    } else {
        // A key that does not exist reads as an empty setting.
        m_data.Add(m_pProfile->GetProfileString(m_strSection, m_strCurrentEntry, ""));
    }
}

void CFormatNameDlg::WriteCurrent() {
    if (!m_pProfile) return;
    if (m_bMultiValue) {
        m_pProfile->WriteProfileStrings(m_strSection, m_strCurrentEntry, m_data);
    } else {
        // With no data an empty string is written, so an old value under this key does not
        // survive.
        const CString first = m_data.GetSize() > 0 ? m_data.GetAt(0) : CString();
        m_pProfile->WriteProfileString(m_strSection, m_strCurrentEntry, first);
    }
}

// The profile is read again only while no titles are held; otherwise the titles in memory are
// answered, including a name OnOK has just added.
int CFormatNameDlg::GetTitles(CStringArray& titles) {
    if (m_nCount == 0) ReadTitles();
    titles.RemoveAll();
    for (int i = 0; i < m_nCount; ++i)
        titles.Add(m_titles.GetAt(i));
    return m_nCount;
}

// The help context is set to 0 while the dialog runs and put back afterwards, whatever the result.
// Both steps are skipped if the application supplies no such service.
INT_PTR CFormatNameDlg::RunWithoutHelpContext() {
    const AddressAppServices& services = GetAddressAppServices();
    const DWORD old = services.setHelpContext ? services.setHelpContext(0) : 0;
    const INT_PTR result = DoModal();
    if (services.setHelpContext) services.setHelpContext(old);
    return result;
}

BOOL CFormatNameDlg::LoadFormat(CStringArray& data) {
    m_bRegister = FALSE;
    if (m_bProfileMode) ReadTitles();
    // Nothing could be picked from an empty list, so a message replaces the dialog. Its owner is
    // the parent, as this dialog has no window yet.
    if (m_nCount == 0) {
        CString text;
        text.Format("%sは登録されてません", LPCTSTR(MessageWord()));
        MessageBox(GetParent(), text, "ｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (RunWithoutHelpContext() != IDOK) return FALSE;
    // Relies on OnOK having stored the key of the picked name. The caller's array is touched only
    // from here on, so a cancelled run leaves it unchanged.
    ReadCurrent();
    data.RemoveAll();
    for (int i = 0; i < m_data.GetSize(); ++i)
        data.Add(m_data.GetAt(i));
    return TRUE;
}

BOOL CFormatNameDlg::LoadFormatText(CString& text) {
    CStringArray data;
    if (!LoadFormat(data)) return FALSE;
    text = data.GetSize() > 0 ? data.GetAt(0) : CString();
    return TRUE;
}

// OnOK has already put a new name into m_titles in memory. Cancelling writes nothing; on OK the
// setting is written before the titles, so a stored title does not precede its setting.
void CFormatNameDlg::RegisterFormat(const CStringArray& data) {
    m_bRegister = TRUE;
    if (RunWithoutHelpContext() != IDOK) return;
    m_data.RemoveAll();
    for (int i = 0; i < data.GetSize(); ++i)
        m_data.Add(data.GetAt(i));
    WriteCurrent();
    WriteTitles();
}

void CFormatNameDlg::RegisterFormatText(CString& text) {
    CStringArray data;
    data.Add(text);
    // The caller's string is emptied even if the user then cancels, so pass a copy if the text is
    // still needed.
    text.Empty();
    RegisterFormat(data);
}

// Leaves the setting in m_data, where GetEntryData picks it up. An index outside the titles
// changes nothing.
BOOL CFormatNameDlg::LoadEntry(int nIndex) {
    if (nIndex < 0 || nIndex >= m_nCount) return FALSE;
    m_strCurrentEntry = EntryKey(nIndex);
    ReadCurrent();
    return TRUE;
}

// The setting must be in m_data beforehand, see SetEntryData. An index of -1 or m_nCount appends:
// with three titles the new one gets index 3 and key "03". A larger index is refused because it
// would leave a gap.
BOOL CFormatNameDlg::SaveEntry(LPCTSTR lpszTitle, int nIndex) {
    if (nIndex == -1) nIndex = m_nCount;
    if (nIndex < 0 || nIndex > m_nCount) return FALSE;
    const CString title(lpszTitle ? lpszTitle : "");
    if (nIndex == m_nCount) {
        m_titles.Add(title);
        m_nCount = m_titles.GetSize();
    } else {
        m_titles.SetAt(nIndex, title);
    }
    m_strCurrentEntry = EntryKey(nIndex);
    WriteCurrent();
    WriteTitles();
    return TRUE;
}

int CFormatNameDlg::GetEntryData(CStringArray& data) const {
    data.RemoveAll();
    for (int i = 0; i < m_data.GetSize(); ++i)
        data.Add(m_data.GetAt(i));
    return data.GetSize();
}

int CFormatNameDlg::SetEntryData(const CStringArray* pData) {
    m_data.RemoveAll();
    if (pData)
        for (int i = 0; i < pData->GetSize(); ++i)
            m_data.Add(pData->GetAt(i));
    return m_data.GetSize();
}

// Compares whole names exactly; if a name occurs twice, the first position wins.
int CFormatNameDlg::IndexOf(const CString& name) const {
    for (int i = 0; i < m_nCount; ++i)
        if (m_titles.GetAt(i) == name) return i;
    return -1;
}

void CFormatNameDlg::FillCombo() {
    auto* combo = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idName)->GetWidget());
    if (!combo) return;
    const QString text = combo->Text();
    // Signals stay blocked during the refill so that it does not run the name handlers and
    // overwrite m_strName. The text is saved first because clearing the box would lose it.
    combo->blockSignals(true);
    combo->clear();
    for (int i = 0; i < m_nCount; ++i)
        combo->addItem(m_titles.GetAt(i).q());
    // Qt selects the first row added to an empty combo box; this undoes that before the text is
    // put back.
    combo->setCurrentIndex(-1);
    combo->SetText(text);
    combo->blockSignals(false);
}

BOOL CFormatNameDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // Read on each run, since one object can be run several times and the profile may have changed
    // in between.
    if (m_bProfileMode) ReadTitles();
    m_strName.Empty();
    FillCombo();
    SetWindowText(Caption(m_bRegister));
    CString prompt;
    if (m_bRegister)
        prompt.Format("登録%s名を入力または選択してください", LPCTSTR(MessageWord()));
    else
        prompt.Format("%s名を選択してください", LPCTSTR(MessageWord()));
    GetDlgItem(idPrompt)->SetWindowText(prompt);
    UpdateControls();
    GetDlgItem(idName)->SetFocus();
    // FALSE tells the framework that the focus has been set here and must not be moved to the
    // default control.
    return FALSE;
}

void CFormatNameDlg::TakeData() {
    GetDlgItem(idName)->GetWindowText(m_strName);
}

// OK follows the name in register mode only; in load mode OnOK itself turns down an empty or
// unknown name.
void CFormatNameDlg::UpdateControls() {
    if (m_bRegister) EnableCtrl(IDOK, !m_strName.IsEmpty());
    EnableCtrl(idDelete, m_nCount > 0);
}

void CFormatNameDlg::OnNameChanged() {
    TakeData();
    UpdateControls();
}

// Takes the name from the chosen row, not from the edit text, then writes it into the edit text so
// that both agree.
void CFormatNameDlg::OnNameChosen(long nIndex) {
    auto* combo = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idName)->GetWidget());
    if (!combo || nIndex < 0 || nIndex >= combo->count()) return;
    m_strName = CString(combo->itemText(int(nIndex)));
    combo->SetText(m_strName.q());
    UpdateControls();
}

void CFormatNameDlg::OnOK() {
    TakeData();
    if (m_strName.IsEmpty()) return;
    const CString word = MessageWord();
    int nIndex = IndexOf(m_strName);
    if (nIndex < 0) {
        if (!m_bRegister) {
            CString text;
            text.Format("不正な%s名です", LPCTSTR(word));
            MessageBox(this, text, "ｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // The limit stops new names only: with 30 registered, an existing one can still be
        // overwritten.
        if (m_nCount >= kMaxNames) {
            CString text;
            text.Format("これ以上新規登録できません\n上書き登録するか、不要になった%sを削除してから"
                        "新規登録してください",
                        LPCTSTR(word));
            MessageBox(this, text, "ｴﾗｰ", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_titles.Add(m_strName);
        m_nCount = m_titles.GetSize();
        nIndex = m_nCount - 1;
    } else if (m_bRegister) {
        CString text;
        text.Format("既存の%s:\"%s\"に上書き登録します", LPCTSTR(word), LPCTSTR(m_strName));
        if (MessageBox(this, text, "確認", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    }
    // With three names, a new one gets key "03" and overwriting the second uses "01". List mode
    // has no keys; its caller uses GetName.
    if (m_bProfileMode) m_strCurrentEntry = EntryKey(nIndex);
    EndDialog(IDOK);
}

void CFormatNameDlg::OnDelete() {
    TakeData();
    const int nIndex = IndexOf(m_strName);
    if (nIndex < 0) return;
    CString text;
    if (EndsWithNo(m_strKindWord))
        text.Format("%s:\"%s\"を削除します", LPCTSTR(MessageWord()), LPCTSTR(m_strName));
    else
        text.Format("書式:\"%s\"を削除します", LPCTSTR(m_strName));
    if (MessageBox(this, text, "確認", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;

    if (!m_bProfileMode) m_deletedNames.Add(m_strName);
    m_titles.RemoveAt(nIndex);
    m_nCount = m_titles.GetSize();
    if (m_bProfileMode && m_pProfile) {
        // The settings after the deleted one move down by one key.
        const BOOL bMulti = m_bMultiValue;
        // Must run upwards, so that each value is read before its key is overwritten. Deleting
        // index 1 of four leaves m_nCount at 3: "02" goes to "01", then "03" to "02".
        for (int j = nIndex; j < m_nCount; ++j) {
            const CString from = EntryKey(j + 1), to = EntryKey(j);
            if (bMulti) {
                CStringArray value;
                m_pProfile->GetProfileStrings(m_strSection, from, value);
                m_pProfile->WriteProfileStrings(m_strSection, to, value);
            } else {
                m_pProfile->WriteProfileString(
                    m_strSection, to, m_pProfile->GetProfileString(m_strSection, from, ""));
            }
        }
        // The last key, "03" in that case, no longer has a title; it gets a null value, not an
        // empty string.
        m_pProfile->WriteProfileString(m_strSection, EntryKey(m_nCount), nullptr);
        WriteTitles();
    }
    m_strName.Empty();
    // Has to come before FillCombo, which puts the box's present text back and would otherwise
    // restore the deleted name.
    GetDlgItem(idName)->SetWindowText("");
    FillCombo();
    if (m_nCount > 0) {
        auto* combo = dynamic_cast<KstComboBoxCtrl*>(GetDlgItem(idName)->GetWidget());
        if (combo) {
            // Selects the name that moved into the gap, or the new last one: after deleting index
            // 3 of four, min(3, 2) gives 2.
            combo->setCurrentIndex(std::min(nIndex, m_nCount - 1));
            m_strName = CString(combo->currentText());
            combo->SetText(m_strName.q());
        }
    } else if (!m_bRegister) {
        // Load mode has nothing left to pick and ends as cancelled. Register mode stays open,
        // since a new name can still be typed.
        EndDialog(IDCANCEL);
        return;
    }
    UpdateControls();
}

BOOL CFormatNameDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == idDelete) {
        OnDelete();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}
