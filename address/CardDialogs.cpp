/*
 * Runs three modal dialogs that take their input through members and hand back a result once
 * closed. The marked-card choice answers with the code given to EndDialog. The number input copies
 * its arguments into members, lets OnInitDialog fill the field from them, and reports success
 * through m_bResult, which OnOK sets after checking the typed text. The index turns a kana button
 * into a code, lists the document's cards for it and returns the record number stored with the
 * chosen row.
 */
#include "address/CardDialogs.h"

#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/WinDefs.h"

#include <QLineEdit>

#include <cmath>

namespace {
// The ids from idZero to idNine have to stay consecutive: CNumInputDlg::OnCommand tests them as
// one range, and Key works out a digit from its distance to idOne.
enum : UINT {
    idMarkedText = 12800,
    idChooseText = 12819,
    idCurrentOnly = 12801,
    idField = 12624,
    idPrompt = 12638,
    idRange = 12639,
    idZero = 12625,
    idBack = 12626,
    idClear = 12627,
    idOne = 12628,
    idNine = 12636,
    idPoint = 12848,
    idDelete = 12849,
};
constexpr UINT kMarkedCardDlg = 3072, kNumInputDlg = 3077;
} // namespace

// ---------------------------------------------------------------- marked or current card

CMarkedCardDlg::CMarkedCardDlg(LPCTSTR lpszTitleVerb, LPCTSTR lpszMarked, LPCTSTR lpszCurrent,
                               CWnd* pParent)
    : CDialogCommon(kMarkedCardDlg, pParent), m_strTitleVerb(lpszTitleVerb),
      m_strMarked(lpszMarked), m_strCurrent(lpszCurrent) {}

int CMarkedCardDlg::Run(int nMarked) {
    // Without marks there is nothing to choose, so the caller gets the "current card" answer and
    // no window opens.
    if (nMarked <= 0) return IDYES;
    m_nMarked = nMarked;
    return int(DoModal());
}

BOOL CMarkedCardDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    CString text;
    text.Format("選択マークされたカードが%d枚あります。", m_nMarked);
    GetDlgItem(idMarkedText)->SetWindowText(text);
    // Puts the caller's words in front of the text the control already has, so the dialog resource
    // supplies the common ending.
    auto prefix = [this](UINT id, const CString& front) {
        CString tail;
        GetDlgItem(int(id))->GetWindowText(tail);
        GetDlgItem(int(id))->SetWindowText(front + tail);
    };
    prefix(idChooseText, m_strTitleVerb);
    prefix(IDOK, m_strMarked);
    prefix(idCurrentOnly, m_strCurrent);
    return TRUE;
}

