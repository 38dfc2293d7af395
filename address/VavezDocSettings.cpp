// The address book's settings commands: continuous marking, the postal-code
// layouts, data entry, the list's default columns, sender printing, the font
// settings, the data lists, the senders and the PDA import.
#include "address/AddressAppServices.h"
#include "address/CustomFormPst.h"
#include "address/DataListEditDlg.h"
#include "address/FontSettingDlg.h"
#include "address/PictureItemDlg.h"
#include "address/Sender.h"
#include "address/SettingDialogs.h"
#include "address/VavezDoc.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

namespace {
// Answers the settings commands of an address book and carries out the changes they make to its
// cards, fonts and list layout. OnSettingsCmdMsg is the entry: it reports the handler, sets the
// state of a menu item or runs the command, depending on how it is called. Methods that change
// many cards switch view notification off, show progress while they loop, and send one update at
// the end. SetCheckItem keeps the home and office print choices exclusive and is also used by the
// continuous marking here.
enum : UINT {
    cmdZipSetting = 33842,
    cmdContMark = 33827,
    cmdDataInput = 33861,
    cmdListDefaults = 33802,
    cmdSenderPrint = 33805,
    cmdPdaImport = 33850,
    cmdFonts = 33794,
    cmdDataLists = 33843,
    cmdEditSenders = 47512,
    cmdBarcodePrint = 33860,
    cmdFormWizard = 33790,
};
// A command reaches the switches in OnSettingsCmdMsg only if it is listed here; any other ID is
// answered with FALSE at once.
constexpr UINT kSettingCommands[] = {cmdZipSetting,   cmdContMark,  cmdDataInput, cmdListDefaults,
                                     cmdSenderPrint,  cmdPdaImport, cmdFonts,     cmdDataLists,
                                     cmdBarcodePrint, cmdFormWizard};

// The dialog's size choice of a size mode of the address side, and back.
int SizeChoice(int nMode) {
    // Modes 0, 1 and 2 survive the trip to the dialog and back. Another value, say 5, is shown as
    // normal and returns as 0, which DoFontSetting then treats as a change.
    return nMode == 1   ? CFontSettingDlg::sizeSmall
           : nMode == 2 ? CFontSettingDlg::sizeLarge
                        : CFontSettingDlg::sizeNormal;
}
int SizeModeOf(int nChoice) {
    return nChoice == CFontSettingDlg::sizeSmall   ? 1
           : nChoice == CFontSettingDlg::sizeLarge ? 2
                                                   : 0;
}
// Output precision, clip precision and quality are not compared, so fonts that differ only in
// those count as the same.
BOOL SameFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfCharSet == b.lfCharSet &&
           std::equal(std::begin(a.lfFaceName), std::end(a.lfFaceName), std::begin(b.lfFaceName)) &&
           a.lfEscapement == b.lfEscapement && a.lfOrientation == b.lfOrientation &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfPitchAndFamily == b.lfPitchAndFamily;
}
} // namespace

// Setting 47 to 1 also writes 0 to 46, and the other way round. Clearing one leaves the other
// alone, so both can be 0.
void CVavezDoc::SetCheckItem(int nValue, int nItem, int nRecord) {
    CKstAddrDB::SetItemData(nValue, nItem, nRecord, TRUE);
    // Home and office as the address to print exclude each other.
    if (nValue && (nItem == 46 || nItem == 47)) {
        const int group = m_nUndoGroup;
        // Group -1 joins the second write to the undo step of the first; the caller's group is put
        // back because OnContinuousMarking sets its own.
        m_nUndoGroup = -1;
        CKstAddrDB::SetItemData(0, nItem == 46 ? 47 : 46, nRecord, TRUE);
        m_nUndoGroup = group;
    }
}

void CVavezDoc::OnFormWizard() {
    auto officeCentred = [this] {
        const int arrangement = GetFormInfo(28);
        return arrangement == 1 || arrangement == 2;
    };
    // Has to be read before the wizard runs, since the wizard changes the form settings that the
    // later call reads.
    const BOOL before = officeCentred();
    CCustomFormPst wizard(this);
    // A cancelled wizard has put every setting back itself.
    const BOOL finished = wizard.DoModal() != IDCANCEL;
    const BOOL office = officeCentred();
    const BOOL switched = finished && office != before;
    if (switched) {
        MakeRef50Index();
        const int arrangement = GetFormInfo(28);
        // Arrangements 1 and 2 highlight the company (34), while 0 and 3 highlight the name (2).
        SetHighlight(FixRecordNo(recCurrent), arrangement != 0 && arrangement != 3 ? 34 : 2, 0, 0);
    }
    // Sent after a cancelled wizard as well; only the rewriting of the cards below depends on a
    // switch.
    NotifyFormPreview(1);
    if (!switched) return;
    // Every card prints the address the book is now centred on.
    const int count = GetRecordCount();
    const BOOL notify = m_bViewNotify;
    m_bViewNotify = FALSE;
    OnBeginHardWork(22, DWORD(count));
    for (int i = 0; i < count; ++i) {
        if (!OnDuringHardWork(DWORD(i))) break;
        // Both items are written directly, one set and the other cleared, instead of through
        // SetCheckItem.
        CKstAddrDB::SetItemData(1, office ? 47 : 46, i, FALSE);
        CKstAddrDB::SetItemData(0, office ? 46 : 47, i, FALSE);
    }
    OnEndHardWork(22, DWORD(count), DWORD(count));
    m_bViewNotify = notify;
    // A full book has no room for a new card, so the blank record is touched only below the limit.
    // Just bit 0x2 of attribute 0 changes; its other bits are kept.
    if (DWORD(count) < GetRecordMax())
        if (CKstDBRecord* blank = GetRecordObj(recNew))
            blank->SetAttr(
                0, WORD(GetFormInfo(28) != 0 ? blank->GetAttr(0) | 0x2 : blank->GetAttr(0) & ~0x2));
    SetDataModify(TRUE);
    BroadcastUpdate(nullptr, HINT_ALL);
}

