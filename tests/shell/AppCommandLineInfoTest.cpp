/*
 * Feeds hand-made argument lists through the command line parser, one ParseParam call per
 * argument, and checks the resulting file name, second path and shell command.
 */
#include "shell/AppCommandLineInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Arg {
    const char* text;
    BOOL flag;
};

CAppCommandLineInfo Parse(const std::vector<Arg>& args) {
    CAppCommandLineInfo info;
    // The last argument must be marked: MFC turns the default FileNew into FileOpen only then, if
    // a file name was given.
    for (size_t i = 0; i < args.size(); ++i)
        info.ParseParam(args[i].text, args[i].flag, i + 1 == args.size());
    return info;
}

TEST(AppCommandLineInfo, TheFlagZNamesTheSecondPath) {
    // The flag's place decides the roles: Z A B opens A with B second, while A z B opens B with A
    // second.
    struct Case {
        std::vector<Arg> args;
        const char* file;
        const char* second;
        BOOL pending;
    } cases[] = {
        {{{"Z", TRUE}, {"A", FALSE}, {"B", FALSE}}, "A", "B", TRUE},
        {{{"A", FALSE}, {"z", TRUE}, {"B", FALSE}}, "B", "A", TRUE},
        {{{"Z", TRUE}, {"A", FALSE}}, "A", "", FALSE},
        {{{"A", FALSE}}, "A", "", FALSE},
        {{{"A", FALSE}, {"Z", TRUE}}, "A", "", FALSE},
    };
    for (const Case& c : cases) {
        const CAppCommandLineInfo info = Parse(c.args);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strSecondPath, c.second);
        EXPECT_EQ(info.m_bSecondPathPending, c.pending);
        EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    }
}

TEST(AppCommandLineInfo, OtherFlagsGoToTheFrameworkAndEndThePendingFlag) {
    const CAppCommandLineInfo info = Parse({{"Z", TRUE}, {"nologo", TRUE}, {"A", FALSE}});
    EXPECT_FALSE(info.m_bShowSplash);
    EXPECT_EQ(info.m_strFileName, "A");
    EXPECT_TRUE(info.m_strSecondPath.IsEmpty());
    // With no arguments ParseParam is never called, so this checks the constructor's default.
    EXPECT_EQ(Parse({}).m_nShellCommand, CCommandLineInfo::FileNew);
}

} // namespace
