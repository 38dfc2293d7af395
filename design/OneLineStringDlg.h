#pragma once
// COneLineStringDlg: "１行文字列", the modeless dialog beside a design view that
// holds the text and attributes of a one-line text while it is drawn or
// edited. Every change goes to the stroke at once; OK and Cancel are posted
// back to the view, which ends or cancels the edit and hides the dialog.
#include "draw/OneLineStringStroke.h"
#include "platform/core/CollArrays.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/BmpButton.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

// Posted to the owner view, wParam the stroke: the entry ended with OK, or
// was cancelled.
constexpr UINT WM_ONELINE_END = 0x0FBA;
constexpr UINT WM_ONELINE_CANCEL = 0x0FBB;

class COneLineStringDlg : public CDialogCommon, public COneLineStringEditor {
    DECLARE_DYNAMIC(COneLineStringDlg)
public:
    enum : UINT {
        IDD = 4090,
        IDC_TEXT = 13858,
        IDC_PLACEMENT = 13856,
        IDC_VERTICAL = 13984,
        IDC_HORIZONTAL = 13985,
        IDC_FACE = 13850,
        IDC_ITALIC = 13845,
        IDC_BOLD = 13846,
        IDC_COLOR = 14031,
        IDC_SMALL = 13847,
        IDC_NORMAL = 13848,
        IDC_LARGE = 13849,
        IDC_FRAME = 13855,
        IDC_THIN = 13841,
        IDC_THICK = 13844,
        IDC_EXTRA_THICK = 13842,
    };
    // The texts offered while the profile remembers none, in this order.
    static const char* const kPresets[9];

    // pView: the view that owns the dialog and gets its messages.
    explicit COneLineStringDlg(CWnd* pView);
    ~COneLineStringDlg() override;

    // Makes the window from its template, hidden, owned by the view.
    BOOL CreateFor(CWnd* pView);
    // Remembers the stroke and shows its values.
    void SetStroke(COneLineStringStroke* pStroke);
    COneLineStringStroke* GetStroke() const { return m_pStroke; }
    CWnd* GetView() const { return m_pView; }
    // Copies the stroke's values into the dialog's (and its controls).
    void LoadFromStroke(COneLineStringStroke* pStroke);
    // Reads the controls and gives the stroke their values.
    void ApplyToStroke(COneLineStringStroke* pStroke) override;
    BOOL IsEditorVisible() const override;

    // The remembered texts ("PUT STRINGS"/"List").
    static void ReadRememberedStrings(CStringArray& strings);

    // The values, as the controls last gave them.
    CString m_strText;
    int m_nDirection = 0; // 0 none (rectangle), 1 vertical, 2 horizontal
    int m_nPlacement = 0; // the stroke's path kind
    int m_nSizeMode = 1;  // 0 small, 1 normal, 2 large
    COLORREF m_crText = 0;
    LOGFONT m_lf{};
    int m_nFrameKind = 1;  // 0 none, 1 single, 2 double, 3 bars
    int m_nFrameWidth = 0; // 0 thin, 1 thick, 2 extra thick
    CString m_strFaceName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaletteColor(WPARAM wParam, LPARAM lParam);

private:
    void ValuesToControls();
    void ControlsToValues();
    void ApplyNow();
    void ShowColor();
    void OnTextChanged();
    void OnTextChosen(long nIndex);
    void OnFaceChosen(long nIndex);
    void OnPlacementChosen(long nIndex);
    void OnFrameChosen(long nIndex);
    void FillTexts();

    CWnd* m_pView;
    COneLineStringStroke* m_pStroke = nullptr;
    CCmbButton m_color;
    // Set while the controls are being filled: their changes are not edits.
    BOOL m_bFilling = FALSE;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};
