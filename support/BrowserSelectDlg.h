#pragma once
// CBrowserSelectDlg "ブラウザで選択中...": the modal dialog that runs while a
// picture is chosen in the image browser. It tells the browser the picture
// category and the file types, opens it, keeps itself out of sight and ends
// when the browser reports a choice (IDOK, m_strFileName) or gives up
// (IDCANCEL).
#include "platform/ui/Dialog.h"

class CBrowserSelectDlg : public CDialog {
    DECLARE_DYNAMIC(CBrowserSelectDlg)
public:
    enum : UINT { IDD = 5057, idPath = 15146 };
    // What the picture is for.
    enum { areaLettering = 0, areaBackground = 3 };
    // Kinds of card whose category is the frame pictures.
    enum { kindFrame = 7, kindLabelFrame = 8 };

    explicit CBrowserSelectDlg(CWnd* pParent = nullptr);
    ~CBrowserSelectDlg() override;

    // The category of a kind of card and an area ("年賀背景", "案内文字", ...),
    // empty for none; *pbFramesOnly tells whether it is the frame pictures.
    static CString CategoryName(int nCategoryKind, int nArea, BOOL* pbFramesOnly = nullptr);
    BOOL IsFramesOnly() const { return m_bFramesOnly; }

    // The chosen file's path after IDOK.
    CString m_strFileName;
    int m_nArea = -1;
    int m_nCategoryKind = -1;

    // A notification of the browser (wParam: CViewerLink::notify...); 0.
    virtual LRESULT OnBrowserMessage(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnInitDialog() override;
    LRESULT OnBrowserNotify(WPARAM wParam, LPARAM lParam);

    BOOL m_bFramesOnly = FALSE;
    DECLARE_MESSAGE_MAP()
};
