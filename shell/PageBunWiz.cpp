/*
 * Lets the user fill in a design, element by element, on the pages of the wizard. A button's
 * handler fetches the working document from the sheet, has the document, a stroke or a dialog do
 * the editing, and then renews the preview and the button's mark. The base class holds the marks
 * and these shared steps; the pages add their buttons and decide which are enabled. The sheet or
 * its document may be absent, so handlers fetch the document on each call.
 */
#include "shell/PageBunWiz.h"

#include "design/FrameSelectDlg.h"
#include "draw/ImageFileStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/StringStroke.h"
#include "draw/TemplateStroke.h"
#include "draw/ZaveveDoc.h"
#include "shell/SelectInputType.h"
#include "shell/SheetBunWizard.h"
#include "support/PictureChoice.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPageBunWizBase, CWizardPage)
IMPLEMENT_DYNAMIC(CPageBunWizMain, CPageBunWizBase)
IMPLEMENT_DYNAMIC(CPageBunWizCalender, CPageBunWizBase)
IMPLEMENT_DYNAMIC(CPageBunWizPicture, CPageBunWizBase)
IMPLEMENT_DYNAMIC(CPageBunWizVFLabel, CPageBunWizBase)
IMPLEMENT_DYNAMIC(CPageBunWizNameLabel, CPageBunWizBase)

