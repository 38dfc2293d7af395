/*
 * Lets the user pick a folder, and keeps the chooser coming back until the folder lies on an
 * accepted file system or the user gives up. KindOfFolder classifies a path by its prefix and then
 * by the type number statfs reports, unless a replacement probe has been set. The result is kept
 * in m_strFolder, which UpdateData copies to and from the edit field.
 */
#include "shell/PageUserFolder.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <sys/vfs.h>

IMPLEMENT_DYNCREATE(CPageUserFolder, CPageCommon)

BEGIN_MESSAGE_MAP(CPageUserFolder, CPageCommon)
ON_BN_CLICKED(CPageUserFolder::idBrowse, OnBrowse)
END_MESSAGE_MAP()

namespace {
// A function-local static is built on first use; it stays empty, and so tests false, until
// SetFolderKindProbe fills it.
std::function<CPageUserFolder::FolderKind(const CString&)>& Probe() {
    static std::function<CPageUserFolder::FolderKind(const CString&)> probe;
    return probe;
}

// File-system magic numbers (statfs f_type) of network shares and of discs.
constexpr long kNetworkFileSystems[] = {0x6969 /* NFS */,
                                        0x517B /* SMB */,
                                        long(0xFF534D42) /* CIFS */,
                                        long(0xFE534D42) /* SMB2 */,
                                        0x564C /* NCP */,
                                        0x73757245 /* Coda */,
                                        0x5346414F /* AFS */,
                                        0x65735546 /* FUSE, sshfs and the like */};
constexpr long kDiscFileSystems[] = {0x9660 /* ISO 9660 */, 0x15013346 /* UDF */};
} // namespace

CPageUserFolder::CPageUserFolder() : CPageCommon(IDD, 0) {}
CPageUserFolder::~CPageUserFolder() = default;

void CPageUserFolder::SetFolderKindProbe(std::function<FolderKind(const CString&)> probe) {
    Probe() = std::move(probe);
}

CPageUserFolder::FolderKind CPageUserFolder::KindOfFolder(const CString& path) {
    // A probe answers alone: neither the prefix test nor statfs runs after it.
    if (Probe()) return Probe()(path);
    // A share named by its server ("//server/share") is on the network.
    if (path.Left(2) == "//" || path.Left(2) == "\\\\") return folderNetwork;
    struct statfs fs {};
    // A path that statfs cannot read, such as one that does not exist, counts as local and is
    // therefore accepted.
    if (statfs(path.q().toLocal8Bit().constData(), &fs) != 0) return folderLocal;
    for (long magic : kNetworkFileSystems)
        if (long(fs.f_type) == magic) return folderNetwork;
    for (long magic : kDiscFileSystems)
        if (long(fs.f_type) == magic) return folderCdRom;
    return folderLocal;
}

void CPageUserFolder::DoDataExchange(CDataExchange* pDX) {
    CPageCommon::DoDataExchange(pDX);
    DDX_Text(pDX, idFolder, m_strFolder);
}

BOOL CPageUserFolder::OnInitDialog() {
    CPageCommon::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

void CPageUserFolder::OnBrowse() {
    // Text typed into the field is taken first, so the chooser starts from it.
    UpdateData(TRUE);
    CDdBrowseFolder chooser(this, "住所録・文面ﾌｧｲﾙの保存・読み込み先ﾌｫﾙﾀﾞを指定してください。",
                            m_strFolder);
    for (;;) {
        if (chooser.DoModal() != IDOK) return;
        const CString path = chooser.GetPathName();
        switch (KindOfFolder(path)) {
        case folderNetwork:
            // A share is never taken: the chooser comes again.
            continue;
        case folderCdRom:
            if (AfxMessageBox(
                    "住所録・文面ﾌｧｲﾙはCD-ROMには保存できません\nほかのﾌｫﾙﾀﾞを選択しますか？",
                    MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return;
            // This continue belongs to the for loop, not to the switch, so the chooser opens
            // again.
            continue;
        case folderLocal:
            m_strFolder = path;
            UpdateData(FALSE);
            return;
        }
    }
}
