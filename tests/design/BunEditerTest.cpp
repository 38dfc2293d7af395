// The text-frame editor through its real widgets: the defaults of a new frame
// and the remembered settings, every group of settings reaching the frame
// after OK as one undo step and nothing after Cancel, merge fields forcing
// automatic layout, linked sizes and the font sample.
#include "design/BunEditer.h"
#include "design/DesignToolServices.h"
#include "design/FixedPhraseDlg.h"
#include "design/MergeDataDlg.h"
#include "design/ZorareView.h"
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontEnum.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/MessageBox.h"
#include "shell/MainFrame.h"
#include "support/ColorPaletteHost.h"
#include "tests/ModalAnswer.h"
#include "tests/TestSupport.h"
#include "tests/shell/AppTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Nothing reads this constant. Naming the runtime class makes the test program refer to
// CVavezHandler, whose code a linker could otherwise leave out when it comes from a static
// library. The merge data test asserts that the document has its handler.
[[maybe_unused]] const CRuntimeClass* const kLayoutHandler = RUNTIME_CLASS(CVavezHandler);

// The tests read and write the remembered settings here directly, so this has to be the same
// section the editor uses.
const char* const kSection = "文面";

// A null entry name removes the whole section, as in the Windows profile functions, so the editor
// finds no remembered settings afterwards.
void ForgetSettings() {
    CKsclProfile().WriteProfileString(kSection, nullptr, nullptr);
}

// The default of -1 tells a missing entry from a stored 0, which is a valid value for settings
// such as the direction.
int StoredInt(const char* entry) {
    return CKsclProfile().GetProfileInt(kSection, entry, -1);
}

// A palette that answers at once with a colour, or with "透明" for -1.
class AnsweringPalette : public CColorPaletteHost {
public:
    // Read anew on each call, so a test can change it between two clicks on colour buttons.
    COLORREF answer = 0;
    // Holds what the latest call was offered; an earlier call's value is overwritten.
    BOOL offeredTransparent = FALSE;
    // SendMessage returns after the owner has handled the message, so the colour is already taken
    // when the button click returns. No palette window is left open to wait for.
    BOOL ShowColorPalette(POINT, CWnd* pOwner, BOOL bTransparent, LPCTSTR, int, CWnd*) override {
        offeredTransparent = bTransparent;
        // COLORREF is unsigned, so -1 becomes 0xFFFFFFFF. RGB() leaves the high byte zero, so no
        // colour made with it can be mistaken for this mark.
        if (answer == COLORREF(-1))
            pOwner->SendMessage(WM_PALETTE_TRANSPARENT, 0, 0);
        else
            pOwner->SendMessage(WM_PALETTE_COLOR, 0, LPARAM(answer));
        return TRUE;
    }
    void OnDestroyColorPalette(WPARAM, LPARAM) override {}
};

// Goes through the real button, and QAbstractButton::click does nothing while the button is
// disabled. A click on OK therefore ends the dialog only once the editor has enabled it.
void Click(CWnd& dlg, UINT id) {
    auto* b = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(int(id))->GetWidget());
    ASSERT_NE(b, nullptr);
    b->click();
}

// Sends the message a menu item would send, with notification code 0 and no control handle. It
// reaches the dialog even when the matching tool button is disabled, which the merge field test
// relies on.
void Command(CWnd& dlg, UINT id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
}

void Tool(CBunEditer& dlg, UINT id) {
    QToolButton* b = dlg.ToolButton(id);
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

// A button that does not exist counts as not checked, so the helper needs no assertion of its own.
bool ToolChecked(CBunEditer& dlg, UINT id) {
    QToolButton* b = dlg.ToolButton(id);
    return b && b->isChecked();
}

bool ToolEnabled(CBunEditer& dlg, UINT id) {
    QToolButton* b = dlg.ToolButton(id);
    return b && b->isEnabled();
}

BOOL Enabled(CWnd& dlg, UINT id) {
    return dlg.GetDlgItem(int(id))->IsWindowEnabled();
}

CString ItemText(CWnd& dlg, UINT id) {
    CString s;
    dlg.GetDlgItem(int(id))->GetWindowText(s);
    return s;
}

KstMultiEditCtrl* Edit(CWnd& dlg) {
    return dynamic_cast<KstMultiEditCtrl*>(dlg.GetDlgItem(CBunEditer::IDC_TEXT)->GetWidget());
}

KstScrollBarCtrl* Field(CWnd& dlg, UINT id) {
    return dynamic_cast<KstScrollBarCtrl*>(dlg.GetDlgItem(int(id))->GetWidget());
}

// Types a text and leaves the field, as the user does.
void TypeText(CWnd& dlg, const char* text) {
    KstMultiEditCtrl* e = Edit(dlg);
    // Replaces the whole text, not just the selection.
    e->setPlainText(QString::fromUtf8(text));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    // The event is sent by hand because the real focus does not move here. sendEvent delivers it
    // at once, so what the editor does on leaving the field is finished when this helper returns.
    QApplication::sendEvent(e, &out);
}

// Opens the editor on a block and text, runs `act` on it and ends it with
// `result` (unless `act` ended it); answers the dialog's result.
INT_PTR RunEditor(CBunEditer& dlg, std::function<void(CBunEditer&)> act, int result = IDOK) {
    // Must be set up before DoModal, which does not return until the dialog has ended. Both values
    // are captured by copy, so the callback does not depend on this function's parameters.
    WhenModalShows<CBunEditer>([act, result](CBunEditer& d) {
        act(d);
        // A dialog that `act` has already closed is left alone, so it is not ended a second time.
        if (d.GetSafeHwnd() && d.IsWindowVisible()) {
            // OK goes through its button, so the editor's own OK handling runs and `act` must
            // leave a text for the button to be enabled. Other results end the dialog directly and
            // pass by the Cancel button.
            if (result == IDOK)
                Click(d, IDOK);
            else
                d.EndDialog(result);
        }
    });
    return dlg.DoModal();
}

// 600 wide and 1200 tall: an empty text in a frame taller than wide starts vertical, while the
// 1400 by 500 frame of a later test starts horizontal.
BUNATTR TallFrame() {
    BUNATTR a;
    a.rcFrame = CRect(0, 0, 600, 1200);
    return a;
}

// Each test gets its own document and starts without remembered settings. They are removed again
// afterwards, so the choices of one test do not become the defaults of the next.
class BunEditer : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetSettings();
        doc.OnNewDocument();
    }
    void TearDown() override {
        // The host is a local object of the test body and is already destroyed here, so the global
        // pointer to it must be dropped.
        SetColorPaletteHost(nullptr);
        ForgetSettings();
    }
    // A frame of the document with a text and the editor's defaults.
    CStringStroke* AddFrame(const char* text, CRect rc = CRect(100, 100, 700, 1300)) {
        auto* s = new CStringStroke(&doc);
        const POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        // Without the editor's answer a new frame keeps the attributes given here.
        TextFrameEditor editor = GetTextFrameEditor();
        SetTextFrameEditor(nullptr);
        s->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
        // The hook has to be back before a test calls Edit on the frame, since that is how the
        // dialog is opened.
        SetTextFrameEditor(editor);
        BUNATTR& a = s->Attributes();
        a.rcFrame = rc;
        a.nDirection = 1;
        a.nCharWidth = a.nCharHeight = 100;
        // Step 2 is the spacing the dialog shows as "普通".
        a.nCharSpacing = a.nLineSpacing = 2;
        a.bAutoFit = 1;
        a.crEffect = RGB(128, 128, 128);
        a.crBack = BUNATTR_NO_BACK;
        // A face that is not installed would be replaced by the remembered one, so the frame gets
        // a definite face here.
        a.lfFont.SetFaceName("ＭＳ 明朝");
        a.lfFont.lfCharSet = 0x80;
        a.lfFont.lfWeight = FW_NORMAL;
        s->SetText(text);
        doc.AddStroke(s);
        // Adding the frame must not count as an undo step: the tests take CanUndo as proof that
        // the edit itself was recorded.
        doc.ResetUndo();
        return s;
    }
    CZaveveDoc doc;
};

} // namespace

