// The profile file (JSON) and the INI files of older versions.
#include "fuzz/FuzzSupport.h"
#include "platform/profile/IniFile.h"
#include "platform/profile/ProfileStore.h"

#include <QDir>
#include <QFile>

namespace {
// The folder belongs to this fuzzer alone, since every run ends by deleting the files in it.
QString Folder() {
    static const QString folder = [] {
        QString path = QDir(Fuzz::ScratchFolder()).filePath(QStringLiteral("profile-case"));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// Reads the values of a key and then goes into its subkeys. The root has depth 0 and a key at
// depth 16 is read but not entered further, so at most 17 levels are visited and deeply nested
// input cannot exhaust the stack.
void Walk(const ProfileStore& store, const QString& path, int depth) {
    for (const QString& name : store.Values(path))
        if (auto v = store.Get(path, name)) {
            // Each conversion is asked of the value whatever its type, so mismatched ones such as
            // a text taken as a number are covered.
            v->AsInt();
            v->AsText();
            v->ToStrings();
        }
    if (depth < 16)
        for (const QString& key : store.Keys(path))
            Walk(store, ProfileStore::Join(path, key), depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    IniFile ini;
    ini.Parse(bytes);
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section))
            ini.Get(section, key);

    QDir folder(Folder());
    const QString path = folder.filePath(QStringLiteral("profile.json"));
    {
        // The block closes the file before the store opens it by the same path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(bytes);
    }
    QByteArray json;
    {
        // The store is gone before the file is written again below, so only the text kept in json
        // carries over.
        ProfileStore store(path);
        Walk(store, QStringLiteral("HKEY_CURRENT_USER"), 0);
        Walk(store, QStringLiteral("HKEY_LOCAL_MACHINE"), 0);
        json = store.ToJson();
    }
    // What was read is written and reads the same again.
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(json);
    }
    {
        ProfileStore again(path);
        // The comparison is with the store's own output and not with the input, which may be
        // damaged or laid out differently. The second reading must give the same text and must not
        // count the file as damaged.
        if (again.ToJson() != json || !again.DamagedCopy().isEmpty()) __builtin_trap();
    }
    // Also removes hidden files and whatever a store left beside the profile, so nothing builds up
    // or reaches the next run.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    const QString path = QDir(Folder()).filePath(QStringLiteral("seed.json"));
    {
        ProfileStore store(path);
        const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Postcard\\Settings");
        store.Set(key, QStringLiteral("Version"), ProfileValue::FromDword(8));
        store.Set(key, QStringLiteral("Face"),
                  ProfileValue::FromString(QStringLiteral("ＭＳ 明朝")));
        store.Set(key, QStringLiteral("Offset"),
                  ProfileValue::FromBinary(QByteArray::fromHex("0a0b0c")));
        // The empty string in the middle checks that a list keeps its empty entries.
        store.Set(key + QStringLiteral("\\Recent"), QStringLiteral("List"),
                  ProfileValue::FromStrings(
                      {QStringLiteral("a.kxa"), QString(), QStringLiteral("住所録")}));
        // The values have to be in the file before it is opened below.
        store.Flush();
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) seeds.Add(QStringLiteral("profile.json"), file.readAll());
    seeds.Add(QStringLiteral("old.ini"),
              QByteArray("[Settings]\r\nVersion=8\r\nFace=\"\x82\x6c\x82\x72 \x96\xbe\x92\xa9\"\r\n"
                         "[Recent]\r\nFile1=C:\\a.kxa\r\n"));
}
