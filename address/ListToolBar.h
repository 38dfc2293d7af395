#pragma once
// CListToolBar: the list window's toolbar with the card commands and the edit
// bar: in the place of button 9 one editor for the cursor cell (an edit, a
// multi-line edit, a combo box with or without an edit field, a history mark
// button, a check box or the picture button), and in the place of button 11 the
// postal-code and address conversion. The bar serves one list pane, which loads
// its editors and writes them back.
#include "platform/ui/ControlBar.h"
#include "platform/ui/EventSink.h"

class CTwSheetView;
class QAction;

class CListToolBar : public CToolBar {
    DECLARE_DYNAMIC(CListToolBar)
public:
    enum : UINT {
        barId = 16287,
        resourceId = 131,
        slotEditor = 9,
        slotConvert = 11,
        idCombo = 16288,
        idComboList = 16289,
        idEdit = 16290,
        idMultiEdit = 16291,
        idHistory = 16292,
        idCheck = 16293,
        idPicture = 16294,
        idEditorSlot = 15139,
        idConvert = 35788,
    };
    // Editor kinds: 0 none, 1 to 4 the item attributes 1 to 4, 5 a history slot,
    // 6 a check item, 7 the picture item.
    enum { kindNone = 0, kindHistory = 5, kindCheck = 6, kindPicture = 7, kindCount = 8 };
    enum { editWidth = 250, dropExtra = 100 };
    // The combo box style that scrolls its edit field sideways (CBS_AUTOHSCROLL).
    static constexpr DWORD comboAutoScroll = 0x40;

    CListToolBar();
    ~CListToolBar() override;

    // The toolbar of the frame with its edit bar.
    BOOL CreateFor(CFrameWnd* pFrame);
    // Shows the editor of a kind and the conversion button with its caption or
    // hides it; clears the modified flag.
    void ShowEditor(int nKind, BOOL bConvert, LPCTSTR lpszConvertCaption);
    // The editor shown and its kind (none for kind 0).
    CWnd* GetEditor(int& nKind) const;
    CWnd* GetEditorOfKind(int nKind) const;
    int GetKind() const { return m_nKind; }
    BOOL IsModified() const { return m_bModified; }
    void SetModified(BOOL bModified) { m_bModified = bModified; }
    // Whether the shown editor or one of its children has the focus.
    BOOL EditorHasFocus() const;
    CWnd* GetConvertButton() const { return m_pConvert; }
    BOOL IsConvertShown() const;
    void SetListPane(CTwSheetView* pView) { m_pListPane = pView; }
    CTwSheetView* GetListPane() const { return m_pListPane; }

protected:
    BOOL CreateEditBar();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHistoryClick();
    void OnEditorChanged();
    void OnEditorLeft(UINT nID);
    DECLARE_EVENTSINK_MAP()

    CWnd* m_editors[kindCount] = {};
    QAction* m_actions[kindCount] = {};
    CWnd* m_pConvert = nullptr;
    QAction* m_pConvertAction = nullptr;
    int m_nKind = -1;
    BOOL m_bModified = FALSE;
    CTwSheetView* m_pListPane = nullptr;
};