TEST_F(BunEditer, ANewFrameTakesTheDefaultsAndTheProfileKeepsThem) {
    const BUNATTR frame = TallFrame();
    // The empty text is what makes the editor treat the frame as new and look for remembered
    // settings or defaults.
    CBunEditer dlg(nullptr, &frame, CString(), nullptr);
    ASSERT_EQ(RunEditor(dlg,
                        [](CBunEditer& d) {
                            EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_VERTICAL));
                            EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_AUTO_LAYOUT));
                            EXPECT_EQ(ItemText(d, CBunEditer::IDC_LINE_SPACING), CString("普通"));
                            EXPECT_EQ(ItemText(d, CBunEditer::IDC_CHAR_SPACING), CString("普通"));
                            // Nothing written yet: OK waits for a text.
                            EXPECT_FALSE(Enabled(d, IDOK));
                            EXPECT_FALSE(Enabled(d, CBunEditer::IDC_WIDTH));
                            TypeText(d, "謹賀新年");
                            EXPECT_TRUE(Enabled(d, IDOK));
                        }),
              IDOK);
    // The result is read from the dialog object after it has closed; the frame attributes passed
    // in are const and stay as they were.
    CString text;
    BUNATTR a;
    dlg.GetEditResult(text, &a);
    EXPECT_EQ(text, CString("謹賀新年"));
    EXPECT_EQ(a.nDirection, 1);
    EXPECT_EQ(a.bAutoFit, 1);
    EXPECT_EQ(a.crText, RGB(0, 0, 0));
    EXPECT_EQ(a.crEffect, RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(a.crBack, BUNATTR_NO_BACK);
    // No background takes both marks: the colour is BUNATTR_NO_BACK and the fill flag is clear.
    EXPECT_EQ(a.wFlags & BUNATTR_FILL_BACK, 0);
    const CString face(a.lfFont.lfFaceName);
    // Any of three faces will do, so the test does not depend on one particular font being
    // installed.
    EXPECT_TRUE(face == CString("ＡＲ行楷書体Ｈ") || face == CString("ＡＲ楷書体Ｍ") ||
                face == CString("ＭＳ 明朝"))
        << face.q().toStdString();
    // The automatic layout chose a size for the frame.
    EXPECT_GT(a.nCharHeight, 100);
    EXPECT_EQ(StoredInt("SForm Dir"), 1);
    // The profile keeps the number of the step, not its name: 2 is what the dialog showed as "普通".
    EXPECT_EQ(StoredInt("SForm LineSpace"), 2);
    EXPECT_EQ(CKsclProfile().GetProfileString(kSection, "SForm lfFaceName", ""), face);
}

TEST_F(BunEditer, AnEmptyTextInAWideFrameIsWrittenAcross) {
    BUNATTR wide;
    // Wider than tall, the opposite of TallFrame, which is enough to turn the starting direction.
    wide.rcFrame = CRect(0, 0, 1400, 500);
    CBunEditer dlg(nullptr, &wide, CString(), nullptr);
    RunEditor(
        dlg,
        [](CBunEditer& d) {
            EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_HORIZONTAL));
            EXPECT_FALSE(ToolChecked(d, CBunEditer::ID_VERTICAL));
        },
        IDCANCEL);
}

