#pragma once
// CAreaFontDlg: the font one address block of a layout writes with, its
// "area" font: the address font, the block's own font, or the address font's
// face with the block's own style and size.
#include "layout/AtnFont.h"
#include "platform/ui/DialogCommon.h"

class CAreaFontDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CAreaFontDlg)
public:
    enum {
        IDD = 3066,
        IDC_SOURCE_ADDRESS = 12745,
        IDC_SOURCE_OWN = 12746,
        IDC_SOURCE_STYLE = 12747,
        IDC_ADDRESS_FACE = 12748,
        IDC_ADDRESS_STYLE = 12749,
        IDC_ADDRESS_SIZE = 12750,
        IDC_FACE = 12846,
        IDC_ITALIC = 12841,
        IDC_BOLD = 12842,
        IDC_SMALLER = 12843,
        IDC_NORMAL = 12844,
        IDC_LARGER = 12845,
    };
    CAreaFontDlg(const CAtnFont& addressFont, const CAtnFont& ownFont, const CString& title,
                 CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // 1 after OK, 2 otherwise.
    int GetResult() const { return m_nResult; }
    // The edited font, when the dialog ended with OK.
    void GetFont(CAtnFont& out) const;
    // The window title of a block of the given slot kind.
    static CString TitleOf(int nKind);
    // Fills a dialog's face combo box with the installed faces (not the
    // vertical "@" forms) and selects the face, or the first Japanese face
    // installed when it is missing.
    static void FillFaces(CWnd* pDlg, UINT nID, const CString& face);
    // The face a dialog's face combo box shows; empty when none.
    static CString ChosenFace(CWnd* pDlg, UINT nID);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int ChosenSource() const;
    void EnableOwnFont();

    CAtnFont m_address;
    CAtnFont m_own;
    CString m_strTitle;
    int m_nResult = 2;
};
