// The one-line text dialog on its own: its values and controls, the live
// update of its stroke, OK and Cancel posted to its owner, the remembered
// texts, and the stroke's entry protocol with undo.
#include "design/OneLineStringDlg.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "support/ColorPaletteHost.h"
#include "support/KstFont.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Design documents make their address layout by the class's name.
[[maybe_unused]] const CRuntimeClass* const kLayoutHandler = RUNTIME_CLASS(CVavezHandler);

// The owner of the dialog: keeps what is posted to it.
class Owner : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> posted;
    // Records the two messages the dialog posts and then passes everything on to the base class.
    // Since they are posted and not sent, they arrive only when the message queue is run.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ONELINE_END || message == WM_ONELINE_CANCEL)
            posted.emplace_back(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Stands in for the design view: its dialog, shown and hidden, and the areas
// it is asked to repaint.
struct FakeView {
    // The view does not own the dialog. The fixture sets this pointer and destroys the dialog
    // itself.
    COneLineStringDlg* dialog = nullptr;
    std::vector<CRect> repainted;
    int wholeRepaints = 0;
};
// The services below capture nothing and find the current test's view through this pointer; while
// it is null they refuse or do nothing.
FakeView* g_view = nullptr;

// The result is only a token to pass around. FakeView is no CZorareView, so nothing may look
// inside it; the installed services ignore the argument and use g_view.
CZorareView* AsView(FakeView* v) {
    return reinterpret_cast<CZorareView*>(v);
}

void InstallFakeView(FakeView* view) {
    g_view = view;
    OneLineStringViewServices s;
    s.showDialog = [](CZorareView*, COneLineStringStroke* stroke) -> BOOL {
        // FALSE means the dialog cannot be shown. Otherwise the stroke is handed over before the
        // window appears, so the dialog comes up with its values.
        if (!g_view || !g_view->dialog) return FALSE;
        g_view->dialog->SetStroke(stroke);
        g_view->dialog->ShowWindow(SW_SHOW);
        return TRUE;
    };
    s.hideDialog = [](CZorareView*) -> BOOL {
        // Hiding a dialog that is not visible reports FALSE, so a caller can tell whether anything
        // was closed.
        if (!g_view || !g_view->dialog || !g_view->dialog->IsWindowVisible()) return FALSE;
        g_view->dialog->ShowWindow(SW_HIDE);
        return TRUE;
    };
    s.viewOf = [](CZaveveDoc*) { return AsView(g_view); };
    s.dialogOf = [](CZorareView*) -> COneLineStringEditor* {
        return g_view ? g_view->dialog : nullptr;
    };
    s.invalidate = [](CZorareView*, const RECT* rc, BOOL) {
        if (!g_view) return;
        // A null rectangle asks for the whole view. It is counted apart, so a test can demand that
        // only a part was repainted.
        if (rc)
            g_view->repainted.emplace_back(*rc);
        else
            ++g_view->wholeRepaints;
    };
    SetOneLineStringViewServices(s);
}

KstComboBoxCtrl* Combo(CWnd& dlg, UINT id) {
    return dynamic_cast<KstComboBoxCtrl*>(dlg.GetDlgItem(int(id))->GetWidget());
}

void Click(CWnd& dlg, UINT id) {
    auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(int(id))->GetWidget());
    ASSERT_NE(b, nullptr);
    b->click();
}

// setCurrentIndex alone does not emit activated, which the dialog takes as the user's choice, so
// the signal is emitted after it.
void Choose(CWnd& dlg, UINT id, int index) {
    KstComboBoxCtrl* c = Combo(dlg, id);
    c->setCurrentIndex(index);
    emit c->activated(index);
}

BOOL Enabled(CWnd& dlg, UINT id) {
    return dlg.GetDlgItem(int(id))->IsWindowEnabled();
}

// Writes an empty list, which the dialog treats as nothing remembered and answers with its
// presets.
void ForgetStrings() {
    CKsclProfile profile;
    profile.WriteProfileStrings("PUT STRINGS", "List", CStringArray());
}

class OneLineDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The remembered texts come from the profile when the dialog is made, so they must be
        // cleared before CreateFor.
        ForgetStrings();
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "view", WS_OVERLAPPED, 0, 0, 600, 400, nullptr, 0));
        dlg = std::make_unique<COneLineStringDlg>(&owner);
        ASSERT_TRUE(dlg->CreateFor(&owner));
        view.dialog = dlg.get();
        // Installed after the dialog exists, so that the services never meet a view without one.
        InstallFakeView(&view);
        doc.OnNewDocument();
    }
    void TearDown() override {
        // Taken apart in the opposite order: first the services, so no stroke can reach the dialog
        // any more, then the dialog, and last the window that owns it.
        SetOneLineStringViewServices(OneLineStringViewServices{});
        g_view = nullptr;
        dlg.reset();
        owner.DestroyWindow();
    }
    // A stroke of the document with a rectangle of its own.
    COneLineStringStroke* AddStroke(const char* text, BYTE kind = COneLineStringStroke::kRect) {
        // Handed to the document below; the tests keep a plain pointer and do not delete it.
        auto* s = new COneLineStringStroke(&doc);
        s->m_strText = text;
        s->m_nPathKind = kind;
        s->m_rcPath = CRect(100, 100, 900, 300);
        // A line needs a direction and points besides its rectangle. They are set before
        // RecalcLayout, which works from the fields as they stand.
        if (kind == COneLineStringStroke::kLine) {
            s->m_nDirection = COneLineStringStroke::kHorizontal;
            s->m_points = {{0, 100}, {799, 100}};
        }
        s->RecalcLayout();
        doc.AddStroke(s);
        return s;
    }

    Owner owner;
    std::unique_ptr<COneLineStringDlg> dlg;
    FakeView view;
    CZaveveDoc doc;
};

} // namespace

TEST_F(OneLineDialog, OffersTheNinePresetsUntilTextsAreRemembered) {
    KstComboBoxCtrl* text = Combo(*dlg, COneLineStringDlg::IDC_TEXT);
    ASSERT_EQ(text->count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(text->itemText(i), QString::fromUtf8(COneLineStringDlg::kPresets[i]));
    EXPECT_STREQ(COneLineStringDlg::kPresets[0], "速達");
    EXPECT_STREQ(COneLineStringDlg::kPresets[8], "請求書在中");

    // The first accepted OK keeps the list, and the next dialog offers it.
    COneLineStringStroke* s = AddStroke("");
    ASSERT_TRUE(s->Edit(AsView(&view)));
    // The typed text is none of the presets, and the kept list still has nine entries afterwards:
    // OK stores the list and does not add the text to it.
    text->setEditText("御中");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    CStringArray kept;
    COneLineStringDlg::ReadRememberedStrings(kept);
    ASSERT_EQ(kept.GetSize(), 9);
    EXPECT_EQ(kept[0], CString("速達"));
    EXPECT_EQ(kept[8], CString("請求書在中"));

    CStringArray own;
    own.Add("謹賀新年");
    own.Add("寒中見舞い");
    // Two texts of the user's own replace the presets completely, so the next dialog offers 2
    // entries and not 9 + 2.
    CKsclProfile().WriteProfileStrings("PUT STRINGS", "List", own);
    COneLineStringDlg again(&owner);
    ASSERT_TRUE(again.CreateFor(&owner));
    KstComboBoxCtrl* list = Combo(again, COneLineStringDlg::IDC_TEXT);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), QString("寒中見舞い"));
    // Filling the list must not put its first entry into the text field.
    EXPECT_TRUE(list->currentText().isEmpty());
}

