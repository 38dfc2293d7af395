/*
 * Lets the user pick a layout file for the address window and stores the window's own layout among
 * the user's files. Inside the dialog each change of group, side or direction leads to FillList,
 * which opens every candidate file as a hidden document to get its name, and then to ShowChosen,
 * which opens the chosen one again to draw it. OK just records a path; the handler loads it after
 * the dialog has closed. Saving goes the other way: a name is asked for, matched against the
 * user's files or given a free number, and the document is written there.
 */
#include "layout/LayoutChoiceDlg.h"

#include "address/FormatNameDlg.h"
#include "draw/ZaveveDoc.h"
#include "layout/PaperInfo.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSaveFile>

#include <memory>

namespace {

// The first letters of a group's files; the tack-seal group also lists the
// label sheets, whose names begin with "_".
const char* const kGroupLetters[CLayoutChoiceDlg::groupCount] = {"P", "E", "T_", "N", "U"};
// The tab index is used as the group number, so this table, kGroupLetters and the group enum must
// keep the same order.
const char* const kGroupTitles[CLayoutChoiceDlg::groupCount] = {"はがき", "封筒", "ﾀｯｸｼｰﾙ･ﾗﾍﾞﾙ",
                                                                "名刺", "ﾕｰｻﾞｰ登録"};

// The answer is null without a document or when its handler is of another class. Callers hold the
// document for as long as they use the handler.
CVavezHandler* HandlerOf(CZaveveDoc* doc) {
    return doc ? dynamic_cast<CVavezHandler*>(doc->GetVavezHandler()) : nullptr;
}

// Both sides of a paper belong to one group, and a kind not named here counts as a postcard. The
// user's group is not found this way; OnInitDialog tells it by the file name.
int GroupOfKind(int kind) {
    switch (kind) {
    case CPaperInfo::kindEnvelopeFront:
    case CPaperInfo::kindEnvelopeBack:
        return CLayoutChoiceDlg::groupEnvelope;
    case CPaperInfo::kindTackAddressee:
    case CPaperInfo::kindTackSender:
    case CPaperInfo::kindLabel:
        return CLayoutChoiceDlg::groupTack;
    case CPaperInfo::kindNameCardAddressee:
    case CPaperInfo::kindNameCardSender:
        return CLayoutChoiceDlg::groupNameCard;
    default:
        return CLayoutChoiceDlg::groupPostcard;
    }
}

} // namespace

// The document is built as an address design before loading, but the file decides what it holds,
// so the kind is checked again afterwards. Each failure gives null and the half-loaded document
// goes with the unique_ptr.
std::unique_ptr<CZaveveDoc> OpenLayoutDocument(const CString& path) {
    QFile file(path.q());
    // A layout file is a design of a few kilobytes; anything far larger is no layout.
    constexpr qint64 kMaxLayoutBytes = 16 << 20;
    // The size is tested before readAll, so an oversized file is never read into memory. The limit
    // is 16 << 20 = 16777216 bytes, and a file of exactly that size still passes.
    if (path.IsEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxLayoutBytes)
        return nullptr;
    auto doc = std::make_unique<CZaveveDoc>(CLayoutHandler::kindAddress);
    // The unique_ptr owns the document, which therefore must not delete itself as well.
    doc->m_bAutoDelete = FALSE;
    doc->SetInteractive(FALSE);
    if (!doc->LoadFromBytes(file.readAll())) return nullptr;
    auto* handler = dynamic_cast<CVavezHandler*>(doc->GetVavezHandler());
    if (!handler || handler->GetKind() != CLayoutHandler::kindAddress) return nullptr;
    return doc;
}

