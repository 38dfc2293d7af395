/*
 * Lets the user decide which column of a source address book or text feeds which item of the
 * target. RunFieldAssignment names the target items, turns a title record into presets, runs the
 * dialog and hands back one column number per item. The items and presets must be added before
 * DoModal, because OnInitDialog builds the first assignment and the list lines from them. From
 * then on m_assignment, indexed by item number, is the shared state: the handlers change it and
 * then call FillLists, which redraws both lists for the card shown. A smaller dialog asks for
 * quote and delimiter when the source is to be read again.
 */
#include "address/FieldAssignDlg.h"

#include "address/FieldGuess.h"
#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/store/KstAddrDB.h"
#include "platform/store/KstDBRecord.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPalette>

#include <algorithm>

// ---------------------------------------------------------------- quote and delimiter

IMPLEMENT_DYNAMIC(CDelimiterDlg, CDialogCommon)

BEGIN_MESSAGE_MAP(CDelimiterDlg, CDialogCommon)
ON_BN_CLICKED(CDelimiterDlg::IDC_QUOTE, OnChange)
ON_BN_CLICKED(CDelimiterDlg::IDC_COMMA, OnChange)
ON_BN_CLICKED(CDelimiterDlg::IDC_SPACE, OnChange)
ON_BN_CLICKED(CDelimiterDlg::IDC_TAB, OnChange)
ON_BN_CLICKED(CDelimiterDlg::IDC_OTHER, OnChange)
ON_EN_CHANGE(CDelimiterDlg::IDC_OTHER_TEXT, OnChange)
END_MESSAGE_MAP()

CDelimiterDlg::CDelimiterDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

// Answers 0 when no delimiter is chosen or the text for an own one is empty; OnReread then leaves
// the source untouched.
char16_t CDelimiterDlg::Delimiter() const {
    switch (m_nDelimiter) {
    case 0:
        return u',';
    case 1:
        return u' ';
    case 2:
        return u'\t';
    case 3:
        // Only the first UTF-16 unit counts, so "ab" gives 'a'.
        return m_strOther.IsEmpty() ? char16_t(0) : m_strOther.q().at(0).unicode();
    default:
        return 0;
    }
}

BOOL CDelimiterDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    UpdateStates();
    return TRUE;
}

void CDelimiterDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    // The check box is exchanged through an int and turned back into a flag afterwards.
    int quote = m_bQuote ? 1 : 0;
    DDX_Check(pDX, IDC_QUOTE, quote);
    m_bQuote = quote != 0;
    if (pDX->m_bSaveAndValidate) {
        // Starts from "none", so that -1 remains when no button is checked. The index found here
        // is the one Delimiter() switches on.
        m_nDelimiter = -1;
        const int ids[] = {IDC_COMMA, IDC_SPACE, IDC_TAB, IDC_OTHER};
        for (int i = 0; i < 4; ++i)
            if (IsDlgButtonChecked(ids[i])) m_nDelimiter = i;
        GetDlgItemText(IDC_OTHER_TEXT, m_strOther);
    } else {
        const int ids[] = {IDC_COMMA, IDC_SPACE, IDC_TAB, IDC_OTHER};
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(ids[i], m_nDelimiter == i ? 1 : 0);
        SetDlgItemText(IDC_OTHER_TEXT, m_strOther);
    }
}

void CDelimiterDlg::OnChange() {
    // The controls are read into the members first, because UpdateStates judges by the members and
    // not by the controls.
    UpdateData(TRUE);
    UpdateStates();
}

void CDelimiterDlg::UpdateStates() {
    const BOOL other = m_nDelimiter == 3;
    EnableCtrl(IDC_OTHER_LABEL, other);
    EnableCtrl(IDC_OTHER_TEXT, other);
    // OK waits for a text only while the own delimiter is chosen; the fixed ones need none.
    EnableCtrl(IDOK, !other || !m_strOther.IsEmpty());
}

// ---------------------------------------------------------------- field assignment

IMPLEMENT_DYNAMIC(CFieldAssignDlg, CDialogCommon)

