// The list window's book dialogs through their real widgets: finding a text
// card by card, replacing it with and without confirmation, and sorting by
// three keys in the sort dialog.
#include "address/FindReplaceDlg.h"
#include "address/ItemSelectDlg.h"
#include "address/ListSettingsDlg.h"
#include "address/SortDlg.h"
#include "address/TwSheetView.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"
#include "tests/address/ListFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

#include <functional>

#include <deque>

namespace {

// The widget of a standard combo box of the dialog.
QComboBox* ListOf(const CWnd* dlg, UINT id) {
    CWnd* w = dlg->GetDlgItem(int(id));
    return w ? qobject_cast<QComboBox*>(w->GetWidget()) : nullptr;
}

void Shot(QWidget* w, const char* name) {
    if (!qEnvironmentVariableIsEmpty("POSTCARD_SHOTS"))
        w->grab().save(qEnvironmentVariable("POSTCARD_SHOTS") + "/" + name);
}

KstScrollBarCtrl* Number(CWnd* dlg, UINT id) {
    return dynamic_cast<KstScrollBarCtrl*>(dlg->GetDlgItem(int(id))->GetWidget());
}

CDialog* Modal() {
    return dynamic_cast<CDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
}

// Runs f on the next modal dialog other than the one being closed: on a busy
// machine a timer set before OK can fire while the closing dialog is still up.
void WhenNextModal(const CWnd* closing, std::function<void(CDialog*)> f, int tries = 0) {
    QTimer::singleShot(tries ? 10 : 0, [=]() {
        CDialog* next = Modal();
        if ((!next || next == closing) && tries < 300) {
            WhenNextModal(closing, f, tries + 1);
            return;
        }
        f(next);
    });
}

class ListDialogsTest : public ListWindowTest {
protected:
    void SetUp() override {
        ListWindowTest::SetUp();
        finder = new CFindReplaceDlg(frame, frame);
        App().pFindDlg = finder;
    }
    void TearDown() override {
        App().pFindDlg = nullptr;
        delete finder;
        ListWindowTest::TearDown();
    }
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id, 0);
        Pump();
    }
    static void SetCombo(CWnd* dlg, UINT id, const char* text) {
        auto* c = dynamic_cast<KstComboBoxCtrl*>(dlg->GetDlgItem(int(id))->GetWidget());
        ASSERT_NE(c, nullptr);
        c->SetText(QString::fromUtf8(text));
    }
    static void Click(CWnd* dlg, UINT id) {
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int r = 0; r < doc->GetRecordCount(); ++r)
            out.push_back(Text(2, r));
        return out;
    }
    struct Hit {
        int record, item, start, end;
        bool operator==(const Hit& o) const {
            return record == o.record && item == o.item && start == o.start && end == o.end;
        }
    };
    Hit Highlight() {
        Hit h{-1, -1, -1, -1};
        if (!doc->GetHighlight(h.record, h.item, h.start, h.end)) return {-1, -1, -1, -1};
        return h;
    }
    // Answers the confirmation of each hit from the list, while any is left.
    void AnswerConfirmations(std::deque<int>* answers, std::vector<std::string>* texts,
                             QWidget* answered = nullptr, int tries = 0) {
        QTimer::singleShot(tries ? 10 : 0, [=, this]() {
            auto* ask = dynamic_cast<CReplaceConfirmDlg*>(Modal());
            if (!ask || ask->GetWidget() == answered) {
                // The next question is not up yet.
                if (tries < 200) AnswerConfirmations(answers, texts, answered, tries + 1);
                return;
            }
            CString number, text;
            ask->GetDlgItemText(12790, number);
            texts->push_back(number.ToStdString());
            if (texts->size() == 1) Shot(ask->GetWidget(), "replace-confirm.png");
            const int answer = answers->empty() ? 2 : answers->front();
            if (!answers->empty()) answers->pop_front();
            if (!answers->empty()) AnswerConfirmations(answers, texts, ask->GetWidget());
            Click(ask, UINT(12781 + answer));
        });
    }

    CFindReplaceDlg* finder = nullptr;
};

