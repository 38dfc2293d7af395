/*
 * Lets the user choose how a sender's joint names are arranged, from samples drawn on a template
 * card. A change of direction opens the matching card and then runs the sender change, which puts
 * the sender on the card, counts the names and refills the list of forms. Painting an entry
 * recomposes that same card in the entry's form, so the card's state is that of the last entry
 * drawn. Setting a form writes it to the sender, saves, and tells the other windows.
 */
#include "layout/SenderJointLayoutDlg.h"

#include "address/AddressAppServices.h"
#include "address/Sender.h"
#include "draw/ZaveveDoc.h"
#include "layout/LayoutChoiceDlg.h"
#include "layout/LayoutSettingsDlgs.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezItemLayout.h"
#include "layout/VavezStroke.h"
#include "platform/gdi/DC.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

namespace {

// Pixels of one form in the list: vertical names need the taller entries.
constexpr int kFormHeight[2] = {150, 64};

// The sample cards the forms are drawn on: a postcard with the sender's
// blocks, written vertically or horizontally.
const char* const kSampleLayouts[2] = {"PVFD_001", "PHFD_001"};

// Sender fields that each add one to the number of names when filled.
constexpr int kJointFields[] = {7, 9, 11, 13, 15};

// Null when there is no document or its handler is of another class; callers test for both at
// once.
CVavezHandler* HandlerOf(CZaveveDoc* doc) {
    return doc ? dynamic_cast<CVavezHandler*>(doc->GetVavezHandler()) : nullptr;
}

// The sender's name block of the card, where the forms differ, with a margin;
// the whole card when it has none.
CRect SenderNameArea(const CVavezHandler& handler) {
    if (const CVavezStroke* s = handler.GetAddressStroke(SLOT_SENDER_NAME); s && s->IsShown()) {
        CRect area = s->GetBounds();
        area.InflateRect(20, 20);
        return area;
    }
    SIZE size;
    handler.GetLayoutSize(&size);
    return CRect(0, 0, size.cx, size.cy);
}

// Draws two rings of one pixel and shrinks rc by both, so the caller goes on with the free inside.
// Pushed swaps the light and dark sides.
void DrawButtonFrame(CDC* pDC, CRect& rc, BOOL bPushed) {
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(&rc, bPushed ? dark : light, bPushed ? light : dark);
    rc.DeflateRect(1, 1);
    pDC->Draw3dRect(&rc, bPushed ? dark : GetSysColor(COLOR_BTNFACE), dark);
    rc.DeflateRect(1, 1);
}

} // namespace

// The form list reports a selection as event 1 and asks for an entry to be painted as event 5. The
// parameter lists must agree with the handlers' signatures.
BEGIN_EVENTSINK_MAP(CSenderJointLayoutDlg, CDialogCommon)
ON_EVENT(CSenderJointLayoutDlg, CSenderJointLayoutDlg::IDC_FORMS, 1, OnFormSelected, VTS_I4)
ON_EVENT(CSenderJointLayoutDlg, CSenderJointLayoutDlg::IDC_FORMS, 5, OnDrawForm,
         VTS_HANDLE VTS_PI4 VTS_I4 VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CSenderJointLayoutDlg::CSenderJointLayoutDlg(BOOL bDesign, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_bDesign(bDesign) {}

CSenderJointLayoutDlg::~CSenderJointLayoutDlg() = default;

void CSenderJointLayoutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SENDER, m_senders);
    // Each UpdateData passes through here, so the button is refreshed along with the controls.
    UpdateSetButton();
}

BOOL CSenderJointLayoutDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    m_pSender = GetAddressAppServices().pSender;
    CStringArray names;
    if (m_pSender) {
        m_pSender->Load();
        m_pSender->GetSenderNames(names);
        if (names.GetSize() == 0) {
            // Without a sender the editor opens once; if there is still none afterwards, the
            // dialog cancels itself.
            CSender::EditSenders(this);
            m_pSender->GetSenderNames(names);
        }
    }
    // Also true when there is no sender object at all, so the code below can use m_pSender without
    // a test.
    if (names.GetSize() == 0) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    for (int i = 0; i < names.GetSize(); ++i)
        m_senders.AddString(names[i]);
    // A preselected sender goes before the current one; an index outside the list falls back to
    // the first.
    int first = m_nPreselect >= 0 ? m_nPreselect : m_pSender->GetCurrentIndex();
    if (first < 0 || first >= names.GetSize()) first = 0;
    m_senders.SetCurSel(first);
    // Must come before ApplyDirection, which reads the direction back from these buttons.
    CheckRadioButton(IDC_VERTICAL, IDC_HORIZONTAL,
                     m_nDirection == 0 ? IDC_VERTICAL : IDC_HORIZONTAL);
    UpdateData(FALSE);
    ApplyDirection();
    return TRUE;
}