TEST_F(BunEditer, RemembersTheLastSettingsForTheNextNewFrame) {
    BUNATTR first = TallFrame();
    CBunEditer dlg(nullptr, &first, CString(), nullptr);
    ASSERT_EQ(RunEditor(dlg,
                        [](CBunEditer& d) {
                            TypeText(d, "暑中お見舞い申し上げます");
                            // The command ids of a group follow each other from its base, and the
                            // offset is the value stored: base + 4 gives a line spacing of 4, and
                            // style base + 1 gives effect 1.
                            Command(d, CBunEditer::ID_LINE_SPACING_BASE + 4);
                            Command(d, CBunEditer::ID_STYLE_BASE + 1);
                        }),
              IDOK);
    BUNATTR next = TallFrame();
    // Loads straight from the profile into a fresh block, without opening a second dialog.
    ASSERT_TRUE(CBunEditer::LoadSettings(next));
    EXPECT_EQ(next.nLineSpacing, 4);
    EXPECT_EQ(next.nEffect, 1);
    // The character size is not carried over. Whatever size automatic layout chose for the first
    // frame, the next one starts from 100 by 100.
    EXPECT_EQ(next.nCharWidth, 100);
    EXPECT_EQ(next.nCharHeight, 100);

    // A stored line spacing of 5 is taken and names no step.
    CKsclProfile().WriteProfileInt(kSection, "SForm LineSpace", 5);
    const BUNATTR second = TallFrame();
    CBunEditer again(nullptr, &second, CString(), nullptr);
    RunEditor(
        again,
        [](CBunEditer& d) { EXPECT_TRUE(ItemText(d, CBunEditer::IDC_LINE_SPACING).IsEmpty()); },
        IDCANCEL);
}

TEST_F(BunEditer, AFontHeightOutOfRangeMakesTheWholeLoadFail) {
    BUNATTR stored = TallFrame();
    stored.lfFont.SetFaceName("ＭＳ ゴシック");
    stored.lfFont.lfHeight = 100;
    // Differs from the default step 2, so a loaded setting can be told from a default one below.
    stored.nLineSpacing = 3;
    CBunEditer::SaveSettings(stored);
    BUNATTR a;
    // Shows that the settings load with a height of 100, so the failures below come from the
    // height alone.
    EXPECT_TRUE(CBunEditer::LoadSettings(a));
    // One value is too small and one too large. They are written straight into the profile,
    // leaving the other stored entries valid.
    for (int height : {9, 1001}) {
        CKsclProfile().WriteProfileInt(kSection, "SForm lfHeight", height);
        EXPECT_FALSE(CBunEditer::LoadSettings(a)) << height;
    }
    // The editor then starts from the defaults and stores them.
    const BUNATTR frame = TallFrame();
    CBunEditer dlg(nullptr, &frame, CString(), nullptr);
    RunEditor(
        dlg,
        [](CBunEditer& d) {
            EXPECT_EQ(ItemText(d, CBunEditer::IDC_LINE_SPACING), CString("普通"));
        },
        IDCANCEL);
    // The stored step 3 was valid, yet it is dropped together with the bad height. Opening the
    // editor has written the default 2 over it, although the dialog was cancelled.
    EXPECT_EQ(StoredInt("SForm LineSpace"), 2);
}

