#pragma once
// Choosing a picture file: in the image browser when the user's option asks
// for it and the browser can be reached, otherwise in the file dialog with a
// preview pane. Every picture choice of the program goes through here.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"

class CDirDlgManager;
class CWnd;

// What the application keeps for picture choices: its image-browser option
// and the file dialogs' folder and preview settings (null: preview on, no
// folder memory).
struct PictureChoiceOptions {
    BOOL bUseBrowser = FALSE;
    CDirDlgManager* pDirManager = nullptr;
};
PictureChoiceOptions& GetPictureChoiceOptions();

// The option is on and the browser answers.
BOOL IsImageBrowserUsed();
// The extensions of every image filter type 0 to 36, in type order.
void GetImageFileTypes(CStringArray& types);
// The open dialog's filter of the readable image formats; with bBitmapFirst the
// bitmap format's own entry comes before the list of all formats.
CString PictureFileFilter(BOOL bBitmapFirst = FALSE);

// A picture file chosen by the user; empty when none was chosen. In the
// browser the category is that of nCategoryKind and nArea (-1 and -1: none,
// see CBrowserSelectDlg); in the file dialog the filter is PictureFileFilter.
CString ChoosePictureFile(CWnd* pParent = nullptr, int nArea = -1, int nCategoryKind = -1,
                          BOOL bBitmapFirst = FALSE);
// The file dialog alone (callers that talk to the browser themselves).
CString ChoosePictureFileInDialog(CWnd* pParent = nullptr, BOOL bBitmapFirst = FALSE);
