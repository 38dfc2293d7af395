#pragma once
// The one MDI frame of the program: its title with the mode mark, the status
// bar with the prompt, position and size panes, the frame palette, the auto-save
// timer and the application-wide commands (mode switch, save all, the
// opening-window flag, the home page, help).
#include "design/BunTBView.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KstToolBarSupport.h"
#include "shell/HelpHelper.h"
#include "support/ColorPaletteHost.h"
#include "support/FrameStatusPanes.h"

#include <memory>
#include <vector>

class CColorPaletteWnd;
class CCommonPaletteWnd;
class CKstPalette;
class CPenBoxWnd;

// The auto-save interval timer.
constexpr UINT_PTR ID_TIMER_AUTOSAVE = 34679;

enum : UINT {
    ID_MODE_BEGINNER = 47517,
    ID_MODE_ADVANCED = 47518,
    ID_OPENING_AT_START = 47519,
    ID_OPENING_WINDOW = 47521,
    ID_SAVE_ALL = 47522,
    ID_RESTORE_MODE = 47511,
    // Ends in-place editing everywhere before documents come and go.
    ID_END_INPLACE = 34768,
    ID_OLE_EDIT_SETTINGS = 34815,
    ID_HOME_PAGE = 47525,
    ID_IMAGE_BROWSER_SETTINGS = 47524,
    ID_PDA_LINK_SETTINGS = 33854,
    ID_SEND_MAIL = 33851,
    ID_MAIL_HISTORY = 33852,
    ID_MAIL_SETTINGS = 47523,
    ID_SELECT_TOOLBAR = 47514,
    ID_PREVIEW_SETTINGS = 47515,
    ID_ENVIRONMENT = 47520,
    ID_PEN_BOX = 34770,
    ID_COLOR_PALETTE = 34771,
};

// The toolbar contexts: which document window is active.
enum : int {
    tbcNone = -1,
    tbcCommon = 0,
    tbcAddress = 1,
    tbcDesign = 2,
    tbcImage = 3,
};
constexpr int kToolBarCount = 12;
// Messages of the tool windows and the libraries to the main frame: the frame
// palette, the ones answered with 0, and the product key word.
constexpr UINT WM_GET_FRAME_PALETTE = 0x1799, WM_GET_FRAME_PALETTE2 = 0x17CC,
               WM_GET_PRODUCT_KEY = 0x17D3;
constexpr UINT kIgnoredFrameMessages[] = {0x179B, 0x179C, 0x17B5, 0x17B6, 0x17BF, 0x17C4};
// The maker's mail wizard begins, writes and ends the merge output of the
// design it sends as pictures with these; that wizard has no counterpart
// here, so no design is ever handed to it and each is answered 0 (failed).
constexpr UINT WM_MAIL_MERGE_BEGIN = 0x185A, WM_MAIL_MERGE_RECORD = 0x185B,
               WM_MAIL_MERGE_END = 0x185C;
// The design settings kept by the frame: sections and entries of the profile.
constexpr UINT secDesign = 25771, entUseTPaint = 25812, entUseClipNgPrn = 25813,
               entIniDrawAfterSelect = 25851;

// Messages to frames and views: a new mode, show or hide the tool windows.
constexpr UINT WM_MODE_CHANGED = 5030;
constexpr UINT ID_WINDOW_CARD = 47505, ID_WINDOW_IMAGE = 47506, ID_WINDOW_LIST = 47507,
               ID_WINDOW_DESIGN = 47508;
constexpr UINT WM_TOOLWINDOWS = 0x0500;

