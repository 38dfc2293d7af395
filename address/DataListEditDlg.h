#pragma once
// The choice lists of the combo-box items pruned in memory, one tab a list,
// and the default honorific chosen; written back only on OK.
#include "platform/core/CollArrays.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

class CVavezDoc;

class CDataListEditDlg : public CDialogCommon {
public:
    explicit CDataListEditDlg(CVavezDoc* pDoc, CWnd* pParent = nullptr);
    enum { kLists = 10, kBuiltInHonorifics = 12 };
    static int DataListToItem(int nList);
    BOOL OnInitDialog() override;
    void OnOK() override;
    const CString& GetChosenHonorific() const { return m_strHonorific; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTabChanged(long nOld, long nNew);
    void SelectList(int nOld, int nNew);
    void OnDelete();
    void OnDefaultHonorific();
    void TakeList(int nList);

    CVavezDoc* m_pDoc;
    CStringArray m_lists[kLists];
    int m_nShown = -1;
    CString m_strHonorific;
    DECLARE_EVENTSINK_MAP()
};