BOOL CMarkedCardDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == IDOK || id == idCurrentOnly) {
        // Both buttons close the dialog here and bypass OnOK, which gives the caller two distinct
        // answers.
        EndDialog(id == IDOK ? 1 : IDYES);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- number input

CNumInputDlg::CNumInputDlg(LPCTSTR lpszCaption, LPCTSTR lpszPrompt, CWnd* pParent)
    : CDialogCommon(kNumInputDlg, pParent), m_strCaption(lpszCaption ? lpszCaption : "数値入力"),
      m_strPrompt(lpszPrompt ? lpszPrompt : "有効範囲内で目的の数値を入力してください") {}

BOOL CNumInputDlg::InputValue(double& value, double min, double max, int nDecimals,
                              LPCTSTR lpszUnit) {
    m_value = value;
    m_min = min;
    m_max = max;
    // A negative number of decimals is taken as 0, which also hides the point key.
    m_nDecimals = std::max(0, nDecimals);
    m_strUnit = lpszUnit ? lpszUnit : "";
    // Cleared for each run, so an earlier OK on the same object cannot pass for this one.
    m_bResult = FALSE;
    DoModal();
    // After a cancel the caller's value stays as it was.
    if (m_bResult) value = m_value;
    return m_bResult;
}

BOOL CNumInputDlg::InputInteger(int& value, int min, int max) {
    // The proposal is brought into the range first: for 1 to 50, a value of 0 starts at 1 and 99
    // at 50. The caller's own variable changes only on OK.
    double v = std::max(std::min(value, max), min);
    if (!InputValue(v, min, max, 0, nullptr)) return FALSE;
    value = int(v);
    return TRUE;
}

CString CNumInputDlg::RangeText(double min, double max, int nDecimals) {
    // The bounds as the field shows them: sign and the fraction's leading zeros kept.
    auto shown = [nDecimals](double v) {
        // Without decimals the fraction is cut, not rounded: 2.9 shows as 2. With two decimals 0.5
        // shows as 0.50.
        return nDecimals > 0 ? QString::number(v, 'f', nDecimals)
                             : QString::number(std::trunc(v), 'f', 0);
    };
    return CString(QStringLiteral("最小値:%1～最大値:%2").arg(shown(min), shown(max)));
}

BOOL CNumInputDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    SetWindowText(m_strCaption);
    auto* field = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(idField)->GetWidget());
    if (field) {
        // SetRealRange takes the upper bound first.
        field->SetRealRange(m_max, m_min, m_nDecimals);
        if (!m_strUnit.IsEmpty()) field->setSuffix(" " + m_strUnit.q());
        field->setValue(m_value);
        // The proposal is selected so that the first digit replaces it.
        field->selectAll();
    }
    GetDlgItem(idRange)->SetWindowText(RangeText(m_min, m_max, m_nDecimals));
    if (m_nDecimals == 0) ShowCtrl(idPoint, SW_HIDE);
    GetDlgItem(idPrompt)->SetWindowText(m_strPrompt);
    GotoDlgCtrl(GetDlgItem(idField));
    // FALSE tells the framework that the focus has been set here and must not go to the first
    // control.
    return FALSE;
}

// Works the on-screen keys on the field's inner line edit. QLineEdit replaces a selection on
// insert, so a key pressed after the field was selected starts a new number.
void CNumInputDlg::Key(UINT nId) {
    auto* field = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(idField)->GetWidget());
    if (!field) return;
    auto* e = field->findChild<QLineEdit*>();
    if (!e) return;
    auto backspace = [e] { e->backspace(); };
    if (nId == idZero || (nId >= idOne && nId <= idNine)) {
        // The button four ids after idOne gives 4 + 1 = 5.
        const int digit = nId == idZero ? 0 : int(nId - idOne) + 1;
        e->insert(QString::number(digit));
    } else if (nId == idPoint) {
        e->insert(QStringLiteral("."));
    } else if (nId == idBack) {
        backspace();
    } else if (nId == idClear) {
        e->selectAll();
        backspace();
    } else if (nId == idDelete) {
        if (e->text().isEmpty()) return;
        if (e->hasSelectedText()) {
            backspace();
            return;
        }
        // At the end of the text the caret could not advance, and the backspace below would take
        // the character before it.
        if (e->cursorPosition() >= e->text().size()) return;
        // The caret goes past the next character, whole, and BS takes it.
        e->cursorForward(false, 1);
        backspace();
    }
}