TEST_F(BunEditer, EverySettingReachesTheFrameAsOneUndoStep) {
    CStringStroke* frame = AddFrame("新年あけましておめでとうございます");
    // A line spacing kept as a percentage gives way to the chosen step.
    frame->Attributes().wFlags |= BUNATTR_LINE_PERCENT;
    // While the flag is set, 30 is a percentage. Choosing step 0 below has to replace the number
    // and clear the flag as well, or the 0 would still be taken as a percentage.
    frame->Attributes().nLineSpacing = 30;
    // A copy, because Attributes() returns a reference to the frame's own block, which the edit
    // changes.
    const BUNATTR before = frame->Attributes();
    AnsweringPalette palette;
    SetColorPaletteHost(&palette);
    ASSERT_TRUE(GetTextFrameEditor());
    WhenModalShows<CBunEditer>([&palette](CBunEditer& d) {
        Tool(d, CBunEditer::ID_HORIZONTAL);
        Tool(d, CBunEditer::ID_BOLD);
        Tool(d, CBunEditer::ID_ITALIC);
        Tool(d, CBunEditer::ID_UNDERLINE);
        Tool(d, CBunEditer::ID_STRIKE_OUT);
        Tool(d, CBunEditer::ID_ALIGN_RIGHT);
        // The steps chosen here differ from those AddFrame set: spacing goes from 2 to 3 and line
        // spacing to 0. A setting that fails to reach the frame therefore shows up in the checks.
        Command(d, CBunEditer::ID_CHAR_SPACING_BASE + 3);
        Command(d, CBunEditer::ID_LINE_SPACING_BASE + 0);
        Command(d, CBunEditer::ID_STYLE_BASE + 3);
        Command(d, CBunEditer::ID_BORDER_BASE + 2);
        Command(d, CBunEditer::ID_BORDER_WIDTH_BASE + 1);
        // The three colours differ, so an answer that lands in the wrong attribute is noticed.
        // Each is set just before the click that asks for it.
        palette.answer = RGB(200, 0, 0);
        Click(d, CBunEditer::IDC_TEXT_COLOR);
        palette.answer = RGB(0, 0, 200);
        Click(d, CBunEditer::IDC_DECO_COLOR);
        palette.answer = RGB(255, 255, 200);
        Click(d, CBunEditer::IDC_BACK_COLOR);
        // Tells of the background button alone, since the palette keeps the offer of its latest
        // call.
        EXPECT_TRUE(palette.offeredTransparent);
        auto* face =
            dynamic_cast<KstComboBoxCtrl*>(d.GetDlgItem(CBunEditer::IDC_FACE)->GetWidget());
        const int row = face->findText(QStringLiteral("ＭＳ ゴシック"));
        ASSERT_GE(row, 0);
        face->setCurrentIndex(row);
        // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so the
        // signal is raised by hand as a real choice would do.
        emit face->activated(row);
        TypeText(d, "謹んで新春のお慶びを申し上げます");
        Click(d, IDOK);
    });
    // Edit runs the dialog modally, so the callback above has finished by the time it returns.
    // True means the frame was changed.
    ASSERT_TRUE(frame->Edit(nullptr));
    const BUNATTR& a = frame->Attributes();
    EXPECT_EQ(frame->GetText(), CString("謹んで新春のお慶びを申し上げます"));
    EXPECT_EQ(a.nDirection, 0);
    EXPECT_EQ(a.lfFont.lfWeight, FW_BOLD);
    EXPECT_EQ(a.lfFont.lfItalic, 1);
    EXPECT_EQ(a.lfFont.lfUnderline, 1);
    EXPECT_EQ(a.lfFont.lfStrikeOut, 1);
    EXPECT_EQ(a.nAlign, 2);
    EXPECT_EQ(a.nCharSpacing, 3);
    EXPECT_EQ(a.nLineSpacing, 0);
    // The flag must be gone, so that the 0 above is read as a step.
    EXPECT_EQ(a.wFlags & BUNATTR_LINE_PERCENT, 0);
    EXPECT_EQ(a.nEffect, 3);
    EXPECT_EQ(a.nBorder, 2);
    EXPECT_EQ(a.nBorderWidth, 1);
    EXPECT_EQ(a.crText, RGB(200, 0, 0));
    EXPECT_EQ(a.crEffect, RGB(0, 0, 200));
    EXPECT_EQ(a.crBack, RGB(255, 255, 200));
    EXPECT_NE(a.wFlags & BUNATTR_FILL_BACK, 0);
    EXPECT_EQ(CString(a.lfFont.lfFaceName), CString("ＭＳ ゴシック"));
    EXPECT_TRUE(doc.CanUndo());

    doc.UndoRedo(CZaveveDoc::undoMode);
    // The frame is fetched from the document again after the undo and not read through the old
    // pointer.
    auto* back = dynamic_cast<CStringStroke*>(doc.GetStrokeAt(doc.FindStroke(frame)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetText(), CString("新年あけましておめでとうございます"));
    EXPECT_EQ(back->Attributes().nDirection, before.nDirection);
    EXPECT_EQ(back->Attributes().nBorder, before.nBorder);
    EXPECT_EQ(CString(back->Attributes().lfFont.lfFaceName), CString("ＭＳ 明朝"));
    // One undo has emptied the log that AddFrame reset, so all the changes above were recorded as
    // a single step.
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(BunEditer, CancelLeavesTheFrameAndTheUndoLogAlone) {
    CStringStroke* frame = AddFrame("寒中お見舞い申し上げます");
    const BUNATTR before = frame->Attributes();
    WhenModalShows<CBunEditer>([](CBunEditer& d) {
        Tool(d, CBunEditer::ID_HORIZONTAL);
        Command(d, CBunEditer::ID_BORDER_BASE + 1);
        TypeText(d, "別の文章");
        Click(d, IDCANCEL);
    });
    // False tells the caller that nothing changed.
    EXPECT_FALSE(frame->Edit(nullptr));
    EXPECT_EQ(frame->GetText(), CString("寒中お見舞い申し上げます"));
    // Compares the whole attribute block, so a change in a setting not touched here would show as
    // well.
    EXPECT_EQ(std::memcmp(&frame->Attributes(), &before, sizeof before), 0);
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(BunEditer, TheTransparentChoiceClearsTheBackground) {
    BUNATTR a = TallFrame();
    a.lfFont.SetFaceName("ＭＳ 明朝");
    // Starts with a colour and the fill flag, so that the choice has something to clear.
    a.crBack = RGB(10, 20, 30);
    a.wFlags = BUNATTR_FILL_BACK;
    AnsweringPalette palette;
    // Makes the palette answer with WM_PALETTE_TRANSPARENT instead of a colour.
    palette.answer = COLORREF(-1);
    SetColorPaletteHost(&palette);
    CBunEditer dlg(nullptr, &a, CString("文"), nullptr);
    ASSERT_EQ(RunEditor(dlg, [](CBunEditer& d) { Click(d, CBunEditer::IDC_BACK_COLOR); }), IDOK);
    CString text;
    BUNATTR out;
    dlg.GetEditResult(text, &out);
    EXPECT_EQ(out.crBack, BUNATTR_NO_BACK);
    // The flag has to go along with the colour, as the two together describe the background.
    EXPECT_EQ(out.wFlags & BUNATTR_FILL_BACK, 0);
}

TEST_F(BunEditer, AMergeFieldKeepsAutomaticLayoutOn) {
    BUNATTR a = TallFrame();
    a.lfFont.SetFaceName("ＭＳ 明朝");
    // Automatic layout starts switched off, which keeps the size fields enabled and gives the
    // merge field something to force on.
    a.bAutoFit = 0;
    a.nCharWidth = a.nCharHeight = 80;
    ScriptedMessageBoxes boxes;
    CBunEditer dlg(nullptr, &a, CString("様"), nullptr);
    RunEditor(
        dlg,
        [&boxes](CBunEditer& d) {
            EXPECT_TRUE(Enabled(d, CBunEditer::IDC_WIDTH));
            // In the text a field is a backslash followed by a name in brackets, here \[氏名]; the
            // second backslash belongs to the C++ literal. The check has run when TypeText
            // returns, because the helper also leaves the field.
            TypeText(d, "\\[氏名]様");
            ASSERT_EQ(boxes.Count(), 1);
            EXPECT_EQ(
                boxes.Shown()[0].text,
                CString("差し込み印刷では文字ｻｲｽﾞを自動調整します。\n自動ﾚｲｱｳﾄをﾁｪｯｸします。"));
            EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_AUTO_LAYOUT));
            // With the button disabled the user cannot switch automatic layout off while the field
            // stands in the text.
            EXPECT_FALSE(ToolEnabled(d, CBunEditer::ID_AUTO_LAYOUT));
            EXPECT_FALSE(Enabled(d, CBunEditer::IDC_WIDTH));
            // The attributes are read while the dialog is still open, so the flags follow the text
            // without waiting for OK.
            EXPECT_NE(d.GetAttributes().wFlags & BUNATTR_ADDRESS_MERGE, 0);
            // The command itself refuses too.
            Command(d, CBunEditer::ID_AUTO_LAYOUT);
            // The disabled button would swallow a click, so the command went in as a message. It
            // is answered by a second box and leaves the setting as it was.
            ASSERT_EQ(boxes.Count(), 2);
            EXPECT_EQ(boxes.Shown()[1].text,
                      CString("差し込み印刷では自動ﾚｲｱｳﾄをｵﾌに出来ません。"));
            EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_AUTO_LAYOUT));
            // Without the field the button is free again.
            TypeText(d, "様");
            EXPECT_TRUE(ToolEnabled(d, CBunEditer::ID_AUTO_LAYOUT));
            // Both merge flags are derived from the text, so they disappear with the field.
            EXPECT_EQ(d.GetAttributes().wFlags & (BUNATTR_ADDRESS_MERGE | BUNATTR_TEXT_MERGE), 0);
            TypeText(d, "\\[項目3]様");
            // The kind of field picks the flag: 氏名 sets the address flag, while a numbered item
            // such as 項目3 sets the text flag.
            EXPECT_NE(d.GetAttributes().wFlags & BUNATTR_TEXT_MERGE, 0);
        },
        IDCANCEL);
}

