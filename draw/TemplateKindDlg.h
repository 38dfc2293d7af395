#pragma once
// CTemplateKindDlg: the role of a place of a ready-made design (title,
// illustration or text). A role the design already has elsewhere cannot be
// chosen, nor a role the place's content cannot fill; a new place starts on the
// first role the design still lacks.
#include "platform/ui/DialogCommon.h"

class CStroke;
class CZaveveDoc;

class CTemplateKindDlg : public CDialogCommon {
    DECLARE_DYNAMIC(CTemplateKindDlg)
public:
    enum : UINT { IDD = 4101, idTitle = 14013, idIllustration = 14014, idText = 14015 };
    explicit CTemplateKindDlg(CWnd* pParent = nullptr);

    // -1 a new place, 0 title, 1 illustration, 2 text; after OK the choice.
    int m_nKind = -1;
    // The place's content (may be null) and the design (may be null).
    CStroke* m_pContent = nullptr;
    CZaveveDoc* m_pDoc = nullptr;

    // The role a place opens on: its own, or for a new place the first role
    // the design has no place of (-1 when it has all three; 0 without a design).
    static int InitialKind(int nKind, const CZaveveDoc* pDoc);

protected:
    BOOL OnInitDialog() override;
    void OnKind(UINT nID);
    DECLARE_MESSAGE_MAP()
};
