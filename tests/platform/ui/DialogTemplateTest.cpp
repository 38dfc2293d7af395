#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WinDefs.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QRect>

namespace {
const char* kSample = R"DLG(# a comment line
dialog 3090 0 0 186 95 center
  caption "差出人書式の登録"
  font 9 "ＭＳ Ｐゴシック"
  control groupbox -1 "書式名を入力してください" 7 7 172 60
  control kst.edit 12833 "" 64 20 108 12 tabstop group   # trailing comment
  control autoradio 12831 "上書き" 64 40 40 10 tabstop group disabled
  control kst.number 12985 "" 10 70 40 12 4=0 5=4 6="/ 30"
  control defpushbutton 1 "登録(&R)" 70 74 50 14 tabstop
  control pushbutton 0xFFFF "a\x1Eb\"c\\" 1 2 3 4 hidden
end
)DLG";
} // namespace

TEST(DialogTemplate, ParsesDialogAndControlsInOrder) {
    QStringList errors;
    const auto list = DialogTemplates::Parse(QString::fromUtf8(kSample), "sample", &errors);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(list.size(), 1u);
    const DialogTemplate& t = list[0];
    EXPECT_EQ(t.id, 3090u);
    EXPECT_EQ(t.caption.q(), QString::fromUtf8("差出人書式の登録"));
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.rect, CRect(0, 0, 186, 95));
    EXPECT_TRUE(t.style & DS_CENTER);
    ASSERT_EQ(t.controls.size(), 6u);
    EXPECT_EQ(t.controls[0].id, -1);
    EXPECT_EQ(t.controls[1].kind.q(), "kst.edit");
    EXPECT_EQ(t.controls[1].rect, CRect(64, 20, 172, 32));
    EXPECT_EQ(t.controls[1].style & (WS_TABSTOP | WS_GROUP | WS_VISIBLE),
              WS_TABSTOP | WS_GROUP | WS_VISIBLE);
    EXPECT_TRUE(t.controls[2].style & WS_DISABLED);
    EXPECT_EQ(t.controls[2].style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    const auto& props = t.controls[3].properties;
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props[1], std::make_pair(5, QVariant(4)));
    EXPECT_EQ(props[2], std::make_pair(6, QVariant(QStringLiteral("/ 30"))));
    EXPECT_EQ(t.controls[4].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(t.controls[5].id, -1);
    EXPECT_EQ(t.controls[5].text.q(), QString("a\x1E"
                                              "b\"c\\"));
    EXPECT_FALSE(t.controls[5].style & WS_VISIBLE);
    EXPECT_EQ(t.Control(12985), &t.controls[3]);
}

TEST(DialogTemplate, ReportsFaultsAndKeepsTheSoundDialogs) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"dialog 1 0 0 10\nend\n", ":1: dialog needs an id and a rectangle"},
        {"dialog 1 0 0 10 10\n control gadget 5 \"\" 0 0 1 1\nend\n",
         ":2: unknown control kind gadget"},
        {"dialog 1 0 0 10 10\n control edit 5 \"abc 0 0 1 1\nend\n", ":2: unterminated text"},
        {"dialog 1 0 0 10 10\n control edit 5 \"\" 0 0 -1 1\nend\n", ":2: control needs"},
        {"dialog 1 0 0 10 10\n control edit 5 \"\" 0 0 1 1 sparkle\nend\n",
         ":2: unknown control style sparkle"},
        {"dialog 1 0 0 10 10\n caption\nend\n", ":2: caption needs one text"},
        {"dialog 1 0 0 10 10\n", ":2: dialog inside a dialog"},
        {"control edit 5 \"\" 0 0 1 1\n", ":1: control outside a dialog"},
        {"dialog 70000 0 0 10 10\nend\n", ":1: dialog needs"},
    };
    for (const Case& c : cases) {
        QStringList errors;
        const QString text = QString::fromUtf8(c.text) + "dialog 2 0 0 5 5\nend\n";
        const auto list = DialogTemplates::Parse(text, "t", &errors);
        ASSERT_FALSE(errors.isEmpty()) << c.text;
        EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.error)))
            << errors.first().toStdString();
        // The sound dialog after the broken one is still there (unless the broken one swallowed
        // it).
        if (!QString(c.text).endsWith("10 10\n")) {
            ASSERT_FALSE(list.empty()) << c.text;
            EXPECT_EQ(list.back().id, 2u);
        }
    }
}

TEST(DialogTemplate, AddedTemplatesAreFoundById) {
    EXPECT_EQ(DialogTemplates::Add("dialog 64001 0 0 20 20\n caption \"x\"\nend\n"), 1);
    ASSERT_NE(DialogTemplates::Find(64001), nullptr);
    EXPECT_EQ(DialogTemplates::Find(64001)->caption.q(), "x");
    EXPECT_EQ(DialogTemplates::Find(64002), nullptr);
    EXPECT_TRUE(DialogTemplates::LoadErrors().isEmpty())
        << DialogTemplates::LoadErrors().join('\n').toStdString();
}

TEST(DialogUnits, ConvertWithTheFontsAverageCharacterSize) {
    const DialogUnits u(DialogUnits::DialogFont(9));
    ASSERT_GT(u.BaseX(), 0);
    ASSERT_GT(u.BaseY(), 0);
    for (int dlu : {0, 1, 3, 4, 7, 8, 100, 186}) {
        EXPECT_EQ(u.X(dlu), (dlu * u.BaseX() + 2) / 4) << dlu;
        EXPECT_EQ(u.Y(dlu), (dlu * u.BaseY() + 4) / 8) << dlu;
    }
    EXPECT_EQ(u.X(4), u.BaseX());
    EXPECT_EQ(u.Y(8), u.BaseY());
    const QRect r = u.Map(CRect(4, 8, 12, 24));
    EXPECT_EQ(r, QRect(u.BaseX(), u.BaseY(), 2 * u.BaseX(), 2 * u.BaseY()));
    EXPECT_EQ(QFontInfo(DialogUnits::DialogFont(9)).family(), "Noto Sans CJK JP");
}

TEST(DialogTemplate, DialogWithoutEndIsLeftOut) {
    QStringList errors;
    EXPECT_TRUE(
        DialogTemplates::Parse("dialog 1 0 0 10 10\n caption \"x\"\n", "t", &errors).empty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().endsWith("dialog without end"));
}
