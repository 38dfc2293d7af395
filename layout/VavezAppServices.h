#pragma once
// What the address layout needs of the application object: the address and
// postal-code fonts, the sender-printing and layout-frame switches, the two-row
// form of the addressee's code, the defaults of the data-conversion flags and
// the folders of the layout files. The application fills one set at start-up;
// tests set their own. Every entry has a default that works without an
// application. The postal-code digit counts and the sender store are the
// address book's (AddressAppServices).
#include "layout/AtnFont.h"
#include "platform/core/String.h"

struct VavezAppServices {
    VavezAppServices();

    CAtnFont addressFont;
    CAtnFont zipFont;
    // Command 33805: the sender is printed on postcards.
    BOOL bSenderPrinted = TRUE;
    // Command 33812: the frames of the address strokes are drawn on screen.
    BOOL bLayoutFrame = TRUE;
    // The addressee's seven digits in the two-row form.
    BOOL bZip7TwoRows = FALSE;
    // Defaults of the data-conversion flags: address layouts, merge layouts.
    DWORD dwFlagsAddress = 0x30155;
    DWORD dwFlagsDesign = 0x30155;
    // The program's own layout files ("<program folder>/Template/Aimg/" when
    // empty) and the user's ("<user-form folder>Aimg/").
    CString strLayoutFolder;
    CString strUserLayoutFolder;
    // The file name (without folder) of the current address layout.
    CString strCurrentLayout;
};

VavezAppServices& GetVavezAppServices();
// The address and postal-code fonts as the address books' font settings left
// them (AddressAppServices), when they name a face.
void TakeBookFonts();
void SetVavezAppServices(const VavezAppServices& services);

// The folder of the layout files, the program's own for FALSE; it ends in "/".
CString GetLayoutFolder(BOOL bUser);
// ".kit".
CString GetLayoutFileExt();
// The path's extension is ".kit" in any case.
BOOL IsLayoutFile(LPCTSTR path);
// The name a layout records for its file: without folder and without the
// layout extension ("PVFD_001" for ".../PVFD_001.kit").
CString LayoutFileNameOf(const CString& path);
// With bFallback: the current layout file (user folder first, then the
// program's), else the first standard postcard layout (PVFD_001.kit), else the
// first layout of the program's folder, else empty.
// Without: the current layout's path in the program's folder, unchecked.
CString GetCurrentLayoutPath(BOOL bFallback);
