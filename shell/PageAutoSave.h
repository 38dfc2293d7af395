#pragma once
// The environment sheet's auto-save page: auto-save on or off and its interval
// in minutes; the interval can be typed only while auto-save is on.
#include "platform/ui/DialogCommon.h"
#include "support/KstScrollBar.h"

class CPageAutoSave : public CPageCommon {
    DECLARE_DYNCREATE(CPageAutoSave)
public:
    static constexpr UINT IDD = 6077;
    enum : UINT { idAutoSave = 16471, idInterval = 16478 };
    CPageAutoSave();
    ~CPageAutoSave() override;

    int m_bAutoSave = 0;
    int m_nInterval = 0; // minutes

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnAutoSave();

    CKstScrollBar m_wndInterval;
    DECLARE_MESSAGE_MAP()
};
