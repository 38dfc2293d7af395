// The maker's controls as widgets: properties, methods and events by number.
#include "platform/core/Collections.h"
#include "platform/core/Geometry.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/kstctrl/KstStaticCtrl.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/kstctrl/KstTimerButtonCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTest>

namespace {
struct Fired {
    int id;
    QVariantList args;
};

// Plays an input method: the kana being typed arrive first, then the finished text with the
// composition emptied. sendEvent returns once the widget has handled the event, so callers can
// check right away. An empty preedit stands for typing without conversion.
void Compose(QWidget* w, const QString& preedit, const QString& commit) {
    QInputMethodEvent pre(preedit, {});
    QApplication::sendEvent(w, &pre);
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(w, &done);
}
} // namespace

TEST(KstCtrlEdit, ReadingComesFromThePreeditText) {
    KstEditCtrl edit;
    QStringList readings;
    edit.SetEventSink([&](int id, QVariantList& a) {
        if (id == 13) readings.append(a.value(0).toString());
    });
    // The committed 山田 does not tell how it was typed, so the reading has to be kept from the
    // preedit before it.
    Compose(&edit, QString::fromUtf8("やまだ"), QString::fromUtf8("山田"));
    EXPECT_EQ(edit.text(), QString::fromUtf8("山田"));
    EXPECT_EQ(edit.GetProperty(15).toString(), QString::fromUtf8("やまだ"));
    // A second word goes on; typing without conversion reads as itself.
    Compose(&edit, QString::fromUtf8("たろう"), QString::fromUtf8("太郎"));
    Compose(&edit, QString(), QStringLiteral("A"));
    EXPECT_EQ(edit.Reading(), QString::fromUtf8("やまだたろうA"));
    EXPECT_EQ(readings.size(), 3);
    // Emptying the field starts the reading again; it can also be set.
    edit.clear();
    EXPECT_TRUE(edit.Reading().isEmpty());
    EXPECT_TRUE(edit.SetProperty(15, QString::fromUtf8("すずき")));
    EXPECT_EQ(edit.Reading(), QString::fromUtf8("すずき"));
}

// A kanji takes 2 bytes, an ASCII letter or a half-width kana 1. With 5 bytes 山田 uses 4 and 太
// would need 6, so a character is dropped whole, not split. A limit of 0 means no limit.
TEST(KstCtrlEdit, ByteLimitCountsCodePage932Bytes) {
    struct Case {
        int limit;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {4, "abcdef", "abcd"},  {4, "山田太郎", "山田"},     {5, "山田太郎", "山田"},
        {5, "ｱｲｳｴｵｶ", "ｱｲｳｴｵ"}, {0, "山田太郎", "山田太郎"},
    };
    for (const Case& c : cases) {
        KstEditCtrl edit;
        // The limit is set before the text, so this checks that text set by the program is cut
        // too.
        edit.Invoke(23, {c.limit});
        edit.SetProperty(-517, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.kept)) << c.typed << " " << c.limit;
    }
}

TEST(KstCtrlEdit, SelectionByNumber) {
    KstEditCtrl edit;
    edit.setText("abcdef");
    // Selects from 1 up to but not including 3, so bc is what method 26 replaces below.
    edit.Invoke(29, {1, 3, 0});
    LONG s = -1, e = -1;
    // Results go out through addresses; s and e start at -1 so an untouched one fails.
    edit.Invoke(21, {KstPtr(&s), KstPtr(&e)});
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 3);
    edit.Invoke(26, {QStringLiteral("XY")});
    EXPECT_EQ(edit.text(), "aXYdef");
    EXPECT_FALSE(edit.GetProperty(999).isValid());
    EXPECT_FALSE(edit.SetProperty(999, 1));
}

