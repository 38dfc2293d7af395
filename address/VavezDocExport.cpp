// Writing cards out: as delimited text with the items chosen by the user, as a
// JADDRESS file, and to other programs through the clipboard.
#include "address/CardDialogs.h"
#include "address/ClipExchangeDlg.h"
#include "address/ItemSelectDlg.h"
#include "address/VavezDoc.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/WinApp.h"

#include <QFileInfo>

namespace {
// Sends cards out of the book and takes them in from other programs. OnExportCmdMsg receives the
// commands, lets the views commit their edits and starts the matching method. SaveAsText asks in
// turn for the cards, the file name and, for delimited text, the items. It then sets the
// document's export settings for the length of one Export call and puts them back.
enum : UINT {
    cmdSaveText = 33793,
    cmdSaveJaddress = 33858,
    cmdFromOther = 33835,
    cmdToOther = 33836,
};
} // namespace

// Proposes a name beside the book with the extension of the format, so "/a/b.kxa" gives "/a/b.csv"
// or "/a/b.jad"; an unnamed book gets no proposal. The caller's path is set only when the dialog
// is confirmed, and without an installed dialog the answer is FALSE.
BOOL CVavezDoc::PromptExportName(CString& path, int nKind) {
    const BOOL jad = nKind == kindJaddress;
    QString proposal;
    if (!GetPathName().IsEmpty()) {
        const QFileInfo fi(GetPathName().q());
        proposal = fi.path() + u'/' + fi.completeBaseName() + (jad ? u".jad"_qs : u".csv"_qs);
    }
    CString filter = jad ? "Jｱﾄﾞﾚｽ形式ﾌｧｲﾙ(*.jad)|*.jad|" : "ﾃｷｽﾄﾌｧｲﾙ(*.csv;*.txt)|*.csv;*.txt|";
    AppendAllFilter(filter, "|");
    CString chosen(proposal);
    if (!App().fileSaveDialog ||
        !App().fileSaveDialog(chosen, jad ? "Jｱﾄﾞﾚｽ形式で保存" : "ﾃｷｽﾄﾌｧｲﾙで保存", filter,
                              jad ? "jad" : "csv"))
        return FALSE;
    path = chosen;
    return !path.IsEmpty();
}

BOOL CVavezDoc::SaveAsText(int nKind) {
    const BOOL jad = nKind == kindJaddress;
    BOOL markedOnly = FALSE;
    // The question is asked only when there are marked cards; otherwise all cards are written.
    if (GetDBInfo(3) > 0) {
        CString verb;
        verb.Format("%s形式で保存するｶｰﾄ", jad ? "Jｱﾄﾞﾚｽ" : "ﾃｷｽﾄ");
        CMarkedCardDlg dlg(verb, "選択ﾏｰｸｶｰﾄﾞ", "全ｶｰﾄﾞ", AfxGetMainWnd());
        const int answer = dlg.Run(GetDBInfo(3));
        // 1 stands for the marked cards and IDYES for all; any other answer cancels before
        // anything has changed.
        if (answer == 1)
            markedOnly = TRUE;
        else if (answer != IDYES)
            return FALSE;
    }
    CString path;
    if (!PromptExportName(path, nKind)) return FALSE;
    // Export takes its fields, delimiter and quoting from the document, so the current settings
    // are remembered here and restored below.
    const std::vector<int> keepFields = GetExportFields();
    const char16_t keepDelimiter = GetDelimiterChar();
    const BOOL keepChosen = IsDelimiterChosen(), keepQuote = GetQuoteFlag();
    if (!jad) {
        CItemSelectDlg dlg("ﾃｷｽﾄﾌｧｲﾙで保存－項目の選択", "To CSV", this, markedOnly,
                           CItemSelectDlg::modeText, AfxGetMainWnd());
        dlg.SetLabels("トムロ住所録ﾌｧｲﾙ", "", "変換後ﾃｷｽﾄﾌｧｲﾙ",
                      CString(QFileInfo(path.q()).fileName()));
        // Leaving here needs no restoring, since none of the settings has been changed yet.
        if (dlg.DoModal() != IDOK) return FALSE;
        // The dialog's separators: 1 a blank, 2 a tab, else a comma.
        SetCSVDelimiter(dlg.m_nSeparator == 1 ? u' ' : dlg.m_nSeparator == 2 ? u'\t' : u',');
        SetQuoteFlag(dlg.m_bQuote);
        std::vector<int> fields;
        // The order in which the user chose the items becomes the order of the fields.
        for (int id : dlg.m_chosen) {
            int item = ItemIDToNo(id);
            // The 3/5-digit layout writes its own codes.
            if (!App().bPrZip7Dst && item == 25) item = 62;
            // The office side is treated like the home side: 38 becomes 63.
            if (!App().bPrZip7Dst && item == 38) item = 63;
            fields.push_back(ItemToField(item));
        }
        SetExportFields(fields);
    }
    // The result is kept until the settings are back, so they are restored after a failed export
    // as well.
    const BOOL ok = Export(path, nKind, markedOnly);
    SetExportFields(keepFields);
    SetQuoteFlag(keepQuote);
    // Set directly, so that the character and the mark that it was chosen both return exactly to
    // what they were.
    m_chDelimiter = keepDelimiter;
    m_bDelimiterChosen = keepChosen;
    return ok;
}

// The cards are pasted only after the dialog is confirmed.
void CVavezDoc::OnTakeFromOther() {
    CPasteOtherDataDlg dlg(this, AfxGetMainWnd());
    if (dlg.DoModal() == IDOK) OnPasteCards();
}

void CVavezDoc::OnCopyToOther() {
    CCopyToOtherDlg dlg(this, AfxGetMainWnd());
    dlg.DoModal();
}

BOOL CVavezDoc::OnExportCmdMsg(UINT nID, int nCode, void* pExtra,
                               AFX_CMDHANDLERINFO* pHandlerInfo) {
    const BOOL hasCards = GetRecordCount() > 0;
    // Wraps each command in the common routing and works out whether it is enabled. Taking cards
    // in needs a book that is not in extraction mode and is below its card limit; the other
    // commands need at least one card.
    auto run = [&](const std::function<void()>& work) {
        return RouteCommand(nID, nCode, pExtra, pHandlerInfo,
                            nID == cmdFromOther
                                ? GetInfo(8) == 0 && DWORD(GetRecordCount()) < GetRecordMax()
                                : hasCards,
                            [&]() {
                                // An edit still open in a view must reach its card first, or the
                                // old text would be exported.
                                NotifyViews(HINT_COMMIT);
                                work();
                            });
    };
    switch (nID) {
    case cmdSaveText:
        return run([this]() { SaveAsText(kindText); });
    case cmdSaveJaddress:
        return run([this]() { SaveAsText(kindJaddress); });
    case cmdFromOther:
        return run([this]() { OnTakeFromOther(); });
    case cmdToOther:
        return run([this]() { OnCopyToOther(); });
    default:
        // FALSE tells OnCmdMsg that the command is not one of these and to go on asking.
        return FALSE;
    }
}