BOOL CNumInputDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if ((id >= idZero && id <= idNine) || id == idPoint || id == idDelete) {
        Key(id);
        // Clicking a key moves the focus to the button; giving it back lets the user go on typing.
        GetDlgItem(idField)->SetFocus();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void CNumInputDlg::OnOK() {
    auto* field = dynamic_cast<KstScrollBarCtrl*>(GetDlgItem(idField)->GetWidget());
    double v = 0;
    if (!field) return;
    bool ok = false;
    // The C locale reads a point as the decimal sign, matching what the point key inserts,
    // whatever the system's locale.
    v = QLocale::c().toDouble(field->TypedText().trimmed(), &ok);
    // Outside the range (or no number): the dialog stays open.
    if (!ok || v < m_min || v > m_max) {
        field->setFocus();
        field->selectAll();
        return;
    }
    m_value = v;
    // Set before the base class closes the dialog, since InputValue reads it as soon as DoModal
    // returns.
    m_bResult = TRUE;
    CDialogCommon::OnOK();
}

void CNumInputDlg::OnCancel() {
    m_bResult = FALSE;
    CDialogCommon::OnCancel();
}

// ---------------------------------------------------------------- fifty-sound index

namespace {
constexpr UINT kIndex50Dlg = 3078, kIndexList = 12640;
// The position in this table is what counts: entry i stands for code 0xB1 + i, up to 0xDC for the
// last. The ids have gaps towards the end, so the code cannot be computed from the id itself.
constexpr UINT kKanaIds[44] = {12641, 12642, 12643, 12644, 12645, 12646, 12647, 12648, 12649,
                               12650, 12651, 12652, 12653, 12654, 12655, 12656, 12657, 12658,
                               12659, 12660, 12661, 12662, 12663, 12664, 12665, 12666, 12667,
                               12668, 12669, 12670, 12672, 12674, 12676, 12677, 12678, 12680,
                               12683, 12685, 12687, 12689, 12691, 12693, 12695, 12696};
} // namespace

BEGIN_EVENTSINK_MAP(CIndex50Dlg, CDialogCommon)
ON_EVENT(CIndex50Dlg, kIndexList, 2, OnListDoubleClick, VTS_I4)
END_EVENTSINK_MAP()

CIndex50Dlg::CIndex50Dlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(kIndex50Dlg, pParent), m_pDoc(pDoc) {}

// 12646 is entry 5 and gives 0xB6. The 0 for other ids lets OnCommand tell kana buttons from the
// rest.
int CIndex50Dlg::ButtonCode(UINT nId) {
    for (int i = 0; i < 44; ++i)
        if (kKanaIds[i] == nId) return 0xB1 + i;
    return 0;
}

BOOL CIndex50Dlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // OK stays off until ListCode has put cards into the list.
    EnableCtrl(IDOK, FALSE);
    // Buttons without cards are disabled, and without a document all of them are.
    for (UINT id : kKanaIds)
        EnableCtrl(id, m_pDoc && m_pDoc->CheckIdx50(ButtonCode(id)));
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(GetDlgItem(kIndexList)->GetWidget())) {
        // The reading column lines up: a fixed-pitch face.
        QFont f = list->font();
        f.setFamilies({QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("monospace")});
        f.setStyleHint(QFont::TypeWriter);
        list->setFont(f);
    }
    return TRUE;
}

void CIndex50Dlg::ListCode(int nCode) {
    // Pressing the listed kana again keeps the list and its selection. m_nListed starts at 0,
    // which is no button's code, so the first press gets through.
    if (!m_pDoc || nCode == m_nListed || m_pDoc->GetCount50(nCode) == 0) return;
    auto* list = dynamic_cast<KstListBoxCtrl*>(GetDlgItem(kIndexList)->GetWidget());
    if (!list) return;
    BeginWaitCursor();
    m_nListed = nCode;
    list->clear();
    const int count = m_pDoc->GetCount50(nCode);
    for (int n = 0; n < count; ++n) {
        CString text;
        const int record = m_pDoc->GetIndex50Entry(text, nCode, n);
        // A negative record ends the list early, so it may hold fewer rows than the count.
        if (record < 0) break;
        auto* item = new QListWidgetItem(text.q());
        // The row number says nothing about the record, so the record number travels with the item
        // for OnOK to read.
        item->setData(Qt::UserRole, record);
        list->addItem(item);
    }
    EndWaitCursor();
    EnableCtrl(IDOK, list->count() > 0);
    list->setFocus();
    // The first card is preselected, so OK works without another click.
    if (list->count() > 0) list->setCurrentRow(0);
}

BOOL CIndex50Dlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (const int code = ButtonCode(LOWORD(wParam))) {
        ListCode(code);
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void CIndex50Dlg::OnListDoubleClick(long) {
    OnOK();
}

void CIndex50Dlg::OnOK() {
    auto* list = dynamic_cast<KstListBoxCtrl*>(GetDlgItem(kIndexList)->GetWidget());
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // With no row chosen the dialog stays open and the result is left alone.
    if (!item) return;
    m_nResult = item->data(Qt::UserRole).toInt();
    CDialogCommon::OnOK();
}

void CIndex50Dlg::OnCancel() {
    // Reset explicitly so that GetResult reports no choice after a cancel.
    m_nResult = -1;
    CDialogCommon::OnCancel();
}
