/*
 * Lets the user tick which items the list window shows, set the cell gap and fix the name items.
 * OnInitDialog fills the check list from the document and records in m_lines which item each line
 * stands for; the other methods find items through that table. TakeFromForm changes ticks only,
 * and nothing reaches the document until OnOK compares the ticks with the column widths.
 */
#include "address/ListSettingsDlg.h"

#include "address/VavezDoc.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/ui/Controls.h"

#include <QSlider>

#include <algorithm>

IMPLEMENT_DYNAMIC(CListSettingsDlg, CDialogCommon)

namespace {
constexpr UINT kListSettingsDlg = 3097;
constexpr int kDividersBefore[] = {6, 16, 19, 25, 33, 38, 46, 48, 54, 60};
struct Fixed {
    UINT id;
    int item;
};
constexpr Fixed kFixed[] = {{CListSettingsDlg::idFixName, 2},
                            {CListSettingsDlg::idFixReading, 1},
                            {CListSettingsDlg::idFixCompany, 34},
                            {CListSettingsDlg::idFixCompanyReading, 33}};

KstListBoxCtrl* ItemList(const CWnd* dlg) {
    CWnd* w = dlg->GetDlgItem(int(CListSettingsDlg::idItems));
    return w ? dynamic_cast<KstListBoxCtrl*>(w->GetWidget()) : nullptr;
}

QSlider* Slider(const CWnd* dlg) {
    CWnd* w = dlg->GetDlgItem(int(CListSettingsDlg::idSpacing));
    return w ? qobject_cast<QSlider*>(w->GetWidget()) : nullptr;
}
} // namespace

CListSettingsDlg::CListSettingsDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(kListSettingsDlg, pParent), m_pDoc(pDoc) {}

BOOL CListSettingsDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (QSlider* s = Slider(this)) {
        s->setRange(0, 8);
        s->setValue(CVavezDoc::GetSpacingLevel());
    }
    KstListBoxCtrl* list = ItemList(this);
    m_lines.clear();
    if (list && m_pDoc) {
        list->clear();
        // An item counts as shown when its column is at least as wide as the spacing; OnOK uses
        // the same test.
        const int spacing = m_pDoc->GetItemSpacing();
        for (int item = 1; item <= 60; ++item) {
            if (std::find(std::begin(kDividersBefore), std::end(kDividersBefore), item) !=
                std::end(kDividersBefore)) {
                list->InsertCheckItem(-1, QStringLiteral("-"), false, QString(), true);
                // Each line added to the list needs its entry in m_lines, dividers included, or
                // later ticks would land on the wrong items.
                m_lines.push_back(divider);
            }
            list->InsertCheckItem(-1, m_pDoc->GetItemTitle(item).q(),
                                  m_pDoc->GetItemWidth(item, -1) >= spacing, QString(), false);
            m_lines.push_back(WORD(item));
        }
    }
    // A box is ticked when its item cannot be moved; without a document all stay clear.
    for (const Fixed& f : kFixed)
        CheckDlgButton(int(f.id), m_pDoc && !m_pDoc->IsMovable(f.item) ? 1 : 0);
    return TRUE;
}

void CListSettingsDlg::SetItemShown(int nItem, BOOL bShown) {
    KstListBoxCtrl* list = ItemList(this);
    if (!list) return;
    // Divider lines hold 0xFFFF and so never match an item from 1 to 60.
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i] == nItem) list->SetChecked(int(i), bShown != FALSE);
}