TEST_F(OneLineDialog, ShowsTheStrokesValuesInItsControls) {
    struct Case {
        BYTE kind, direction, size, frame, width;
        BOOL italic, bold;
        UINT sizeButton, widthButton;
        BOOL directionsOn, widthsOn;
        UINT directionButton;
    };
    // The last row has a size of 7 and a width of 9, outside the values that have buttons: the
    // size then shows as normal and the width as extra thick. Directions are off only for
    // placement 0, widths only for frame kind 0.
    const Case cases[] = {
        {0, 0, 0, 0, 0, FALSE, FALSE, COneLineStringDlg::IDC_SMALL, COneLineStringDlg::IDC_THIN,
         FALSE, FALSE, 0},
        {1, 2, 1, 1, 1, TRUE, FALSE, COneLineStringDlg::IDC_NORMAL, COneLineStringDlg::IDC_THICK,
         TRUE, TRUE, COneLineStringDlg::IDC_HORIZONTAL},
        {2, 1, 2, 2, 2, FALSE, TRUE, COneLineStringDlg::IDC_LARGE,
         COneLineStringDlg::IDC_EXTRA_THICK, TRUE, TRUE, COneLineStringDlg::IDC_VERTICAL},
        {4, 1, 7, 3, 9, TRUE, TRUE, COneLineStringDlg::IDC_NORMAL,
         COneLineStringDlg::IDC_EXTRA_THICK, TRUE, TRUE, COneLineStringDlg::IDC_VERTICAL},
    };
    for (const Case& c : cases) {
        COneLineStringStroke s(&doc);
        s.m_strText = "暑中見舞い";
        s.m_nPathKind = c.kind;
        s.m_nDirection = c.direction;
        s.m_nSizeMode = c.size;
        s.m_nFrameKind = c.frame;
        s.m_nFrameWidth = c.width;
        s.m_crText = RGB(200, 0, 0);
        s.m_lf.lfItalic = BYTE(c.italic);
        s.m_lf.lfWeight = c.bold ? FW_BOLD : FW_NORMAL;
        dlg->SetStroke(&s);
        // Each row has another kind, so the kind alone names the failing case in the output.
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Combo(*dlg, COneLineStringDlg::IDC_TEXT)->currentText(), QString("暑中見舞い"));
        EXPECT_EQ(Combo(*dlg, COneLineStringDlg::IDC_PLACEMENT)->currentIndex(), c.kind);
        EXPECT_EQ(Combo(*dlg, COneLineStringDlg::IDC_FRAME)->currentIndex(), c.frame);
        EXPECT_TRUE(dlg->IsDlgButtonChecked(int(c.sizeButton)));
        EXPECT_TRUE(dlg->IsDlgButtonChecked(int(c.widthButton)));
        EXPECT_EQ(dlg->IsDlgButtonChecked(COneLineStringDlg::IDC_ITALIC) != 0, c.italic != 0);
        EXPECT_EQ(dlg->IsDlgButtonChecked(COneLineStringDlg::IDC_BOLD) != 0, c.bold != 0);
        EXPECT_EQ(Enabled(*dlg, COneLineStringDlg::IDC_VERTICAL), c.directionsOn);
        EXPECT_EQ(Enabled(*dlg, COneLineStringDlg::IDC_HORIZONTAL), c.directionsOn);
        for (UINT id : {COneLineStringDlg::IDC_THIN, COneLineStringDlg::IDC_THICK,
                        COneLineStringDlg::IDC_EXTRA_THICK})
            EXPECT_EQ(Enabled(*dlg, id), c.widthsOn);
        // A direction button of 0 marks the rectangle, which has no direction and so no button to
        // check.
        if (c.directionButton) EXPECT_TRUE(dlg->IsDlgButtonChecked(int(c.directionButton)));
        // A stroke without a face shows the face the fonts settle on.
        EXPECT_EQ(Combo(*dlg, COneLineStringDlg::IDC_FACE)->currentText(),
                  CKstFont(CString(), nullptr).GetFaceName().q());
    }
}

TEST_F(OneLineDialog, EveryChangeGoesToTheStrokeAtOnce) {
    COneLineStringStroke* s = AddStroke("年賀", COneLineStringStroke::kLine);
    ASSERT_TRUE(s->Edit(AsView(&view)));
    EXPECT_TRUE(dlg->IsWindowVisible());

    // Showing the dialog may have repainted something already; only what the typing causes is to
    // be counted.
    view.repainted.clear();
    Combo(*dlg, COneLineStringDlg::IDC_TEXT)->setEditText("あけましておめでとう");
    EXPECT_EQ(s->m_strText, CString("あけましておめでとう"));
    ASSERT_FALSE(view.repainted.empty());

    Click(*dlg, COneLineStringDlg::IDC_BOLD);
    EXPECT_EQ(s->m_lf.lfWeight, FW_BOLD);
    Click(*dlg, COneLineStringDlg::IDC_ITALIC);
    EXPECT_EQ(s->m_lf.lfItalic, 1);
    Click(*dlg, COneLineStringDlg::IDC_LARGE);
    EXPECT_EQ(s->m_nSizeMode, 2);
    Click(*dlg, COneLineStringDlg::IDC_VERTICAL);
    EXPECT_EQ(s->m_nDirection, COneLineStringStroke::kVertical);
    Choose(*dlg, COneLineStringDlg::IDC_FRAME, 2);
    EXPECT_EQ(s->m_nFrameKind, COneLineStringStroke::kDouble);
    Click(*dlg, COneLineStringDlg::IDC_EXTRA_THICK);
    EXPECT_EQ(s->m_nFrameWidth, 2);
    // The number of faces depends on the fonts of the machine, so the choice is tried only if
    // there is a second one.
    const int faces = Combo(*dlg, COneLineStringDlg::IDC_FACE)->count();
    if (faces > 1) {
        Choose(*dlg, COneLineStringDlg::IDC_FACE, 1);
        EXPECT_EQ(CString(s->m_lf.lfFaceName).q(),
                  Combo(*dlg, COneLineStringDlg::IDC_FACE)->itemText(1));
    }
    // The palette reports a chosen colour with this message, and the colour is in lParam.
    dlg->SendMessage(WM_PALETTE_COLOR, 0, LPARAM(RGB(0, 0, 255)));
    EXPECT_EQ(s->m_crText, RGB(0, 0, 255));
    EXPECT_EQ(s->m_dwReserved, 0u);

    // The frame kind "none" turns the widths off; "rectangle" the directions.
    Choose(*dlg, COneLineStringDlg::IDC_FRAME, 0);
    EXPECT_FALSE(Enabled(*dlg, COneLineStringDlg::IDC_THIN));
    EXPECT_FALSE(Enabled(*dlg, COneLineStringDlg::IDC_EXTRA_THICK));
    // Going back to the rectangle changes more than the kind: the direction becomes undecided, its
    // buttons go off, and the drawn path is emptied, because a line's path does not fit a
    // rectangle.
    Choose(*dlg, COneLineStringDlg::IDC_PLACEMENT, 0);
    EXPECT_FALSE(Enabled(*dlg, COneLineStringDlg::IDC_VERTICAL));
    EXPECT_EQ(s->m_nDirection, COneLineStringStroke::kUndecided);
    EXPECT_EQ(s->m_nPathKind, COneLineStringStroke::kRect);
    // Another kind of path is drawn anew.
    EXPECT_TRUE(s->m_rcPath.IsRectEmpty());
    Choose(*dlg, COneLineStringDlg::IDC_PLACEMENT, 1);
    EXPECT_TRUE(Enabled(*dlg, COneLineStringDlg::IDC_VERTICAL));
}

