#pragma once
// CBunEditer: "文章編集", the modal editor of a text frame. It edits a copy of
// the frame's text and attribute block (face, character size, direction,
// spacing, type style, alignment, colours, background, border, connected kana,
// automatic layout) and hands both back after OK. While automatic layout is
// on every change is laid out again at once, so the size fields show the size
// the layout chose. The last settings are kept in the profile section "文面"
// and become the defaults of the next new frame.
#include "draw/BunAttr.h"
#include "platform/core/String.h"
#include "platform/ui/BmpButton.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"

class CZaveveDoc;
class CZorareView;
class CBunSampleBox;
class QToolBar;
class QWidget;
class QToolButton;

class CBunEditer : public CDialogCommon {
    DECLARE_DYNAMIC(CBunEditer)
public:
    enum : UINT {
        IDD = 6093,
        IDC_TEXT = 16531,
        IDC_FACE = 16522,
        IDC_WIDTH = 16528,
        IDC_HEIGHT = 16526,
        IDC_LINK = 16543,
        IDC_SAMPLE = 16541,
        IDC_SAMPLE_FRAME = 16556,
        IDC_TEXT_COLOR = 13986,
        IDC_DECO_COLOR = 13987,
        IDC_BACK_COLOR = 16558,
        IDC_RENMEN = 16539,
        IDC_LINE_SPACING = 16524,
        IDC_CHAR_SPACING = 16525,
        IDC_BORDER = 16532,
        IDC_BORDER_WIDTH = 16557,
        IDC_DETAILS = 16521,
        IDC_PHRASES = 16523,
        IDR_TOOLBAR = 6099,
        IDC_TOOLBAR = 0xE800,
        // The toolbar's commands.
        ID_BOLD = 36775,
        ID_ITALIC = 36776,
        ID_UNDERLINE = 36777,
        ID_STRIKE_OUT = 36778,
        ID_STYLE = 36782,
        ID_ALIGN_LEFT = 36783,
        ID_ALIGN_CENTER = 36784,
        ID_ALIGN_RIGHT = 36785,
        ID_ALIGN_JUSTIFY = 36786,
        ID_AUTO_LAYOUT = 36787,
        ID_VERTICAL = 36788,
        ID_HORIZONTAL = 36789,
        // The pop-up menus' items: the base plus the value.
        ID_RENMEN_BASE = 36800,
        ID_LINE_SPACING_BASE = 36810,
        ID_CHAR_SPACING_BASE = 36820,
        ID_STYLE_BASE = 36830,
        ID_BORDER_BASE = 36840,
        ID_BORDER_WIDTH_BASE = 36850,
    };
    // Result of a dialog that could not make its toolbar.
    static constexpr int kNoToolbar = 3;

    // Works on copies of the block and the text; the view may be null.
    CBunEditer(CZorareView* pView, const BUNATTR* pAttr, const CString& text, CWnd* pParent);
    ~CBunEditer() override;

    void SetDocument(CZaveveDoc* pDoc) { m_pDocument = pDoc; }
    // The working values stored into the block, the block copied to the caller's
    // and the text given back.
    CString GetEditResult(CString& text, BUNATTR* pAttr);

    // The remembered settings of the profile section "文面" into a block;
    // FALSE at the first value that is missing or out of range.
    static BOOL LoadSettings(BUNATTR& attr);
    static void SaveSettings(const BUNATTR& attr);

    // The working copy as it stands (the block as last stored, and the text).
    const BUNATTR& GetAttributes() const { return m_attr; }
    const CString& GetText() const { return m_strText; }
    BOOL IsExpanded() const { return m_bExpanded; }
    // The toolbar button of a command, for its state.
    QToolButton* ToolButton(UINT nID) const;
    // The sample box's rectangle inside the dialog's client area.
    CRect SampleRect() const;
    // The text's request for a merge field: the document's merge data choice,
    // whose field replaces the selection.
    BOOL CanInsertMergeField() const;
    void InsertMergeField();
    // The sample as it is painted into a rectangle of a device context.
    void DrawSample(CDC* pDC, const CRect& rcBox);

    // Working values.
    LOGFONT m_lf{};
    BOOL m_bBold = FALSE, m_bItalic = FALSE, m_bUnderline = FALSE, m_bStrikeOut = FALSE;
    int m_nDirection = 1;
    int m_nCharWidth = 100, m_nCharHeight = 100;
    int m_nStyle = 0;
    int m_nCharSpacing = 2, m_nLineSpacing = 2;
    int m_nAlign = 0;
    int m_nBorder = 0, m_nBorderWidth = 0;
    int m_nRenmen = 0;
    BOOL m_bAutoLayout = TRUE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnPaletteColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteTransparent(WPARAM wParam, LPARAM lParam);

    void TakeAttributes();
    void StoreAttributes();
    void ApplyDefaultSettings();
    void Readjust(int nMode);

private:
    BOOL CreateToolBar();
    void FillFaces();
    BOOL SelectFace(const CString& face);
    void ShowSizes();
    void ShowValues();
    void UpdateToolStates();
    void EnableSizeFields();
    void EnableOK();
    void RepaintSample();
    void SetBackColor(COLORREF color);
    void Expand(BOOL bExpand);
    // A pop-up of the items under a button; answers the chosen value or -1.
    int PopupUnder(QWidget* pButton, UINT nBase, const char* const* items, int nCount, int nCurrent,
                   const BOOL* pEnabled = nullptr);
    void OnChoice(UINT nID);
    void SetRenmen(int nChoice);
    void SetDirection(int nDirection);
    void ToggleAutoLayout();
    void InsertFixedPhrase();
    void TextChanged();
    void TextEditEnded();
    void FaceChosen(long nIndex);
    void WidthChanged(double value);
    void HeightChanged(double value);
    void SizeChanged(BOOL bWidth, double value);
    CString ControlText() const;

    CZorareView* m_pView;
    CZaveveDoc* m_pDocument = nullptr;
    BUNATTR m_attr;
    CString m_strText;
    CCmbButton m_textColor, m_decoColor, m_backColor;
    QToolBar* m_pBar = nullptr;
    CBunSampleBox* m_pSample = nullptr;
    QToolButton* m_pStyleButton = nullptr;
    // The palette was opened for this button.
    UINT m_nPaletteFor = 0;
    BOOL m_bTransparent = FALSE;
    BOOL m_bChanged = FALSE;
    BOOL m_bRenmenH = FALSE, m_bRenmenL = FALSE;
    BOOL m_bExpanded = FALSE;
    BOOL m_bFilling = FALSE;
    CSize m_szCollapsed, m_szFull;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};

// What text frames call to be edited (installed when the program starts): the
// editor through the view that shows the document, or on its own.
BOOL RunTextFrameEditor(CZorareView* pView, CZaveveDoc* pDoc, BUNATTR& attr, CString& text);

// The fixed-phrase choice of the editor's button: TRUE with a phrase to add.
BOOL ChooseFixedPhrase(CWnd* pParent, CZaveveDoc* pDoc, CString& phrase);