TEST_F(ListDialogsTest, FindGoesCardByCardBothWaysAndHighlightsTheHit) {
    doc->SetItemText("あああ", 32, 5, FALSE);
    Command(33820);
    ASSERT_TRUE(finder->IsFindOpen());
    CString caption;
    finder->GetWindowText(caption);
    EXPECT_EQ(caption, "文字列の検索");
    // Find mode hides the replace band and the range.
    EXPECT_FALSE(finder->GetDlgItem(13116)->IsWindowVisible());
    EXPECT_TRUE(finder->GetDlgItem(12786)->IsWindowVisible());
    SetCombo(finder, 13115, "青木");
    Click(finder, 12786);
    EXPECT_EQ(doc->GetInfo(0), 1);
    EXPECT_EQ(Highlight(), (Hit{1, 2, 0, 2}));
    EXPECT_EQ(list->GetCursorItem(), 2);
    Pump();
    Shot(list->GetWidget(), "list-find-hit.png");
    Shot(finder->GetWidget(), "find-window.png");
    Click(finder, 12786);
    EXPECT_EQ(Highlight(), (Hit{3, 2, 0, 2}));
    Click(finder, 12786);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, "文字列:\"青木\"が見つかりません");
    EXPECT_EQ(boxes.Shown()[0].caption, "文字列の検索");
    EXPECT_EQ(Highlight(), (Hit{-1, -1, -1, -1}));
    // Upwards from the current card.
    Click(finder, 12785);
    EXPECT_EQ(Highlight(), (Hit{3, 2, 0, 2}));
    Click(finder, 12785);
    EXPECT_EQ(Highlight(), (Hit{1, 2, 0, 2}));
    // A second hit in the same item starts one character after the first.
    doc->MoveToCard(5, TRUE);
    SetCombo(finder, 13115, "ああ");
    Click(finder, 12786);
    EXPECT_EQ(Highlight(), (Hit{5, 32, 0, 2}));
    Click(finder, 12786);
    EXPECT_EQ(Highlight(), (Hit{5, 32, 1, 3}));
    // The history keeps the texts searched, latest first.
    auto* combo = dynamic_cast<KstComboBoxCtrl*>(finder->GetDlgItem(13115)->GetWidget());
    EXPECT_EQ(combo->itemText(0), QString("ああ"));
    EXPECT_EQ(combo->itemText(1), QString("青木"));
    // Closing clears the highlight; the command opens the window again.
    Click(finder, IDCANCEL);
    Pump();
    EXPECT_FALSE(finder->IsFindOpen());
    EXPECT_EQ(Highlight(), (Hit{-1, -1, -1, -1}));
    Command(33820);
    EXPECT_TRUE(finder->IsFindOpen());
}

TEST_F(ListDialogsTest, ReplaceAsksForEachHitAndCountsWhatItReplaced) {
    std::deque<int> answers{CReplaceConfirmDlg::answerReplace, CReplaceConfirmDlg::answerSkip,
                            CReplaceConfirmDlg::answerReplace};
    std::vector<std::string> asked;
    bool hidden = false;
    QTimer::singleShot(0, [&]() {
        CDialog* dlg = Modal();
        ASSERT_NE(dlg, nullptr);
        hidden = !dlg->GetDlgItem(12786)->IsWindowVisible();
        SetCombo(dlg, 13115, "郎");
        SetCombo(dlg, 13116, "朗");
        dlg->CheckDlgButton(12775, 1);
        // The range given backwards runs from 1 to 6.
        Number(dlg, 12777)->SetTypedText("6");
        Number(dlg, 12637)->SetTypedText("1");
        Shot(dlg->GetWidget(), "replace-dialog.png");
        AnswerConfirmations(&answers, &asked);
        Click(dlg, 12785);
    });
    Command(33792);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(asked, (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"佐藤 花子", "青木 一朗", "鈴木 次郎", "青木 市朗",
                                                 "田中 美紀", "加藤 健"}));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, "2個の文字列を置換しました。");
    EXPECT_EQ(boxes.Shown()[0].caption, "文字列の置換-終了");
    EXPECT_EQ(Highlight(), (Hit{-1, -1, -1, -1}));
}

