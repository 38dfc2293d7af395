/*
 * Builds the list window's tool bar and the cell editors that take turns in one slot of it.
 * CreateFor makes the bar and loads its buttons, then CreateEditBar creates all editors at once
 * and hides them. ShowEditor later reveals the one for the wanted kind, with or without the
 * convert button. Change events set m_bModified, and leaving the current editor passes it with
 * that flag to the list pane for committing.
 */
#include "address/ListToolBar.h"

#include "address/TwSheetView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "support/KstBmpButton.h"
#include "support/KstComboBox.h"
#include "support/KstEdit.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QToolBar>
#include <QWidget>

IMPLEMENT_DYNAMIC(CListToolBar, CToolBar)

BEGIN_EVENTSINK_MAP(CListToolBar, CToolBar)
ON_EVENT(CListToolBar, CListToolBar::idHistory, 1, OnHistoryClick, VTS_NONE)
ON_EVENT(CListToolBar, CListToolBar::idCombo, 5, OnEditorChanged, VTS_NONE)
ON_EVENT(CListToolBar, CListToolBar::idEdit, 5, OnEditorChanged, VTS_NONE)
ON_EVENT(CListToolBar, CListToolBar::idMultiEdit, 5, OnEditorChanged, VTS_NONE)
ON_EVENT(CListToolBar, CListToolBar::idCombo, 9, OnEditorChanged, VTS_NONE)
ON_EVENT(CListToolBar, CListToolBar::idComboList, 9, OnEditorChanged, VTS_NONE)
ON_EVENT_RANGE(CListToolBar, CListToolBar::idEdit, CListToolBar::idMultiEdit, 4, OnEditorLeft,
               VTS_NONE)
ON_EVENT_RANGE(CListToolBar, CListToolBar::idCombo, CListToolBar::idComboList, 12, OnEditorLeft,
               VTS_NONE)
END_EVENTSINK_MAP()

namespace {
constexpr const char* kZipCaption = "〒⇔住所変換";
constexpr const char* kPhoneCaption = "℡⇒住所変換";
constexpr const char* kPictureCaption = "画像選択";
} // namespace

CListToolBar::CListToolBar() = default;

// The bar owns its editors and the convert button, and deleting a null entry does nothing.
CListToolBar::~CListToolBar() {
    for (CWnd*& w : m_editors) {
        delete w;
        w = nullptr;
    }
    delete m_pConvert;
}

BOOL CListToolBar::CreateFor(CFrameWnd* pFrame) {
    if (!CreateEx(pFrame, 0, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, CRect(),
                  barId))
        return FALSE;
    // The buttons must be loaded before CreateEditBar, which looks up two of them as places for
    // its controls.
    if (!LoadToolBar(resourceId)) return FALSE;
    SetBarStyle(GetBarStyle() | 0x34);
    if (QToolBar* bar = ToolBar()) bar->setMovable(false);
    return CreateEditBar();
}

BOOL CListToolBar::CreateEditBar() {
    QToolBar* bar = ToolBar();
    // These two buttons only mark positions: the controls are inserted in front of them and the
    // buttons are then hidden.
    QAction* slot = ButtonAction(slotEditor);
    QAction* convertSlot = ButtonAction(slotConvert);
    if (!bar || !slot || !convertSlot) return FALSE;
    const QFontMetrics fm(bar->font());
    const int average = fm.averageCharWidth();
    const CRect none(0, 0, 0, 0);

    auto* history = new CKstBmpButton;
    auto* check = new CButton;
    auto* picture = new CButton;
    auto* edit = new CKstEdit;
    auto* multi = new CKstEdit;
    auto* combo = new CKstComboBox;
    auto* comboList = new CKstComboBox;
    // The editors are stored before any Create call, so the destructor frees them even when one of
    // the calls fails. Indices 1 to 4 are the kinds that OnEditorLeft works out from control ids.
    m_editors[1] = edit;
    m_editors[2] = multi;
    m_editors[3] = combo;
    m_editors[4] = comboList;
    m_editors[kindHistory] = history;
    m_editors[kindCheck] = check;
    m_editors[kindPicture] = picture;
    // Room for the caption, one average character and 8 pixels: an advance of 52 with an average
    // of 6 gives 66.
    const int pictureWidth = fm.horizontalAdvance(QString::fromUtf8(kPictureCaption)) + average + 8;
    // The chain stops at the first control that cannot be created, and the whole bar then fails.
    if (!history->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 22), this,
                         idHistory) ||
        !check->Create("", WS_CHILD | BS_AUTOCHECKBOX, CRect(0, 0, 22, 22), this, idCheck) ||
        !picture->Create(kPictureCaption, WS_CHILD | BS_PUSHBUTTON, CRect(0, 0, pictureWidth, 22),
                         this, idPicture) ||
        !edit->Create(nullptr, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                      CRect(0, 0, editWidth, 22), this, idEdit) ||
        !multi->Create(nullptr, "",
                       WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                       CRect(0, 0, editWidth, 22), this, idMultiEdit) ||
        !combo->Create(nullptr, "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CListToolBar::comboAutoScroll,
                       CRect(0, 0, editWidth, 22 + dropExtra), this, idCombo) ||
        !comboList->Create(nullptr, "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST,
                           CRect(0, 0, editWidth, 22 + dropExtra), this, idComboList))
        return FALSE;
    history->SetToolBarStyle(TRUE);
    history->SetFlat(TRUE);
    history->SetStyle7(1);
    history->SetStyle9(1);
    multi->SetCellStyle(TRUE);
    multi->SetCellStyle5(TRUE);
    multi->SetCellFrame(TRUE);
    multi->SetEntryStyle(TRUE);
    combo->SetEditMode(1);
    comboList->SetEditMode(2);

    // Every editor sits in the editor's slot as one item of the bar; one is shown.
    const int height = edit->GetWidget()->sizeHint().height();
    for (int kind = 1; kind < kindCount; ++kind) {
        QWidget* w = m_editors[kind]->GetWidget();
        if (kind <= 4) w->setFixedSize(editWidth, height);
        if (kind == kindHistory) w->setFixedSize(60, height);
        if (kind == kindPicture) w->setFixedSize(pictureWidth, height);
        // In a QToolBar an inserted widget is shown and hidden through its action, so the actions
        // are kept for ShowEditor.
        m_actions[kind] = bar->insertWidget(slot, w);
        m_actions[kind]->setVisible(false);
    }
    slot->setVisible(false);

    auto* convert = new CButton;
    m_pConvert = convert;
    // Sized for the longer of the two captions, so the button keeps its width when ShowEditor
    // swaps the text.
    const int convertWidth = std::max(fm.horizontalAdvance(QString::fromUtf8(kZipCaption)),
                                      fm.horizontalAdvance(QString::fromUtf8(kPhoneCaption))) +
                             average + 8;
    if (!convert->Create(kZipCaption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                         CRect(0, 0, convertWidth, 22), this, idConvert))
        return FALSE;
    convert->GetWidget()->setFixedSize(convertWidth, height);
    m_pConvertAction = bar->insertWidget(convertSlot, convert->GetWidget());
    convertSlot->setVisible(false);
    (void)none;
    // Starts with no convert button and a cleared m_bModified.
    ShowEditor(kindNone, FALSE, nullptr);
    return TRUE;
}