BOOL CSenderJointLayoutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == IDC_VERTICAL || id == IDC_HORIZONTAL) && code == BN_CLICKED) {
        ApplyDirection();
        return TRUE;
    }
    // Sent for a choice the user completes, not for SetCurSel; the first fill of the list
    // therefore comes from ApplyDirection in OnInitDialog.
    if (id == IDC_SENDER && code == CBN_SELENDOK) {
        OnSenderChanged();
        return TRUE;
    }
    if (id == IDC_SET && code == BN_CLICKED) {
        OnSet();
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

int CSenderJointLayoutDlg::SelectedSender() const {
    return m_senders.GetSafeHwnd() ? m_senders.GetCurSel() : -1;
}

// Reloads everything that depends on the direction: entry height, sample card and, through
// OnSenderChanged, the list itself.
void CSenderJointLayoutDlg::ApplyDirection() {
    UpdateData(TRUE);
    m_nDirection = IsDlgButtonChecked(IDC_HORIZONTAL) ? 1 : 0;
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(GetDlgItem(IDC_FORMS)->GetWidget()))
        list->SetOwnerDraw(true, kFormHeight[m_nDirection]);
    // The old card is released before the next one is opened. If opening fails, the pointer is
    // left without a handler to draw with.
    m_pPreview.reset();
    const CString path =
        GetLayoutFolder(FALSE) + CString(kSampleLayouts[m_nDirection]) + GetLayoutFileExt();
    m_pPreview = OpenLayoutDocument(path);
    if (CVavezHandler* h = HandlerOf(m_pPreview.get())) {
        h->SetKind(m_bDesign ? CLayoutHandler::kindDesign : CLayoutHandler::kindAddress);
        // Needed before OnSenderChanged, which reads the flags to decide whether a company
        // sender's joint names count.
        if (m_bPreviewFlags) h->SetConversionFlags(m_dwPreviewFlags);
    } else {
        CString caption;
        GetWindowText(caption);
        // The dialog stays open after a failure: the forms are still listed, but OnDrawForm paints
        // just their frames.
        MessageBox(this, "ﾃﾝﾌﾟﾚｰﾄﾌｧｲﾙの読み込みに失敗しました", caption, MB_ICONEXCLAMATION);
    }
    OnSenderChanged();
}

void CSenderJointLayoutDlg::OnSenderChanged() {
    UpdateData(TRUE);
    const int sender = SelectedSender();
    CVavezHandler* h = HandlerOf(m_pPreview.get());
    int names = 0;
    bool addition = false;
    if (m_pSender && sender >= 0) {
        const CString title = m_pSender->GetSenderName(sender);
        if (h) {
            h->SetForcedSenderName(title);
            h->SelectSender(title);
        }
        CString text;
        if (!m_pSender->GetSenderField(text, CSender::fieldName, sender).IsEmpty()) {
            // An addition matters only beside a name, so it is not looked up for a sender without
            // one.
            ++names;
            addition = !m_pSender->GetSenderField(text, CSender::fieldAddition, sender).IsEmpty();
        }
        // A sender with a company writes its joint names only where the
        // layout says so.
        const bool company =
            !m_pSender->GetSenderField(text, CSender::fieldCompany, sender).IsEmpty();
        if (!company || (h && (h->GetConversionFlags() & VAVEZ_JOINT_WITH_COMPANY)))
            for (int field : kJointFields)
                if (!m_pSender->GetSenderField(text, field, sender).IsEmpty()) ++names;
    }
    // No name gives no form, one name gives one form or two with an addition, two names give two,
    // and three or more give four. A name with two joint names counts 3 and so lists four forms.
    m_nForms = names == 0 ? 0 : names == 1 ? (addition ? 2 : 1) : names == 2 ? 2 : 4;
    m_nForm = -1;
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(GetDlgItem(IDC_FORMS)->GetWidget())) {
        list->clear();
        // The texts are empty because OnDrawForm paints the entries.
        for (int i = 0; i < m_nForms; ++i)
            list->InsertItem(-1, QString());
        list->setCurrentRow(-1);
    }
    // Called directly, since the UpdateData above ran while the old form was still chosen.
    UpdateSetButton();
}