TEST_F(ListDialogsTest, ReplaceWithoutAskingEndsAndReSortsASortedBookAsItsOwnUndoStep) {
    // The book keeps itself sorted by reading.
    CSrtInfo chain;
    chain.m_nItem = short(CKstAddrDB::ItemNoToID(1));
    chain.m_nKind = CSrtInfo::kindKana;
    ASSERT_TRUE(doc->SortBook(chain));
    doc->SetInfo(14, 1, FALSE);
    const std::vector<std::string> sorted = Names();
    EXPECT_EQ(sorted, (std::vector<std::string>{"青木 一郎", "青木 市郎", "加藤 健", "佐藤 花子",
                                                "鈴木 次郎", "田中 美紀"}));
    // Target: a group (100-108) or an item by its title.
    auto replace = [&](const char* find, const char* with, int target) {
        QTimer::singleShot(0, [=, this]() {
            CDialog* dlg = Modal();
            ASSERT_NE(dlg, nullptr);
            SetCombo(dlg, 13115, find);
            SetCombo(dlg, 13116, with);
            dlg->CheckDlgButton(12775, 0);
            auto* box = ListOf(dlg, 12787);
            box->setCurrentIndex(target >= 100 ? target - 100
                                               : box->findText(doc->GetItemTitle(target).q()));
            Number(dlg, 12777)->SetTypedText("1");
            Click(dlg, 12785);
        });
        Command(33792);
    };
    // A text replaced by a longer one holding it: each once.
    replace("田", "田田", 100);
    EXPECT_EQ(Text(26, 0), "東京都千代田田区千代田田１－１");
    EXPECT_EQ(Text(2, 5), "田田中 美紀");
    // An empty replacement takes every hit, neighbours too.
    doc->SetItemText("ｱｱｱ", 1, 2, FALSE); // 加藤
    replace("ｱ", "", 101);                // the names group does not hold the reading
    EXPECT_EQ(Text(1, 2), "ｱｱｱ");
    replace("ｱ", "", 1);
    // The empty reading sorts last: the book was sorted again.
    EXPECT_EQ(Text(2, 5), "加藤 健");
    EXPECT_EQ(Text(1, 5), "");
    // Undo gives back the order first, then the readings at their cards.
    doc->OnEditUndo();
    EXPECT_EQ(Text(2, 2), "加藤 健");
    doc->OnEditUndo();
    EXPECT_EQ(Text(1, 2), "ｱｱｱ");
    EXPECT_EQ(Text(1, 0), "ｱｵｷ ｲﾁﾛｳ");
}

