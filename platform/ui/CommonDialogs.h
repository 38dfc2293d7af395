#pragma once
// The common dialogs: file open and save (with the maker's preview pane), folder
// choice, colour, font and print. Each asks the test responder of MessageBox.h
// first (MessageBoxRecord::dialog names the kind, the responder answers IDOK with
// its choice in answer, or IDCANCEL); without one the real dialog is shown.
//
// Filter strings are the framework's: pairs of a description and a pattern list
// ("*.csv;*.txt"), each followed by the separator ("|"), or by NUL characters in
// m_ofn.lpstrFilter with a double NUL at the end.
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/ui/Dialog.h"

class CDocTemplate;

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4,
                OFN_NOCHANGEDIR = 0x8, OFN_SHOWHELP = 0x10, OFN_NOVALIDATE = 0x100,
                OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
                OFN_CREATEPROMPT = 0x2000, OFN_NOREADONLYRETURN = 0x8000, OFN_EXPLORER = 0x80000;
constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2, CC_PREVENTFULLOPEN = 0x4, CC_ANYCOLOR = 0x100;
constexpr DWORD CF_SCREENFONTS = 0x1, CF_PRINTERFONTS = 0x2, CF_BOTH = 0x3, CF_EFFECTS = 0x100,
                CF_INITTOLOGFONTSTRUCT = 0x40, CF_NOVERTFONTS = 0x01000000, CF_TTONLY = 0x40000;
constexpr DWORD PD_ALLPAGES = 0x0, PD_SELECTION = 0x1, PD_PAGENUMS = 0x2, PD_NOSELECTION = 0x4,
                PD_NOPAGENUMS = 0x8, PD_COLLATE = 0x10, PD_PRINTTOFILE = 0x20, PD_PRINTSETUP = 0x40,
                PD_RETURNDC = 0x100, PD_HIDEPRINTTOFILE = 0x100000, PD_USEDEVMODECOPIES = 0x40000,
                PD_RETURNDEFAULT = 0x400;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    LPCTSTR lpstrFilter = nullptr; // NUL-separated pairs ending in a double NUL
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 1;     // 1-based
    LPTSTR lpstrFile = nullptr; // the caller's buffer, UTF-8
    DWORD nMaxFile = 0;
    LPCTSTR lpstrInitialDir = nullptr;
    LPCTSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCTSTR lpstrDefExt = nullptr;
};

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd = nullptr) : CDialog(0, pParentWnd) {}
};

// The file dialogs' folder and preview settings, one per application.
class CDirDlgManager {
public:
    BOOL IsUsePreview() const { return m_bUsePreview; }
    void SetUsePreview(BOOL bUse) { m_bUsePreview = bUse; }
    BOOL IsUseSample() const { return m_bUseSample; }
    void SetUseSample(BOOL bUse) { m_bUseSample = bUse; }
    // The folder the last dialog ended in; the next one starts there.
    CString m_strLastFolder;

private:
    BOOL m_bUsePreview = TRUE;
    BOOL m_bUseSample = FALSE;
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;
    CString GetPathName() const { return m_strPath; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    // The filter as (description, patterns) pairs, from m_ofn.lpstrFilter.
    std::vector<std::pair<QString, QString>> FilterPairs() const;
    // A chosen name with the default extension added when it has none.
    static CString WithDefaultExt(const CString& path, const CString& defExt);

    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;
    CString m_strTitle;

protected:
    virtual bool WantsPreview() const { return false; }
    void Finish(const CString& chosen);

    CString m_strFilter;
    QByteArray m_filterBytes;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strPath;
    char m_szFile[4096] = {};
};

// The file dialog with a preview pane of the chosen picture (when the manager asks
// for one), and the folder memory of the manager.
class CPreviewFileDialog : public CFileDialog {
    DECLARE_DYNAMIC(CPreviewFileDialog)
public:
    CPreviewFileDialog(CDirDlgManager* pManager, BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                       LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;

protected:
    bool WantsPreview() const override { return !m_pManager || m_pManager->IsUsePreview(); }
    CDirDlgManager* m_pManager;
};

// Filter strings. The count, when given, is raised by one for each pair added.
// Extensions are given as ".csv;*.txt", "kxa;*.kxb" or "*.jad": each becomes "*.ext".
void AppendFilter(CString& strFilter, LPCTSTR lpszDescription, LPCTSTR lpszExtensions,
                  LPCTSTR lpszSeparator = "|", int* pnCount = nullptr);
// The template's file kind; its extension becomes the default extension when asked.
BOOL AppendDocFilter(CString& strFilter, CDocTemplate* pTemplate, LPCTSTR lpszSeparator = "|",
                     CString* pstrDefaultExt = nullptr, int* pnCount = nullptr);
void AppendAllFilter(CString& strFilter, LPCTSTR lpszSeparator = "|", int* pnCount = nullptr);

// The folder chooser.
class CDdBrowseFolder {
public:
    explicit CDdBrowseFolder(CWnd* pParentWnd = nullptr, LPCTSTR lpszText = nullptr,
                             LPCTSTR lpszInitialFolder = nullptr);
    void SetText(LPCTSTR lpszText) { m_strText = lpszText ? lpszText : ""; }
    void SetInitialFolder(LPCTSTR lpszFolder) { m_strFolder = lpszFolder ? lpszFolder : ""; }
    // IDOK with a folder chosen, IDCANCEL otherwise.
    INT_PTR DoModal();
    CString GetPathName() const { return m_strFolder; }

private:
    CWnd* m_pParentWnd;
    CString m_strText;
    CString m_strFolder;
};

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // 16 colours
    DWORD Flags = 0;
};

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
    // "#RRGGBB", the form of the responder's answer.
    static CString ColorText(COLORREF clr);
    static bool ParseColor(const CString& text, COLORREF& clr);

    CHOOSECOLOR m_cc;
    static COLORREF s_custColors[16];
};

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    LOGFONT* lpLogFont = nullptr;
    int iPointSize = 0; // tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
};

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr,
                         DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, void* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);
    // The responder's answer is "<face>,<tenths of a point>[,bold][,italic]".
    INT_PTR DoModal() override;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    int GetSize() const { return m_cf.iPointSize; }
    int GetWeight() const { return int(m_lf.lfWeight); }
    BOOL IsBold() const { return m_lf.lfWeight >= 600; }
    BOOL IsItalic() const { return m_lf.lfItalic != 0; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    void GetCurrentFont(LPLOGFONT lplf) const { *lplf = m_lf; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};

struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 1;
    WORD nMinPage = 1;
    WORD nMaxPage = 1;
    WORD nCopies = 1;
};

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    // The responder's answer is the printer's name.
    INT_PTR DoModal() override;
    CString GetDeviceName() const { return m_strDevice; }
    void SetDeviceName(const CString& device) { m_strDevice = device; }
    DEVMODE* GetDevMode() { return m_bHasDevMode ? &m_devMode : nullptr; }
    void SetDevMode(const DEVMODE* dm);
    int GetCopies() const { return m_pd.nCopies; }
    BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }

    PRINTDLG m_pd;
    BOOL m_bPrintSetupOnly;

private:
    CString m_strDevice;
    DEVMODE m_devMode;
    BOOL m_bHasDevMode = FALSE;
};