namespace {
// The mark of an element button: a grey ring while the element is not
// filled, a green tick once it is.
QPixmap MarkPicture(int nMark) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Every other value draws the ring, also the 0 that GetMark returns for an unknown button.
    if (nMark == CPageBunWizBase::kMarkDone) {
        p.setPen(QPen(QColor(30, 140, 50), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else {
        p.setPen(QPen(QColor(150, 150, 150), 1.4));
        p.drawEllipse(QRectF(3, 3, 10, 10));
    }
    return pixmap;
}

// The design's first stroke of a class.
template <class T> T* FirstStroke(CZaveveDoc* pDoc) {
    // Accepts a null document, so callers may pass WorkDoc() unchecked. The cast also finds
    // classes derived from T.
    if (!pDoc) return nullptr;
    for (POSITION pos = pDoc->GetFirstStrokePosition(); pos;)
        if (auto* s = dynamic_cast<T*>(pDoc->GetNextStroke(pos))) return s;
    return nullptr;
}

// Label cell 0 of the design's layout, or the design's rectangle.
CRect FirstCell(CZaveveDoc* pDoc) {
    // Starts out empty, so a design without a layout handler falls through to the design
    // rectangle. Unlike FirstStroke, this needs a document.
    RECT rc{};
    if (CLayoutHandler* handler = pDoc->GetVavezHandler()) handler->GetCellRect(0, &rc);
    CRect cell(rc);
    // IsRectEmpty calls a rectangle with swapped edges empty, so the edges are put in order before
    // the test.
    cell.NormalizeRect();
    if (cell.IsRectEmpty()) pDoc->GetDesignRect(&cell);
    return cell;
}
} // namespace

// ------------------------------------------------------------------- the base

CPageBunWizBase::CPageBunWizBase(UINT nIDTemplate, std::vector<UINT> buttons)
    : CWizardPage(nIDTemplate), m_buttons(std::move(buttons)) {
    // The marks are only stored here; there are no buttons yet, and OnInitDialog shows them.
    for (UINT id : m_buttons)
        m_marks[id] = kMarkReset;
}

BOOL CPageBunWizBase::OnInitDialog() {
    CWizardPage::OnInitDialog();
    for (UINT id : m_buttons)
        ShowMark(id);
    return TRUE;
}

CSheetBunWizard* CPageBunWizBase::Sheet() const {
    // Null while the page is in no wizard or in one of another class; WorkDoc and RefreshPreview
    // rely on this.
    return dynamic_cast<CSheetBunWizard*>(GetWizard());
}

CZaveveDoc* CPageBunWizBase::WorkDoc() const {
    CSheetBunWizard* sheet = Sheet();
    return sheet ? sheet->GetWorkDoc() : nullptr;
}

int CPageBunWizBase::GetMark(UINT nID) const {
    auto it = m_marks.find(nID);
    return it == m_marks.end() ? 0 : it->second;
}

void CPageBunWizBase::Mark(UINT nID, int nMark) {
    // Stored before it is shown, because ShowMark reads it back, and because a mark set while the
    // page has no window must wait for OnInitDialog.
    m_marks[nID] = nMark;
    ShowMark(nID);
}

void CPageBunWizBase::ResetMarks() {
    for (UINT id : m_buttons)
        Mark(id, kMarkReset);
}

void CPageBunWizBase::ShowMark(UINT nID) {
    if (!GetSafeHwnd()) return;
    CWnd* button = GetDlgItem(int(nID));
    // A control that is missing or is not a button is passed over without an icon.
    auto* widget = button ? qobject_cast<QAbstractButton*>(button->GetWidget()) : nullptr;
    if (widget) widget->setIcon(QIcon(MarkPicture(GetMark(nID))));
}

void CPageBunWizBase::RefreshPreview() {
    if (CSheetBunWizard* sheet = Sheet()) sheet->RefreshPreview();
}

BOOL CPageBunWizBase::EditElement(UINT nButton, int nElement, int nContentType) {
    CZaveveDoc* doc = WorkDoc();
    // Without a document, or when the edit reports no success, neither the preview nor the mark
    // changes.
    if (!doc || !doc->EditTemplateElement(nElement, nContentType)) return FALSE;
    RefreshPreview();
    Mark(nButton);
    return TRUE;
}

void CPageBunWizBase::EditTitle(UINT nButton) {
    CZaveveDoc* doc = WorkDoc();
    if (!doc) return;
    CSelectInputType choice(this);
    // The dialog opens with the title's present content type; -1 on return means that none was
    // chosen and ends the edit like a cancel.
    choice.m_nType = doc->GetTemplateContentType(CTemplateStroke::elementTitle);
    if (choice.DoModal() != IDOK || choice.m_nType == -1) return;
    EditElement(nButton, CTemplateStroke::elementTitle, choice.m_nType);
}

void CPageBunWizBase::EditFrame(UINT nButton) {
    CZaveveDoc* doc = WorkDoc();
    // The same order as in EditElement, for the frame stroke, which is not a template element.
    if (!doc || !doc->EditFrameStroke()) return;
    RefreshPreview();
    Mark(nButton);
}

void CPageBunWizBase::DisableWithoutEditor(std::initializer_list<UINT> ids) {
    // Makes no test for the editor itself: the callers decide, and the main page also uses it for
    // the sender button, which is disabled in every case.
    for (UINT id : ids)
        EnableCtrl(id, FALSE);
}

// ------------------------------------------------------------ the main page

BEGIN_MESSAGE_MAP(CPageBunWizMain, CPageBunWizBase)
ON_BN_CLICKED(CPageBunWizMain::idBackground, OnBackground)
ON_BN_CLICKED(CPageBunWizMain::idIllustration, OnIllustration)
ON_BN_CLICKED(CPageBunWizMain::idTitle, OnTitle)
ON_BN_CLICKED(CPageBunWizMain::idText, OnText)
END_MESSAGE_MAP()

CPageBunWizMain::CPageBunWizMain()
    : CPageBunWizBase(IDD, {idBackground, idIllustration, idTitle, idText, idSender}) {}

BOOL CPageBunWizMain::OnInitDialog() {
    CPageBunWizBase::OnInitDialog();
    // The sender is pasted in the design window; the text waits for the
    // text-frame editor.
    DisableWithoutEditor({idSender});
    // Tested once, when the page is created; an editor that appears later does not enable the
    // button.
    if (!GetTextFrameEditor()) DisableWithoutEditor({idText});
    return TRUE;
}

void CPageBunWizMain::OnBackground() {
    EditElement(idBackground, 3, -1);
}

void CPageBunWizMain::OnIllustration() {
    EditElement(idIllustration, CTemplateStroke::elementIllustration,
                CTemplateStroke::contentPicture);
}

void CPageBunWizMain::OnTitle() {
    EditTitle(idTitle);
}

void CPageBunWizMain::OnText() {
    EditElement(idText, CTemplateStroke::elementText, CTemplateStroke::contentText);
}

// ------------------------------------------------------------ the calendar page

BEGIN_MESSAGE_MAP(CPageBunWizCalender, CPageBunWizBase)
ON_BN_CLICKED(CPageBunWizCalender::idIllustration, OnIllustration)
END_MESSAGE_MAP()

CPageBunWizCalender::CPageBunWizCalender() : CPageBunWizBase(IDD, {idIllustration}) {}

BOOL CPageBunWizCalender::OnSetActive() {
    // The controls are disabled at each activation, after the base class has done its part.
    const BOOL result = CPageBunWizBase::OnSetActive();
    // The months are set through the calendar server's object in the design;
    // no calendar server is installed on this desktop, so the page offers the
    // illustration only.
    for (UINT id : {idYear, idMonth, idMonths, idOrderAcross, idOrderDown, idColumns})
        EnableCtrl(id, FALSE);
    return result;
}

void CPageBunWizCalender::OnIllustration() {
    EditElement(idIllustration, CTemplateStroke::elementIllustration,
                CTemplateStroke::contentPicture);
}

// ------------------------------------------------------------ the photo page

BEGIN_MESSAGE_MAP(CPageBunWizPicture, CPageBunWizBase)
ON_BN_CLICKED(CPageBunWizPicture::idPhoto, OnPhoto)
ON_BN_CLICKED(CPageBunWizPicture::idFrame, OnFrame)
END_MESSAGE_MAP()

CPageBunWizPicture::CPageBunWizPicture() : CPageBunWizBase(IDD, {idPhoto, idFrame}) {}

BOOL CPageBunWizPicture::OnInitDialog() {
    CPageBunWizBase::OnInitDialog();
    EnableFrame();
    return TRUE;
}

BOOL CPageBunWizPicture::OnSetActive() {
    const BOOL result = CPageBunWizBase::OnSetActive();
    // Checked at each activation too, since the design may have gained or lost its picture while
    // another page was shown.
    EnableFrame();
    return result;
}

void CPageBunWizPicture::EnableFrame() {
    // A frame is put on an image stroke, so the button depends on the design having one.
    EnableCtrl(idFrame, FirstStroke<CImageFileStroke>(WorkDoc()) != nullptr);
}

void CPageBunWizPicture::OnPhoto() {
    const CString path = ChoosePictureFile(this);
    // An empty path means no file was chosen: design, preview and mark stay as they are.
    if (path.IsEmpty()) return;
    if (TakePhoto(path)) RefreshPreview();
    Mark(idPhoto);
    // The first photo creates the stroke that the frame button waits for.
    EnableFrame();
}

void CPageBunWizPicture::OnFrame() {
    CZaveveDoc* doc = WorkDoc();
    auto* picture = FirstStroke<CImageFileStroke>(doc);
    // The picture is looked up again here, as the state of the button may be older than the
    // design.
    if (!picture) return;
    CFrameSelectDlg choice(this);
    choice.SetStroke(picture);
    if (choice.DoModal() != IDOK) return;
    // The frame belongs to the dialog object, which is still alive here. The change is made
    // directly on the stroke, so the document has to be flagged as modified and redrawn by hand.
    picture->SetFrame(&choice.GetFrame());
    doc->SetModifiedFlag(TRUE);
    doc->RedrawAllViews();
    RefreshPreview();
    Mark(idFrame);
}

BOOL CPageBunWizPicture::TakePhoto(const CString& path) {
    CZaveveDoc* doc = WorkDoc();
    if (!doc) return FALSE;
    // A second photo replaces the file of the existing stroke, so choosing again does not pile up
    // pictures; only a design without one gets a new stroke.
    if (auto* picture = FirstStroke<CImageFileStroke>(doc)) {
        if (!picture->ReplaceImageFile(path)) return FALSE;
        doc->RedrawAllViews();
        return TRUE;
    }
    CRect cell = FirstCell(doc);
    // The picture reaches 5 units beyond the cell on each side.
    cell.InflateRect(5, 5);
    if (!doc->InsertImageFile(path, 2, &cell)) return FALSE;
    doc->RedrawAllViews();
    return TRUE;
}

// ------------------------------------------------------------ the video label

BEGIN_MESSAGE_MAP(CPageBunWizVFLabel, CPageBunWizBase)
ON_BN_CLICKED(CPageBunWizVFLabel::idTitle, OnTitle)
ON_BN_CLICKED(CPageBunWizVFLabel::idText, OnText)
ON_BN_CLICKED(CPageBunWizVFLabel::idFrame, OnFrame)
END_MESSAGE_MAP()

CPageBunWizVFLabel::CPageBunWizVFLabel() : CPageBunWizBase(IDD, {idTitle, idText, idFrame}) {}

BOOL CPageBunWizVFLabel::OnInitDialog() {
    CPageBunWizBase::OnInitDialog();
    if (!GetTextFrameEditor()) DisableWithoutEditor({idText});
    return TRUE;
}

void CPageBunWizVFLabel::OnTitle() {
    EditTitle(idTitle);
}

void CPageBunWizVFLabel::OnText() {
    EditElement(idText, CTemplateStroke::elementText, CTemplateStroke::contentText);
}

void CPageBunWizVFLabel::OnFrame() {
    EditFrame(idFrame);
}

// ------------------------------------------------------------ the name label

BEGIN_MESSAGE_MAP(CPageBunWizNameLabel, CPageBunWizBase)
ON_BN_CLICKED(CPageBunWizNameLabel::idName, OnName)
ON_BN_CLICKED(CPageBunWizNameLabel::idFrame, OnFrame)
END_MESSAGE_MAP()

CPageBunWizNameLabel::CPageBunWizNameLabel() : CPageBunWizBase(IDD, {idName, idFrame}) {}

BOOL CPageBunWizNameLabel::OnInitDialog() {
    CPageBunWizBase::OnInitDialog();
    // The name is typed in the text-frame editor.
    if (!GetTextFrameEditor()) DisableWithoutEditor({idName});
    return TRUE;
}

void CPageBunWizNameLabel::OnName() {
    CZaveveDoc* doc = WorkDoc();
    if (!doc) return;
    // Undo is suspended for the whole edit, and the former state is put back at the end. A return
    // added in between would have to restore it as well.
    const BOOL was = doc->SetUndoSuspended(TRUE);
    BOOL changed = FALSE;
    if (auto* text = FirstStroke<CStringStroke>(doc)) {
        // An existing text is edited in place, with its rectangle unchanged.
        changed = text->Edit(nullptr);
    } else {
        // A new frame inside label cell 0, a tenth of its shorter side in.
        CRect cell = FirstCell(doc);
        // A cell of 900 by 500 gives an inset of 50 on each side and a frame of 800 by 400.
        const int inset = std::min(cell.Width(), cell.Height()) / 10;
        cell.DeflateRect(inset, inset);
        auto* frame = new CStringStroke(doc);
        frame->SetRectEx(&cell, 1);
        // The new stroke belongs to this function until AddStroke succeeds. A cancelled edit never
        // reaches AddStroke, and in that case, as when the document refuses the stroke, it is
        // deleted here.
        if (frame->Edit(nullptr) && doc->AddStroke(frame))
            changed = TRUE;
        else
            delete frame;
    }
    doc->SetUndoSuspended(was);
    if (changed) RefreshPreview();
    Mark(idName);
}

void CPageBunWizNameLabel::OnFrame() {
    EditFrame(idFrame);
}