class CMainFrame : public CHelpHelper, public CColorPaletteHost {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    // The frame title: the program's name and the mark of the mode.
    static CString TitleForMode(BOOL bBeginner);
    void RefreshTitle();
    // Status-bar visibility for the next start (section RestoreData).
    void SaveStatusBarState();
    void SetMode(BOOL bBeginner);
    CStatusBar& StatusBar() { return m_wndStatusBar; }
    // The prompt, position and size panes.
    CFrameStatusPanes& Panes() { return m_panes; }
    // Invalidates the active view of every child frame that draws with the frame
    // palette.
    void InvalidatePaletteViews(BOOL bErase);
    CKstPalette* GetFramePalette() const { return m_pPalette; }
    // The page the home-page command opens (beside the program).
    static CString HomePagePath();

    // The toolbars of the active window kind (Show...ToolBars answer 0).
    int ShowCommonToolBars() { return ShowToolBarContext(tbcCommon); }
    int ShowAddressToolBars() { return ShowToolBarContext(tbcAddress); }
    int ShowDesignToolBars() { return ShowToolBarContext(tbcDesign); }
    int ShowImageToolBars() { return ShowToolBarContext(tbcImage); }
    int ShowToolBarContext(int nContext);
    int GetToolBarContext() const { return m_nToolBarContext; }
    void SetLargeIcons(BOOL bLarge);
    BOOL IsLargeIcons() const { return m_bLargeIcon; }
    // Shows the bars of the other mode in the current context.
    void ReLayoutForMode(BOOL bAdvanced);
    CKstToolBarSupport* GetToolBar(UINT nBarID);
    // The bars of a context and mode, in the keeper's order.
    static std::vector<UINT> ContextBars(int nContext, BOOL bAdvanced);
    // The profile section that keeps a context's arrangement in a mode.
    static CString ContextSection(int nContext, BOOL bAdvanced);

    // The drawing attributes and the tool windows that set them.
    void UpdatePenBoxSample(int nWidth, int nPenSample, int nBrushSample);
    void UpdatePenColorSample(COLORREF color, BOOL bRedraw);
    void UpdateBrushColorSample(COLORREF color, BOOL bRedraw);
    BOOL IsPenBoxCreated() const;
    BOOL IsColorPaletteCreated() const;
    CPenBoxWnd* GetPenBox() const { return m_pPenBox.get(); }
    CColorPaletteWnd* GetColorPalette() const { return m_pColorPalette.get(); }
    int PenKind() const;
    int BrushKind() const;
    // The common palette of the dialogs' colour buttons.
    BOOL ShowColorPalette(POINT at, CWnd* pOwner, BOOL bTransparent, LPCTSTR pszTransparentText,
                          int crCurrent, CWnd* pButton) override;
    void OnDestroyColorPalette(WPARAM wParam, LPARAM lParam) override;
    BOOL IsCommonPaletteOpen() const;
    CCommonPaletteWnd* GetCommonPalette() const { return m_pCommonPalette.get(); }
    int m_nPenStyle = 6, m_nPenWidth = 10, m_nPenWidth2 = 10;
    COLORREF m_crPen = 0;
    int m_nBrushStyle = 0, m_nBrushHatch = 4;
    COLORREF m_crBrush = 0;
    // The tool of the design view, kept for the next run; the selection at first.
    int m_nToolBtnID = 34785;
    BOOL m_bPenBoxWanted = FALSE, m_bColorWanted = FALSE;
    BOOL m_bPenBoxOpen = FALSE, m_bColorOpen = FALSE;
    int m_nToolStateKind = tbcDesign;

