/*
 * Lets four buttons act as one choice: a click looks up its type in the table and stores it in
 * m_nType, and ShowType then sets all four checks from that member.
 */
#include "shell/SelectInputType.h"

#include "draw/StringStroke.h"

IMPLEMENT_DYNAMIC(CSelectInputType, CDialogCommon)

namespace {
struct TypeButton {
    UINT id;
    int type;
};
constexpr TypeButton kButtons[] = {{CSelectInputType::idText, 1},
                                   {CSelectInputType::idWordArt, 3},
                                   {CSelectInputType::id3DText, 2},
                                   {CSelectInputType::idPicture, 0}};
} // namespace

// The range 16547 to 16554 also covers ids without a button; OnType finds no row for those and
// leaves m_nType as it was.
BEGIN_MESSAGE_MAP(CSelectInputType, CDialogCommon)
ON_COMMAND_RANGE(CSelectInputType::idText, CSelectInputType::idPicture, OnType)
END_MESSAGE_MAP()

CSelectInputType::CSelectInputType(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

UINT CSelectInputType::ButtonOfType(int nType) {
    for (const TypeButton& b : kButtons)
        if (b.type == nType) return b.id;
    // Reached for -1 and for types outside the table.
    return 0;
}

BOOL CSelectInputType::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // A text title is typed in the text-frame editor.
    EnableCtrl(idText, GetTextFrameEditor() != nullptr);
    ShowType();
    return TRUE;
}

void CSelectInputType::OnType(UINT nID) {
    for (const TypeButton& b : kButtons)
        if (b.id == nID) m_nType = b.type;
    ShowType();
}

void CSelectInputType::ShowType() {
    for (const TypeButton& b : kButtons)
        CheckDlgButton(int(b.id), b.type == m_nType ? 1 : 0);
}