// The two longs of the event reach OnTabChanged as the old and the new tab; only the new one is
// used.
BEGIN_EVENTSINK_MAP(CLayoutChoiceDlg, CDialogCommon)
ON_EVENT(CLayoutChoiceDlg, CLayoutChoiceDlg::IDC_TABS, 2, OnTabChanged, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CLayoutChoiceDlg::CLayoutChoiceDlg(CVavezHandler* pHandler, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pHandler(pHandler) {}

// An unknown group or a missing folder gives an empty list, which callers treat like a group
// without files.
QStringList CLayoutChoiceDlg::GroupFiles(int nGroup) {
    if (nGroup < 0 || nGroup >= groupCount) return {};
    const CString folder = GetLayoutFolder(nGroup == groupUser);
    if (folder.IsEmpty()) return {};
    QStringList patterns;
    // Each letter makes a pattern of its own: "T_" becomes "T*" and "_*", both followed by the
    // layout extension.
    for (const char* c = kGroupLetters[nGroup]; *c; ++c)
        patterns << QString(QChar(*c)) + "*" + GetLayoutFileExt().q();
    QStringList files = QDir(folder.q()).entryList(patterns, QDir::Files, QDir::Name);
    // The current layout of the window is kept beside the user's layouts.
    files.removeAll(GetVavezAppServices().strCurrentLayout.q());
    return files;
}

// The folder and the name are joined as they are, so the folder has to end in a separator. It
// follows the current group, so the file must be one of that group.
CString CLayoutChoiceDlg::PathOf(const QString& file) const {
    return GetLayoutFolder(m_nGroup == groupUser) + CString(file);
}

BOOL CLayoutChoiceDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    BOOL any = FALSE;
    // All groups are looked at before anything is filled in; a single file in one of them is
    // enough to go on.
    for (int g = 0; g < groupCount; ++g)
        any = any || !GroupFiles(g).isEmpty();
    if (!any) {
        MessageBox(this, "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙが見つかりません。\nｲﾝｽﾄｰﾙをやり直してください", "宛名ﾚｲｱｳﾄ",
                   MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return FALSE;
    }
    // The older version's own layouts join the user's, once.
    ImportLegacyUserLayouts(m_pHandler);
    QString current;
    if (m_pHandler) {
        const int kind = m_pHandler->GetPaper().m_nKind;
        // The sender's side of a tack seal or name card and the back of an envelope are side 1;
        // all other papers start on side 0.
        m_nSide = kind == CPaperInfo::kindEnvelopeBack || kind == CPaperInfo::kindTackSender ||
                          kind == CPaperInfo::kindNameCardSender
                      ? 1
                      : 0;
        current = QFileInfo(m_pHandler->GetLayoutFileName().q()).completeBaseName().toUpper();
        // The second letter of the file name gives the direction: V is 0, H is 1 and anything else
        // 2. "UVFD_001" gives 0, and a name shorter than two letters counts as V.
        const QChar d = current.size() > 1 ? current[1] : QChar('V');
        m_nDirection = d == 'V' ? 0 : d == 'H' ? 1 : 2;
        m_nGroup = GroupOfKind(kind);
        // A user layout has an ordinary paper kind, so the first letter of its name must overrule
        // the group found from the paper.
        if (current.startsWith('U')) m_nGroup = groupUser;
    }
    if (auto* tabs = dynamic_cast<KstTabCtrl*>(GetDlgItem(IDC_TABS)->GetWidget())) {
        for (int g = 0; g < groupCount; ++g) {
            tabs->AddTab(QString::fromUtf8(kGroupTitles[g]), g);
            // A group without files keeps its tab but cannot be opened. The import above has
            // already run, so files it made count for the user's tab.
            tabs->Bar()->setTabEnabled(g, !GroupFiles(g).isEmpty());
        }
        tabs->Select(m_nGroup);
    }
    // Called directly, so the list is filled even if the tab widget is not there.
    SelectGroup(m_nGroup);
    // FillList has chosen the first entry; this moves the choice to the layout in use. If that is
    // not listed, the first entry stays.
    for (const QString& f : m_listed)
        if (QFileInfo(f).completeBaseName().toUpper() == current) SelectFile(f);
    return TRUE;
}

void CLayoutChoiceDlg::OnTabChanged(long, long nNew) {
    SelectGroup(int(nNew));
}

// Side and direction are first brought to values the group allows, then shown on the buttons, and
// FillList comes last because it filters by them.
void CLayoutChoiceDlg::SelectGroup(int nGroup) {
    m_nGroup = std::clamp(nGroup, 0, groupCount - 1);
    // The tab is moved only when it differs, so a call that came from OnTabChanged does not select
    // it again.
    if (auto* tabs = dynamic_cast<KstTabCtrl*>(GetDlgItem(IDC_TABS)->GetWidget());
        tabs && tabs->Current() != m_nGroup)
        tabs->Select(m_nGroup);
    // Postcards and the user's layouts are not divided by side, so the two buttons disappear and
    // the side returns to 0 below.
    const BOOL sides = m_nGroup != groupPostcard && m_nGroup != groupUser;
    ShowCtrl(IDC_FRONT, sides ? SW_SHOW : SW_HIDE);
    ShowCtrl(IDC_BACK, sides ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDC_FRONT, m_nGroup == groupEnvelope ? " 表 " : "宛名");
    SetDlgItemText(IDC_BACK, m_nGroup == groupEnvelope ? " 裏 " : "差出");
    for (UINT id : {IDC_VERTICAL, IDC_HORIZONTAL, IDC_TURNED})
        EnableCtrl(id, m_nGroup != groupUser);
    // These groups have no turned layouts. This must follow the loop above, which has just enabled
    // the button. Going from turned envelopes to tack seals changes direction 2 to 0, as the list
    // would otherwise look for names no button stands for.
    if (m_nGroup == groupTack || m_nGroup == groupNameCard) {
        EnableCtrl(IDC_TURNED, FALSE);
        if (m_nDirection == 2) m_nDirection = 0;
    }
    if (!sides) m_nSide = 0;
    CheckDlgButton(IDC_FRONT, m_nSide == 0);
    CheckDlgButton(IDC_BACK, m_nSide == 1);
    CheckDlgButton(IDC_VERTICAL, m_nDirection == 0);
    CheckDlgButton(IDC_HORIZONTAL, m_nDirection == 1);
    CheckDlgButton(IDC_TURNED, m_nDirection == 2);
    FillList();
}

// Rebuilds the list for the current group, side and direction, and chooses the first entry. For
// envelopes, horizontal, back, it keeps names with H as second and S as fourth letter.
void CLayoutChoiceDlg::FillList() {
    m_listed.clear();
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_LIST)->GetWidget());
    if (list) list->clear();
    const char direction = "VHL"[m_nDirection];
    const char side = m_nSide ? 'S' : 'D';
    for (const QString& f : GroupFiles(m_nGroup)) {
        const QString upper = f.toUpper();
        // Reply postcards ("Rmly...") are not in these groups; the code letters
        // of a name tell the direction (second) and the side (fourth).
        if (m_nGroup != groupUser) {
            // The length test comes first because the fourth letter is read below.
            if (upper.size() < 4 || upper[1] != QChar(direction)) continue;
            if (m_nGroup != groupPostcard && upper[3] != QChar(side)) continue;
        }
        // The text shown is the layout's own name, which is known only after opening the file. A
        // file that does not open as an address layout is skipped.
        std::unique_ptr<CZaveveDoc> doc = OpenLayoutDocument(PathOf(f));
        CVavezHandler* h = HandlerOf(doc.get());
        if (!h) continue;
        // The name joins m_listed and the list box together, so a row number of the list box is
        // also an index into m_listed.
        m_listed << f;
        if (list) list->addItem(h->GetLayoutName().q());
    }
    m_nChosen = m_listed.isEmpty() ? -1 : 0;
    if (list && m_nChosen >= 0) list->setCurrentRow(m_nChosen);
    ShowChosen();
}