TEST_F(ListDialogsTest, TheSortDialogSortsByThreeKeysAndRefusesAnItemTwice) {
    doc->SetItemText("友人", 16, 0, FALSE);
    doc->SetItemText("仕事", 16, 1, FALSE);
    doc->SetItemText("友人", 16, 3, FALSE);
    doc->SetItemText("2", 28, 1, FALSE);
    doc->SetItemText("1", 28, 3, FALSE);
    bool secondOff = false, thirdOff = false, thirdOn = false;
    CString description, button;
    QTimer::singleShot(0, [&]() {
        auto* dlg = dynamic_cast<CSortDlg*>(Modal());
        ASSERT_NE(dlg, nullptr);
        auto* tabs = dynamic_cast<KstTabCtrl*>(dlg->GetDlgItem(12836)->GetWidget());
        auto* items = ListOf(dlg, 12726);
        auto pick = [&](int item) {
            items->setCurrentIndex(items->findText(doc->GetItemTitle(item).q()));
            dlg->SendMessage(WM_COMMAND, MAKEWPARAM(12726, CBN_SELCHANGE), 0);
        };
        auto radio = [&](UINT id) {
            dlg->CheckRadioButton(id < 12732 ? 12727 : 12732, id < 12732 ? 12731 : 12734, int(id));
            Click(dlg, id);
        };
        secondOff = !tabs->Bar()->isTabEnabled(1);
        pick(1);
        radio(12727); // fifty-sound
        thirdOff = !tabs->Bar()->isTabEnabled(2);
        tabs->Select(-1 - 1);
        dlg->GetDlgItemText(12835, description);
        pick(16);
        radio(12729); // JIS without case
        radio(12734); // descending
        thirdOn = tabs->Bar()->isTabEnabled(2);
        tabs->Select(-1 - 2);
        pick(1); // the reading again: refused
        Click(dlg, IDOK);
        EXPECT_EQ(Modal(), dlg);
        pick(28);
        radio(12731); // numbers
        dlg->GetDlgItemText(IDOK, button);
        Shot(dlg->GetWidget(), "sort-dialog.png");
        Click(dlg, IDOK);
    });
    Command(33798);
    EXPECT_TRUE(secondOff);
    EXPECT_TRUE(thirdOff);
    EXPECT_TRUE(thirdOn);
    EXPECT_EQ(description, "設定１で同列に並んだカードを対象にした､並べ替え条件の設定");
    EXPECT_EQ(button, "実行");
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text,
              "設定１・設定２・設定３には､それぞれ別々の項目を指定してください");
    // Readings in fifty-sound order; the two 青木 by 分類 descending (友人 after
    // 仕事 in JIS order), which leaves the numbers unused.
    EXPECT_EQ(Names(), (std::vector<std::string>{"青木 市郎", "青木 一郎", "加藤 健", "佐藤 花子",
                                                 "鈴木 次郎", "田中 美紀"}));
    CSrtInfo& stored = doc->GetSortInfo();
    EXPECT_EQ(stored.GetKeyCount(), 3);
    EXPECT_EQ(stored.GetAt(1)->m_nCase, 0);
    doc->OnEditUndo();
    EXPECT_EQ(Names()[0], "佐藤 花子");
}

TEST_F(ListDialogsTest, ConfirmationTextGivesWayAroundTheHit) {
    auto width = [](const CString& s) { return s.GetLength() * 10; };
    CString before, hit, after;
    // Leading characters go while two bytes are left, then the tail is cut.
    CReplaceConfirmDlg::FitParts("あいうえおかきくけこ", 6, 8, 40, width, before, hit, after);
    EXPECT_EQ(before, "か");
    EXPECT_EQ(hit, "きく");
    EXPECT_EQ(after, "け");
    // A hit too wide on its own is cut and nothing follows it.
    CReplaceConfirmDlg::FitParts("あいうえおかきくけこ", 1, 9, 40, width, before, hit, after);
    EXPECT_EQ(before, "あ");
    EXPECT_EQ(hit, "いうえ");
    EXPECT_EQ(after, "");
}

} // namespace

namespace {

TEST_F(ListDialogsTest, DuplicateCheckListsEqualCardsToMarkAndDelete) {
    // 青木 一郎 twice at the same address.
    doc->SetItemText("青木 一郎", 2, 3, FALSE);
    int candidates = 0, lines = 0, remaining = 0;
    QString firstLine, divider;
    bool deleteOffAtStart = false;
    QTimer::singleShot(0, [&]() {
        auto* choose = dynamic_cast<CItemSelectDlg*>(Modal());
        ASSERT_NE(choose, nullptr);
        candidates = int(choose->GetCandidates().size());
        auto* left = dynamic_cast<QListWidget*>(choose->GetDlgItem(13117)->GetWidget());
        auto pick = [&](int item) {
            const auto& c = choose->GetCandidates();
            const auto at = std::find(c.begin(), c.end(), CKstAddrDB::ItemNoToID(item));
            left->setCurrentRow(int(at - c.begin()));
            Click(choose, 12718);
        };
        pick(2);
        pick(26);
        Shot(choose->GetWidget(), "item-select.png");
        WhenNextModal(choose, [&](CDialog* same) {
            ASSERT_NE(same, nullptr);
            auto* box = dynamic_cast<KstListBoxCtrl*>(same->GetDlgItem(13114)->GetWidget());
            lines = box->count();
            firstLine = box->item(0)->text();
            deleteOffAtStart = !same->GetDlgItem(12796)->IsWindowEnabled();
            Click(same, 12797); // mark the copies
            Shot(same->GetWidget(), "same-data.png");
            boxes.Answer(IDYES);
            Click(same, 12796); // delete them; the first card stays listed
            remaining = box->count();
            Click(same, IDOK);
        });
        Click(choose, IDOK);
    });
    Command(33804);
    EXPECT_GT(candidates, 20);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(firstLine, QString("青木 一郎 / 東京都千代田区千代田１－１"));
    EXPECT_TRUE(deleteOffAtStart);
    EXPECT_EQ(remaining, 1);
    EXPECT_EQ(doc->GetRecordCount(), 5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"佐藤 花子", "青木 一郎", "鈴木 次郎", "田中 美紀",
                                                 "加藤 健"}));
}

