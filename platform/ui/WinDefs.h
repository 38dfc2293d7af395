/*
 * Supplies the vocabulary that code creating windows and exchanging messages has in common: opaque
 * handle types, numeric constants, a few plain structures and a handful of input and timing
 * functions. A window is described by a CREATESTRUCT, events then reach it as MSG records, and the
 * message number decides how wParam and lParam are to be read. Constants are grouped by the field
 * they belong to, and the same number recurs across groups, so a value means something only
 * together with its field. Nearly everything here is fixed at compile time; registered message
 * numbers, elapsed time and key state are obtained through the functions at the end.
 */
#pragma once
// Window messages, styles, command ids and the other numbers of the Windows API and
// the application framework that the system's code is written with. The numbers are
// the Windows ones: messages are stored, posted and compared by number.
#include "platform/core/Types.h"

using HANDLE = void*;
// Each handle points to its own struct that is declared but not defined here, so the compiler
// rejects an HWND where an HMENU is expected. Any of them converts silently to HANDLE, which is
// void*, but the way back needs a cast and loses that check.
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HACCEL__;
using HACCEL = HACCEL__*;
// HICON is an alias of HCURSOR and not a type of its own, so a function cannot be overloaded on
// the two, and passing one for the other compiles.
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using HICON = HCURSOR;
struct HDROP__;
using HDROP = HDROP__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

// Messages.
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003,
               WM_SIZE = 0x0005, WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008,
               WM_ENABLE = 0x000A, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_PAINT = 0x000F,
               WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011, WM_QUIT = 0x0012,
               WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018, WM_ENDSESSION = 0x0016,
               WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021, WM_GETMINMAXINFO = 0x0024,
               WM_SETFONT = 0x0030, WM_GETFONT = 0x0031, WM_NOTIFY = 0x004E,
               WM_CONTEXTMENU = 0x007B, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082,
               WM_NCHITTEST = 0x0084, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102,
               WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106,
               WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112,
               WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENU = 0x0116,
               WM_INITMENUPOPUP = 0x0117, WM_MENUSELECT = 0x011F, WM_ENTERIDLE = 0x0121,
               WM_CTLCOLOR = 0x0019, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
               WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
               WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
               WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
               WM_PARENTNOTIFY = 0x0210, WM_MDICREATE = 0x0220, WM_MDIDESTROY = 0x0221,
               WM_MDIACTIVATE = 0x0222, WM_MDIRESTORE = 0x0223, WM_MDINEXT = 0x0224,
               WM_MDIMAXIMIZE = 0x0225, WM_MDITILE = 0x0226, WM_MDICASCADE = 0x0227,
               WM_MDIICONARRANGE = 0x0228, WM_MDIGETACTIVE = 0x0229, WM_MDISETMENU = 0x0230,
               WM_DROPFILES = 0x0233, WM_MDIREFRESHMENU = 0x0234, WM_CAPTURECHANGED = 0x0215,
               WM_DESTROYCLIPBOARD = 0x0307, WM_QUERYNEWPALETTE = 0x030F,
               WM_PALETTECHANGED = 0x0311, WM_USER = 0x0400, WM_APP = 0x8000;
// Framework-private messages.
constexpr UINT WM_SETMESSAGESTRING = 0x0362, WM_IDLEUPDATECMDUI = 0x0363, WM_INITIALUPDATE = 0x0364,
               WM_SIZEPARENT = 0x0361;

// Notification codes of WM_COMMAND.
constexpr int CN_COMMAND = 0, CN_UPDATE_COMMAND_UI = -1;
// These codes are unique only within one kind of control: 1 is both LBN_SELCHANGE and
// CBN_SELCHANGE, 5 both BN_DOUBLECLICKED and CBN_EDITCHANGE, so the sender has to be known first.
// Windows packs the code in the high word of WM_COMMAND's wParam and the control id in the low
// word: 0x03000065 is EN_CHANGE from control 0x65. BN_CLICKED equals CN_COMMAND, both 0, so a
// button click and a menu command look alike in that word.
constexpr UINT BN_CLICKED = 0, BN_DOUBLECLICKED = 5, EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200,
               EN_CHANGE = 0x0300, EN_UPDATE = 0x0400, LBN_SELCHANGE = 1, LBN_DBLCLK = 2,
               CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4,
               CBN_EDITCHANGE = 5, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9;