void CSenderJointLayoutDlg::OnFormSelected(long nIndex) {
    m_nForm = nIndex >= 0 && nIndex < m_nForms ? int(nIndex) : -1;
    // Refreshes the Set button by way of DoDataExchange.
    UpdateData(TRUE);
}

void CSenderJointLayoutDlg::UpdateSetButton() {
    if (!m_senders.GetSafeHwnd()) return;
    EnableCtrl(IDC_SET, SelectedSender() >= 0 && m_nForm >= 0);
}

// Actions and states are the owner-draw values of Windows: 1 draws the whole entry, 2 a change of
// selection, 4 a change of focus; state bit 1 means selected and 0x10 focused.
void CSenderJointLayoutDlg::OnDrawForm(HDC hDC, RECT* pRect, long nIndex, long nAction,
                                       long nState) {
    CDC* pDC = CDC::FromHandle(hDC);
    if (!pDC || !pRect) return;
    const CRect item(*pRect);
    const BOOL selected = (nState & 1) != 0, focus = (nState & 0x10) != 0;
    if (nAction == 1 || nAction == 2) {
        pDC->FillSolidRect(&item, GetSysColor(COLOR_BTNFACE));
        CRect inside = item;
        DrawButtonFrame(pDC, inside, selected);
        CVavezHandler* h = HandlerOf(m_pPreview.get());
        if (nIndex >= 0 && nIndex < m_nForms && h) {
            // The form is a two-bit number: the high bit goes to A, the low bit to B. Form 2 sets
            // A to 1 and B to 0; OnSet splits it the same way.
            const int form = FormOfEntry(int(nIndex));
            h->SetSenderJointLayoutA(TRUE, form >> 1);
            h->SetSenderJointLayoutB(TRUE, form & 1);
            h->SetViewMode(2);
            // The sender is written on the sample whether or not cards print it.
            BOOL& printed = GetVavezAppServices().bSenderPrinted;
            const BOOL wasPrinted = printed;
            // This flag belongs to the whole program. It has to stay on through composing and
            // drawing and be put back afterwards, so no return may be added in between.
            printed = TRUE;
            h->ComposeRecord(3);
            inside.DeflateRect(1, 1);
            pDC->FillSolidRect(&inside, RGB(255, 255, 255));
            // The sender's names on the sample card, as large as they fit.
            const CRect area = SenderNameArea(*h);
            // The clipping and mapping must be undone before the focus rectangle, which is given
            // in pixels.
            const int saved = pDC->SaveDC();
            pDC->IntersectClipRect(&inside);
            // Both axes get the same scale, and the two centres coincide: an area of 400 by 200 in
            // a 100 by 100 pixel entry is drawn 100 by 50, in the middle. In this mode the window
            // extent has to be set before the viewport extent.
            pDC->SetMapMode(MM_ISOTROPIC);
            pDC->SetWindowOrg(area.CenterPoint().x, area.CenterPoint().y);
            pDC->SetWindowExt(area.Width(), area.Height());
            pDC->SetViewportOrg(inside.CenterPoint().x, inside.CenterPoint().y);
            pDC->SetViewportExt(inside.Width(), inside.Height());
            h->DrawLayout(pDC);
            pDC->RestoreDC(saved);
            printed = wasPrinted;
        }
    }
    if ((nAction == 1 || nAction == 4) && focus) {
        CRect rc = item;
        rc.DeflateRect(4, 4);
        pDC->DrawFocusRect(&rc);
    }
}

void CSenderJointLayoutDlg::OnSet() {
    UpdateData(TRUE);
    const int sender = SelectedSender();
    if (!m_pSender || sender < 0 || m_nForm < 0) return;
    const int form = FormOfEntry(m_nForm);
    const BOOL high = form >= 2, low = form & 1;
    // Designs and address layouts keep separate forms for the same sender.
    if (m_bDesign) {
        m_pSender->SetBunJointFormHi(high, sender);
        m_pSender->SetBunJointFormLo(low, sender);
    } else {
        m_pSender->SetVavezJointFormHi(high, sender);
        m_pSender->SetVavezJointFormLo(low, sender);
    }
    // Saved before the broadcast, so a window that reads the sender again finds the new form.
    m_pSender->Save();
    BroadcastToWindows(WM_VAVEZ_SENDER_CHANGED);
}