TEST_F(ListDialogsTest, DuplicateCheckWithoutEqualCardsSaysSo) {
    QTimer::singleShot(0, [&]() {
        auto* choose = dynamic_cast<CItemSelectDlg*>(Modal());
        ASSERT_NE(choose, nullptr);
        choose->ApplyListText(CItemSelectDlg::ListText({CKstAddrDB::ItemNoToID(2)}));
        Click(choose, IDOK);
    });
    Command(33804);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, "指定項目のすべてが一致するｶｰﾄﾞはありません");
}

} // namespace

namespace {

TEST_F(ListDialogsTest, DisplaySettingsHideAndShowItemsAndChangeTheGap) {
    // A name typed before: the undo step that the widths must leave the last.
    doc->SetItemText("前の名前", 2, 0, FALSE);
    const int level = CVavezDoc::GetSpacingLevel();
    const int spacingBefore = list->GetSpacing();
    bool readingChecked = false;
    int lines = 0;
    QTimer::singleShot(0, [&]() {
        auto* dlg = dynamic_cast<CListSettingsDlg*>(Modal());
        ASSERT_NE(dlg, nullptr);
        auto* items = dynamic_cast<KstListBoxCtrl*>(dlg->GetDlgItem(13118)->GetWidget());
        const auto& l = dlg->GetLineItems();
        lines = int(l.size());
        auto line = [&](int item) { return int(std::find(l.begin(), l.end(), item) - l.begin()); };
        readingChecked = items->IsChecked(line(1));
        items->SetChecked(line(1), false); // the reading goes
        qobject_cast<QSlider*>(dlg->GetDlgItem(12839)->GetWidget())->setValue(6);
        dlg->CheckDlgButton(13342, 0); // the name no longer fixed
        Shot(dlg->GetWidget(), "list-settings.png");
        Click(dlg, IDOK);
    });
    Command(33824);
    EXPECT_TRUE(readingChecked);
    EXPECT_EQ(lines, 60 + 10);
    EXPECT_FALSE(doc->IsItemShown(1));
    EXPECT_EQ(CVavezDoc::GetSpacingLevel(), 6);
    EXPECT_GT(list->GetSpacing(), spacingBefore);
    EXPECT_TRUE(doc->IsMovable(2));
    // The widths of the list are no undo step: undo takes back the name.
    ASSERT_TRUE(doc->CanUndo());
    Command(33855);
    EXPECT_NE(Text(2, 0), "前の名前");
    EXPECT_FALSE(doc->IsItemShown(1));
    // Checked again, the item comes back at its default width.
    QTimer::singleShot(0, [&]() {
        auto* dlg = dynamic_cast<CListSettingsDlg*>(Modal());
        ASSERT_NE(dlg, nullptr);
        auto* items = dynamic_cast<KstListBoxCtrl*>(dlg->GetDlgItem(13118)->GetWidget());
        const auto& l = dlg->GetLineItems();
        items->SetChecked(int(std::find(l.begin(), l.end(), 1) - l.begin()), true);
        Click(dlg, IDOK);
    });
    Command(33824);
    EXPECT_EQ(doc->GetItemWidth(1, -1), doc->GetItemWidthDef(1));
    CVavezDoc::SetSpacingLevel(level);
}

} // namespace
