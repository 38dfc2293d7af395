#pragma once
// A book test with the small postal dictionary as the conversion sheet and a
// fresh data folder of its own.
#include "DocFixture.h"

#include "postal/ZipCnvPst.h"
#include "tests/postal/SmallDictionary.h"

#include <QDir>

class DictionaryDocTest : public DocTest {
protected:
    explicit DictionaryDocTest(const char* folderPrefix) : m_prefix(folderPrefix) {}
    void SetUp() override {
        DocTest::SetUp();
        sheet = std::make_unique<CZipCnvPst>("ZipCode7", nullptr,
                                             CString(SmallDictionary::Folder()).c_str());
        App().pZipSheet = sheet.get();
        dir = TestSupport::TempDir() + QString("/%1%2").arg(m_prefix).arg(++serial);
        QDir().mkpath(dir);
        App().strDataFolder = CString(dir);
    }
    void TearDown() override {
        DocTest::TearDown();
        sheet.reset();
    }

    static inline int serial = 0;
    std::unique_ptr<CZipCnvPst> sheet;
    QString dir;

private:
    const char* m_prefix;
};
