/*
 * Offers three kinds as radio buttons and keeps the choice in m_nKind, which the caller sets
 * before DoModal and reads after it. Opening settles the starting kind, disables the buttons that
 * the content or the design rules out, and a click then stores its kind at once.
 */
#include "draw/TemplateKindDlg.h"

#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"

IMPLEMENT_DYNAMIC(CTemplateKindDlg, CDialogCommon)

namespace {
// The index is the kind, and the ids must stay consecutive because OnKind subtracts idTitle: 14015
// - 14013 = 2.
constexpr UINT kButtons[] = {CTemplateKindDlg::idTitle, CTemplateKindDlg::idIllustration,
                             CTemplateKindDlg::idText};
} // namespace

BEGIN_MESSAGE_MAP(CTemplateKindDlg, CDialogCommon)
ON_COMMAND_RANGE(CTemplateKindDlg::idTitle, CTemplateKindDlg::idText, OnKind)
END_MESSAGE_MAP()

CTemplateKindDlg::CTemplateKindDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

int CTemplateKindDlg::InitialKind(int nKind, const CZaveveDoc* pDoc) {
    if (nKind != -1) return nKind;
    if (!pDoc) return 0;
    for (int kind = 0; kind < 3; ++kind)
        if (!pDoc->FindTemplateElement(kind)) return kind;
    return -1;
}

BOOL CTemplateKindDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    BOOL enabled[3] = {TRUE, TRUE, TRUE};
    // Only a text frame fills a text place, and a text frame fills no
    // illustration.
    if (m_pContent) {
        const BOOL text = DYNAMIC_DOWNCAST(CStringStroke, m_pContent) != nullptr;
        enabled[2] = text;
        if (text) enabled[1] = FALSE;
    }
    // The starting kind must be settled before the loop below, which exempts it from being
    // disabled as already present in the design.
    m_nKind = InitialKind(m_nKind, m_pDoc);
    if (m_pDoc)
        for (int kind = 0; kind < 3; ++kind)
            if (m_nKind != kind && m_pDoc->FindTemplateElement(kind)) enabled[kind] = FALSE;
    for (int kind = 0; kind < 3; ++kind)
        EnableCtrl(kButtons[kind], enabled[kind]);
    CheckRadioButton(idTitle, idText, kButtons[m_nKind >= 0 && m_nKind < 3 ? m_nKind : 0]);
    return TRUE;
}

void CTemplateKindDlg::OnKind(UINT nID) {
    m_nKind = int(nID - idTitle);
}
