/*
 * Shows and changes the font of a sender block: OnInitDialog sets the controls from the block's
 * font, and OnOK builds a font from them for that block or for the blocks with the same sender
 * name. Blocks may lie inside nested groups, so the strokes are walked recursively and each is
 * paired with the top-level stroke that holds it. OnOK needs that pair because undo records
 * top-level strokes.
 */
#include "design/SenderAreaFontDlg.h"

#include "draw/GroupStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/AreaFontDlg.h"
#include "layout/AtnFont.h"
#include "layout/VavezStroke.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSenderAreaFontDlg, CDialogCommon)

namespace {
// Every stroke inside a stroke of the design, the stroke itself first.
void Collect(CStroke* s, CStroke* top, std::vector<std::pair<CStroke*, CStroke*>>& out) {
    // The top stroke stays the same down the recursion: a block in a group inside group G is
    // listed as the pair of block and G.
    out.emplace_back(s, top);
    if (auto* group = dynamic_cast<CGroupStroke*>(s))
        for (int i = 0; i < group->GetChildCount(); ++i)
            Collect(group->GetChild(i), top, out);
}

std::vector<std::pair<CStroke*, CStroke*>> AllStrokes(CZaveveDoc& doc) {
    std::vector<std::pair<CStroke*, CStroke*>> all;
    for (POSITION pos = doc.GetFirstStrokePosition(); pos;) {
        CStroke* s = doc.GetNextStroke(pos);
        Collect(s, s, all);
    }
    return all;
}
} // namespace

CSenderAreaFontDlg::CSenderAreaFontDlg(CVavezStroke* pStroke, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pStroke(pStroke) {}

// The name must match exactly, and a block without the design-sender flag is passed over even if
// it does.
std::vector<CVavezStroke*> CSenderAreaFontDlg::BlocksOfSender(CZaveveDoc& doc,
                                                              const CString& sender) {
    std::vector<CVavezStroke*> blocks;
    for (auto [s, top] : AllStrokes(doc))
        if (auto* block = dynamic_cast<CVavezStroke*>(s))
            if (block->m_bDesignSender && block->m_strSenderName == sender) blocks.push_back(block);
    return blocks;
}

BOOL CSenderAreaFontDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    CAtnFont font;
    if (m_pStroke) m_pStroke->GetItemFont(font);
    CAreaFontDlg::FillFaces(this, CAreaFontDlg::IDC_FACE, font.GetFaceName());
    // Smaller is what remains: an unset font or normal size picks normal, the larger mode picks
    // larger.
    UINT size = CAreaFontDlg::IDC_SMALLER;
    if (!font.IsSet() || font.GetSizeMode() == CAtnFont::sizeNormal)
        size = CAreaFontDlg::IDC_NORMAL;
    else if (font.GetSizeMode() == CAtnFont::sizeLarger)
        size = CAreaFontDlg::IDC_LARGER;
    CheckRadioButton(CAreaFontDlg::IDC_SMALLER, CAreaFontDlg::IDC_LARGER, size);
    // A weight of 600 shows as bold here and is written back by OnOK as 700.
    CheckDlgButton(CAreaFontDlg::IDC_BOLD, font.m_lf.lfWeight > 400 ? 1 : 0);
    CheckDlgButton(CAreaFontDlg::IDC_ITALIC, font.m_lf.lfItalic ? 1 : 0);
    return TRUE;
}

void CSenderAreaFontDlg::OnOK() {
    CZaveveDoc* doc = m_pStroke ? dynamic_cast<CZaveveDoc*>(m_pStroke->GetDocument()) : nullptr;
    if (!m_pStroke || !doc) {
        EndDialog(IDCANCEL);
        return;
    }
    // Starting from the block's present font keeps the attributes that have no control here.
    CAtnFont font;
    m_pStroke->GetItemFont(font);
    const CString face = CAreaFontDlg::ChosenFace(this, CAreaFontDlg::IDC_FACE);
    if (!face.IsEmpty()) font.SetFaceName(face, nullptr);
    font.m_lf.lfWeight = IsDlgButtonChecked(CAreaFontDlg::IDC_BOLD) ? 700 : 400;
    font.m_lf.lfItalic = IsDlgButtonChecked(CAreaFontDlg::IDC_ITALIC) ? 1 : 0;
    font.SetSizeMode(IsDlgButtonChecked(CAreaFontDlg::IDC_SMALLER)  ? CAtnFont::sizeSmaller
                     : IsDlgButtonChecked(CAreaFontDlg::IDC_LARGER) ? CAtnFont::sizeLarger
                                                      : CAtnFont::sizeNormal);
    std::vector<CVavezStroke*> blocks{m_pStroke};
    if (IsDlgButtonChecked(IDC_WHOLE_SENDER))
        blocks = BlocksOfSender(*doc, m_pStroke->m_strSenderName);
    // One undo step: each design stroke that holds a block is recorded once
    // (a block pasted as part of a group records its group).
    const BOOL join = doc->GetUndoJoin();
    std::vector<CStroke*> recorded;
    const auto all = AllStrokes(*doc);
    for (CVavezStroke* block : blocks) {
        auto at = std::find_if(all.begin(), all.end(), [&](auto& p) { return p.first == block; });
        CStroke* top = at != all.end() ? at->second : block;
        // Two blocks in one group share a top stroke: the second finds it already recorded and
        // adds no record.
        if (std::find(recorded.begin(), recorded.end(), top) == recorded.end()) {
            // The first record opens the step, the others join it.
            doc->SetUndoJoin(!recorded.empty());
            doc->RecordStrokeUndo(top);
            recorded.push_back(top);
        }
        // The font changes only after the record is made, so that undo has the old one.
        block->SetFont(&font);
    }
    doc->SetUndoJoin(join);
    doc->SetModifiedFlag(TRUE);
    doc->RedrawAllViews();
    EndDialog(IDOK);
}
