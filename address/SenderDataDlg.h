#pragma once
// The senders of the application's sender store edited one tab a sender, with a
// tab for a new sender while there is room; the data is registered under a
// name, deleted, and its postal code looked up from the address or back.
#include "platform/core/CollArrays.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

class CSender;

class CSenderDataDlg : public CDialogCommon {
public:
    explicit CSenderDataDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // Enter moves to the next field; the dialog never ends by it.
    void OnOK() override;
    // Fills the fields from the controls (bSave) or the controls from the fields.
    void Exchange(BOOL bSave);
    int GetEditedIndex() const { return m_nEdited; }
    const CStringArray& GetFields() const { return m_fields; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFieldLeft(UINT nId);
    void OnJointChanged(double value, long nChanged);
    void OnTabChanged(long nOld, long nNew);
    void ChangeSender(int nOld, int nNew);
    void SaveEdited();
    void ConvertZip(BOOL bSilent);
    void Register();
    void Delete();
    void Close();
    void EnableButtons();
    BOOL IsNewSenderTab(int nIndex);
    CString FirstFreeTitle();
    int SelectedTab() const;
    void SelectTab(int nIndex, BOOL bFire);
    BOOL AllEmpty() const;

    CSender* m_pSender;
    CStringArray m_fields;
    int m_nEdited = -1;
    int m_nJoint = 0;
    DECLARE_EVENTSINK_MAP()
};

// The name under which a sender's data is registered, and whether it
// overwrites the sender or is added as a new one.
class CSenderFormatNameDlg : public CDialogCommon {
public:
    CSenderFormatNameDlg(LPCTSTR lpszName, int nMaxLength, BOOL bAddAllowed, CWnd* pParent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    enum { modeOverwrite = 0, modeAdd = 1 };
    CString m_strName;
    int m_nMode = modeOverwrite;

protected:
    int m_nMaxLength;
    BOOL m_bAddAllowed;
};