TEST_F(BunEditer, LinkedSizesFollowEachOther) {
    BUNATTR a = TallFrame();
    a.lfFont.SetFaceName("ＭＳ 明朝");
    // The size fields can be used only with automatic layout off.
    a.bAutoFit = 0;
    a.nCharWidth = a.nCharHeight = 100;
    CBunEditer dlg(nullptr, &a, CString("文字"), nullptr);
    ASSERT_EQ(RunEditor(dlg,
                        [](CBunEditer& d) {
                            d.CheckDlgButton(CBunEditer::IDC_LINK, 1);
                            // The field shows a tenth of the stored number: 12.5 here becomes a
                            // character width of 125, and the starting 100 stands as 10.0.
                            Field(d, CBunEditer::IDC_WIDTH)->setValue(12.5);
                            EXPECT_DOUBLE_EQ(Field(d, CBunEditer::IDC_HEIGHT)->value(), 12.5);
                            d.CheckDlgButton(CBunEditer::IDC_LINK, 0);
                            Field(d, CBunEditer::IDC_HEIGHT)->setValue(30.0);
                            // With the link off, the width keeps the 12.5 it had before the height
                            // changed.
                            EXPECT_DOUBLE_EQ(Field(d, CBunEditer::IDC_WIDTH)->value(), 12.5);
                        }),
              IDOK);
    CString text;
    BUNATTR out;
    dlg.GetEditResult(text, &out);
    EXPECT_EQ(out.nCharWidth, 125);
    EXPECT_EQ(out.nCharHeight, 300);
    // Automatic layout stays off, so the sizes typed in come back as they are: 30.0 gives 300.
    EXPECT_EQ(out.bAutoFit, 0);
}

TEST_F(BunEditer, TheSampleShowsTheTextUnlessTheSizesAreTooFarApart) {
    BUNATTR a = TallFrame();
    a.lfFont.SetFaceName("ＭＳ 明朝");
    a.lfFont.lfCharSet = 0x80;
    a.bAutoFit = 0;
    a.nCharWidth = a.nCharHeight = 60;
    // Blue text on a yellow ground lets the pixel counts below tell text from background by
    // colour.
    a.crText = RGB(0, 0, 255);
    a.crBack = RGB(255, 255, 0);
    a.wFlags = BUNATTR_FILL_BACK;
    CBunEditer dlg(nullptr, &a, CString("文字"), nullptr);
    // Draws the sample into an image directly, without waiting for the window to paint, and counts
    // text and background pixels.
    auto render = [](CBunEditer& d) {
        QImage image(240, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The inner block destroys the DC before the pixels are read, so drawing on the image
            // has ended by then.
            CDC dc;
            dc.AttachDevice(&image);
            d.DrawSample(&dc, CRect(0, 0, 240, 100));
        }
        int text = 0, back = 0;
        // Leaves out a border of 2 pixels on each side, so 236 by 96 pixels, 22656 in all, are
        // counted.
        for (int y = 2; y < 98; ++y)
            for (int x = 2; x < 238; ++x) {
                const QRgb p = image.pixel(x, y);
                // The limits are loose because smoothed glyph edges mix blue with yellow. The
                // background below must match exactly, so mixed pixels count as neither.
                if (qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80) ++text;
                if (p == qRgb(255, 255, 0)) ++back;
            }
        return std::pair{text, back};
    };
    RunEditor(
        dlg,
        [&render](CBunEditer& d) {
            // With the link on, the two fields would follow each other and could not be set apart.
            d.CheckDlgButton(CBunEditer::IDC_LINK, 0);
            const auto [text, back] = render(d);
            EXPECT_GT(text, 50);
            // More than half of the counted area, 11328 pixels, stays background, so the text does
            // not cover the sample.
            EXPECT_GT(back, 236 * 96 / 2);
            Field(d, CBunEditer::IDC_WIDTH)->setValue(60.0);
            // Width 60.0 against height 6.0 is ten to one. The sample then draws no text, and all
            // 22656 counted pixels are background.
            Field(d, CBunEditer::IDC_HEIGHT)->setValue(6.0);
            const auto [none, all] = render(d);
            EXPECT_EQ(none, 0);
            EXPECT_EQ(all, 236 * 96);
        },
        IDCANCEL);
}

