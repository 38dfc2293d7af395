/*
 * Shows the duplicate groups as check box lines and carries the user's marks and deletions to the
 * document. FillLines writes one row for each list entry, separators included, so a row number
 * from the list box is also an index into the entries. Marks are kept in the document, not here:
 * the commands change them there and then fill the rows anew. Columns have to be added before Run,
 * which opens the dialog and tells the views about the current card when it closes.
 */
#include "address/SameDataDlg.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CSameDataDlg, CDialogCommon)

namespace {
constexpr UINT kSameDataDlg = 3081;
} // namespace

BEGIN_EVENTSINK_MAP(CSameDataDlg, CDialogCommon)
ON_EVENT(CSameDataDlg, CSameDataDlg::idList, 1, OnCardSelected, VTS_I4)
ON_EVENT(CSameDataDlg, CSameDataDlg::idList, 10, OnChecksChanged, VTS_I4 VTS_PI4 VTS_I4)
END_EVENTSINK_MAP()

CSameDataDlg::CSameDataDlg(CSameCardList& list, CWnd* pParent)
    : CDialogCommon(kSameDataDlg, pParent), m_list(list), m_doc(list.GetDoc()) {}

int CSameDataDlg::AddColumn(int nItem) {
    // The reset value is no item number: it empties the columns so that a new set can be added.
    if (nItem == CSameCardList::reset) {
        m_columns.clear();
        return 0;
    }
    if (int(m_columns.size()) >= maxColumns) return -1;
    m_columns.push_back(nItem);
    return int(m_columns.size());
}

int CSameDataDlg::Run(LPCTSTR lpszCaption, BOOL bDelete) {
    if (m_list.IsEmpty()) return 2;
    m_strCaption = lpszCaption ? lpszCaption : "";
    m_bDelete = bDelete;
    const int result = int(DoModal());
    // Sent after the dialog closes with any result, since selecting lines may have moved the
    // current card.
    m_doc.BroadcastUpdate(nullptr, HINT_CURRENT_MOVED, WPARAM(m_doc.GetInfo(0)));
    return result;
}

CString CSameDataDlg::LineText(int nRecord) const {
    CString text;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // The length is tested before an item is added, so a line can pass 100 by its last item,
        // but no further item follows.
        if (Cp932::Length(text) > 100) break;
        CString value;
        m_doc.GetItemData(value, m_columns[i], nRecord, -1, -1);
        if (i > 0) text += " / ";
        text += value;
    }
    return text;
}

BOOL CSameDataDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    SetWindowText(m_strCaption);
    if (!m_bDelete) ShowCtrl(idDeleteMarked, SW_HIDE);
    FillLines();
    return TRUE;
}

void CSameDataDlg::FillLines() {
    CWnd* w = GetDlgItem(idList);
    auto* box = w ? dynamic_cast<KstListBoxCtrl*>(w->GetWidget()) : nullptr;
    if (!box) return;
    // While this flag is set OnChecksChanged returns at once; otherwise check events raised by
    // filling the rows could be written back as marks.
    m_bFilling = TRUE;
    const int sel = box->currentRow();
    box->setUpdatesEnabled(false);
    box->clear();
    for (WORD e : m_list.Entries()) {
        if (e == CSameCardList::separator) {
            // A separator takes a row of its own; without it the rows below would no longer match
            // the entry indexes.
            box->InsertCheckItem(-1, QStringLiteral("-"), false, QString(), true);
            continue;
        }
        CString number;
        // Record numbers start at 0 and are shown from 1, so record 0 reads "    1:".
        number.Format("%5d:", int(e) + 1);
        box->InsertCheckItem(-1, LineText(e).q(), m_doc.IsMarkedRecord(e) != FALSE, number.q(),
                             false);
    }
    // The selected row is restored by number. With no selection before (-1) row 0 is taken, and
    // after deletions a row past the end becomes the last one.
    if (box->count() > 0) box->setCurrentRow(std::clamp(sel, 0, box->count() - 1));
    box->setUpdatesEnabled(true);
    m_bFilling = FALSE;
    UpdateButtons();
}

void CSameDataDlg::UpdateButtons() {
    BOOL any = FALSE;
    // The button needs a marked card within this list; marks elsewhere in the book do not enable
    // it.
    for (WORD e : m_list.Entries())
        if (e != CSameCardList::separator && m_doc.IsMarkedRecord(e)) any = TRUE;
    EnableCtrl(idDeleteMarked, m_bDelete && any);
}

void CSameDataDlg::OnCardSelected(long nIndex) {
    const auto& entries = m_list.Entries();
    if (nIndex < 0 || nIndex >= long(entries.size())) return;
    const WORD e = entries[size_t(nIndex)];
    if (e == CSameCardList::separator) return;
    m_doc.MoveToCard(e, FALSE);
    m_doc.NotifyViews(HINT_CURRENT_MOVED);
}

void CSameDataDlg::OnChecksChanged(long nState, long* pIndices, long nCount) {
    if (m_bFilling || !pIndices) return;
    const auto& entries = m_list.Entries();
    for (long i = 0; i < nCount; ++i) {
        const long index = pIndices[i];
        if (index < 0 || index >= long(entries.size())) continue;
        const WORD e = entries[size_t(index)];
        // The check state is turned round for SetRecordMark: a ticked box passes 0, which sets the
        // mark, a cleared one passes 1.
        if (e != CSameCardList::separator) m_doc.SetRecordMark(e, nState ? 0 : 1, TRUE);
    }
    m_doc.UpdateTitle();
    UpdateButtons();
}

void CSameDataDlg::OnDeleteMarked() {
    if (MessageBoxes::Show(this, "ﾘｽﾄ内のﾏｰｸｶｰﾄﾞをすべて削除します。", "確認",
                           MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    const AddressAppServices& app = GetAddressAppServices();
    // The progress display is optional; either callback may be unset and the deletion runs without
    // it.
    if (app.progressBegin)
        app.progressBegin("ﾏｰｸｶｰﾄﾞ削除中･･･", DWORD(m_list.Entries().size()), FALSE);
    m_list.DeleteMarked();
    if (app.progressEnd) app.progressEnd();
    // Deleting has shifted the record numbers, so the document is put on its current card again
    // before the rows are rebuilt.
    m_doc.MoveToCard(CKstDBase::recCurrent, TRUE);
    if (m_list.IsEmpty()) {
        EndDialog(IDOK);
        return;
    }
    FillLines();
}

BOOL CSameDataDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case idClearAll:
        // This goes to the document's records at large, whereas idClearList clears only the cards
        // in the list.
        m_doc.MarkAllRecord(1, TRUE);
        FillLines();
        return TRUE;
    case idMarkCopies:
        m_list.MarkDuplicates();
        FillLines();
        return TRUE;
    case idClearList:
        m_list.ClearMarks();
        FillLines();
        return TRUE;
    case idDeleteMarked:
        OnDeleteMarked();
        return TRUE;
    default:
        return CDialogCommon::OnCommand(wParam, lParam);
    }
}
