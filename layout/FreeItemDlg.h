#pragma once
// CFreeItemDlg: how one free item of a layout shows: shown or not, its face,
// decoration and colours, bold and italic, a size of its own or one that fits
// the frame, and its alignment.
#include "layout/AtnFont.h"
#include "platform/ui/BmpButton.h"
#include "platform/ui/DialogCommon.h"

class CAtnFreeStroke;

class CFreeItemDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CFreeItemDlg)
public:
    enum {
        IDD = 3096,
        IDC_NAME = 12911,
        IDC_SHOWN = 12909,
        IDC_FACE = 12846,
        IDC_DECORATION = 13198,
        IDC_TEXT_COLOR = 13285,
        IDC_DECORATION_COLOR = 13286,
        IDC_BOLD = 12842,
        IDC_ITALIC = 12841,
        IDC_AUTO_SIZE = 13166,
        IDC_SIZE = 13167,
        IDC_ALIGN_START = 12906,
        IDC_ALIGN_CENTRE = 12907,
        IDC_ALIGN_END = 12908,
        IDC_ALIGN_SPREAD = 12910,
        IDC_DATA_CONVERSION = 13177,
    };
    CFreeItemDlg(CAtnFreeStroke* pStroke, const CAtnFont& font, const CString& itemName,
                 CWnd* pParent = nullptr, BOOL bDesignItem = FALSE);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The edited font, the shown check and whether OK changed anything.
    CAtnFont m_font;
    BOOL m_bShown = TRUE;
    BOOL m_bModified = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The colour the palette chose (lParam), for the button that opened it.
    LRESULT OnPaletteColor(WPARAM wParam, LPARAM lParam);
    // The palette's transparent choice: no decoration colour.
    LRESULT OnPaletteTransparent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void EnableSize();
    int ChosenAlignment();

    CAtnFreeStroke* m_pStroke;
    CString m_strName;
    BOOL m_bDesignItem;
    // Which button opened the palette: 1 the text colour, 0 the decoration's.
    int m_nPaletteFor = 1;
    CCmbButton m_textColor;
    CCmbButton m_decorationColor;
};
