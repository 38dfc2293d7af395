/*
 * Lets the user pick a clip shape file and an edge softness. DoModal finds the folder and its
 * shape files before a window exists and gives up with a message if there are none. OnInitDialog
 * then fills both lists from that result, and OnOK turns the chosen index back into a file name
 * for the caller.
 */
#include "design/ClipSettingsDlg.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

IMPLEMENT_DYNAMIC(CClipSettingsDlg, CDialogCommon)

namespace {
constexpr UINT IDS_CLIP_FOLDER = 25806;
constexpr UINT IDS_CLIP_EXTENSION = 25807;
const char* const kBlurs[] = {"なし", "狭く", "広く"};

// An empty string means no override, so the program's own folder applies.
CString& FolderOverride() {
    static CString folder;
    return folder;
}

CString ResString(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s;
}

// A folder of the resources, written with backslashes, ending in a separator.
QString AsFolder(QString folder) {
    // Qt paths use forward slashes, so "a\b" becomes "a/b/". An empty name stays empty: a lone "/"
    // would mean the root folder, and would also stop SetClipFolder from clearing the override
    // with an empty string.
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}
} // namespace

CClipSettingsDlg::CClipSettingsDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

CString CClipSettingsDlg::GetClipFolder() {
    if (!FolderOverride().IsEmpty()) return FolderOverride();
    const QString sub = AsFolder(ResString(IDS_CLIP_FOLDER).q());
    return CString(AsFolder(QDir(QCoreApplication::applicationDirPath()).filePath(sub)));
}

void CClipSettingsDlg::SetClipFolder(const CString& folder) {
    FolderOverride() = CString(AsFolder(folder.q()));
}

// The names are stored without their folder, which the list puts in front again when it draws. A
// folder that doesn't exist gives an empty array.
void CClipSettingsDlg::FindShapeFiles(const CString& folder, CStringArray& names) {
    names.RemoveAll();
    const QString extension = ResString(IDS_CLIP_EXTENSION).q();
    QDir dir(folder.q());
    dir.setNameFilters({QStringLiteral("*.") + extension});
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : dir.entryInfoList())
        if (file.isFile()) names.Add(CString(file.fileName()));
}

INT_PTR CClipSettingsDlg::DoModal() {
    m_strFolder = GetClipFolder();
    FindShapeFiles(m_strFolder, m_names);
    if (m_names.GetSize() == 0) {
        MessageBoxes::Show(m_pParentWnd, "ｸﾘｯﾌﾟﾃﾞｰﾀﾌｧｲﾙが見つかりません", "ｸﾘｯﾌﾟ設定",
                           MB_OK | MB_ICONWARNING);
        return IDCANCEL;
    }
    return CDialogCommon::DoModal();
}

BOOL CClipSettingsDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    m_shapes.Attach(this, IDC_SHAPES);
    m_shapes.SetFolder(m_strFolder);
    for (int i = 0; i < m_names.GetSize(); ++i)
        m_shapes.AddString(m_names[i]);
    // Without a current shape, or when its file is no longer in the folder, the first shape is
    // selected.
    const int chosen =
        m_strSelectName.IsEmpty() ? CB_ERR : m_shapes.FindString(-1, m_strSelectName);
    m_nIndex = chosen == CB_ERR ? 0 : chosen;
    m_blur.SubclassDlgItem(IDC_BLUR, this);
    for (const char* text : kBlurs)
        m_blur.AddString(text);
    // Comes after both lists are filled, since an index can only select an item that is already
    // there.
    UpdateData(FALSE);
    return TRUE;
}

void CClipSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_SHAPES, m_nIndex);
    DDX_CBIndex(pDX, IDC_BLUR, m_nBlur);
}

void CClipSettingsDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Emptied first so that without a selection the caller gets no name left from before.
    m_strFileName.Empty();
    if (m_nIndex >= 0) m_shapes.GetLBText(m_nIndex, m_strFileName);
    EndDialog(IDOK);
}
