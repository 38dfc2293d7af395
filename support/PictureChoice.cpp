/*
 * Gets a picture path from the user by one of two routes and returns an empty string when the
 * choice is cancelled. ChoosePictureFile asks IsImageBrowserUsed; on the browser route the image
 * filters' extensions go to the viewer link before the selection dialog runs, otherwise a filter
 * string is built for the preview file dialog. Both routes depend on the single options record of
 * GetPictureChoiceOptions, which the application fills through the returned reference.
 */
#include "support/PictureChoice.h"

#include "platform/kst/ImageFilter.h"
#include "platform/ui/CommonDialogs.h"
#include "support/BrowserSelectDlg.h"
#include "support/ViewerLink.h"

PictureChoiceOptions& GetPictureChoiceOptions() {
    static PictureChoiceOptions options;
    return options;
}

BOOL IsImageBrowserUsed() {
    // With the option off, the viewer link is not asked at all.
    return GetPictureChoiceOptions().bUseBrowser && CViewerLink::Instance().IsAvailable(FALSE);
}

void GetImageFileTypes(CStringArray& types) {
    types.RemoveAll();
    CKstImageFilterManager manager;
    for (int type = 0; type <= KIF_TYPE_LAST; ++type) {
        CKstImageFilter* filter = manager.CreateFilter(type);
        // Type numbers without a filter add nothing, so an index in types is not a filter type.
        if (!filter) continue;
        CStringArray extensions;
        filter->GetExtensions(extensions);
        manager.DeleteFilter(filter);
        for (int i = 0; i < extensions.GetSize(); ++i)
            types.Add(extensions[i]);
    }
}

CString PictureFileFilter(BOOL bBitmapFirst) {
    CKstImageFilterManager manager;
    CString filter;
    if (bBitmapFirst) manager.AppendKIFilter(KIF_TYPE_BMP, filter, "|");
    manager.AppendKIFilter(filter, 0, "|");
    return filter + "|";
}

CString ChoosePictureFile(CWnd* pParent, int nArea, int nCategoryKind, BOOL bBitmapFirst) {
    if (IsImageBrowserUsed()) {
        CStringArray types;
        GetImageFileTypes(types);
        CViewerLink::Instance().SetFileTypes(types);
        CBrowserSelectDlg dlg(pParent);
        dlg.m_nArea = nArea;
        dlg.m_nCategoryKind = nCategoryKind;
        // Cancelling the browser ends the choice; the file dialog does not follow.
        if (dlg.DoModal() != IDOK) return CString();
        return dlg.m_strFileName;
    }
    return ChoosePictureFileInDialog(pParent, bBitmapFirst);
}

CString ChoosePictureFileInDialog(CWnd* pParent, BOOL bBitmapFirst) {
    const CString filter = PictureFileFilter(bBitmapFirst);
    CPreviewFileDialog dialog(GetPictureChoiceOptions().pDirManager, TRUE, nullptr, nullptr,
                              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST, filter,
                              pParent);
    if (dialog.DoModal() != IDOK) return CString();
    return dialog.GetPathName();
}
