#pragma once
// CSortDlg: up to three sort keys of a book on the tabs of one dialog, each an
// item, a kind of order and a direction, and the switch that keeps the book
// sorted. OK stores the keys in the book; the command then sorts.
#include "platform/store/SrtInfo.h"
#include "platform/ui/DialogCommon.h"

#include <vector>

class CVavezDoc;

class CSortDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CSortDlg)
public:
    enum : UINT {
        idItem = 12726,
        idKindFirst = 12727,
        idKindLast = 12731,
        idAscending = 12732,
        idDescending = 12734,
        idDescription = 12835,
        idTabs = 12836,
        idClearKey = 12837,
        idAutoSort = 12834,
    };
    CSortDlg(CVavezDoc* pDoc, CWnd* pParent);
    // IDOK, or 2 when OK left the first key without an item; IDCANCEL.
    int Run();
    const CSrtInfo& GetChain() const { return m_chain; }
    int GetKeyIndex() const { return m_nKey; }

    // The kind radio (0-4) of a key, and the key fields of a radio.
    static int KindToRadio(const CSrtInfo& key);
    static void RadioToKind(int nRadio, CSrtInfo& key);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void ShowKey(int nKey);
    void StoreKey();
    void Refresh();
    void OnTabChanged(long nOld, long nNew);
    void OnKeyChanged();
    void OnKindClicked(UINT nID);
    void OnClearKey();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CVavezDoc* m_pDoc;
    CSrtInfo m_chain;
    std::vector<int> m_itemIds;
    BOOL m_bAuto = FALSE;
    int m_nKey = -1;
    int m_nFirstAtOpen = -1;
    BOOL m_bShowing = FALSE;
};