// Unlike the CBN_ codes above, this is a message sent to a combo box, not a notification received
// from one. In Windows a nonzero wParam opens the list and zero closes it.
constexpr UINT CB_SHOWDROPDOWN = 0x014F;

// The common head of WM_NOTIFY data, which lParam points to. Longer notification structures begin
// with it, so a handler reads the code here first and only then casts the pointer to the longer
// type; that works only while this header stays their first member.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    // Unsigned, whereas Windows defines its common-control codes as negative numbers that wrap: -2
    // is held as 0xFFFFFFFE. Order comparisons such as "less than zero" therefore never hold;
    // compare for equality with a UINT.
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

// Mouse and key state flags of mouse messages.
constexpr UINT MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
               MK_MBUTTON = 0x0010;

// Virtual keys.
constexpr UINT VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04,
               VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
               VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14,
               VK_KANA = 0x15, VK_KANJI = 0x19, VK_ESCAPE = 0x1B, VK_CONVERT = 0x1C,
               VK_NONCONVERT = 0x1D, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
               VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
               VK_DOWN = 0x28, VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_SNAPSHOT = 0x2C,
               VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F, VK_NUMPAD0 = 0x60,
               VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
               VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F24 = 0x87, VK_NUMLOCK = 0x90,
               VK_SCROLL = 0x91;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000,
                WS_MAXIMIZE = 0x01000000, WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000,
                WS_DLGFRAME = 0x00400000, WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000,
                WS_SYSMENU = 0x00080000, WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000,
                WS_TABSTOP = 0x00010000, WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
                WS_OVERLAPPEDWINDOW = 0x00CF0000, WS_EX_CLIENTEDGE = 0x00000200,
                WS_EX_ACCEPTFILES = 0x00000010, WS_EX_TOOLWINDOW = 0x00000080;
// Frame styles of the framework.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000, FWS_PREFIXTITLE = 0x00004000,
                FWS_SNAPTOBARS = 0x00002000;

// Show commands.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2,
              SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5,
              SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9,
              SW_SHOWDEFAULT = 10;

// WM_SIZE types and WM_ACTIVATE states.
constexpr UINT SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
// Only the inactive state is zero, so a plain nonzero test covers activation both by mouse and by
// other means. Windows passes the state in the low word of wParam and a minimised flag in the high
// word, so the low word has to be taken out first.
constexpr UINT WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;

// System commands.
constexpr UINT SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
               SC_NEXTWINDOW = 0xF040, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;

// SetWindowPos flags and special z-order handles.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004,
               SWP_NOREDRAW = 0x0008, SWP_NOACTIVATE = 0x0010, SWP_FRAMECHANGED = 0x0020,
               SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;

// Hit-test codes.
constexpr int HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3, HTMENU = 5,
              HTMINBUTTON = 8, HTMAXBUTTON = 9, HTCLOSE = 20;

// Scroll bars.
constexpr int SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3;
// Vertical and horizontal names share their numbers, for instance SB_LINEUP and SB_LINELEFT are
// both 0, so one handler can serve both directions and the message tells which bar moved. In
// Windows the two thumb codes bring the position in the high word of wParam, which holds 16 bits;
// longer ranges need the position asked from the scroll bar.
constexpr UINT SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2,
               SB_PAGELEFT = 2, SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4,
               SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6, SB_BOTTOM = 7, SB_RIGHT = 7,
               SB_ENDSCROLL = 8;

// Message boxes: buttons, icons, default button, and the answers.
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
               MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF, MB_ICONHAND = 0x10,
               MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
               MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
               MB_ICONINFORMATION = 0x40, MB_ICONMASK = 0xF0, MB_DEFBUTTON1 = 0x000,
               MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00,
               MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
               MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;
// Each answer is nonzero, IDNO (7) and IDCANCEL (2) included, so a result must be compared with a
// name and not tested as true or false.
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

