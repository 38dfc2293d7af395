#pragma once
// Menus and accelerator tables from the resources of res/menus and res/accelerators,
// addressed by numeric id. A menu is a tree of items with command ids; a frame shows
// its menu as the window's menu bar and every popup asks the update handlers of its
// items before it opens. Access keys written as 0x1E letter 0x1F kana, or with "&",
// become Qt mnemonics.
#include "platform/core/Geometry.h"
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

#include <QString>
#include <memory>
#include <vector>

class CWnd;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

struct MenuItemData;
struct MenuData {
    std::vector<MenuItemData> items;
};
struct MenuItemData {
    UINT id = 0;
    UINT flags = 0; // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
    CString text;
    std::shared_ptr<MenuData> popup;
};

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    static CMenu* FromHandle(HMENU hMenu);
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static HMENU SafeHmenu(const CMenu* pMenu) { return pMenu ? pMenu->m_hMenu : nullptr; }
    operator HMENU() const { return m_hMenu; }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From res/menus/<id>.menu.
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const; // -1 for a popup, 0 for a separator
    CMenu* GetSubMenu(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    // Shows the popup at screen (x, y); commands go to pWnd (TPM_RETURNCMD: answered).
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // The layer's side: the menu's tree, and its Qt forms.
    std::shared_ptr<MenuData> Data() const;
    static std::shared_ptr<MenuData> DataOf(HMENU hMenu);
    // Fills a menu bar (or a popup) from the tree; the actions send WM_COMMAND to
    // owner, and each popup runs the owner's update handlers (WM_INITMENUPOPUP) first.
    static void BuildMenuBar(QMenuBar* bar, HMENU hMenu, CWnd* owner);
    static void BuildPopup(QMenu* menu, HMENU hMenu, CWnd* owner);
    // Sends WM_COMMAND with the id to the window of the action's menu when triggered.
    static void ConnectCommand(QAction* action, UINT nID, CWnd* owner = nullptr);
    // The command id of an action built from a menu or toolbar (0 when none).
    static UINT CommandOf(const QAction* action);

    // The keyboard of a menu bar as the system's default handling gives it: the
    // bar's popup whose mnemonic is ch opens with its first item highlighted; a
    // step moves the highlight of the open popup down (1) or up (-1) over every
    // item but separators, greyed ones too. False when nothing matched.
    static bool OpenBarPopup(QMenuBar* bar, QChar ch);
    static bool StepOpenPopup(int nDelta);

    // Parses the text of a menu resource; false with the line number on an error.
    static bool Parse(const QString& text, MenuData& out, int* errorLine = nullptr);

private:
    bool m_bOwner = false;
};

// The text of a menu or dialog item as Qt shows it: the 0x1E access key becomes a
// mnemonic, the 0x1F mark goes; "&" stays a mnemonic and "&&" an ampersand.
QString MenuTextToQt(const CString& text);

// Accelerator tables: res/accelerators/<id>.acc, lines of
//   <key>, <command id>[, VIRTKEY][, CONTROL][, SHIFT][, ALT]
// where key is "A" (a character) or a VK_ name.
constexpr BYTE FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10;
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
HACCEL LoadAccelerators(HINSTANCE hInstance, UINT nIDResource);
HACCEL CreateAcceleratorTable(const ACCEL* accels, int count);
bool ParseAccelerators(const QString& text, std::vector<ACCEL>& out, int* errorLine = nullptr);
const std::vector<ACCEL>* AcceleratorEntries(HACCEL hAccel);
// A WM_KEYDOWN / WM_SYSKEYDOWN matching the table sends WM_COMMAND (id, 1) to hWnd.
int TranslateAccelerator(HWND hWnd, HACCEL hAccel, MSG* pMsg);
