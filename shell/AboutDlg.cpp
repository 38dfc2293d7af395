/*
 * Fills the About dialog once, when it opens: the picture, the title from the string table and the
 * version from the application object. The support command opens the help at a fixed topic.
 */
#include "shell/AboutDlg.h"

#include "platform/ui/DataExchange.h"
#include "shell/PostcardApp.h"

#include <QFont>
#include <QWidget>

IMPLEMENT_DYNAMIC(CAboutDlg, CDialogCommon)

BEGIN_MESSAGE_MAP(CAboutDlg, CDialogCommon)
ON_COMMAND(CAboutDlg::idSupport, OnSupport)
END_MESSAGE_MAP()

namespace {
constexpr const char* kProgramPicture = ":/icons/128.png";
constexpr UINT kProgramTitle = 128;
} // namespace

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}
CAboutDlg::~CAboutDlg() = default;

CString CAboutDlg::VersionText(int nVersion, char chRevision) {
    CString s;
    // The revision is a character, not a number: 8 and '0' print as 8.0.
    s.Format("ﾊﾞｰｼﾞｮﾝ %d.%c", nVersion, chRevision);
    return s;
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, idPicture, m_picture);
}

BOOL CAboutDlg::OnInitDialog() {
    // The base call comes first because it runs the data exchange that attaches m_picture to its
    // control, which must exist before the bitmap is loaded.
    CDialogCommon::OnInitDialog();
    m_picture.LoadImageBitmap(kProgramPicture);
    CString title;
    title.LoadString(kProgramTitle);
    if (CWnd* t = GetDlgItem(idTitle)) {
        // The title a size above the dialog's text, in bold.
        if (QWidget* w = t->GetWidget()) {
            QFont f = w->font();
            // Qt answers -1 for the pixel size of a font set in points, so such a font is scaled
            // by its point size. In pixels the division is whole: 12 becomes 15.
            if (f.pixelSize() > 0)
                f.setPixelSize(f.pixelSize() * 13 / 10);
            else
                f.setPointSizeF(f.pointSizeF() * 1.3);
            f.setBold(true);
            w->setFont(f);
        }
        t->SetWindowText(title);
    }
    CPostcardApp* app = PostcardApp();
    if (CWnd* v = GetDlgItem(idVersion))
        v->SetWindowText(VersionText(app ? app->m_nVersion : 0, app ? app->m_chRevision : '0'));
    return TRUE;
}

void CAboutDlg::OnSupport() {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(kSupportTopic, HELP_CONTEXT);
}