BEGIN_MESSAGE_MAP(CFieldAssignDlg, CDialogCommon)
ON_LBN_SELCHANGE(CFieldAssignDlg::IDC_TARGETS, OnSelChangeTargets)
ON_LBN_DBLCLK(CFieldAssignDlg::IDC_TARGETS, OnDblClkTargets)
ON_LBN_DBLCLK(CFieldAssignDlg::IDC_COLUMNS, OnDblClkColumns)
ON_BN_CLICKED(CFieldAssignDlg::IDC_ASSIGN, OnAssign)
ON_BN_CLICKED(CFieldAssignDlg::IDC_SHOW, OnShow)
ON_BN_CLICKED(CFieldAssignDlg::IDC_UNASSIGN, OnUnassign)
ON_BN_CLICKED(CFieldAssignDlg::IDC_HOME, OnPrintAddress)
ON_BN_CLICKED(CFieldAssignDlg::IDC_OFFICE, OnPrintAddress)
ON_BN_CLICKED(CFieldAssignDlg::IDC_REREAD, OnReread)
ON_BN_CLICKED(CFieldAssignDlg::IDC_LOAD, OnLoadFormat)
ON_BN_CLICKED(CFieldAssignDlg::IDC_REGISTER, OnRegisterFormat)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CFieldAssignDlg::CFieldAssignDlg(CKstAddrDB* pSource, LPCTSTR lpszSourcePath, LPCTSTR lpszKindWord,
                                 CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pSource(pSource),
      m_strSourcePath(lpszSourcePath ? lpszSourcePath : ""),
      m_strKindWord(lpszKindWord ? lpszKindWord : ""),
      m_assignment(size_t(FieldGuess::kItemCount), kNone),
      m_formats("Field to Item", "", nullptr, FALSE, this) {}

// The order of the calls is the order of the lines, since a line's index in the list is its index
// in m_targets. An item out of range, or one after the 60th, is dropped; the answer is the number
// of items held so far.
int CFieldAssignDlg::AddTargetItem(int nItem, LPCTSTR lpszTitle) {
    if (nItem >= 0 && nItem < FieldGuess::kItemCount && m_targets.size() < 60)
        m_targets.emplace_back(nItem, CString(lpszTitle ? lpszTitle : ""));
    return int(m_targets.size());
}

// Only noted here; the range check and the assignment follow in GuessAssignment, where a later
// preset for the same item replaces an earlier one.
void CFieldAssignDlg::PresetItemColumn(int nItem, int nColumn) {
    m_presets.emplace_back(nItem, nColumn);
}

int CFieldAssignDlg::GetItemColumn(int nItem) const {
    // An item without an identifier answers -1, while a valid item with no column answers kNone.
    // Callers have to test for both.
    if (nItem < 0 || nItem >= FieldGuess::kItemCount || CKstAddrDB::ItemNoToID(nItem) < 0)
        return -1;
    return m_assignment[size_t(nItem)];
}

int CFieldAssignDlg::GetPrintAddressItem() const {
    // The radio button counts only while items 26 and 39 both have a column; otherwise the answer
    // is 26.
    const BOOL both = m_assignment[26] != kNone && m_assignment[39] != kNone;
    return both && m_nPrintAddress == 1 ? 39 : 26;
}

int CFieldAssignDlg::Columns() const {
    return m_pSource ? std::max(0, m_pSource->GetFieldCount()) : 0;
}

int CFieldAssignDlg::Records() const {
    return m_pSource ? std::max(0, m_pSource->GetRecordCount()) : 0;
}

CString CFieldAssignDlg::Text(int nCard, int nColumn) const {
    // Cards are counted from 1 and columns from 0, so card 1 is record 0. A card with fewer fields
    // than the column asked for gives an empty text.
    if (!m_pSource || nCard < 1 || nCard > Records()) return CString();
    const CKstDBRecord* r = static_cast<const CKstAddrDB*>(m_pSource)->GetRecordObj(nCard - 1);
    if (!r || nColumn < 0 || nColumn >= r->GetFieldCount()) return CString();
    return r->GetField(nColumn);
}

CString CFieldAssignDlg::Caption() const {
    // The kind word decides the prefix: "連結" gives "ﾌｧｲﾙの連結", while "読み込み" gives "他住所録の読み込み".
    const char* prefix = m_strKindWord.Find("連結") >= 0 ? "ﾌｧｲﾙの" : "他住所録の";
    return CString(prefix) + m_strKindWord;
}

void CFieldAssignDlg::GuessAssignment() {
    std::fill(m_assignment.begin(), m_assignment.end(), int(kNone));
    // Without cards every item stays unassigned, and the presets are not applied either.
    if (Records() == 0) return;
    FieldGuess::Source source;
    source.columns = Columns();
    source.records = Records();
    // The guess counts records from 0 and Text() counts cards from 1, hence the added one.
    source.text = [this](int record, int column) { return Text(record + 1, column); };
    std::vector<int> items;
    for (const auto& t : m_targets)
        items.push_back(t.first);
    const std::vector<int> guess = FieldGuess::GuessAssignment(source, items);
    for (int item = 0; item < FieldGuess::kItemCount; ++item)
        if (guess[size_t(item)] >= 0) m_assignment[size_t(item)] = guess[size_t(item)];
    // A titled column goes to the item its title names, whatever the guess.
    for (const auto& [item, column] : m_presets) {
        // A preset may name a column the source does not have; it is skipped and the guess stands.
        if (item < 0 || item >= FieldGuess::kItemCount || column < 0 || column >= Columns())
            continue;
        // The column is first taken from whichever item the guess gave it to. If the guess put
        // column 3 on item 7 and a preset says item 12, item 7 ends with kNone and item 12 with 3.
        for (int& c : m_assignment)
            if (c == column) c = kNone;
        m_assignment[size_t(item)] = column;
    }
}

CString CFieldAssignDlg::TargetLine(int nIndex) const {
    if (nIndex < 0 || nIndex >= int(m_targets.size())) return CString();
    const auto& [item, title] = m_targets[size_t(nIndex)];
    CString line = title;
    // The width is counted in CP932 bytes, where a full-width character takes two. A title of
    // three such characters has 6 bytes and is padded to 15, so that the column numbers line up; a
    // longer title is not cut.
    if (Cp932::Length(line) < 15) line = Cp932::PadBytes(line, 15);
    const int column = m_assignment[size_t(item)];
    if (column != kNone) {
        CString head;
        // Columns are shown from 1 but stored from 0: column 0 appears as "[01]".
        head.Format(":[%02d]: ", column + 1);
        line += head + Text(m_nCard, column);
    } else {
        line += ":[--]: ･･･未割り当て･･･";
    }
    return line;
}

CString CFieldAssignDlg::ColumnLine(int nColumn) const {
    CString line;
    line.Format("[%02d]: %s", nColumn + 1, Text(m_nCard, nColumn).c_str());
    return line;
}

BOOL CFieldAssignDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    const int n = Records();
    // The upper end is at least 1, so the range stays valid for a source without cards.
    m_cardBar.SetScrollRange(1, std::max(1, n), FALSE);
    m_cardBar.SetScrollPos(1);
    CString of;
    of.Format("/ %d", n);
    SetDlgItemText(IDC_CARD_OF, of);
    // Has to run before FillLists, which shows the assignment.
    GuessAssignment();
    SetWindowText((IsClipboard() ? CString("ﾃｷｽﾄﾃﾞｰﾀ") + m_strKindWord : Caption()) +
                  "－項目割り当て");
    SetDlgItemText(IDC_TARGET_KIND, m_strKindWord + "先ﾌｧｲﾙ");
    const CString targetName =
        m_pSource ? CString(QFileInfo(m_pSource->GetPathName().q()).fileName()) : CString();
    SetDlgItemText(IDC_TARGET_LABEL, CString("トムロ住所録ﾌｧｲﾙ  [") + targetName + "]");
    SetDlgItemText(IDC_SOURCE_KIND, m_strKindWord + "元" + (IsClipboard() ? "" : "ﾌｧｲﾙ"));
    SetDlgItemText(IDC_SOURCE_NAME, IsClipboard()
                                        ? CString("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ")
                                        : CString(QFileInfo(m_strSourcePath.q()).fileName()));
    EnableCtrl(IDC_REREAD, !IsClipboard());
    if (IsClipboard()) ShowCtrl(IDC_REREAD, SW_HIDE);
    CheckRadioButton(IDC_HOME, IDC_OFFICE, m_nPrintAddress == 1 ? IDC_OFFICE : IDC_HOME);
    // Only empty lines are added here, one per target and one per column. FillLists sets the text
    // of existing lines and adds none, so without these the lists would stay empty.
    for (size_t i = 0; i < m_targets.size(); ++i)
        m_targetList.AddString("");
    for (int c = 0; c < Columns(); ++c)
        m_columnList.AddString("");
    if (!m_targets.empty()) m_targetList.SetCurSel(0);
    // Forced, so that the first fill happens even if m_nCard already holds 1.
    FillLists(1, TRUE);
    return TRUE;
}

void CFieldAssignDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TARGETS, m_targetList);
    DDX_Control(pDX, IDC_COLUMNS, m_columnList);
    DDX_Control(pDX, IDC_CARD, m_cardBar);
}

void CFieldAssignDlg::FillLists(int nCard, BOOL bForce) {
    // A card out of range is ignored, and the card already shown is redrawn only on request. Code
    // that changes the assignment must therefore pass TRUE, or the lines keep their old text.
    if (nCard < 1 || nCard > Records() || (nCard == m_nCard && !bForce)) return;
    m_nCard = nCard;
    auto* targets = qobject_cast<QListWidget*>(m_targetList.GetWidget());
    auto* columns = qobject_cast<QListWidget*>(m_columnList.GetWidget());
    if (!targets || !columns) return;
    // Painting is held back while the lines are rewritten, which avoids a repaint for each of
    // them. It has to be switched on again below, or the lists would stay frozen.
    targets->setUpdatesEnabled(false);
    columns->setUpdatesEnabled(false);
    const QPalette palette = targets->palette();
    for (int i = 0; i < int(m_targets.size()) && i < targets->count(); ++i) {
        QListWidgetItem* line = targets->item(i);
        line->setText(TargetLine(i).q());
        const BOOL assigned = m_assignment[size_t(m_targets[size_t(i)].first)] != kNone;
        // Items without a column are drawn in the palette's dimmer colour.
        line->setForeground(palette.color(assigned ? QPalette::WindowText : QPalette::Mid));
    }
    for (int c = 0; c < Columns() && c < columns->count(); ++c)
        columns->item(c)->setText(ColumnLine(c).q());
    targets->setUpdatesEnabled(true);
    columns->setUpdatesEnabled(true);
    m_cardBar.SetScrollPos(nCard);
    CString number;
    number.Format("%d / %d", nCard, Records());
    SetDlgItemText(IDC_CARD_OF, number);
    UpdateStates();
}