TEST(KstCtrlCombo, ReadingAndItemsByNumber) {
    KstComboBoxCtrl combo;
    Compose(&combo, QString::fromUtf8("かぶしきがいしゃ"), QString::fromUtf8("株式会社"));
    EXPECT_EQ(combo.Invoke(78, {}).toString(), QString::fromUtf8("かぶしきがいしゃ"));
    EXPECT_EQ(combo.GetProperty(28).toString(), QString::fromUtf8("株式会社"));
    for (const char* s : {"東京", "大阪", "東北"})
        combo.Invoke(39, {QString::fromUtf8(s)});
    EXPECT_EQ(combo.Invoke(31, {}).toInt(), 3);
    // Method 45 matches the start of an item and begins after the given index: from -1 it finds 東京
    // at 0, from 0 it finds 東北 at 2.
    EXPECT_EQ(combo.Invoke(45, {-1, QString::fromUtf8("東")}).toInt(), 0);
    EXPECT_EQ(combo.Invoke(45, {0, QString::fromUtf8("東")}).toInt(), 2);
    // Method 50 wants the whole text, so 大 alone does not find 大阪.
    EXPECT_EQ(combo.Invoke(50, {-1, QString::fromUtf8("大阪")}).toInt(), 1);
    EXPECT_EQ(combo.Invoke(50, {-1, QString::fromUtf8("大")}).toInt(), -1);
    CStringArray all;
    EXPECT_EQ(combo.Invoke(53, {KstPtr(&all)}).toInt(), 3);
    ASSERT_EQ(all.GetSize(), 3);
    EXPECT_EQ(all.GetAt(2).q(), QString::fromUtf8("東北"));
    combo.Invoke(42, {});
    EXPECT_EQ(combo.Invoke(54, {KstPtr(&all), 0}).toInt(), 3);
    EXPECT_EQ(combo.Invoke(56, {1}).toString(), QString::fromUtf8("大阪"));
    combo.SetProperty(15, 2); // half-width input: the input method is off
    EXPECT_EQ(combo.GetProperty(15).toInt(), 2);
    EXPECT_FALSE(combo.testAttribute(Qt::WA_InputMethodEnabled));
    combo.SetProperty(15, 1);
    EXPECT_TRUE(combo.testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(KstCtrlNumber, TypedValueIsCheckedAgainstRangeAndDecimals) {
    struct Case {
        // The upper limit comes first, as method 22 takes it. Both limits are allowed values, and
        // more decimals than given are refused even inside the range, as 2.55 with one decimal.
        double max, min;
        int decimals;
        const char* typed;
        bool valid;
    };
    const Case cases[] = {
        {30, 1, 0, "12", true},   {30, 1, 0, "0", false},     {30, 1, 0, "1", true},
        {30, 1, 0, "30", true},   {30, 1, 0, "1.5", false},   {30, 1, 0, "x", false},
        {9.9, 0, 1, "2.5", true}, {9.9, 0, 1, "2.55", false}, {9.9, 0, 1, "", false},
    };
    for (const Case& c : cases) {
        KstScrollBarCtrl n;
        n.Invoke(22, {c.max, c.min, c.decimals, 0});
        n.SetTypedText(QString::fromUtf8(c.typed));
        EXPECT_EQ(n.Invoke(38, {0}).toInt() != 0, c.valid) << c.typed;
    }
}

TEST(KstCtrlNumber, IntegerRangeSuffixAndValueEvent) {
    KstScrollBarCtrl n;
    std::vector<int> values;
    n.SetEventSink([&](int id, QVariantList& a) {
        if (id == 1) values.push_back(a.value(0).toInt());
    });
    n.Invoke(23, {20, 5, 0}); // either order
    EXPECT_EQ(n.GetProperty(4).toDouble(), 5);
    EXPECT_EQ(n.GetProperty(5).toDouble(), 20);
    // The suffix stays out of the text read from property 21, which is 12 below.
    n.SetProperty(6, QStringLiteral("/ 30"));
    n.SetProperty(19, 12);
    EXPECT_EQ(n.GetProperty(19).toInt(), 12);
    EXPECT_EQ(n.GetProperty(21).toString(), "12");
    EXPECT_EQ(values, (std::vector<int>{5, 12})); // the range moved the value first
    n.stepBy(1);
    EXPECT_EQ(n.GetProperty(19).toInt(), 13);
    std::vector<std::pair<int, int>> flags;
    // A new sink replaces the first. Event 1 has its flag in the second argument, while event 2 is
    // recorded by its first, so 14 below is a value and the 0 and 1 are flags.
    n.SetEventSink([&](int id, QVariantList& a) {
        flags.emplace_back(id, id == 1 ? a.value(1).toInt() : a.value(0).toInt());
    });
    // Both Enters send event 1; its flag is 1 when nothing changed since the Enter before.
    QTest::keyClick(&n, Qt::Key_Return); // the changes before were told already
    QTest::keyClick(&n, Qt::Key_Return); // Enter without a change
    n.stepBy(1);
    EXPECT_EQ(flags, (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 14}}));
}