    BOOL m_bOpening = TRUE;
    BOOL m_bClosing = FALSE;
    int m_nUseClipNgPrn = 0;
    int m_nIniDrawAfterSelect = 1;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnDestroy();
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaletteChanged(CWnd* pFocusWnd);
    BOOL OnQueryNewPalette();
    LRESULT OnGetFramePalette(WPARAM, LPARAM);
    LRESULT OnIgnoredMessage(WPARAM, LPARAM);
    LRESULT OnMailMerge(WPARAM, LPARAM);
    LRESULT OnGetProductKey(WPARAM, LPARAM);
    void OnHomePage();
    void OnHelpFinder();
    void OnFrameHelp();
    void OnContextHelp();
    void OnOleEditSettings();
    void OnImageBrowserSettings();
    void OnPdaLinkSettings();
    // Mail: the user's mail program with the recipients of the active book or
    // the active design attached; history and settings have no counterpart.
    void OnSendMail();
    void OnUpdateSendMail(CCmdUI* pCmdUI);
    void OnMailHistory();
    void OnMailSettings();
    void OnEnvironment();
    void OnPreviewSettings();
    void ReadDesignSettings();
    BOOL CreateToolBars();
    void OnSelectToolBar();
    // The context of a child frame that became active.
    void OnChildFrameActivated(CMDIChildWnd* pFrame, int nDeclared);
    void OnChildFrameGone(CMDIChildWnd* pFrame);
    // Whether a window is one of the toolbars or the window of a floating one.
    BOOL IsToolBarWindow(CWnd* pWnd);
    // Shows the current context's floating bars that are hidden; TRUE when any was.
    BOOL ShowHiddenFloatingBars();
    void ReadDrawingAttributes();
    void SaveDrawingAttributes();
    void StoreToolWindowState(int nKind);
    void LoadToolWindowState(int nKind);
    void OnPenBox();
    void OnColorPalette();
    void OnUpdatePenBox(CCmdUI* pCmdUI);
    void OnUpdateColorPalette(CCmdUI* pCmdUI);
    LRESULT OnToolWindowClosed(WPARAM, LPARAM);
    LRESULT OnToolWindows(WPARAM, LPARAM);
    LRESULT OnPenKind(WPARAM, LPARAM);
    LRESULT OnBrushKind(WPARAM, LPARAM);
    LRESULT OnToolColor(WPARAM, LPARAM);
    LRESULT OnPaletteClosed(WPARAM, LPARAM);
    LRESULT OnPaletteMoreColors(WPARAM, LPARAM);
    static void RemoveOwnCardsFromClipboard();
    void OnModeBeginner();
    void OnModeAdvanced();
    void OnUpdateModeBeginner(CCmdUI* pCmdUI);
    void OnUpdateModeAdvanced(CCmdUI* pCmdUI);
    void OnOpeningAtStart();
    void OnOpeningWindow();
    void OnUpdateOpeningAtStart(CCmdUI* pCmdUI);
    void OnSaveAll();
    void OnUpdateSaveAll(CCmdUI* pCmdUI);
    void OnRestoreMode();
    void OnUpdateRestoreMode(CCmdUI* pCmdUI);
    // The card, address, list and design windows: brought to the front, chosen
    // among the documents when several qualify, opened when missing.
    void OnWindowKind(UINT nID);
    void OnUpdateWindowKind(CCmdUI* pCmdUI);
    struct WindowRequest RequestFor(UINT nID) const;

    CStatusBar m_wndStatusBar;
    CFrameStatusPanes m_panes;
    CKstPalette* m_pPalette = nullptr;
    // The bars in creation order; the view-settings bar is the design toolbar.
    CKstToolBarSupport m_plainBars[kToolBarCount];
    CBunTBView m_designToolBar;
    CKstToolBarSupport* m_toolBars[kToolBarCount] = {};

public:
    // The view-settings toolbar of the design and address windows.
    CBunTBView* const m_pDesignToolBar = &m_designToolBar;

protected:
    CTBOperator m_tbOperator;
    int m_nToolBarContext = tbcNone;
    BOOL m_bLargeIcon = FALSE;
    std::unique_ptr<CPenBoxWnd> m_pPenBox;
    std::unique_ptr<CColorPaletteWnd> m_pColorPalette;
    std::unique_ptr<CCommonPaletteWnd> m_pCommonPalette;
    // The colour button that opened the common palette and its dialog, by
    // handle: either may go while the palette is open.
    HWND m_hColorButton = nullptr;
    HWND m_hColorTarget = nullptr;

    DECLARE_MESSAGE_MAP()
};
