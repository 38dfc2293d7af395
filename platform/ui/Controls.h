/*
 * Declares wrapper classes that give Qt widgets the interface of the Windows controls. Each
 * concrete class answers Kind with a name for its widget, chosen from the style, and
 * CControlWnd::CreateWidget is the shared hook that makes the widget. Controls listed in a dialog
 * template take the other route, DialogControls::Create. Many wrappers also have a protected
 * accessor that returns the widget under its Qt type, so their state lives mainly in the widget
 * and not in the wrapper.
 */
#pragma once
// The standard controls as the framework wraps them, over Qt widgets. Each control
// tells its parent what happens through WM_COMMAND (BN_, EN_, LBN_, CBN_ codes),
// WM_NOTIFY (TCN_, LVN_, TVN_, NM_ codes) and WM_HSCROLL / WM_VSCROLL, as the
// Windows controls do; what the program sets itself is not told back.
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

// Pointers are enough for the declarations below, so users of this header need not include Qt's
// widget headers. Code that calls through Button(), Line() or the like must include the matching
// one.
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

constexpr int BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;
// The error value -1 is also Qt's index for no current item, so a missing selection and a failed
// call look alike.
constexpr int LB_ERR = -1, CB_ERR = -1, LB_OKAY = 0;
// A code has a meaning only together with the kind of control that sent it: in Windows 4 is
// LBN_SETFOCUS from a list box but CBN_KILLFOCUS from a combo box.
constexpr UINT BN_SETFOCUS = 6, BN_KILLFOCUS = 7, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5,
               CBN_SELENDCANCEL = 10;
// These codes are negative numbers held in an unsigned type: with a 32-bit UINT, NM_CLICK is
// 0xFFFFFFFE. Compare them as UINT; widened to a signed 64-bit value they no longer equal -2.
constexpr UINT NM_CLICK = UINT(-2), NM_DBLCLK = UINT(-3), NM_RCLICK = UINT(-5),
               NM_SETFOCUS = UINT(-7), NM_KILLFOCUS = UINT(-8), TCN_SELCHANGE = UINT(-551),
               TCN_SELCHANGING = UINT(-552), LVN_ITEMCHANGED = UINT(-101),
               TVN_SELCHANGED = UINT(-402), UDN_DELTAPOS = UINT(-722);
// The LVIS_ values are bits and may be joined (selected and focused is 3), while the LVCFMT_
// values are plain choices. LVNI_ALL is 0, so it cannot be tested with a bit mask.
constexpr UINT LVNI_ALL = 0, LVNI_SELECTED = 2, LVIS_SELECTED = 2, LVIS_FOCUSED = 1,
               LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
// TVE_TOGGLE has the bits of both other codes (1 | 2 = 3), so compare the whole value; a test for
// the TVE_EXPAND bit would also accept a toggle.
constexpr UINT TVE_COLLAPSE = 1, TVE_EXPAND = 2, TVE_TOGGLE = 3;

// hdr has to stay the first member, because a WM_NOTIFY handler gets an NMHDR pointer and casts it
// to this type. A row has just become selected when LVIS_SELECTED is set in uNewState and clear in
// uOldState.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
};
// Only declared here, which makes HTREEITEM a pointer type of its own that callers can store and
// compare but not look into.
struct HTREEITEM__;
using HTREEITEM = HTREEITEM__*;
// The three TVI_ values are markers and point to no item, so they must be recognised by comparison
// before a handle is used as an item. They are const and not constexpr because reinterpret_cast is
// not allowed in a constant expression.
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(-0xFFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<UINT_PTR>(-0xFFFE));

namespace DialogControls {
// The widget of a template control, with its notifications wired; null for an
// unknown kind.
QWidget* Create(const DialogControlTemplate& c, QWidget* parent);
// The widget of a control made in code (Create of a wrapper), by its kind and style.
QWidget* CreateByKind(const char* kind, DWORD dwStyle, const QString& text, QWidget* parent);
// Whether a widget is a push button (the Enter key clicks it while it has the focus).
bool IsPushButton(const QWidget* w);
} // namespace DialogControls

// Common base: a wrapper creates its widget kind in Create.
class CControlWnd : public CWnd {
public:
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

protected:
    // The style comes in as an argument because one class may stand for several widgets, as CEdit
    // does with its single-line and multi-line forms. Being pure, it forces every concrete control
    // to name its kind.
    virtual const char* Kind(DWORD dwStyle) const = 0;
    QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs) override;
};