TEST(KstCtrlList, CheckMarksDividersAndEvents) {
    KstListBoxCtrl list;
    std::vector<Fired> fired;
    // Set before the items are added, so the check for no events covers the calls that fill the
    // list.
    list.SetEventSink([&](int id, QVariantList& a) {
        QVariantList copy = a;
        // The second argument of event 10 is the address of a LONG. It is read while the sink
        // runs, so the record holds a number and not an address.
        if (id == 10) copy[1] = int(*reinterpret_cast<LONG*>(a[1].value<quintptr>()));
        fired.push_back({id, copy});
    });
    list.Invoke(59, {QString::fromUtf8("氏名"), 1, QString::fromUtf8("必須")});
    list.Invoke(59, {QVariant(), 1, QVariant()}); // a divider between groups
    list.Invoke(59, {QString::fromUtf8("住所"), 0, QVariant()});
    list.Invoke(44, {QStringLiteral("-")});
    // Dividers count as items, so the entries have the indexes 0 and 2 and the dividers 1 and 3.
    ASSERT_EQ(list.Invoke(24, {}).toInt(), 4);
    EXPECT_TRUE(list.Invoke(61, {0}).toBool());
    EXPECT_FALSE(list.Invoke(61, {2}).toBool());
    EXPECT_FALSE(list.Invoke(66, {1}).toBool());
    EXPECT_FALSE(list.Invoke(66, {3}).toBool());
    EXPECT_TRUE(list.Invoke(66, {2}).toBool());
    EXPECT_TRUE(fired.empty()) << "what the program sets is not told back";

    // Going through the item and not through a numbered method makes this a user's change, which
    // is told.
    list.item(2)->setCheckState(Qt::Checked); // as a click does
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].id, 10);
    EXPECT_EQ(fired[0].args, (QVariantList{1, 2, 1}));
    list.SetProperty(22, 2);
    EXPECT_EQ(list.GetProperty(22).toInt(), 2);
    list.SetProperty(22, 1); // a divider cannot be selected
    // The refused selection also drops the one on item 2.
    EXPECT_EQ(list.GetProperty(22).toInt(), -1);
    EXPECT_TRUE(list.Invoke(63, {2, 0x808080}).toBool());
    EXPECT_EQ(list.item(2)->foreground().color(), QColor(0x80, 0x80, 0x80));
}

TEST(KstCtrlTab, QuietSelectionAndChangeEvent) {
    KstTabCtrl tab;
    tab.resize(300, 200);
    std::vector<std::pair<int, int>> changes;
    tab.SetEventSink([&](int id, QVariantList& a) {
        if (id == 2) changes.emplace_back(a.value(0).toInt(), a.value(1).toInt());
    });
    for (const char* t : {"自宅", "会社", "その他"})
        tab.Invoke(5, {QString::fromUtf8(t), 10});
    EXPECT_EQ(tab.Invoke(6, {}).toInt(), 3);
    tab.Invoke(9, {2, 1});
    EXPECT_EQ(tab.Invoke(8, {}).toInt(), 2);
    EXPECT_TRUE(changes.empty());
    // A negative number, -1 - index, selects and sends the event with the old and new tab; tab 1
    // is -2. Starting from -1 leaves a number for tab 0 too, which a plain minus sign would not.
    tab.Invoke(9, {-1 - 1, 1});
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 1}}));
    tab.Invoke(9, {-1 - 1, 1}); // again: the page still follows
    EXPECT_EQ(changes.size(), 2u);
    RECT rc{};
    EXPECT_TRUE(tab.Invoke(19, {KstPtr(&rc), 0}).toBool());
    EXPECT_GT(rc.top, 0);
    EXPECT_LT(rc.bottom, 200);
    EXPECT_FALSE(tab.Invoke(11, {7, QStringLiteral("x")}).toBool());
    // The keyboard turns to the next enabled tab and tells it like a click.
    tab.Invoke(17, {2, 0});
    tab.Invoke(9, {0, 1});
    changes.clear();
    QTest::keyClick(&tab, Qt::Key_Right);
    // Tab 2 is the last, so with it disabled there is nowhere to go and no second event.
    QTest::keyClick(&tab, Qt::Key_Right); // tab 2 is disabled
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(KstCtrlTimerButton, RepeatsUntilTheStepAsksToStop) {
    KstTimerButtonCtrl button;
    button.resize(20, 20);
    int steps = 0, released = 0;
    button.SetEventSink([&](int id, QVariantList& a) {
        // The count rises for event 3 only, since the && tests the id first. On the third step the
        // sink writes 1 to the LONG it was given, which asks the button to stop.
        if (id == 3 && ++steps == 3) *reinterpret_cast<LONG*>(a.value(0).value<quintptr>()) = 1;
        if (id == 2) ++released;
    });
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(button.IsRepeating());
    // Long enough for more than the two steps still to come, so a fourth would show if the request
    // were ignored.
    QTest::qWait(KstTimerButtonCtrl::kFirstDelay + 4 * KstTimerButtonCtrl::kRepeat);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(button.IsRepeating());
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(released, 1);
}

