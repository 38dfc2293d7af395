#pragma once
// CSenderLayoutDlg: "文面 － 差出人ﾃﾞｰﾀ変換/ﾚｲｱｳﾄの設定", how the sender blocks
// of a design convert their data (kanji numerals by writing direction, the
// prefecture, company abbreviations, the space between family and given
// name) and how joint names are aligned. It edits a copy of the design's
// sender conversion word; the caller takes the word after OK.
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"

// A picture of three joint names in the chosen alignment.
class CJointAlignSample : public CButton {
    DECLARE_DYNAMIC(CJointAlignSample)
public:
    void SetAlignment(int nAlignment);
    int GetAlignment() const { return m_nAlignment; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int m_nAlignment = 0;
};

class CVavezHandler;

class CSenderLayoutDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CSenderLayoutDlg)
public:
    enum : UINT {
        IDD = 3117,
        IDC_SAMPLE = 13176,
        IDC_JOINT_FORMS = 13319,
        IDC_PREFECTURE = 13186,
        IDC_ALIGN_CENTRE = 13168,
        IDC_ALIGN_TOP = 13169,
        IDC_ALIGN_BOTTOM = 13170,
        IDC_ALIGN_EVEN = 13172,
        IDC_EXPAND = 12811,
        IDC_ABBREVIATE = 12812,
        IDC_AS_IS = 12813,
    };
    // The check boxes and the bit each one sets.
    struct Flag {
        UINT id;
        DWORD bit;
    };
    static const Flag kFlags[];
    static const int kFlagCount;

    explicit CSenderLayoutDlg(DWORD dwConversion, CWnd* pParent = nullptr);
    DWORD GetConversion() const { return m_dwConversion; }

    // The word as the controls show it, the bits they do not show as before.
    DWORD PackControls() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    DWORD m_dwConversion;
    CJointAlignSample m_sample;
};

// The dialog on the design's sender conversion word; after OK with a changed
// word the design keeps it, is marked changed and is drawn again. TRUE on OK.
BOOL EditSenderConversion(CVavezHandler& handler, CWnd* pParent);