TEST_F(BunEditer, Picture) {
    CStringStroke* frame =
        AddFrame("謹んで新春のお慶びを申し上げます\r\n本年もよろしくお願いいたします");
    frame->Attributes().nEffect = 1;
    frame->Attributes().nBorder = 1;
    WhenModalShows<CBunEditer>([](CBunEditer& d) {
        const QPixmap collapsed = d.GetWidget()->grab();
        // Opens the detailed part of the dialog, which the first picture was taken without.
        Click(d, CBunEditer::IDC_DETAILS);
        EXPECT_TRUE(d.IsExpanded());
        const QPixmap full = d.GetWidget()->grab();
        // The full dialog must be more than half as wide again: from 400 pixels it would have to
        // pass 600.
        EXPECT_GT(full.width(), collapsed.width() * 3 / 2);
        // The pictures are written only when the variable names a folder; an ordinary run checks
        // the widths and saves nothing.
        if (const char* shots = std::getenv("POSTCARD_SHOTS")) {
            collapsed.save(QString::fromUtf8(shots) + "/textedit-collapsed.png");
            full.save(QString::fromUtf8(shots) + "/textedit-full.png");
        }
        Click(d, IDCANCEL);
    });
    frame->Edit(nullptr);
}

TEST_F(BunEditer, AChosenPhraseIsAddedToTheText) {
    const QString root = TestSupport::TempDir() + "/textedit-phrases";
    // A folder left by an earlier run is removed first, so its phrases cannot turn up in this one.
    QDir(root).removeRecursively();
    CKsclProfile profile;
    profile[780][784].Write(CString(root + "/"));
    profile.WriteProfileString("定型文章", nullptr, nullptr);
    // Static, and so shared by later tests in the same program; it is set back after the dialog
    // has closed.
    CFixedPhraseDlg::SetShippedFolder(CString(POSTCARD_PHRASE_DIR));
    doc.SetDesignKind(1);
    BUNATTR a = TallFrame();
    a.lfFont.SetFaceName("ＭＳ 明朝");
    CBunEditer dlg(nullptr, &a, CString("拝啓"), nullptr);
    // The phrase dialog opens on a category that suits the design. The editor needs the document
    // for this: kind 1 set above leads to category 3.
    dlg.SetDocument(&doc);
    CString phrase;
    ASSERT_EQ(RunEditor(dlg,
                        [&phrase](CBunEditer& d) {
                            // Set up inside the editor's callback and before the click, because
                            // the click opens this second modal dialog and returns only after it
                            // has closed.
                            WhenModalShows<CFixedPhraseDlg>([&phrase](CFixedPhraseDlg& p) {
                                // A summer design opens on the summer greetings.
                                EXPECT_EQ(p.GetCategory(), 3);
                                ASSERT_GE(p.GetPhraseCount(), 1);
                                auto* list = dynamic_cast<KstListBoxCtrl*>(
                                    p.GetDlgItem(CFixedPhraseDlg::IDC_PHRASES)->GetWidget());
                                list->setCurrentRow(0);
                                // Taken while the phrase dialog is still open, to compare with the
                                // editor's text later.
                                phrase = p.GetPhraseText(0);
                                Click(p, CFixedPhraseDlg::IDC_OK);
                            });
                            Click(d, CBunEditer::IDC_PHRASES);
                            EXPECT_TRUE(Enabled(d, IDOK));
                        }),
              IDOK);
    CFixedPhraseDlg::SetShippedFolder(CString());
    ASSERT_FALSE(phrase.IsEmpty());
    // The phrase is added after the existing text with nothing in between.
    EXPECT_EQ(dlg.GetText(), CString("拝啓") + phrase);
}

TEST_F(BunEditer, DesignPictureOfEditedFrames) {
    struct Case {
        CRect frame;
        UINT direction;
        const char* text;
        const char* file;
    };
    const Case cases[] = {
        {CRect(150, 150, 850, 1330), CBunEditer::ID_VERTICAL,
         "謹んで新春のお慶びを申し上げます\r\n旧年中は大変お世話になりました",
         "textedit-design-vertical.png"},
        {CRect(100, 300, 900, 900), CBunEditer::ID_HORIZONTAL,
         "暑中お見舞い申し上げます\r\n皆様お元気でお過ごしください",
         "textedit-design-horizontal.png"},
    };
    for (const Case& c : cases) {
        // Clears the frame of the previous case, whose ink would otherwise be counted as lying
        // outside this one.
        doc.DeleteContents();
        doc.OnNewDocument();
        CStringStroke* frame = AddFrame("", c.frame);
        WhenModalShows<CBunEditer>([&c](CBunEditer& d) {
            Tool(d, c.direction);
            Command(d, CBunEditer::ID_STYLE_BASE + 1);
            Command(d, CBunEditer::ID_BORDER_BASE + 2);
            TypeText(d, c.text);
            Click(d, IDOK);
        });
        ASSERT_TRUE(frame->Edit(nullptr));
        // The page of 1000 by 1480 document units is drawn at two fifths, which gives 400 by 592
        // pixels.
        QImage image(400, 592, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc;
            dc.AttachDevice(&image);
            // Has to come before the extents, since GDI ignores window and viewport extents in the
            // fixed map modes.
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(1000, 1480);
            dc.SetViewportExt(400, 592);
            doc.DrawStrokes(&dc);
        }
        // Ink inside the frame and nowhere outside it.
        const QRect inside(c.frame.left * 2 / 5, c.frame.top * 2 / 5, c.frame.Width() * 2 / 5,
                           c.frame.Height() * 2 / 5);
        // For the first case the frame (150, 150)-(850, 1330) becomes a rectangle at (60, 60), 280
        // wide and 472 high.
        int in = 0, out = 0;
        // A margin of 2 pixels allows for rounding and for the width of the border line. Only dark
        // pixels below 100 count as ink, so the grey effect colour of 128 that AddFrame sets is
        // left out.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++(inside.adjusted(-2, -2, 2, 2).contains(x, y) ? in : out);
        EXPECT_GT(in, 500) << c.file;
        EXPECT_EQ(out, 0) << c.file;
        if (const char* shots = std::getenv("POSTCARD_SHOTS"))
            image.save(QString::fromUtf8(shots) + "/" + c.file);
    }
}

