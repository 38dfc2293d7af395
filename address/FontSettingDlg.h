#pragma once
// Several fonts edited at once, one role a tab: face, bold, italic, and a size
// in points or one of three relative sizes, with a preview.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/DialogCommon.h"
#include "platform/ui/EventSink.h"
#include "support/KstFont.h"

#include <memory>
#include <vector>

class CFontSettingDlg : public CDialogCommon {
public:
    explicit CFontSettingDlg(CWnd* pParent = nullptr);
    ~CFontSettingDlg() override;

    enum { sizePoints = 0, sizeSmall = 1, sizeNormal = 2, sizeLarge = 3 };
    // Appends a role with a copy of the font; bCurrent selects it first.
    void AddFontRole(const LOGFONT* pFont, LPCTSTR lpszName, int nSizeMode, int nRoleFlag,
                     BOOL bCurrent);
    // The role at an index; -1 the role of the selected tab.
    CFontData* GetFontRole(int nIndex);
    int GetRoleCount() const { return int(m_roles.size()); }
    // The caption shown instead of the template's.
    void SetCaption(LPCTSTR lpszCaption) { m_strCaption = lpszCaption; }
    // The whole point size of a font height (rounded up).
    static int PointsOf(const LOGFONT& lf, int nDpi);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTabChanged(long nOld, long nNew);
    void OnFaceChosen(long nIndex);
    void SelectRole(int nIndex);
    void ApplyFace(const CString& face);
    void ApplyBold();
    void ApplyItalic();
    void ApplyRelativeSize(int nMode);
    void ApplyPointSize();
    void TakeTypedPointSize();
    void ShowSizeControls(BOOL bPoints);

    struct Role {
        LOGFONT lf;
        CString name;
        std::unique_ptr<CFontData> data;
    };
    std::vector<std::unique_ptr<Role>> m_roles;
    CString m_strCaption;
    int m_nFirst = 0;
    int m_nCurrent = -1;
    int m_nDpi = 96;
    DECLARE_EVENTSINK_MAP()
};
