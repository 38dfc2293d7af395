#pragma once
// CClipSettingsDlg: "クリップ設定", the choice of a clip shape for a picture
// and of how far its edge is softened. The shapes are the shape files of the
// program's clip-shape folder; without any the dialog says so and does not
// open (DoModal answers IDCANCEL).
//
// Use: m_strSelectName (the picture's current shape) and m_nBlur before
// DoModal; after OK, m_nIndex >= 0 means a shape was chosen: its file is
// m_strFileName in m_strFolder.
#include "design/ClipShapeList.h"
#include "platform/core/CollArrays.h"
#include "platform/ui/DialogCommon.h"

class CClipSettingsDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CClipSettingsDlg)
public:
    enum : UINT { IDD = 4066, IDC_SHAPES = 13898, IDC_BLUR = 14016 };
    explicit CClipSettingsDlg(CWnd* pParent = nullptr);

    INT_PTR DoModal() override;

    // The program's clip-shape folder, ending in a separator; a folder set
    // here instead (tests) is used in its place.
    static CString GetClipFolder();
    static void SetClipFolder(const CString& folder);
    // The shape files of a folder by file name, in name order.
    static void FindShapeFiles(const CString& folder, CStringArray& names);

    CClipShapeList& GetShapeList() { return m_shapes; }

    int m_nIndex = -1;       // the chosen shape, -1 none
    int m_nBlur = 0;         // 0 none, 1 narrow, 2 wide
    CString m_strFileName;   // the chosen shape's file name
    CString m_strSelectName; // the shape chosen first, when given
    CString m_strFolder;     // the folder of the shape files

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    CClipShapeList m_shapes;
    CComboBox m_blur;
    CStringArray m_names;
};
