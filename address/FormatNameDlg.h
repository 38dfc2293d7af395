#pragma once
// The dialog that names a setting kept for later: register mode accepts a new or
// an existing name, load mode picks a registered one, both delete names. In
// profile mode the names and the settings live in one profile section (names in
// "titles", setting i under "%02d" of i); in list mode the dialog only edits a
// list of names handed in by the caller.
#include "platform/core/CollArrays.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

#include <memory>

class CKsclProfile;
class CProfileStringList;

class CFormatNameDlg : public CDialogCommon {
public:
    // Profile mode; without a profile the dialog uses one of its own.
    CFormatNameDlg(LPCTSTR lpszSection, LPCTSTR lpszKindWord, CKsclProfile* pProfile = nullptr,
                   BOOL bMultiValue = FALSE, CWnd* pParent = nullptr);
    // List mode (register mode, no profile).
    CFormatNameDlg(LPCTSTR lpszKindWord, const CStringArray& names, CWnd* pParent = nullptr);
    ~CFormatNameDlg() override;

    static constexpr int kMaxNames = 30;

    int GetTitles(CStringArray& titles);
    BOOL LoadFormat(CStringArray& data);
    BOOL LoadFormatText(CString& text);
    void RegisterFormat(const CStringArray& data);
    void RegisterFormatText(CString& text);
    BOOL LoadEntry(int nIndex);
    BOOL SaveEntry(LPCTSTR lpszTitle, int nIndex = -1);
    int GetEntryData(CStringArray& data) const;
    int SetEntryData(const CStringArray* pData);
    CString GetName() const { return m_strName; }
    // The word of the messages: "書式", or the kind word without its final "の".
    CString MessageWord() const;
    // The caption of a register or load run.
    CString Caption(BOOL bRegister) const;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // List mode: the names deleted, in order of deletion.
    CStringArray m_deletedNames;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnNameChanged();
    void OnNameChosen(long nIndex);
    void OnDelete();
    void TakeData();
    void UpdateControls();
    void FillCombo();
    int IndexOf(const CString& name) const;
    void ReadTitles();
    void WriteTitles();
    void ReadCurrent();
    void WriteCurrent();
    INT_PTR RunWithoutHelpContext();

    CString m_strName;
    CString m_strKindWord;
    CString m_strSection;
    CString m_strCurrentEntry;
    CStringArray m_titles;
    int m_nCount = 0;
    BOOL m_bRegister = TRUE;
    BOOL m_bMultiValue = FALSE;
    BOOL m_bProfileMode = FALSE;
    std::unique_ptr<CProfileStringList> m_pTitleList;
    CStringArray m_data; // the setting being loaded or saved
    CKsclProfile* m_pProfile = nullptr;
    DECLARE_EVENTSINK_MAP()
};