TEST(KstCtrlStatic, OwnerDrawingAsksTheSink) {
    KstStaticCtrl s;
    s.resize(40, 30);
    s.SetProperty(16, QStringLiteral("OwnerDraw"));
    int draws = 0;
    s.SetEventSink([&](int id, QVariantList& a) {
        if (id != 1) return;
        ++draws;
        auto* p = a.value(0).value<QPainter*>();
        auto* r = reinterpret_cast<RECT*>(a.value(1).value<quintptr>());
        // ASSERT_TRUE returns from the sink only, so the test itself goes on after a failure.
        ASSERT_TRUE(p && r);
        EXPECT_EQ(r->right, 40);
        EXPECT_EQ(r->bottom, 30);
        p->fillRect(0, 0, r->right, r->bottom, Qt::red);
    });
    // grab paints the widget at once, so the sink has run when it returns.
    const QImage img = s.grab().toImage();
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red));
    s.SetProperty(1, QString::fromUtf8("一行目\r\n二行目"));
    EXPECT_EQ(s.GetProperty(1).toString(), QString::fromUtf8("一行目\r\n二行目"));
}

TEST(KstCtrlList, OwnerDrawnItemsAskTheSink) {
    KstListBoxCtrl list;
    list.resize(120, 200);
    for (const char* s : {"a", "b", "c"})
        list.Invoke(44, {QString::fromUtf8(s)});
    // Three items of 40 pixels take 120 of the 200, so all of them are in view and get drawn.
    list.SetOwnerDraw(true, 40);
    list.SetProperty(22, 1);
    std::vector<std::pair<int, int>> drawn; // (index, state)
    list.SetEventSink([&](int id, QVariantList& a) {
        if (id != 5) return;
        auto* p = a.value(0).value<QPainter*>();
        auto* r = reinterpret_cast<RECT*>(a.value(1).value<quintptr>());
        ASSERT_TRUE(p && r);
        EXPECT_EQ(r->bottom - r->top, 40);
        // The lowest bit of the state marks the selected item; the rest is masked off so that it
        // cannot upset the comparison.
        drawn.emplace_back(a.value(2).toInt(), a.value(4).toInt() & 1);
        p->fillRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top),
                    a.value(2).toInt() == 1 ? Qt::blue : Qt::white);
    });
    list.show();
    const QImage img = list.viewport()->grab().toImage();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1], std::make_pair(1, 1));
    EXPECT_EQ(drawn[0].second, 0);
    // Height 60 falls in item 1, which covers 40 to 79.
    EXPECT_EQ(img.pixelColor(10, 60), QColor(Qt::blue));
}

TEST(KstCtrlEdit, MultiLineFormKeepsTheNumbers) {
    KstMultiEditCtrl edit;
    edit.SetProperty(-517, QString::fromUtf8("一行目\r\n二行目"));
    // The widget keeps \n between lines; the property takes and gives \r\n.
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8("一行目\n二行目"));
    EXPECT_EQ(edit.GetProperty(-517).toString(), QString::fromUtf8("一行目\r\n二行目"));
    edit.Invoke(29, {0, 3, 0});
    LONG s = -1, e = -1;
    edit.Invoke(21, {KstPtr(&s), KstPtr(&e)});
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 3);
    // Six bytes are just the three kanji of the first line. Here the limit comes after the text,
    // so it must cut what is already there.
    edit.Invoke(23, {6});
    EXPECT_EQ(edit.GetProperty(-517).toString(), QString::fromUtf8("一行目"));
    edit.clear();
    edit.Invoke(23, {0});
    Compose(&edit, QString::fromUtf8("すずき"), QString::fromUtf8("鈴木"));
    EXPECT_EQ(edit.GetProperty(15).toString(), QString::fromUtf8("すずき"));
}