int CFieldAssignDlg::SelectedItem() const {
    const int sel = m_targetList.GetCurSel();
    return sel >= 0 && sel < int(m_targets.size()) ? m_targets[size_t(sel)].first : -1;
}

void CFieldAssignDlg::UpdateStates() {
    // The choice of the address to print makes sense only when both address items have a column.
    const BOOL both = m_assignment[26] != kNone && m_assignment[39] != kNone;
    for (UINT id : {UINT(IDC_PRINT), UINT(IDC_HOME), UINT(IDC_OFFICE)})
        EnableCtrl(id, both);
    const int item = SelectedItem();
    const BOOL has = item >= 0 && m_assignment[size_t(item)] != kNone;
    EnableCtrl(IDC_SHOW, has);
    EnableCtrl(IDC_UNASSIGN, has);
    CStringArray titles;
    // The stored formats are counted anew each time, so the load button follows registrations and
    // deletions.
    EnableCtrl(IDC_LOAD, m_formats.GetTitles(titles) > 0);
}

CString CFieldAssignDlg::FormatText() const {
    QStringList pairs;
    for (const auto& [item, title] : m_targets) {
        const int column = m_assignment[size_t(item)];
        if (column == kNone) continue;
        // Formats hold the item's identifier, not its number, with the column counted from 0. An
        // item with identifier 12 on column 3 becomes "12=3", and the pairs are joined by commas.
        pairs << QString("%1=%2").arg(CKstAddrDB::ItemNoToID(item)).arg(column);
    }
    return CString(pairs.join(u','));
}

