// The packed string lists of older versions' INI files, read whole and piece by
// piece, in both number forms, and the older lists converted to the current ones.
#include "fuzz/FuzzSupport.h"
#include "platform/profile/KsclProfile.h"
#include "shell/OldSettingCopier.h"
#include "shell/PackedStringList.h"

#include <QDir>
#include <QFile>

namespace {
QString Folder() {
    static const QString folder = [] {
        QString path = QDir(Fuzz::ScratchFolder()).filePath(QStringLiteral("packed-case"));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const CString text(QString::fromLatin1(bytes));
    for (BOOL newForm : {TRUE, FALSE}) {
        CStringArray items;
        CPackedStringList::Decode(text, newForm, items);
        for (int i = 0; i < items.GetSize(); ++i) {
            COldSettingCopier::ConvertFieldAssignment(items[i], 5);
            COldSettingCopier::ConvertItemList(items[i]);
        }
    }
    // The same bytes as an INI file with split lists and sets of named lists.
    const QString path = QDir(Folder()).filePath(QStringLiteral("Old.INI"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(bytes);
    }
    CKsclProfile ini(0, "", CString(path), 0);
    CPackedStringList list(&ini, "Vavez Values", "Search");
    list.Read("titles", "To CSV");
    for (int mode : {0, 1}) {
        CPackedListSet set(&ini, "Field to Item", mode);
        CStringArray titles, strings;
        for (int i = -1; i <= set.GetTitles(titles); ++i)
            set.GetList(i, strings);
    }
    QFile::remove(path);
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    seeds.Add(QStringLiteral("new-form"), "009002003abxyz");
    seeds.Add(QStringLiteral("old-form"), "060203abxyz");
    seeds.Add(QStringLiteral("ini"),
              "[Vavez Values]\nSearch nf=0\nSearch dc=2\nSearch tc=1\nSearch tb1=060203\n"
              "Search dt1=ab\nSearch dt2=xyz\n[Field to Item]\ntitles nf=1\n"
              "titles=009006005k1listak2two\nk1=123\nk2=*A@CABC\n");
}
