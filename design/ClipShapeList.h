#pragma once
// CClipShapeList: the drop-down list of clip shapes. Its items are the names
// of shape files (Windows metafiles) in one folder; each item shows its shape
// in a square as high as the item and the name up to its first dot. The
// closed box shows the chosen item the same way.
#include "platform/core/String.h"
#include "platform/ui/Controls.h"

class CDC;

class CClipShapeList : public CComboBox {
    DECLARE_DYNAMIC(CClipShapeList)
public:
    // Takes over the dialog's combo box of the id and draws its items.
    BOOL Attach(CWnd* pDialog, UINT nID);
    // The folder the item names are files of, ending in a separator.
    void SetFolder(const CString& folder) { m_strFolder = folder; }
    const CString& GetFolder() const { return m_strFolder; }
    // An item's height: the dialog font's text height and a half.
    int GetItemHeight() const;
    // Draws an item into the rectangle.
    void DrawItem(CDC* pDC, const CRect& rc, int nIndex, BOOL bSelected);
    // The label of a file name: the name up to its first dot.
    static CString Label(const CString& fileName);

private:
    CString m_strFolder;
};
