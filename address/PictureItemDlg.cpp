/*
 * Lets the user view, replace or remove one picture path and hands it back only after OK. The path
 * lives in m_strPath; ShowPath puts it in the label and invalidates the frame, whose draw event
 * loads and paints the picture through m_holder. ChooseFile is the one way to a new path, both
 * from the change button and, when the dialog starts with no path, in place of the dialog itself.
 * m_nResult holds 1 for accepted and 2 for cancelled, and GetPath depends on it.
 */
#include "address/PictureItemDlg.h"

#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinDefs.h"

#include <QFileInfo>

namespace {
enum : UINT {
    kPictureItemDlg = 3136,
    idPathLabel = 13352,
    idFrame = 12753,
    idChange = 12751,
    idRemove = 12752,
};
// The picture kinds a card takes: bitmaps, Windows and enhanced metafiles.
constexpr int kPictureTypes[] = {0, 1, 2};
constexpr const char* kDesignExt = "kxb";
} // namespace

BEGIN_EVENTSINK_MAP(CPictureItemDlg, CDialogCommon)
ON_EVENT(CPictureItemDlg, idFrame, 1, OnFrameDraw, VTS_HANDLE VTS_PI4 VTS_BSTR)
END_EVENTSINK_MAP()

CPictureItemDlg::CPictureItemDlg(LPCTSTR lpszPath, LPCTSTR lpszTitle, BOOL bPicturesOnly,
                                 CWnd* pParent)
    : CDialogCommon(kPictureItemDlg, pParent), m_strPath(lpszPath ? lpszPath : ""),
      m_strTitle(lpszTitle ? lpszTitle : ""), m_bPicturesOnly(bPicturesOnly) {}

INT_PTR CPictureItemDlg::DoModal() {
    // With no path there is nothing to show, so the file choice alone decides the result that
    // GetPath tests later.
    if (m_strPath.IsEmpty()) return m_nResult = ChooseFile();
    CDialogCommon::DoModal();
    // The base class's answer is dropped: OnOK and OnCancel have already left 1 or 2 in m_nResult.
    return m_nResult;
}

void CPictureItemDlg::GetPath(CString& out) const {
    if (m_nResult == 1) out = m_strPath;
}

BOOL CPictureItemDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
    GetDlgItem(idFrame)->SetProperty(16, VT_BSTR, "OwnerDraw");
    ShowPath();
    return TRUE;
}

void CPictureItemDlg::ShowPath() {
    GetDlgItem(idPathLabel)->SetWindowText(m_strPath);
    GetDlgItem(idFrame)->Invalidate();
}

void CPictureItemDlg::OnFrameDraw(HDC hDC, RECT* pRect, LPCTSTR) {
    CDC* dc = CDC::FromHandle(hDC);
    if (!dc || !pRect || m_strPath.IsEmpty()) return;
    CRect r(*pRect);
    r.DeflateRect(2, 2);
    try {
        // Only a regular file that is a picture is opened.
        const QFileInfo info(m_strPath.q());
        if (!info.isFile()) return;
        // Frame redraws reuse the loaded picture; the file is read again only when the path
        // differs from the one the holder has.
        if (m_holder.GetPath() != m_strPath) m_holder.LoadFile(m_strPath, -1, nullptr);
        m_holder.m_rcDisplay = r;
        m_holder.Draw(dc);
    } catch (CException* e) {
        e->Delete(); // nothing drawn
    }
}

// Builds pairs of caption and pattern divided by bars. If the filters name bmp and wmf and only
// pictures are wanted, the first pair is "ｲﾒｰｼﾞﾌｧｲﾙ (*.bmp;*.wmf)|*.bmp;*.wmf|", followed by each
// filter's own entry.
CString CPictureItemDlg::FileFilter() const {
    CKstImageFilterManager manager;
    manager.InitializeKIF();
    std::vector<int> types(std::begin(kPictureTypes), std::end(kPictureTypes));
    if (!m_bPicturesOnly) manager.EnumFilterInfo(types);
    QStringList patterns;
    if (!m_bPicturesOnly) patterns << QStringLiteral("*.%1").arg(kDesignExt);
    CString entries;
    for (int type : types) {
        CKstImageFilter* f = manager.CreateFilter(type);
        // A type without a filter adds no pattern and no entry; a filter that was created goes
        // back to the manager at the end of the round.
        if (!f) continue;
        CStringArray exts;
        f->GetExtensions(exts);
        for (int i = 0; i < exts.GetSize(); ++i)
            patterns << QStringLiteral("*.") + exts[i].q();
        entries += f->GetFilterString("|");
        manager.DeleteFilter(f);
    }
    const QString all = patterns.join(u';');
    CString filter = CString(QStringLiteral("ｲﾒｰｼﾞﾌｧｲﾙ (%1)|%1|").arg(all));
    if (!m_bPicturesOnly)
        filter += CString(QStringLiteral("ﾃﾞｻﾞｲﾝﾌｧｲﾙ (*.%1)|*.%1|").arg(kDesignExt));
    filter += entries;
    return filter + "|";
}

int CPictureItemDlg::ChooseFile() {
    CPreviewFileDialog dlg(nullptr, TRUE, m_bPicturesOnly ? "bmp" : kDesignExt, m_strPath,
                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST, FileFilter(),
                           GetSafeHwnd() ? this : GetParent());
    dlg.m_strTitle = m_strTitle;
    if (dlg.DoModal() != IDOK) return 2;
    const CString chosen = dlg.GetPathName();
    // -1 stands for a path that is not a regular file, so the test below refuses it in both modes.
    const int type = QFileInfo(chosen.q()).isFile() ? GetFileFilterType(chosen) : -1;
    // Pictures only: bitmaps and metafiles; otherwise any picture or a design.
    const BOOL accepted = type >= 0 && (!m_bPicturesOnly || type <= 2);
    if (!accepted) {
        CString text;
        text.Format("ﾌｧｲﾙ %s は扱える画像ﾌｧｲﾙではありません。", LPCTSTR(dlg.GetFileName()));
        MessageBoxes::Show(this, text, m_strTitle, MB_OK | MB_ICONWARNING);
        return 2;
    }
    // Reached only for an accepted file; a cancelled or refused choice leaves the former path in
    // place.
    m_strPath = chosen;
    return 1;
}

BOOL CPictureItemDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case idChange:
        if (ChooseFile() == 1) ShowPath();
        return TRUE;
    case idRemove:
        // Removal is an empty path, not a result of its own: OK afterwards gives 1 and GetPath
        // hands out the empty string.
        m_strPath.Empty();
        m_holder.Clear();
        ShowPath();
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}

void CPictureItemDlg::OnOK() {
    m_nResult = 1;
    GetDlgItem(idPathLabel)->GetWindowText(m_strPath);
    CDialogCommon::OnOK();
}

void CPictureItemDlg::OnCancel() {
    m_nResult = 2;
    CDialogCommon::OnCancel();
}