// A file that the present filters leave out changes nothing.
void CLayoutChoiceDlg::SelectFile(const QString& file) {
    const int i = int(m_listed.indexOf(file));
    if (i < 0) return;
    m_nChosen = i;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_LIST)->GetWidget()))
        list->setCurrentRow(i);
    ShowChosen();
}

void CLayoutChoiceDlg::ShowChosen() {
    auto* picture = qobject_cast<QLabel*>(GetDlgItem(IDC_PICTURE)->GetWidget());
    std::unique_ptr<CZaveveDoc> doc;
    // The document has to live until the drawing is done, since h points to its handler. Without a
    // choice both stay null, so the paper text is emptied and the picture is plain background.
    if (m_nChosen >= 0) doc = OpenLayoutDocument(PathOf(m_listed[m_nChosen]));
    CVavezHandler* h = HandlerOf(doc.get());
    CString paper;
    if (h) {
        // The paper size is in tenths of a millimetre: 1000 by 1480 reads "100×148mm", and a
        // fraction of a millimetre is dropped.
        const CSize size = h->GetPaper().GetPaperSize();
        paper.Format("%s  %d×%dmm", static_cast<LPCTSTR>(h->GetPaper().GetName()), size.cx / 10,
                     size.cy / 10);
    }
    SetDlgItemText(IDC_PAPER, paper);
    if (!picture) return;
    // At least 40 pixels each way, so there is a usable image even if the label has no size yet.
    QImage image(std::max(picture->width(), 40), std::max(picture->height(), 40),
                 QImage::Format_RGB32);
    image.fill(::GetSysColor(COLOR_BTNFACE) == 0 ? Qt::lightGray : QColor(240, 240, 240));
    if (h) {
        // The card in use on the chosen layout.
        h->SetViewMode(0);
        if (m_pHandler && m_pHandler->GetAddressBook()) {
            h->SetAddressBook(m_pHandler->GetAddressBook());
            h->ComposeRecord(0);
        }
        // The device context paints into the image, so it is closed before the image is made into
        // a pixmap.
        CDC dc;
        dc.AttachDevice(&image, CDC::kImage);
        h->DrawPrintPicture(&dc, CRect(0, 0, image.width(), image.height()));
        dc.DeleteDC();
    }
    picture->setPixmap(QPixmap::fromImage(image));
}