// Command ids of the framework.
constexpr UINT ID_FILE_NEW = 0xE100, ID_FILE_OPEN = 0xE101, ID_FILE_CLOSE = 0xE102,
               ID_FILE_SAVE = 0xE103, ID_FILE_SAVE_AS = 0xE104, ID_FILE_PAGE_SETUP = 0xE105,
               ID_FILE_PRINT_SETUP = 0xE106, ID_FILE_PRINT = 0xE107, ID_FILE_PRINT_DIRECT = 0xE108,
               ID_FILE_PRINT_PREVIEW = 0xE109, ID_FILE_MRU_FILE1 = 0xE110,
               ID_FILE_MRU_FILE4 = 0xE113, ID_FILE_MRU_FILE16 = 0xE11F, ID_EDIT_CLEAR = 0xE120,
               ID_EDIT_CLEAR_ALL = 0xE121, ID_EDIT_COPY = 0xE122, ID_EDIT_CUT = 0xE123,
               ID_EDIT_FIND = 0xE124, ID_EDIT_PASTE = 0xE125, ID_EDIT_REPEAT = 0xE128,
               ID_EDIT_REPLACE = 0xE129, ID_EDIT_SELECT_ALL = 0xE12A, ID_EDIT_UNDO = 0xE12B,
               ID_EDIT_REDO = 0xE12C, ID_WINDOW_NEW = 0xE130, ID_WINDOW_ARRANGE = 0xE131,
               ID_WINDOW_CASCADE = 0xE132, ID_WINDOW_TILE_HORZ = 0xE133,
               ID_WINDOW_TILE_VERT = 0xE134, ID_WINDOW_SPLIT = 0xE135, ID_APP_ABOUT = 0xE140,
               ID_APP_EXIT = 0xE141, ID_HELP_INDEX = 0xE142, ID_HELP_FINDER = 0xE143,
               ID_HELP_USING = 0xE144, ID_CONTEXT_HELP = 0xE145, ID_HELP = 0xE146,
               ID_DEFAULT_HELP = 0xE147, ID_NEXT_PANE = 0xE150, ID_PREV_PANE = 0xE151,
               ID_VIEW_TOOLBAR = 0xE800, ID_VIEW_STATUS_BAR = 0xE801, ID_INDICATOR_EXT = 0xE700,
               ID_INDICATOR_CAPS = 0xE701, ID_INDICATOR_NUM = 0xE702, ID_INDICATOR_SCRL = 0xE703,
               ID_INDICATOR_OVR = 0xE704, ID_INDICATOR_REC = 0xE705, ID_INDICATOR_KANA = 0xE706,
               ID_SEPARATOR = 0, ID_PREVIEW_CLOSE = 0xE300, ID_PREVIEW_NUMPAGE = 0xE301,
               ID_PREVIEW_NEXT = 0xE302, ID_PREVIEW_PREV = 0xE303, ID_PREVIEW_PRINT = 0xE304,
               ID_PREVIEW_ZOOMIN = 0xE305, ID_PREVIEW_ZOOMOUT = 0xE306,
               AFX_IDS_IDLEMESSAGE = 0xE001, AFX_IDW_PANE_FIRST = 0xE900,
               AFX_IDW_PANE_LAST = 0xE9FF, AFX_IDW_TOOLBAR = 0xE800, AFX_IDW_STATUS_BAR = 0xE801,
               AFX_IDW_DOCKBAR_TOP = 0xE81B, AFX_IDW_DOCKBAR_LEFT = 0xE81C,
               AFX_IDW_DOCKBAR_RIGHT = 0xE81D, AFX_IDW_DOCKBAR_BOTTOM = 0xE81E,
               AFX_IDW_DIALOGBAR = 0xE805, AFX_IDM_FIRST_MDICHILD = 0xFF00;
// Ids of framework windows and views passed to Create.
// The kinds of help request.
constexpr UINT HELP_CONTEXT = 0x1, HELP_QUIT = 0x2, HELP_INDEX = 0x3, HELP_HELPONHELP = 0x4,
               HELP_FINDER = 0xB, HELP_PARTIALKEY = 0x105;