TEST_F(OneLineDialog, ClickingTheCheckedSizeLeavesTheStrokeAlone) {
    COneLineStringStroke* s = AddStroke("重要");
    ASSERT_TRUE(s->Edit(AsView(&view)));
    // The stroke is changed behind the dialog's back: only a real change of
    // the size takes the dialog's values.
    s->m_strText = "外から";
    // The button for the normal size is already checked, so this click changes nothing and the
    // text set from outside survives.
    Click(*dlg, COneLineStringDlg::IDC_NORMAL);
    EXPECT_EQ(s->m_strText, CString("外から"));
    Click(*dlg, COneLineStringDlg::IDC_SMALL);
    // A real change copies all of the dialog's values and not just the size, so the dialog's own
    // text 重要 overwrites the one set from outside.
    EXPECT_EQ(s->m_strText, CString("重要"));
    EXPECT_EQ(s->m_nSizeMode, 0);
}

TEST_F(OneLineDialog, EditingTheTextRepaintsTheOldAndTheNewExtentOnly) {
    COneLineStringStroke* s = AddStroke("年賀", COneLineStringStroke::kLine);
    ASSERT_TRUE(s->Edit(AsView(&view)));
    RECT old{};
    // The extent has to be taken before the edit, since the stroke keeps only its present layout.
    s->GetBoundRect(&old);
    view.repainted.clear();
    Combo(*dlg, COneLineStringDlg::IDC_TEXT)->setEditText("謹んで新春のお慶びを申し上げます");
    RECT now{};
    s->GetBoundRect(&now);
    // Exactly one repaint is expected. It covers the union of both extents: the old one to wipe
    // the former text, the new one to show the longer text.
    ASSERT_EQ(view.repainted.size(), 1u);
    CRect both;
    both.UnionRect(&old, &now);
    EXPECT_EQ(view.repainted[0], both);
    EXPECT_EQ(view.wholeRepaints, 0);
}

TEST_F(OneLineDialog, OkNeedsTextAndAnAreaAndCancelAsksTheView) {
    ScriptedMessageBoxes boxes;
    // The stroke has an area but no text, so the first OK is answered with the message box and
    // posts nothing.
    COneLineStringStroke* s = AddStroke("");
    ASSERT_TRUE(s->Edit(AsView(&view)));
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("文字列と領域を指定してください"));
    EXPECT_EQ(boxes.Shown()[0].caption, CString("１行文字列"));

    Combo(*dlg, COneLineStringDlg::IDC_TEXT)->setEditText("親展");
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    dlg->SendMessage(WM_CLOSE, 0, 0);
    // The posted messages wait in the queue until this call; before it the owner has recorded
    // none.
    MessageQueue::ProcessPending();
    EXPECT_EQ(boxes.Count(), 1);
    // Four commands were given but only three messages arrive, as the refused OK posts none. The
    // stroke travels in wParam, and closing the window counts as Cancel.
    ASSERT_EQ(owner.posted.size(), 3u);
    EXPECT_EQ(owner.posted[0], std::make_pair(WM_ONELINE_END, WPARAM(s)));
    EXPECT_EQ(owner.posted[1], std::make_pair(WM_ONELINE_CANCEL, WPARAM(s)));
    EXPECT_EQ(owner.posted[2], std::make_pair(WM_ONELINE_CANCEL, WPARAM(s)));
    // Neither closes the dialog: the view hides it.
    EXPECT_TRUE(dlg->IsWindowVisible());
}

