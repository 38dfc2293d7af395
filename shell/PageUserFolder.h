#pragma once
// The environment sheet's file page: the folder where books and designs are
// opened and saved first. A folder is chosen in the folder chooser; a folder on
// a network share is never taken, one on a CD-ROM is refused with a question.
#include "platform/ui/DialogCommon.h"

#include <functional>

class CPageUserFolder : public CPageCommon {
    DECLARE_DYNCREATE(CPageUserFolder)
public:
    static constexpr UINT IDD = 6138;
    enum : UINT { idFolder = 16551, idBrowse = 16552 };
    CPageUserFolder();
    ~CPageUserFolder() override;

    CString m_strFolder;

    // Where a folder lies: on a local disk, a network share or a CD-ROM.
    enum FolderKind { folderLocal, folderNetwork, folderCdRom };
    // By the kind of file system that holds it.
    static FolderKind KindOfFolder(const CString& path);
    // Tests put their own answer in place of the file system's.
    static void SetFolderKindProbe(std::function<FolderKind(const CString&)> probe);

    void OnBrowse();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