TEST_F(BunEditer, AFrameWithAFaceNotInstalledKeepsItsOwnSettingsAndTakesTheStoredFace) {
    BUNATTR stored = TallFrame();
    // These stored values are installed as the remembered settings. Each differs from the frame's
    // own where the test has to tell which of the two was used.
    stored.lfFont.SetFaceName("ＭＳ ゴシック");
    stored.lfFont.lfHeight = 100;
    stored.nDirection = 1;
    stored.nBorder = 0;
    stored.bAutoFit = 1;
    CBunEditer::SaveSettings(stored);
    BUNATTR own = TallFrame();
    // A face name that no installed font is expected to have, which sends the editor to the stored
    // face.
    own.lfFont.SetFaceName("どこにもない書体");
    own.nDirection = 0;
    own.nBorder = 2;
    own.nCharWidth = own.nCharHeight = 80;
    // The flag agrees with the field in the text below, which is why automatic layout is on and
    // its button disabled as soon as the dialog opens.
    own.wFlags = BUNATTR_TEXT_MERGE;
    CBunEditer dlg(nullptr, &own, CString("\\[項目1]様"), nullptr);
    ASSERT_EQ(RunEditor(dlg,
                        [](CBunEditer& d) {
                            EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_HORIZONTAL));
                            EXPECT_FALSE(ToolEnabled(d, CBunEditer::ID_AUTO_LAYOUT));
                        }),
              IDOK);
    CString text;
    BUNATTR out;
    dlg.GetEditResult(text, &out);
    // Only the face comes from the stored settings. Direction 0 and border 2 are the frame's own,
    // against 1 and 0 in the profile.
    EXPECT_EQ(CString(out.lfFont.lfFaceName), CString("ＭＳ ゴシック"));
    EXPECT_EQ(out.nDirection, 0);
    EXPECT_EQ(out.nBorder, 2);
    EXPECT_NE(out.wFlags & BUNATTR_TEXT_MERGE, 0);
    EXPECT_EQ(out.bAutoFit, 1);
}