// String resource ids, not commands. AFX_IDS_OPENFILE has the same number as SC_SIZE, 0xF000,
// which does not clash because one is looked up as text and the other arrives with WM_SYSCOMMAND.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000, AFX_IDS_UNTITLED = 0xE005, AFX_IDS_OPENFILE = 0xF000,
               AFX_IDS_SAVEFILE = 0xF001, AFX_IDS_ALLFILTER = 0xF002;

// Control-bar styles.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000, CBRS_ALIGN_TOP = 0x2000, CBRS_ALIGN_RIGHT = 0x4000,
                CBRS_ALIGN_BOTTOM = 0x8000, CBRS_ALIGN_ANY = 0xF000, CBRS_BORDER_LEFT = 0x0100,
                CBRS_BORDER_TOP = 0x0200, CBRS_BORDER_RIGHT = 0x0400, CBRS_BORDER_BOTTOM = 0x0800,
                CBRS_BORDER_ANY = 0x0F00, CBRS_TOOLTIPS = 0x0010, CBRS_FLYBY = 0x0020,
                CBRS_FLOAT_MULTI = 0x0040, CBRS_HIDE_INPLACE = 0x0008, CBRS_SIZE_DYNAMIC = 0x0004,
                CBRS_SIZE_FIXED = 0x0002, CBRS_FLOATING = 0x0001, CBRS_GRIPPER = 0x00400000,
                CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT,
                CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT,
                CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, CBRS_NOALIGN = 0;
// SBPS_NORMAL is zero and cannot be found with a mask; it means that none of the other bits is
// set. SBPS_NOBORDERS and SBPS_POPOUT have the values of CBRS_BORDER_LEFT and CBRS_BORDER_TOP, so
// pane styles and bar styles must not be mixed in one word.
constexpr UINT SBPS_NORMAL = 0x0000, SBPS_NOBORDERS = 0x0100, SBPS_POPOUT = 0x0200,
               SBPS_DISABLED = 0x04000000, SBPS_STRETCH = 0x08000000;
// The low bits give the kind of button and the bits from 0x0100 upwards its state, so both fit in
// one value: 0x0106 is a checked button of a check group. TBBS_CHECKGROUP is TBBS_CHECKBOX and
// TBBS_GROUP together, so testing for the checkbox bit also matches group members.
constexpr UINT TBBS_BUTTON = 0x0000, TBBS_SEPARATOR = 0x0001, TBBS_CHECKBOX = 0x0002,
               TBBS_GROUP = 0x0004, TBBS_CHECKGROUP = 0x0006, TBBS_CHECKED = 0x0100,
               TBBS_INDETERMINATE = 0x0200, TBBS_DISABLED = 0x0400, TBBS_PRESSED = 0x0800;

// Menu flags.
constexpr UINT MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_STRING = 0x0000,
               MF_SEPARATOR = 0x0800, MF_ENABLED = 0x0000, MF_GRAYED = 0x0001, MF_DISABLED = 0x0002,
               MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008, MF_POPUP = 0x0010, MFS_GRAYED = 0x0003;
// TPM_LEFTALIGN is zero and so is what applies when no alignment is given. With TPM_RETURNCMD the
// Windows call answers the chosen command id, or 0 when nothing was chosen, which is why 0 cannot
// serve as a real command.
constexpr UINT TPM_LEFTALIGN = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_RETURNCMD = 0x0100;

// Cursors of the system, by IDC_ number.
constexpr UINT IDC_ARROW = 32512, IDC_IBEAM = 32513, IDC_WAIT = 32514, IDC_CROSS = 32515,
               IDC_UPARROW = 32516, IDC_SIZENWSE = 32642, IDC_SIZENESW = 32643, IDC_SIZEWE = 32644,
               IDC_SIZENS = 32645, IDC_SIZEALL = 32646, IDC_NO = 32648, IDC_HAND = 32649,
               IDC_APPSTARTING = 32650, IDC_HELP = 32651;