void CListSettingsDlg::TakeFromForm() {
    KstListBoxCtrl* list = ItemList(this);
    if (!list || !m_pDoc) return;
    auto f = [this](int n) { return m_pDoc->GetFormInfo(n); };
    auto range = [this](int from, int to, BOOL shown) {
        for (int i = from; i <= to; ++i)
            SetItemShown(i, shown);
    };
    // A switch of the form: shown when set.
    auto fromForm = [&](int item, int n) { SetItemShown(item, f(n) > 0); };
    // Painting is held back so that the many ticks appear in one update at the end.
    list->setUpdatesEnabled(false);
    const BOOL nameShown = f(29) != 2;
    const BOOL companyShown = f(32) != 2;
    if (!nameShown) {
        for (int i : {18, 16, 2, 1, 3})
            SetItemShown(i, FALSE);
    } else {
        for (int i : {2, 1, 3})
            SetItemShown(i, TRUE);
        fromForm(18, 36);
        fromForm(16, 38);
    }
    if (!companyShown) {
        for (int i : {34, 33, 35, 36, 37})
            SetItemShown(i, FALSE);
    } else {
        for (int i : {34, 35, 36})
            SetItemShown(i, TRUE);
        fromForm(33, 43);
        fromForm(37, 42);
    }
    if (f(30) == 2) {
        range(25, 32, FALSE);
        range(38, 47, FALSE);
    } else {
        SetItemShown(46, TRUE);
        SetItemShown(47, TRUE);
        // Value 28 counts only when both names are shown: 2 then hides items 25 to 32, and 3 hides
        // items 38 to 45. With one name hidden, its block goes and the other stays whatever value
        // 28 says.
        if (!nameShown || (companyShown && f(28) == 2)) {
            range(25, 32, FALSE);
        } else {
            for (int i : {25, 26, 28, 29, 30, 31})
                SetItemShown(i, TRUE);
            fromForm(27, 39);
            fromForm(32, 40);
        }
        if (!companyShown || (nameShown && f(28) == 3)) {
            range(38, 45, FALSE);
        } else {
            for (int i : {38, 39, 41, 42, 43, 44})
                SetItemShown(i, TRUE);
            fromForm(40, 39);
            fromForm(45, 40);
        }
    }
    if (f(31) == 2) {
        range(4, 15, FALSE);
        SetItemShown(17, FALSE);
        range(19, 24, FALSE);
    } else {
        fromForm(17, 41);
        fromForm(4, 37);
        fromForm(5, 37);
        // Items 6 to 15 all follow the single form value 35.
        for (int i = 6; i <= 15; ++i)
            fromForm(i, 35);
        range(19, 24, TRUE);
    }
    range(54, 59, f(33) != 2);
    range(48, 53, f(34) != 2);
    SetItemShown(60, f(34) != 2);
    list->setUpdatesEnabled(true);
    list->viewport()->update();
}

BOOL CListSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == idFromForm) {
        TakeFromForm();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void CListSettingsDlg::OnOK() {
    if (!m_pDoc) {
        EndDialog(IDOK);
        return;
    }
    // Read before the slider's level is stored, so the widths are judged by the spacing in force
    // until then.
    const int spacing = m_pDoc->GetItemSpacing();
    const QSlider* s = Slider(this);
    // The level belongs to the class and not to one book, and views are told only when it really
    // changed.
    if (s && s->value() != CVavezDoc::GetSpacingLevel()) {
        CVavezDoc::SetSpacingLevel(s->value());
        m_pDoc->BroadcastUpdate(nullptr, HINT_ALL);
    }
    // Widths of the list layout are no undo steps.
    if (KstListBoxCtrl* list = ItemList(this)) {
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i] == divider) continue;
            const int item = m_lines[i];
            const BOOL checked = list->IsChecked(int(i));
            const int width = m_pDoc->GetItemWidth(item, -1);
            // Only a tick that disagrees with the width changes a column: with spacing 4, a ticked
            // column 30 wide keeps its width, and an unticked one goes to 0. The last branch skips
            // the notice for unchanged items.
            if (checked && width < spacing)
                m_pDoc->SetItemWidth(item, -1, 0);
            else if (!checked && width >= spacing)
                m_pDoc->SetItemWidth(item, 0, 0);
            else
                continue;
            m_pDoc->NotifyViews(HINT_COLUMN_WIDTH + item);
        }
    }
    // The fixed flags are written without comparison, so each OK with a document marks it modified
    // and sends the column order hint.
    for (const Fixed& f : kFixed)
        m_pDoc->SetItemFixed(f.item, IsDlgButtonChecked(int(f.id)) != 0);
    m_pDoc->SetDataModify(TRUE);
    m_pDoc->NotifyViews(HINT_COLUMN_ORDER);
    EndDialog(IDOK);
}