namespace {
// Runs the editor inside the started program, with the document, child window and view that the
// application creates.
class BunEditerInTheDesignWindow : public ShellAppFixture {
protected:
    void SetUp() override {
        ShellAppFixture::SetUp();
        // The design window opens on a standard layout of the build.
        GetVavezAppServices().strLayoutFolder = POSTCARD_LAYOUT_DIR;
        ForgetSettings();
    }
    // The program with a new design in its design window.
    void OpenDesign() {
        // A failed ASSERT leaves only this helper. Callers wrap it in ASSERT_NO_FATAL_FAILURE, so
        // that they stop as well and do not use the null pointers.
        ASSERT_TRUE(Start());
        design = dynamic_cast<CZaveveDoc*>(app->m_pDesignTemplate->OpenDocumentFile(nullptr));
        ASSERT_NE(design, nullptr);
        child = app->MainFrame()->MDIGetActive();
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CZorareView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    // The three pointers are null until OpenDesign has filled them, and nothing here deletes what
    // they point to.
    CZaveveDoc* design = nullptr;
    CMDIChildWnd* child = nullptr;
    CZorareView* view = nullptr;
};
} // namespace

TEST_F(BunEditerInTheDesignWindow, ADoubleClickOnAFrameEditsItAndTheWindowShowsIt) {
    // Any box is answered rather than left waiting; none is expected.
    ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    auto* frame = new CStringStroke(design);
    const POINT corners[2] = {{150, 150}, {850, 1300}};
    const TextFrameEditor editor = GetTextFrameEditor();
    // As in AddFrame, the hook is off while the frame is made, so that the dialog does not open
    // before the test is ready for it.
    SetTextFrameEditor(nullptr);
    frame->CreateFromShape(corners, 2, nullptr, nullptr, 0, 0);
    SetTextFrameEditor(editor);
    design->AddStroke(frame);
    design->ResetUndo();
    // Cleared so that the modified mark checked after the edit can come only from the edit.
    design->SetModifiedFlag(FALSE);

    WhenModalShows<CBunEditer>([](CBunEditer& d) {
        // A frame drawn without attributes opens as a new one.
        EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_VERTICAL));
        Command(d, CBunEditer::ID_BORDER_BASE + 1);
        TypeText(d, "謹んで新春のお慶びを申し上げます\r\n本年もどうぞよろしくお願いいたします");
        Click(d, IDOK);
    });
    // The point lies inside the frame, which spans 150 to 850 across and 150 to 1300 down.
    view->DoubleClickAt(0, CPoint(500, 700));
    EXPECT_EQ(frame->GetText(),
              CString("謹んで新春のお慶びを申し上げます\r\n本年もどうぞよろしくお願いいたします"));
    EXPECT_EQ(frame->Attributes().nBorder, 1);
    EXPECT_TRUE(view->IsDrawEnabled());
    EXPECT_TRUE(design->IsModified());
    EXPECT_TRUE(design->CanUndo());

    // Turned across, and shown in the window.
    WhenModalShows<CBunEditer>([](CBunEditer& d) {
        EXPECT_EQ(d.GetText().q().left(4), QString("謹んで新"));
        Tool(d, CBunEditer::ID_HORIZONTAL);
        Click(d, IDOK);
    });
    view->DoubleClickAt(0, CPoint(500, 700));
    EXPECT_EQ(frame->Attributes().nDirection, 0);
    // Paints what is pending now, so the picture taken next shows the turned text.
    view->UpdateWindow();
    const QPixmap shot = child->GetWidget()->grab();
    EXPECT_GT(shot.width(), 100);
    if (const char* shots = std::getenv("POSTCARD_SHOTS"))
        shot.save(QString::fromUtf8(shots) + "/textedit-design-window.png");
    design->UndoRedo(CZaveveDoc::undoMode);
    auto* back = dynamic_cast<CStringStroke*>(design->GetStrokeAt(design->FindStroke(frame)));
    ASSERT_NE(back, nullptr);
    // A single undo takes back the second edit and leaves the first one, which had written the
    // text vertically.
    EXPECT_EQ(back->Attributes().nDirection, 1);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(BunEditerInTheDesignWindow, TheTextToolOpensTheEditorOnTheNewFrame) {
    ScriptedMessageBoxes boxes;
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    design->ResetUndo();
    // The design opens on a standard layout that may bring strokes of its own, so the test
    // compares counts and does not expect a fixed number.
    const int before = design->GetStrokeCount();
    // Plays a mouse drag given in document units. Both ends are turned into client points first,
    // because the mouse messages carry client coordinates.
    auto drag = [this](POINT from, POINT to) {
        // DocToClient takes a rectangle, so each point is passed as one of zero size.
        RECT a{from.x, from.y, from.x, from.y}, b{to.x, to.y, to.x, to.y};
        view->DocToClient(a);
        view->DocToClient(b);
        auto send = [this](UINT message, LONG x, LONG y, UINT flags) {
            view->SendMessage(message, flags, MAKELPARAM(x, y));
        };
        send(WM_LBUTTONDOWN, a.left, a.top, MK_LBUTTON);
        send(WM_MOUSEMOVE, a.left, a.top, MK_LBUTTON);
        // Four equal steps, the last of which lands exactly on the end point: at i = 4 the whole
        // distance is added.
        for (int i = 1; i <= 4; ++i)
            send(WM_MOUSEMOVE, a.left + (b.left - a.left) * i / 4, a.top + (b.top - a.top) * i / 4,
                 MK_LBUTTON);
        send(WM_LBUTTONUP, b.left, b.top, 0);
    };
    view->SetFocus();
    view->SendMessage(WM_COMMAND, ID_TOOL_TEXT, 0);

    // Cancelled, the drawn frame is not added.
    WhenModalShows<CBunEditer>([](CBunEditer& d) {
        TypeText(d, "取り消す文章");
        Click(d, IDCANCEL);
    });
    // The editor opens and is answered within this drag, so its callback has to be set up first.
    drag(POINT{200, 200}, POINT{800, 500});
    EXPECT_EQ(design->GetStrokeCount(), before);
    // A cancelled frame leaves no undo step either.
    EXPECT_FALSE(design->CanUndo());

    // A frame wider than tall starts across; OK adds it as one undo step.
    view->SendMessage(WM_COMMAND, ID_TOOL_TEXT, 0);
    WhenModalShows<CBunEditer>([](CBunEditer& d) {
        EXPECT_TRUE(ToolChecked(d, CBunEditer::ID_HORIZONTAL));
        TypeText(d, "暑中お見舞い申し上げます");
        Click(d, IDOK);
    });
    drag(POINT{200, 200}, POINT{800, 500});
    ASSERT_EQ(design->GetStrokeCount(), before + 1);
    auto* added =
        dynamic_cast<CStringStroke*>(design->GetStrokeAt(design->GetLastStrokePosition()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetText(), CString("暑中お見舞い申し上げます"));
    EXPECT_EQ(added->Attributes().nDirection, 0);
    EXPECT_TRUE(view->IsDrawEnabled());
    EXPECT_TRUE(design->CanUndo());
    design->UndoRedo(CZaveveDoc::undoMode);
    // Undoing once removes the frame together with its text, so drawing it and filling it in form
    // one step.
    EXPECT_EQ(design->GetStrokeCount(), before);
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(BunEditer, AMergeFieldChosenInTheMergeDataDialogReplacesTheSelection) {
    // The merge data dialog depends on the document's handler, so the test stops here if there is
    // none.
    ASSERT_NE(doc.GetVavezHandler(), nullptr);
    BUNATTR a = TallFrame();
    a.lfFont.SetFaceName("ＭＳ 明朝");
    a.bAutoFit = 0;
    ScriptedMessageBoxes boxes;
    CBunEditer dlg(nullptr, &a, CString("様"), nullptr);
    dlg.SetDocument(&doc);
    CString item;
    ASSERT_EQ(RunEditor(dlg,
                        [&item, &boxes](CBunEditer& d) {
                            ASSERT_TRUE(d.CanInsertMergeField());
                            QTextCursor c = Edit(d)->textCursor();
                            // Puts the cursor before 様 with nothing selected, so the field goes in
                            // at the start of the text.
                            c.setPosition(0);
                            Edit(d)->setTextCursor(c);
                            WhenModalShows<CMergeDataDlg>([&item](CMergeDataDlg& m) {
                                // The loop ends at the first match because `item` is then filled.
                                // If 氏名 is not listed, `item` stays empty and the check after the
                                // dialog fails.
                                for (int i = 0; i < m.GetItemCount() && item.IsEmpty(); ++i)
                                    if (m.GetItemLine(i) == CString("氏名")) {
                                        m.ChooseItem(i);
                                        item = m.GetItemLine(i);
                                    }
                                Click(m, IDOK);
                            });
                            // Opens the merge data dialog and returns after it has closed, with
                            // the field already in the text.
                            d.InsertMergeField();
                            // The field turns automatic layout on, and keeps it on.
                            EXPECT_EQ(boxes.Count(), 1);
                            EXPECT_FALSE(ToolEnabled(d, CBunEditer::ID_AUTO_LAYOUT));
                        }),
              IDOK);
    ASSERT_EQ(item, CString("氏名"));
    CString text;
    BUNATTR out;
    dlg.GetEditResult(text, &out);
    // The name chosen in the list arrives wrapped as a field: 氏名 becomes \[氏名] in front of 様.
    EXPECT_EQ(text, CString("\\[氏名]様"));
    EXPECT_NE(out.wFlags & BUNATTR_ADDRESS_MERGE, 0);
    EXPECT_EQ(out.bAutoFit, 1);
}