void CFieldAssignDlg::ApplyFormatText(const CString& text) {
    // Everything is cleared first, so an item the format does not mention ends up unassigned
    // instead of keeping its former column.
    std::fill(m_assignment.begin(), m_assignment.end(), kNone);
    for (const QString& pair : text.q().split(u',', Qt::SkipEmptyParts)) {
        bool okId = false, okColumn = false;
        const int id = pair.section(u'=', 0, 0).toInt(&okId);
        const int column = pair.section(u'=', 1, 1).toInt(&okColumn);
        const int item = okId ? CKstAddrDB::ItemIDToNo(id) : -1;
        // A pair that is not two numbers, or whose identifier is unknown, is skipped and the rest
        // is still applied. A column the source lacks is skipped too: with 5 columns, "12=3,20=9"
        // assigns only the first pair.
        if (!okColumn || item < 0 || item >= int(m_assignment.size())) continue;
        if (column >= 0 && column < Columns()) m_assignment[size_t(item)] = column;
    }
    FillLists(m_nCard, TRUE);
}

void CFieldAssignDlg::OnLoadFormat() {
    CString text;
    if (m_formats.LoadFormatText(text)) ApplyFormatText(text);
    UpdateStates();
}

void CFieldAssignDlg::OnRegisterFormat() {
    CString text = FormatText();
    m_formats.RegisterFormatText(text);
    UpdateStates();
}

void CFieldAssignDlg::AssignColumn(int nColumn) {
    const int item = SelectedItem();
    if (item < 0) return;
    // A column out of range, such as the -1 of a list without a selection, takes the item's column
    // away. Other items are not touched, so one column can feed several items.
    m_assignment[size_t(item)] = nColumn >= 0 && nColumn < Columns() ? nColumn : kNone;
    FillLists(m_nCard, TRUE);
}

void CFieldAssignDlg::OnSelChangeTargets() {
    UpdateStates();
}

void CFieldAssignDlg::OnDblClkTargets() {
    const int item = SelectedItem();
    // The lines of the column list stand in column order, so the column number serves as the line
    // index.
    if (item >= 0 && m_assignment[size_t(item)] != kNone)
        m_columnList.SetCurSel(m_assignment[size_t(item)]);
}

void CFieldAssignDlg::OnDblClkColumns() {
    AssignColumn(m_columnList.GetCurSel());
}

void CFieldAssignDlg::OnAssign() {
    const int column = m_columnList.GetCurSel();
    // Checked here because AssignColumn would treat -1 as a wish to unassign.
    if (column >= 0) AssignColumn(column);
}

void CFieldAssignDlg::OnShow() {
    const int sel = m_targetList.GetCurSel();
    OnDblClkTargets();
    m_targetList.SetCurSel(sel);
}

void CFieldAssignDlg::OnUnassign() {
    const int item = SelectedItem();
    if (item < 0) return;
    m_assignment[size_t(item)] = kNone;
    FillLists(m_nCard, TRUE);
}

void CFieldAssignDlg::OnPrintAddress() {
    // Both radio buttons lead here; the state of the second alone decides between 0 and 1.
    m_nPrintAddress = IsDlgButtonChecked(IDC_OFFICE) ? 1 : 0;
}

void CFieldAssignDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The end of a scroll brings no new position, and the card was already shown by the messages
    // before it.
    if (nSBCode == SB_ENDSCROLL) return;
    int card = int(SHORT(nPos));
    // Only the two thumb codes carry a position in nPos. For line and page steps the bar itself is
    // asked.
    if (pScrollBar && nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION)
        card = pScrollBar->GetScrollPos();
    // Letting go of the thumb redraws even when tracking has already shown that card.
    FillLists(card, nSBCode == SB_THUMBPOSITION);
}

