#pragma once
// CSenderJointLayoutDlg: "差出人連名ﾚｲｱｳﾄの設定", the layout form of each sender's
// name and joint names (up to four forms, kept per sender as two bits), for
// the address window's layouts or for the designs' sender blocks. Each form
// is offered as a picture of the sender written that way on a sample card.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

#include <memory>

class CSender;
class CZaveveDoc;

class CSenderJointLayoutDlg : public CDialogCommon {
public:
    enum {
        IDD = 3126,
        IDC_SENDER = 13325,
        IDC_FORMS = 13161,
        IDC_VERTICAL = 13322,
        IDC_HORIZONTAL = 13323,
        IDC_SET = 13339,
    };

    // bDesign: the forms of the designs' sender blocks, else the address
    // window's.
    explicit CSenderJointLayoutDlg(BOOL bDesign, CWnd* pParent = nullptr);
    ~CSenderJointLayoutDlg() override;

    // The sender selected at the start (-1: the store's current sender).
    void SetPreselectedSender(int nIndex) { m_nPreselect = nIndex; }
    // The data-conversion flags the pictures are composed with (the joint
    // names' alignment and whether a sender with a company has joint names);
    // without, the sample layout's own.
    void SetPreviewFlags(DWORD dwFlags) {
        m_dwPreviewFlags = dwFlags;
        m_bPreviewFlags = TRUE;
    }

    // What the dialog shows: the forms offered (0, 1, 2 or 4), the form
    // selected (-1 none) and the sample card.
    int GetFormCount() const { return m_nForms; }
    int GetSelectedForm() const { return m_nForm; }
    CZaveveDoc* GetPreview() const { return m_pPreview.get(); }
    // The form an entry of the list stands for: with two forms the second
    // entry is form 2.
    int FormOfEntry(int nEntry) const { return m_nForms == 2 && nEntry == 1 ? 2 : nEntry; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyDirection();
    void OnSenderChanged();
    void OnFormSelected(long nIndex);
    void OnDrawForm(HDC hDC, RECT* pRect, long nIndex, long nAction, long nState);
    void OnSet();
    void UpdateSetButton();
    int SelectedSender() const;

    CComboBox m_senders;
    CSender* m_pSender = nullptr;
    int m_nPreselect = -1;
    int m_nDirection = 0;
    int m_nForms = 0;
    int m_nForm = -1;
    BOOL m_bDesign;
    DWORD m_dwPreviewFlags = 0;
    BOOL m_bPreviewFlags = FALSE;
    std::unique_ptr<CZaveveDoc> m_pPreview;
    DECLARE_EVENTSINK_MAP()
};
