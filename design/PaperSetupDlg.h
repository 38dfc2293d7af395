#pragma once
// CPaperSetupDlg: "用紙設定", the paper of a design chosen from the layout
// templates of four tabs (postcards and plain paper, photo stickers,
// video/FD/MD labels, name labels), each shown as a picture of its sheet; a
// user-size paper takes its width and height from two fields. On OK the
// design's layout handler takes the chosen template's layout and paper.
#include "layout/BunTmplateHandler.h"
#include "layout/PaperInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"
#include "support/KstComboBox.h"
#include "support/KstListBox.h"
#include "support/KstScrollBar.h"

class CVavezHandler;
class CZaveveDoc;

class CPaperSetupDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CPaperSetupDlg)
public:
    enum : UINT {
        IDD = 3115,
        IDC_TABS = 13287,
        IDC_LIST = 13286,
        IDC_PORTRAIT = 13193,
        IDC_LANDSCAPE = 13194,
        IDC_MAKER_LABEL = 13294,
        IDC_MAKER = 13295,
        IDC_SIZE_GROUP = 13288,
        IDC_WIDTH_LABEL = 13289,
        IDC_HEIGHT_LABEL = 13290,
        IDC_HEIGHT = 13196,
        IDC_WIDTH = 13197,
    };
    static constexpr int kTabs = 4;

    CPaperSetupDlg(CVavezHandler* pHandler, CWnd* pParent = nullptr);
    ~CPaperSetupDlg() override;

    // The catalogue kind of a tab: 9, 6, 7, 8 (6 for any other tab).
    static int KindOfTab(int nTab);
    // The tab of a layout file name: its first letter's kind (6 → 1, 7 → 2,
    // 8 → 3, any other 0).
    static int TabOfLayoutPath(const CString& path);
    // The sheet maker of a layout file name's third letter.
    static int MakerOfLayoutCode(char c);

    // What the user does, as the controls do it.
    void ChooseTab(int nTab);
    void ChooseOrientation(int nOrientation);
    void ChooseMaker(int nMaker);
    void ChooseTemplate(int nIndex);
    // The user-size fields, in millimetres.
    void EnterWidth(int nMillimetres);
    void EnterHeight(int nMillimetres);

    int GetTab() const { return m_nTab; }
    int GetSelection() const;
    int GetTemplateCount() const;
    // The paper name of a listed template.
    CString GetTemplateName(int nIndex) const;
    CZaveveDoc* GetTemplate(int nIndex) const;
    int GetUserSizeItem() const { return m_nUserItem; }
    const CPaperInfo& GetPaper() const { return m_paper; }
    int GetWidthField() const { return m_nWidth; }
    int GetHeightField() const { return m_nHeight; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void ListTemplates(BOOL bTabChanged);
    void ApplySelection(int nIndex);
    void ShowSizeFields();
    void OnSizeChanged(BOOL bWidth, long nValue);
    void OnDrawItem(HDC hDC, RECT* pRect, long nIndex, long nAction, long nState);
    void OnTemplateSelected(long nIndex);
    void OnTemplateDoubleClicked(long nIndex);
    void OnMakerSelected(long nIndex);
    void OnWidthSet(long nValue, long nFlag);
    void OnHeightSet(long nValue, long nFlag);

    CVavezHandler* m_pHandler;
    CBunTmplateHandler m_catalogue;
    CTabCtrl m_tabs;
    CKstListBox m_list;
    CKstComboBox m_maker;
    CKstScrollBar m_width;
    CKstScrollBar m_height;
    // The paper chosen; kind -1 while none is.
    CPaperInfo m_paper;
    int m_nTab = 0;
    int m_nOrientation = 0;
    int m_nMaker = 0;
    int m_nUserItem = -1;
    int m_nWidth = 0;
    int m_nHeight = 0;
    // The design's layout file, upper-cased, until the list found it.
    CString m_strLayoutPath;
    BOOL m_bFilling = FALSE;
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()
};

// The chosen template's layout and paper become the design's: its paper,
// layout names and layout strokes, the printer's paper for it, and the
// design's windows told. The design's merge text file and sender conversions
// stay; a template without a layout file name leaves its own file's name.
void ApplyTemplateLayout(CVavezHandler& handler, const CVavezHandler& chosen,
                         const CString& templatePath);