// The low word names the control and the high word what happened to it. A new side or direction
// refills the list and so loses the earlier choice.
BOOL CLayoutChoiceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == IDC_FRONT || id == IDC_BACK)) {
        m_nSide = id == IDC_BACK ? 1 : 0;
        FillList();
        return TRUE;
    }
    if (code == BN_CLICKED && (id == IDC_VERTICAL || id == IDC_HORIZONTAL || id == IDC_TURNED)) {
        m_nDirection = id == IDC_VERTICAL ? 0 : id == IDC_HORIZONTAL ? 1 : 2;
        FillList();
        return TRUE;
    }
    if (id == IDC_LIST && code == LBN_SELCHANGE) {
        // The row is -1 when nothing is selected, which ShowChosen and OnOK both take as no
        // choice.
        if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_LIST)->GetWidget()))
            m_nChosen = list->currentRow();
        ShowChosen();
        return TRUE;
    }
    if (id == IDC_LIST && code == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

// With nothing chosen the dialog simply stays open. The path is taken before closing, as
// ChooseLayout reads it after DoModal.
void CLayoutChoiceDlg::OnOK() {
    if (m_nChosen < 0 || m_nChosen >= int(m_listed.size())) return;
    m_strChosen = PathOf(m_listed[m_nChosen]);
    m_bKeepFonts = m_nGroup == groupUser;
    CDialogCommon::OnOK();
}

// The layout is replaced only after OK with a path; the title and the views follow once loading
// has succeeded.
BOOL CVavezHandler::ChooseLayout(CWnd* pParent) {
    if (m_nKind != kindAddress) return FALSE;
    CLayoutChoiceDlg dlg(this, pParent);
    if (dlg.DoModal() != IDOK || dlg.GetChosenPath().IsEmpty()) return FALSE;
    if (!LoadLayout(dlg.GetChosenPath(), 0)) {
        MessageBox(pParent, "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの読み込みに失敗しました", "ﾚｲｱｳﾄの読み込み",
                   MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_pOwner) {
        m_pOwner->SetTitle(m_strLayoutName);
        m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) frame->OnUpdateFrameTitle(TRUE);
    return TRUE;
}

// Loads the layout's file again, so the layout goes back to what was last stored there.
BOOL CVavezHandler::RestoreStandardLayout() {
    if (m_nKind != kindAddress || m_strLayoutFile.IsEmpty()) return FALSE;
    CString file = m_strLayoutFile;
    // Layouts name their file without the extension.
    if (!IsLayoutFile(file)) file += GetLayoutFileExt();
    // User files begin with U, which settles the folder: "UVFD_001" is looked for among the user's
    // layouts, other names among the program's.
    const BOOL user = file.q().startsWith(u'U', Qt::CaseInsensitive);
    const CString path = GetLayoutFolder(user) + file;
    if (!LoadLayout(path, 0)) {
        MessageBox(GetParentFrame(), "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの読み込みに失敗しました", "ﾚｲｱｳﾄの読み込み",
                   MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_pOwner) m_pOwner->UpdateAllViews(nullptr, 0, nullptr);
    return TRUE;
}

BOOL CVavezHandler::RegisterLayout(CWnd* pParent) {
    if (m_nKind != kindAddress || !m_pOwner) return FALSE;
    const CString folder = GetLayoutFolder(TRUE);
    if (folder.IsEmpty()) return FALSE;
    // The user's layouts by name, each with its file.
    CStringArray names;
    // Names and files run in parallel. A file that cannot be opened enters neither, so one index
    // serves both.
    QStringList files;
    for (const QString& f : CLayoutChoiceDlg::GroupFiles(CLayoutChoiceDlg::groupUser)) {
        std::unique_ptr<CZaveveDoc> doc = OpenLayoutDocument(folder + CString(f));
        if (CVavezHandler* h = HandlerOf(doc.get())) {
            names.Add(h->GetLayoutName());
            files << f;
        }
    }
    CFormatNameDlg dlg("宛名ﾚｲｱｳﾄの", names, pParent);
    const INT_PTR result = dlg.DoModal();
    // Names deleted in the dialog lose their files even when it was cancelled, which is why this
    // comes before the result is looked at.
    for (INT_PTR i = 0; i < dlg.m_deletedNames.GetSize(); ++i) {
        for (INT_PTR k = 0; k < names.GetSize(); ++k) {
            if (names[k] != dlg.m_deletedNames[i]) continue;
            QFile::remove((folder + CString(files[int(k)])).q());
            names.RemoveAt(k);
            files.removeAt(int(k));
            // One deleted name removes one file. Both lists have just become shorter, so the inner
            // search starts afresh for the next name.
            break;
        }
    }
    const CString name = dlg.GetName();
    if (result != IDOK || name.IsEmpty()) return FALSE;
    if (!RegisterLayoutName(name, this)) {
        MessageBox(pParent, CString("ﾚｲｱｳﾄを登録できませんでした。\n") + folder, "宛名ﾚｲｱｳﾄの登録",
                   MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_pOwner->SetTitle(m_strLayoutName);
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) frame->OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL RegisterLayoutName(const CString& strName, CVavezHandler* pHandler) {
    CZaveveDoc* owner = pHandler ? pHandler->GetOwner() : nullptr;
    const CString folder = GetLayoutFolder(TRUE);
    if (!owner || folder.IsEmpty() || strName.IsEmpty()) return FALSE;
    QString file;
    for (const QString& f : CLayoutChoiceDlg::GroupFiles(CLayoutChoiceDlg::groupUser)) {
        std::unique_ptr<CZaveveDoc> doc = OpenLayoutDocument(folder + CString(f));
        // A layout of the same name is overwritten in its own file; if several share the name, the
        // first in file order is taken.
        if (CVavezHandler* h = HandlerOf(doc.get()); h && h->GetLayoutName() == strName) {
            file = f;
            break;
        }
    }
    // Runs only when no file had the name. With UVFD_001 and UVFD_003 present the new file is
    // UVFD_002; with all 999 taken the result is FALSE.
    for (int n = 1; n <= 999 && file.isEmpty(); ++n) {
        const QString candidate = QString::asprintf("UVFD_%03d", n) + GetLayoutFileExt().q();
        if (!QFile::exists(folder.q() + candidate)) file = candidate;
    }
    if (file.isEmpty()) return FALSE;
    // The new name and file are set before SaveToBytes, so that the saved layout carries them. The
    // old ones are kept to be put back if writing fails.
    const CString oldName = pHandler->GetLayoutName(), oldFile = pHandler->GetLayoutFileName();
    pHandler->SetLayoutName(strName);
    pHandler->SetLayoutFileName(CString(QFileInfo(file).completeBaseName()));
    const QByteArray bytes = owner->SaveToBytes();
    QDir().mkpath(folder.q());
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing layout
    // file as it was.
    QSaveFile out(folder.q() + file);
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
        !out.commit()) {
        pHandler->SetLayoutName(oldName);
        pHandler->SetLayoutFileName(oldFile);
        return FALSE;
    }
    return TRUE;
}