// A kind out of range is treated as kindNone. The call also clears m_bModified, even when the same
// kind stays, so a change not yet committed must be taken before it.
void CListToolBar::ShowEditor(int nKind, BOOL bConvert, LPCTSTR lpszConvertCaption) {
    if (nKind < 0 || nKind >= kindCount) nKind = kindNone;
    if (nKind != m_nKind) {
        for (int kind = 1; kind < kindCount; ++kind)
            if (m_actions[kind]) m_actions[kind]->setVisible(kind == nKind);
        m_nKind = nKind;
    }
    if (m_pConvertAction) m_pConvertAction->setVisible(bConvert);
    if (bConvert && m_pConvert && lpszConvertCaption) {
        CString now;
        m_pConvert->GetWindowText(now);
        // The caption is set only when it differs, which spares a needless repaint.
        if (now != lpszConvertCaption) m_pConvert->SetWindowText(lpszConvertCaption);
    }
    m_bModified = FALSE;
}

CWnd* CListToolBar::GetEditorOfKind(int nKind) const {
    return nKind > 0 && nKind < kindCount ? m_editors[nKind] : nullptr;
}

CWnd* CListToolBar::GetEditor(int& nKind) const {
    // A negative kind is reported to the caller as kindNone.
    nKind = m_nKind < 0 ? kindNone : m_nKind;
    return GetEditorOfKind(nKind);
}

BOOL CListToolBar::EditorHasFocus() const {
    CWnd* editor = GetEditorOfKind(m_nKind);
    QWidget* w = editor ? editor->GetWidget() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    // Focus in a widget inside the editor counts as well.
    return w && focus && (focus == w || w->isAncestorOf(focus));
}

BOOL CListToolBar::IsConvertShown() const {
    return m_pConvertAction && m_pConvertAction->isVisible();
}

BOOL CListToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The bar's buttons speak to the frame that owns it.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    CWnd* owner = GetOwner();
    // The test against this keeps the bar from sending the command to itself without end. The
    // result is true only when the owner handled it.
    return owner && owner != this && owner->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

void CListToolBar::OnHistoryClick() {
    if (m_pListPane) m_pListPane->SendMessage(CTwSheetView::msgBeginEdit);
}

void CListToolBar::OnEditorChanged() {
    m_bModified = TRUE;
}

// Runs when the user leaves one of the four text and combo editors; without a list pane there is
// nowhere to commit.
void CListToolBar::OnEditorLeft(UINT nID) {
    if (!m_pListPane) return;
    const int kind = nID == idEdit ? 1 : nID == idMultiEdit ? 2 : nID == idCombo ? 3 : 4;
    // An event from an editor that is no longer the current one is ignored.
    if (kind != m_nKind) return;
    const BOOL modified = m_bModified;
    // The flag is cleared before the commit, so another leave event during CommitEditor would not
    // report the same change twice. The pane is called for unmodified editors too and gets the
    // flag to decide by.
    m_bModified = FALSE;
    m_pListPane->CommitEditor(m_editors[kind], UINT(kind), modified);
}
