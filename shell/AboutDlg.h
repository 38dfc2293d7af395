#pragma once
// The About dialog: the program's picture, its title and version, and the
// product support page of the help.
#include "platform/ui/BmpButton.h"
#include "platform/ui/DialogCommon.h"

class CAboutDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CAboutDlg)
public:
    static constexpr UINT IDD = 137;
    enum : UINT { idPicture = 47005, idTitle = 47006, idVersion = 47007, idSupport = 46993 };
    // The help topic of the product support.
    static constexpr DWORD kSupportTopic = 83137;

    explicit CAboutDlg(CWnd* pParent = nullptr);
    ~CAboutDlg() override;
    // "バージョン 8.0" and the like.
    static CString VersionText(int nVersion, char chRevision);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSupport();
    DECLARE_MESSAGE_MAP()

    CShowDIBWnd m_picture;
};