class CButton : public CControlWnd {
    DECLARE_DYNAMIC(CButton)
public:
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    // Keeps only the type bits, so flags such as WS_GROUP drop out. The type is a number, not a
    // set of flags: compare it whole.
    UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);

protected:
    const char* Kind(DWORD dwStyle) const override;
    // QAbstractButton is the common base of Qt's push buttons, check boxes and radio buttons. The
    // third check state exists only in QCheckBox and needs a further cast.
    QAbstractButton* Button() const;
};

class CEdit : public CControlWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax) { LimitText(int(nMax)); }
    UINT GetLimitText() const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    // One DWORD carries both ends, so with 16 bits for each a position above 65535 does not fit.
    // The form with two int references has no such limit.
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL Undo();
    void Clear();
    void Copy();
    void Cut();
    void Paste();

protected:
    const char* Kind(DWORD dwStyle) const override;
    // QLineEdit and QPlainTextEdit share no editing base class in Qt, so code for an edit control
    // has to deal with each of the two separately.
    QLineEdit* Line() const;
    QPlainTextEdit* Multi() const;
};

class CStatic : public CControlWnd {
    DECLARE_DYNAMIC(CStatic)
protected:
    const char* Kind(DWORD dwStyle) const override;
};

class CListBox : public CControlWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    // DDX_LBString does not come through here; it searches the widget's items with its own
    // FindItem. A change to the matching rules must be made in both places to keep them alike.
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    // The selected lines in order, at most nMaxItems; answers their count.
    int GetSelItems(int nMaxItems, int* rgIndex) const;
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

protected:
    const char* Kind(DWORD dwStyle) const override;
    QListWidget* List() const;
};

class CComboBox : public CControlWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    DWORD_PTR GetItemData(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    BOOL LimitText(int nMaxChars);
    // The edit field belongs to an editable combo box only; QComboBox::lineEdit() is null for a
    // plain drop-down list.
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;

protected:
    const char* Kind(DWORD dwStyle) const override;
    QComboBox* Combo() const;
};

class CScrollBar : public CControlWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(SCROLLINFO* lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* lpScrollInfo, UINT nMask = SIF_ALL) const;

protected:
    const char* Kind(DWORD dwStyle) const override;
};

class CSliderCtrl : public CControlWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    int GetPos() const;
    void SetPos(int nPos);
    void SetTicFreq(int nFreq);
    int SetPageSize(int nSize);
    int SetLineSize(int nSize);

protected:
    const char* Kind(DWORD dwStyle) const override;
};

class CSpinButtonCtrl : public CControlWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    // Only widens the bounds. A larger number is cut before it arrives, 40000 becoming -25536 in a
    // 16-bit short, so wide ranges need SetRange32.
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);

protected:
    const char* Kind(DWORD dwStyle) const override;
};

// The widget is a QTabBar, which has tabs but no pages. The owner shows and hides the page windows
// itself and gets their place from AdjustRect.
class CTabCtrl : public CControlWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int nItem);
    // The page area for a window rectangle (FALSE) or the window for a page area (TRUE).
    void AdjustRect(BOOL bLarger, LPRECT lpRect);

protected:
    const char* Kind(DWORD dwStyle) const override;
    QTabBar* Bar() const;
};

class CListCtrl : public CControlWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetNextItem(int nItem, int nFlags) const;
    // nMask names the bits to change and nState gives their new values: state 0 with mask
    // LVIS_SELECTED deselects a row and leaves its focus alone.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    UINT GetSelectedCount() const;

protected:
    const char* Kind(DWORD dwStyle) const override;
    QTreeWidget* Tree() const;
};

// Shares the Qt widget class of CListCtrl but addresses items by handle and not by row number. A
// handle is of no use once its item is deleted.
class CTreeCtrl : public CControlWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM hItem);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    UINT GetCount() const;

protected:
    const char* Kind(DWORD dwStyle) const override;
    QTreeWidget* Tree() const;
};

class CProgressCtrl : public CControlWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();

protected:
    const char* Kind(DWORD dwStyle) const override;

private:
    // Kept in the wrapper because QProgressBar has no step of its own. Ten steps of 10 cover a
    // range of 0 to 100.
    int m_nStep = 10;
};