void CFieldAssignDlg::OnReread() {
    if (!m_pSource || IsClipboard()) return;
    CDelimiterDlg dlg(this);
    dlg.m_bQuote = m_pSource->GetQuoteFlag();
    const char16_t d = m_pSource->GetDelimiterChar();
    // The dialog opens with the delimiter in use; one that is not comma, space or tab is shown as
    // the user's own character.
    dlg.m_nDelimiter = d == u',' ? 0 : d == u' ' ? 1 : d == u'\t' ? 2 : 3;
    if (dlg.m_nDelimiter == 3) dlg.m_strOther = CString(QString(QChar(d)));
    // Cancelling, or OK without a usable delimiter, returns before the contents are deleted.
    if (dlg.DoModal() != IDOK || !dlg.Delimiter()) return;
    auto* doc = dynamic_cast<CVavezDoc*>(m_pSource);
    // The source is reopened in modeAux and gets its former mode back afterwards, whether or not
    // the opening succeeded.
    const int mode = doc ? doc->GetMode() : 0;
    if (doc) doc->SetMode(CVavezDoc::modeAux);
    m_pSource->DeleteContents();
    // Quote and delimiter must be set before the file is opened, since they decide how its lines
    // are split into fields.
    m_pSource->SetQuoteFlag(dlg.m_bQuote);
    m_pSource->SetCSVDelimiter(dlg.Delimiter());
    m_pSource->OnOpenDocument(m_strSourcePath);
    if (doc) doc->SetMode(mode);
    // Another delimiter can give another number of columns, so the lines are built again to match
    // before FillLists writes into them.
    m_columnList.ResetContent();
    for (int c = 0; c < Columns(); ++c)
        m_columnList.AddString("");
    const int n = Records();
    m_cardBar.SetScrollRange(1, std::max(1, n), FALSE);
    FillLists(1, TRUE);
}

void CFieldAssignDlg::OnOK() {
    // Only a file source asks for confirmation; pasting from the clipboard closes at once. Any
    // answer but yes keeps the dialog open with the assignment unchanged.
    if (!IsClipboard() &&
        MessageBoxes::Show(this, "確定すると変更は出来ません。\n確定してよろしいですか？",
                           Caption(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    CDialogCommon::OnOK();
}

void CFieldAssignDlg::OnCancel() {
    // As with OK, the question is asked for files only, and the dialog stays open unless the user
    // says yes.
    if (!IsClipboard() && MessageBoxes::Show(this, Caption() + "を中止します", Caption(),
                                             MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    CDialogCommon::OnCancel();
}

// ---------------------------------------------------------------- the program's hook

BOOL RunFieldAssignment(CVavezDoc& target, CVavezDoc& source, const CString& sourcePath,
                        BOOL bAppend, std::vector<int>& fields, int& printAddress) {
    // Clipboard text wins over bAppend: the word is then "貼り付け" even when appending.
    const BOOL clip = source.GetFileKind() == CKstDBase::kindClipText;
    const char* kind = clip ? "貼り付け" : bAppend ? "連結" : "読み込み";
    CFieldAssignDlg dlg(&source, clip ? "" : sourcePath.c_str(), kind);
    for (int item = 0; item < 60; ++item)
        if (CKstAddrDB::IsEditable(item) || item == 53)
            dlg.AddTargetItem(item, target.GetItemTitle(item));

    // A first record of column titles names the items of its columns and is
    // no card.
    if (const CKstDBRecord* first = source.GetRecordObj(0)) {
        // The titles are copied out because the record they come from is deleted below.
        std::vector<CString> texts;
        for (int c = 0; c < first->GetFieldCount(); ++c)
            texts.push_back(first->GetField(c));
        auto title = [&target](int item) { return target.GetItemTitle(item); };
        if (FieldGuess::IsTitleRecord(texts, title)) {
            for (int c = 0; c < int(texts.size()); ++c) {
                // Texts that match no item title give no preset, and their columns are left to the
                // guess.
                const int item = FieldGuess::TitleItem(texts[size_t(c)], title);
                if (item >= 0) dlg.PresetItemColumn(item, c);
            }
            // Removed before the dialog opens, so that card 1 is the first real card and the guess
            // does not see the titles. Cancelling the dialog does not bring the record back.
            source.DeleteRecord(0, 0);
        }
    }

    // On cancel, fields and printAddress keep the values the caller passed in.
    if (dlg.DoModal() != IDOK) return FALSE;
    // Indexed by item number, with -1 for an item that gets no column. If only item 5 was given
    // column 2, fields[5] is 2 and the other entries are -1.
    fields.assign(size_t(FieldGuess::kItemCount), -1);
    for (int item = 0; item < FieldGuess::kItemCount; ++item) {
        const int column = dlg.GetItemColumn(item);
        // Both marks for "no column", a negative number and kNone, become -1, so the caller has
        // just one to test.
        if (column >= 0 && column != CFieldAssignDlg::kNone) fields[size_t(item)] = column;
    }
    printAddress = dlg.GetPrintAddressItem();
    return TRUE;
}
