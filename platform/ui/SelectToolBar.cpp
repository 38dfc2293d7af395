/*
 * Keeps a list of toolbar entries and two settings, lets the user change them in a modal list
 * dialog, and then shows or hides the bars accordingly. The caller names the profile section, adds
 * the entries in display order and then calls DoModal. An installed responder can answer instead
 * of the dialog. Both routes work on the same members, and Apply runs only when the answer is
 * IDOK.
 */
#include "platform/ui/SelectToolBar.h"

#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KstToolBarSupport.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
// The one responder shared by all instances, made on first use. The reference lets SetResponder
// replace it in place.
CSelectToolBar::Responder& TheResponder() {
    static CSelectToolBar::Responder responder;
    return responder;
}
} // namespace

void CSelectToolBar::SetResponder(Responder responder) {
    // An empty function brings the real dialog back, since DoModal tests the responder before
    // calling it.
    TheResponder() = std::move(responder);
}

CSelectToolBar::CSelectToolBar(CWnd* pParent) : m_pParent(pParent) {}

void CSelectToolBar::SetRegKey(LPCTSTR lpszSection) {
    m_strSection = lpszSection ? lpszSection : "";
    // The stored settings are read at once and replace the current ones. With a null or empty
    // section, or no application object, the members keep their values and Apply writes nothing.
    if (CWinApp* app = AfxGetApp(); app && !m_strSection.IsEmpty()) {
        m_bTipHelp = app->GetProfileInt(m_strSection, "TipHelp", 1) != 0;
        m_bLargeIcon = app->GetProfileInt(m_strSection, "LargeIcon", 0) != 0;
    }
}

void CSelectToolBar::AddBarNameString(CControlBar* pBar, LPCTSTR lpszName, int nVisible,
                                      int nKind) {
    Entry e;
    e.bar = pBar;
    e.name = lpszName ? lpszName : "";
    e.kind = nKind;
    // Only a positive value ticks the bar: 0 and -1 both give an unticked entry.
    e.checked = nVisible > 0;
    m_entries.push_back(e);
}

int CSelectToolBar::DoModal() {
    const int result = TheResponder() ? TheResponder()(*this) : RunDialog();
    if (result == IDOK) Apply();
    return result;
}

int CSelectToolBar::RunDialog() {
    QDialog dialog(m_pParent ? m_pParent->GetOuterWidget() : nullptr);
    dialog.setWindowTitle(QStringLiteral("ﾂｰﾙﾊﾞｰ"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    // Each entry gets exactly one list row, separators included, so row i is entry i when the
    // ticks are read back.
    for (const Entry& e : m_entries) {
        if (e.kind == 1 && !e.bar && e.name.IsEmpty()) {
            auto* sep = new QListWidgetItem(list);
            sep->setFlags(Qt::NoItemFlags);
            sep->setSizeHint(QSize(1, 6));
            continue;
        }
        auto* item = new QListWidgetItem(MenuTextToQt(e.name).remove(QLatin1Char('&')), list);
        if (e.kind == 1) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            // A heading is enabled, so it isn't drawn greyed, but has no tick box.
            item->setFlags(Qt::ItemIsEnabled);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    layout->addWidget(list);
    auto* tips = new QCheckBox(QStringLiteral("ﾂｰﾙﾁｯﾌﾟを表示する(&T)"), &dialog);
    tips->setChecked(m_bTipHelp);
    auto* large = new QCheckBox(QStringLiteral("大きいﾎﾞﾀﾝ(&L)"), &dialog);
    large->setChecked(m_bLargeIcon);
    layout->addWidget(tips);
    layout->addWidget(large);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel returns before anything is read back, so the entries and both settings stay as they
    // were.
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
    for (int i = 0; i < int(m_entries.size()) && i < list->count(); ++i)
        if (m_entries[size_t(i)].kind == 0)
            m_entries[size_t(i)].checked = list->item(i)->checkState() == Qt::Checked;
    m_bTipHelp = tips->isChecked();
    m_bLargeIcon = large->isChecked();
    return IDOK;
}

void CSelectToolBar::Apply() {
    // Headings, and bars without a window, are passed over.
    for (const Entry& e : m_entries)
        if (e.kind == 0 && e.bar && e.bar->GetSafeHwnd()) ShowToolBar(e.bar, e.checked);
    if (CWinApp* app = AfxGetApp(); app && !m_strSection.IsEmpty()) {
        app->WriteProfileInt(m_strSection, "TipHelp", m_bTipHelp ? 1 : 0);
        app->WriteProfileInt(m_strSection, "LargeIcon", m_bLargeIcon ? 1 : 0);
    }
}
