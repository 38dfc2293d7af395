/*
 * Gives each test an empty folder named after its suite and name, and points the profile store at
 * a file there before the test body runs.
 */
#pragma once
// Each profile test starts from a profile file of its own.
#include "platform/profile/ProfileStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = QDir(TestSupport::TempDir())
                       .filePath(QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()),
                                                             QLatin1String(info->name())));
        // Clears what an earlier run of the same test left, so that its profile is not read.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        ProfileStore::UseFile(ProfilePath());
    }
    // The store outlives the test, so a fault hook left set would reach the next one.
    void TearDown() override { ProfileStore::SetFaultHook({}); }

    QString ProfilePath() const { return QDir(m_folder).filePath(QStringLiteral("profile.json")); }
    QString Folder() const { return m_folder; }
    static ProfileStore& Store() { return ProfileStore::Instance(); }
    // Saves, then reads the profile again from its file.
    static void Reload() {
        ASSERT_TRUE(Store().Flush());
        Store().Reload();
    }

private:
    QString m_folder;
};
