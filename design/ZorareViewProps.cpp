// The design view's property dialogs: the zoom of one's own choice, the grid
// interval, and the dialogs the picture commands open.
#include "design/BunTBView.h"
#include "design/ClipSettingsDlg.h"
#include "design/GridSpacingDlg.h"
#include "design/ImageFileSettingsDlg.h"
#include "design/TransparentColorDlg.h"
#include "design/ZoomDlg.h"
#include "design/ZorareView.h"

// A stored zoom of 0 is not a figure to show, so the dialog then starts from the zoom in effect.
// The bar is given m_nZoom rather than the dialog's number, so it shows what SetZoom left in the
// view.
void CZorareView::OnZoomOther() {
    CZoomDlg dlg(this);
    dlg.m_nZoom = m_nZoom != 0 ? m_nZoom : GetEffectiveZoom();
    if (dlg.DoModal() != IDOK) return;
    SetZoom(dlg.m_nZoom);
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) bar->SetZoomDisplay(m_nZoom);
}

void CZorareView::OnGridInterval() {
    CGridSpacingDlg dlg(this);
    dlg.m_nInterval = m_nGridInterval;
    // An unchanged interval ends here as a cancel does, without a repaint.
    if (dlg.DoModal() != IDOK || dlg.m_nInterval == m_nGridInterval) return;
    SetGridInterval(dlg.m_nInterval);
    if (CBunTBView* bar = CBunTBView::GetProgramBar()) bar->SetGridDisplay(m_nGridInterval);
    Invalidate();
}

// ---- the dialogs of the picture effects ------------------------------------------

namespace {
// The three values go in as the dialog's starting choice and come back changed only when TRUE is
// returned.
BOOL ChooseClipShape(CZorareView* pView, CString* pName, CString* pFolder, int* pBlur) {
    CClipSettingsDlg dlg(pView);
    dlg.m_strSelectName = *pName;
    dlg.m_nBlur = *pBlur;
    // OK with no shape chosen, a negative index, counts as a cancel.
    if (dlg.DoModal() != IDOK || dlg.m_nIndex < 0) return FALSE;
    *pName = dlg.m_strFileName;
    *pFolder = dlg.m_strFolder;
    *pBlur = dlg.m_nBlur;
    return TRUE;
}

// The colour goes in as the starting choice and is overwritten only on OK.
BOOL ChooseTransparentColor(CZorareView* pView, CKstDIB* pPicture, COLORREF* pColor) {
    CTransparentColorDlg dlg(pView);
    dlg.SetDIB(pPicture);
    dlg.SetColor(*pColor);
    if (dlg.DoModal() != IDOK) return FALSE;
    *pColor = dlg.GetColor();
    return TRUE;
}

void ShowImageFileSettings(CZorareView* pView) {
    CImageFileSettingsDlg dlg(pView);
    dlg.DoModal();
}

// The picture commands ask the user in these dialogs.
const struct InstallEffectDialogs {
    // The constructor of the static object below fills in the prompts during start-up, before a
    // command can ask for them.
    InstallEffectDialogs() {
        CZorareView::PicturePrompts& prompts = CZorareView::GetPicturePrompts();
        prompts.clipShape = ChooseClipShape;
        prompts.transparentColor = ChooseTransparentColor;
        prompts.imageFileSettings = ShowImageFileSettings;
    }
} installEffectDialogs;
} // namespace