void CVavezDoc::OnContinuousMarking() {
    CContMarkDlg dlg(this, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return;
    const int count = GetRecordCount();
    // Each change goes through the book's hooks, so that it is one undo step
    // and the book knows it was modified; the views are told once at the end.
    const BOOL notify = m_bViewNotify;
    m_bViewNotify = FALSE;
    OnBeginHardWork(22, DWORD(count));
    DWORD done = 0;
    BOOL first = TRUE;
    for (int i = 0; i < count; ++i) {
        if (!OnDuringHardWork(done++)) break;
        // The dialog counts cards from 1 and the loop from 0, so a range of 3 to 5 covers i = 2, 3
        // and 4.
        if (dlg.m_nRange == CContMarkDlg::rangeNumbers &&
            (i < dlg.m_nStart - 1 || i > dlg.m_nEnd - 1))
            continue;
        if (dlg.m_nRange == CContMarkDlg::rangeMarked && !IsMarkedRecord(i)) continue;
        // Every card joins one undo step.
        m_nUndoGroup = first ? 0 : -1;
        first = FALSE;
        if (dlg.m_nKind == CContMarkDlg::kindRecord)
            CKstAddrDB::SetItemData(dlg.m_nValue, dlg.m_nItem, i, TRUE, dlg.m_nYearColumn,
                                    dlg.m_nHalf);
        else
            SetCheckItem(dlg.m_nValue, dlg.m_nItem, i);
    }
    m_nUndoGroup = 0;
    OnEndHardWork(22, done, DWORD(count));
    m_bViewNotify = notify;
    BroadcastUpdate(nullptr, HINT_ALL);
}

// nRole tells the dialog which font to start from: 0 address, 1 postal code, 2 list. Each font
// that changed is stored and announced on its own, so a new postal-code font alone sends only
// WM_VAVEZ_ZIPFONT.
void CVavezDoc::DoFontSetting(int nRole) {
    AddressAppServices& s = App();
    // These copies feed the dialog and serve as the old values in the comparison, while the live
    // settings are overwritten below.
    const LOGFONT address = s.addressFont, zip = s.zipFont, list = s.listFont;
    CFontSettingDlg dlg(AfxGetMainWnd());
    dlg.SetCaption("フォントの設定");
    dlg.AddFontRole(&address, " 宛名ﾌｫﾝﾄ ", SizeChoice(s.addressFontSizeMode), 1, nRole == 0);
    dlg.AddFontRole(&zip, " 郵便番号ﾌｫﾝﾄ ", SizeChoice(s.zipFontSizeMode), 1, nRole == 1);
    dlg.AddFontRole(&list, " 一覧表ﾌｫﾝﾄ ", CFontSettingDlg::sizePoints, 1, nRole == 2);
    if (dlg.DoModal() != IDOK) return;
    struct Side {
        int role;
        LOGFONT& font;
        int& mode;
        const LOGFONT& before;
        UINT message;
    };
    // The role numbers must match the order of the AddFontRole calls above. font and mode are
    // references, so assigning through them changes the application's settings.
    const Side sides[] = {{0, s.addressFont, s.addressFontSizeMode, address, WM_VAVEZ_ADDRFONT},
                          {1, s.zipFont, s.zipFontSizeMode, zip, WM_VAVEZ_ZIPFONT}};
    for (const Side& side : sides) {
        CFontData* data = dlg.GetFontRole(side.role);
        const int mode = SizeModeOf(data->m_nSizeMode);
        // A new size mode counts as a change even if the font itself is the same.
        if (SameFont(*data->GetLogFont(), side.before) && mode == side.mode) continue;
        side.font = *data->GetLogFont();
        side.mode = mode;
        if (s.settingsChanged) s.settingsChanged();
        SendToWindows(side.message, 0, 0);
    }
    const LOGFONT& newList = *dlg.GetFontRole(2)->GetLogFont();
    if (!SameFont(newList, s.listFont)) {
        s.listFont = newList;
        // The list font has no size mode, but the book keeps a copy of its own that must change
        // along with the setting.
        m_listFont = newList;
        if (s.settingsChanged) s.settingsChanged();
        SendToWindows(WM_VAVEZ_LISTFONT, 0, 0);
        BroadcastUpdate(nullptr, HINT_LIST_FONT);
    }
}

// Item 53 of the current card holds the picture's path; it is written back only when the dialog
// returns 1, so cancelling leaves the card unmodified.
void CVavezDoc::EditPictureItem(CWnd* pParent) {
    CString path;
    GetItemData(path, 53, recCurrent);
    CPictureItemDlg dlg(path, "ﾋﾟｸﾁｬｰﾃﾞｰﾀ項目", TRUE, pParent);
    if (dlg.DoModal() != 1) return;
    dlg.GetPath(path);
    SetItemText(path, 53, recCurrent, TRUE);
}

void CVavezDoc::OnListDefaults() {
    if (MessageBoxes::Show(nullptr, "一覧表の項目順、項目幅をﾃﾞﾌｫﾙﾄ値に戻します", "確認",
                           MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The name, company and two neighbouring items are released from their fixed state before
    // order and widths are reset; the views hear of it once, after the last step.
    for (int item : {2, 1, 34, 33})
        SetItemFixed(item, FALSE);
    ResetColumnOrder(FALSE);
    ResetItemWidths(FALSE);
    ResetHistoryStarts();
    NotifyViews(HINT_COLUMN_ORDER);
}

// Returns TRUE if the command was dealt with, even when the user then cancels its dialog, and
// FALSE for unlisted IDs or other notification codes.
BOOL CVavezDoc::OnSettingsCmdMsg(UINT nID, int nCode, void* pExtra,
                                 AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (std::find(std::begin(kSettingCommands), std::end(kSettingCommands), nID) ==
        std::end(kSettingCommands))
        return FALSE;
    // With pHandlerInfo the caller only wants to know who would handle the command, so nothing may
    // be run here.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    AddressAppServices& s = App();
    const int count = GetRecordCount();
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        if (!ui) return FALSE;
        switch (nID) {
        case cmdContMark:
            // Marking a range needs at least two cards.
            ui->Enable(count > 1);
            break;
        case cmdPdaImport:
            // Greying the command at the limit matters because ImportPdaRecords tests the limit
            // only after it has added a card.
            ui->Enable(GetInfo(8) == 0 && DWORD(count) < GetRecordMax());
            break;
        case cmdSenderPrint:
            // The address window gets the first chance to set the item; the stored switch is shown
            // only if there is no such callback or it declines.
            if (!s.addressWindowCommand || !s.addressWindowCommand(*this, nID, ui)) {
                ui->Enable(TRUE);
                ui->SetCheck(s.bSenderValid ? 1 : 0);
            }
            break;
        case cmdBarcodePrint:
            // The address window decides while it shows this book; else the
            // stored switch, which only a seven-digit layout prints.
            if (!s.addressWindowCommand || !s.addressWindowCommand(*this, nID, ui)) {
                ui->Enable(s.bPrZip7Dst);
                ui->SetCheck(LoadShowCustomerBarcode() ? 1 : 0);
            }
            break;
        default:
            ui->Enable(TRUE);
            break;
        }
        return TRUE;
    }
    if (nCode != CN_COMMAND) return FALSE;
    switch (nID) {
    case cmdZipSetting: {
        // Goes out before the dialog opens, so that the views can act on it before the dialog
        // works with the book.
        NotifyViews(HINT_COMMIT);
        CZipSettingDlg dlg(this, AfxGetMainWnd());
        dlg.DoModal();
        break;
    }
    case cmdDataInput: {
        NotifyViews(HINT_COMMIT);
        CDataInputDlg dlg(AfxGetMainWnd());
        dlg.DoModal();
        break;
    }
    case cmdContMark:
        OnContinuousMarking();
        break;
    case cmdFormWizard:
        OnFormWizard();
        break;
    case cmdListDefaults:
        OnListDefaults();
        break;
    case cmdSenderPrint:
        // A null third argument asks the address window to carry out the command, where the update
        // above passes the menu item. The stored switch flips only if the window does not take it,
        // which avoids toggling twice.
        if (!s.addressWindowCommand || !s.addressWindowCommand(*this, nID, nullptr)) {
            s.bSenderValid = !s.bSenderValid;
            if (s.settingsChanged) s.settingsChanged();
        }
        break;
    case cmdBarcodePrint:
        if (!s.addressWindowCommand || !s.addressWindowCommand(*this, nID, nullptr))
            SaveShowCustomerBarcode(!LoadShowCustomerBarcode());
        break;
    case cmdPdaImport:
        OnPdaImport();
        break;
    case cmdFonts:
        DoFontSetting(0);
        break;
    case cmdEditSenders:
        CSender::EditSenders(AfxGetMainWnd());
        break;
    case cmdDataLists: {
        NotifyViews(HINT_COMMIT);
        CDataListEditDlg dlg(this, AfxGetMainWnd());
        dlg.DoModal();
        break;
    }
    default:
        break;
    }
    return TRUE;
}
