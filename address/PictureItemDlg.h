#pragma once
// The picture file of a card's picture item: its name and the picture shown,
// another file chosen, or the picture removed.
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"
#include "support/PictureHolder.h"

class CPictureItemDlg : public CDialogCommon {
public:
    CPictureItemDlg(LPCTSTR lpszPath, LPCTSTR lpszTitle, BOOL bPicturesOnly, CWnd* pParent);
    // Without a path the file choice runs at once.
    INT_PTR DoModal() override;
    // The chosen path when the result is OK; path unchanged otherwise.
    void GetPath(CString& out) const;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The file dialog's filter of the files that can be chosen.
    CString FileFilter() const;
    // 1 when a picture file was chosen, 2 otherwise.
    int ChooseFile();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFrameDraw(HDC hDC, RECT* pRect, LPCTSTR lpszText);
    void ShowPath();

    CString m_strPath;
    CString m_strTitle;
    BOOL m_bPicturesOnly;
    int m_nResult = 2;
    CPictureHolder m_holder;
    DECLARE_EVENTSINK_MAP()
};