TEST_F(OneLineDialog, AnEditEndedWithOkIsOneUndoStepBackToTheOldText) {
    COneLineStringStroke* s = AddStroke("速達");
    // The saved bytes serve as a snapshot of the whole document, so undo and redo are checked on
    // everything that is stored and not only on the text.
    const QByteArray before = doc.SaveToBytes();
    ASSERT_TRUE(s->Edit(AsView(&view)));
    EXPECT_EQ(s->GetEditState(), COneLineStringStroke::kEditing);
    Combo(*dlg, COneLineStringDlg::IDC_TEXT)->setEditText("至急");
    // A second change in the same edit. Together with the text it must form one undo step, so the
    // single undo below has to bring back both.
    Click(*dlg, COneLineStringDlg::IDC_BOLD);
    // Ends the edit the way the view does after OK: the changes are kept, the dialog is hidden and
    // the stroke is idle again.
    EXPECT_EQ(s->FinishInlineEdit(AsView(&view)), STROKE_TRACK_EDITED);
    EXPECT_EQ(s->GetEditState(), COneLineStringStroke::kIdle);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(s->m_strText, CString("至急"));
    const QByteArray after = doc.SaveToBytes();

    doc.UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(doc.SaveToBytes(), before);
    doc.UndoRedo(CZaveveDoc::redoMode);
    EXPECT_EQ(doc.SaveToBytes(), after);
}

TEST_F(OneLineDialog, CreationIsAcceptedOnlyWithTextAndAnArea) {
    struct Case {
        const char* text;
        RECT path;
        int result;
    };
    // Text and area must both be there. If either is missing the result is CONTINUE and not
    // ACCEPTED.
    const Case cases[] = {
        {"返信", {10, 10, 400, 120}, STROKE_TRACK_ACCEPTED},
        {"", {10, 10, 400, 120}, STROKE_TRACK_CONTINUE},
        {"返信", {0, 0, 0, 0}, STROKE_TRACK_CONTINUE},
    };
    for (const Case& c : cases) {
        COneLineStringStroke s(&doc);
        ASSERT_EQ(s.BeginCreate(AsView(&view)), STROKE_TRACK_BEGIN);
        // The stroke is already being created, so a second start is refused.
        EXPECT_EQ(s.BeginCreate(AsView(&view)), STROKE_TRACK_NOT_HANDLED);
        // Stands in for the user's drawing of the area; the layout has to be worked out again
        // before the entry is finished.
        s.m_rcPath = c.path;
        s.RecalcLayout();
        Combo(*dlg, COneLineStringDlg::IDC_TEXT)->setEditText(QString::fromUtf8(c.text));
        EXPECT_EQ(s.FinishInlineEdit(AsView(&view)), c.result) << c.text;
        // The state returns to idle after a refused entry as well as after an accepted one.
        EXPECT_EQ(s.GetEditState(), COneLineStringStroke::kIdle);
    }
    // Without a view the dialog cannot be shown: no creation, no edit.
    SetOneLineStringViewServices(OneLineStringViewServices{});
    COneLineStringStroke lone(&doc);
    EXPECT_EQ(lone.BeginCreate(nullptr), STROKE_TRACK_NOT_HANDLED);
    EXPECT_FALSE(lone.Edit(nullptr));
}

TEST_F(OneLineDialog, Picture) {
    COneLineStringStroke* s = AddStroke("見積書在中", COneLineStringStroke::kRect);
    s->m_nFrameKind = COneLineStringStroke::kDouble;
    ASSERT_TRUE(s->Edit(AsView(&view)));
    const QPixmap shot = dlg->GetWidget()->grab();
    // Checks only that the dialog was drawn at a plausible width. The image itself is saved for
    // viewing if POSTCARD_SHOTS names a folder.
    EXPECT_GT(shot.width(), 200);
    if (const char* shots = std::getenv("POSTCARD_SHOTS"))
        shot.save(QString::fromUtf8(shots) + "/oneline-dialog.png");
}