// Clipboard formats.
constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_DIB = 8, CF_UNICODETEXT = 13,
               CF_ENHMETAFILE = 14, CF_HDROP = 15;

// Creation of windows.
class CWnd;
// Describes a window about to be created; in Windows, WM_NCCREATE and WM_CREATE carry a pointer to
// it in lParam. It owns nothing: the text pointers are borrowed and must stay valid as long as the
// structure is used.
struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    // For a child window Windows passes the child's id in this field, cast to a handle, so it is a
    // menu only when WS_CHILD is not set.
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    // The order is height before width and y before x, the reverse of the usual argument order.
    // Fill these by name, since positional initialisation swaps them without any warning.
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    // Some bits depend on the kind of window: 0x00020000 is both WS_GROUP and WS_MINIMIZEBOX,
    // 0x00010000 both WS_TABSTOP and WS_MAXIMIZEBOX. WS_CAPTION is WS_BORDER plus WS_DLGFRAME, so
    // a caption test must compare the masked value with WS_CAPTION; a nonzero result alone also
    // fits a window with just a border.
    LONG style = 0;
    LPCTSTR lpszName = nullptr;
    LPCTSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;
// The literal does not fit a signed int, hence the cast, which gives the smallest int. It is a
// marker and not a coordinate, so test for it before any arithmetic: adding 100 yields
// -2147483548, which no longer matches.
constexpr int CW_USEDEFAULT = int(0x80000000);

// One queued message. The defaults make it a WM_NULL for no window, and a null hwnd in Windows
// marks a message addressed to the thread.
struct MSG {
    HWND hwnd = nullptr;
    // The number's range tells its origin: below WM_USER (0x0400) system and framework messages,
    // from there private ones, from WM_APP (0x8000) the application's, and from 0xC000 those
    // registered by name. The last are known only at run time and cannot be case labels in a
    // switch.
    UINT message = 0;
    WPARAM wParam = 0;
    // Mouse messages in Windows pack x in the low word and y in the high word. Both are signed
    // 16-bit values: 0xFFFF is -1, not 65535, which matters while the mouse is captured outside
    // the window.
    LPARAM lParam = 0;
    DWORD time = 0;
    struct {
        LONG x, y;
    } pt{0, 0};
};
using LPMSG = MSG*;

struct WINDOWPLACEMENT {
    // Windows expects the size to be set before the structure is passed on, and this initialiser
    // sees to it. Clearing the structure with memset afterwards would wipe it out again.
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    // Starts as SW_SHOWNORMAL because zero would be SW_HIDE, and applying an otherwise untouched
    // placement would hide the window.
    UINT showCmd = SW_SHOWNORMAL;
    struct {
        LONG x, y;
    } ptMinPosition{0, 0}, ptMaxPosition{0, 0};
    // Holds edges, not a size: left 100 and right 740 make a width of 640. In Windows it is the
    // restored position even while the window is maximised or minimised, so it is the part worth
    // saving between sessions.
    struct {
        LONG left, top, right, bottom;
    } rcNormalPosition{0, 0, 0, 0};
};

// Messages numbered at run time by name (RegisterWindowMessage): from 0xC000 upwards,
// one number per name for the life of the process.
UINT RegisterWindowMessage(LPCTSTR name);
// Milliseconds since the program started.
DWORD GetTickCount();
// The longest time between two clicks that still counts as a double click, in milliseconds as in
// Windows. Measure the gap by unsigned subtraction of two tick counts, which stays right when a
// 32-bit counter wraps: 0x00000010 minus 0xFFFFFFF0 is 0x20, or 32 ms.
UINT GetDoubleClickTime();
// Bit 0x8000 set while the key is down (mouse buttons and Shift, Ctrl, Alt from the
// current input state; other keys from the last key events the layer saw).
SHORT GetKeyState(int virtualKey);
// The result is a signed SHORT, so with the 0x8000 bit set it is negative, and testing "< 0" or
// masking with 0x8000 comes to the same. Do not test for nonzero alone, because Windows gives the
// lowest bit a meaning of its own.
SHORT GetAsyncKeyState(int virtualKey);
