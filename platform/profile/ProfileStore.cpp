/*
 * Keeps a registry-like tree of keys and typed values in memory and saves it as one JSON file.
 * Load builds the tree; edits change it under the store's mutex and report to Changed, which marks
 * it dirty; Flush then writes the whole tree to a temporary file that replaces the old one. A
 * change made on the application's thread also schedules a flush through the event loop. A change
 * made elsewhere waits for a later Flush, which the destructor and the exit handler also call.
 */
#include "platform/profile/ProfileStore.h"

#include "platform/profile/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Load takes only a file with exactly this name and version. After a change to either, existing
// profiles would be set aside as damaged.
constexpr char kFormatName[] = "postcard profile";
constexpr int kFormatVersion = 1;
// A profile holds settings, not documents; anything larger is not ours.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                      "HKEY_LOCAL_MACHINE", "HKEY_USERS"};

// Lookups of keys and values compare names with this. The spelling stored first is kept when a
// later write uses other letter case.
bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Leading, trailing and doubled backslashes vanish: "\A\\B" gives A, B. A path without parts gives
// an empty list.
QStringList SplitPath(const QString& path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// One mutex covers both names, so SetApplicationKey replaces them together. registryKey may span
// several levels, as its initial value does.
struct AppKey {
    std::mutex mutex;
    QString registryKey = QStringLiteral("VOLA\\トムロ Ver.8");
    QString profileName = QStringLiteral("トムロ Ver.8");
};

AppKey& TheAppKey() {
    static AppKey key;
    return key;
}

// WriteFile holds this lock while the hook runs, and the mutex is not recursive, so a hook must
// not call SetFaultHook.
std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

ProfileStore::FaultHook& TheHook() {
    static ProfileStore::FaultHook hook;
    return hook;
}

// Held while the program's store is made, replaced or flushed at exit. It is not recursive, so
// code that runs under it must not call Instance.
std::mutex& InstanceMutex() {
    static std::mutex m;
    return m;
}

// The program's store is never destroyed, so that objects destroyed late at exit
// still find it; a handler saves it when the program ends.
ProfileStore*& InstancePtr() {
    static ProfileStore* p = nullptr;
    return p;
}

void FlushAtExit() {
    std::lock_guard lock(InstanceMutex());
    if (ProfileStore* p = InstancePtr()) p->Flush();
}

void RegisterExitFlush() {
    // The static's initialiser runs once, so the handler is registered a single time however many
    // stores are made.
    static const bool registered = (std::atexit(FlushAtExit), true);
    (void)registered;
}

// write may take fewer bytes than asked, so the loop goes on with the rest. An interrupted call is
// repeated; another error gives up with part of the data written, and the caller has to remove the
// file.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A rename is lasting only when the folder's own entry has reached the disk. Failure is ignored,
// because the new file is already in place by then.
void SyncFolder(const QString& folder) {
    int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// QByteArray::fromHex skips characters that are not hex digits, so bad text has to be refused
// before it. An empty string passes and stands for empty data.
bool IsHex(const QString& text) {
    if (text.size() % 2 != 0) return false;
    for (QChar c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// ProfileValue

ProfileValue ProfileValue::FromString(const QString& text) {
    // The terminating NUL belongs to the data: "ab" is stored as three bytes.
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    return {REG_SZ, bytes};
}

// The bytes are little-endian on every machine: 0x12345678 becomes 78 56 34 12.
ProfileValue ProfileValue::FromDword(DWORD value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return {REG_DWORD, bytes};
}

ProfileValue ProfileValue::FromBinary(const QByteArray& bytes) {
    return {REG_BINARY, bytes};
}

// Each string ends in a NUL and one more ends the list: "a", "b" become a 0 b 0 0. An empty list
// is a single NUL.
ProfileValue ProfileValue::FromStrings(const QStringList& strings) {
    QByteArray bytes;
    for (const QString& s : strings) {
        bytes.append(s.toUtf8());
        bytes.append('\0');
    }
    bytes.append('\0');
    return {REG_MULTI_SZ, bytes};
}

bool ProfileValue::IsText() const {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

bool ProfileValue::IsDword() const {
    return type == REG_DWORD && data.size() == 4;
}

// Data without a NUL is taken whole, so raw bytes written without a terminator can still be read.
QString ProfileValue::ToString() const {
    qsizetype end = data.indexOf('\0');
    return QString::fromUtf8(data.constData(), end < 0 ? data.size() : end);
}

DWORD ProfileValue::ToDword() const {
    if (data.size() < 4) return 0;
    DWORD v = 0;
    // char may be signed; without the cast to unsigned char a byte of 0xF0 would be extended and
    // set the higher bits as well.
    for (int i = 0; i < 4; ++i)
        v |= DWORD(static_cast<unsigned char>(data[i])) << (8 * i);
    return v;
}

// For a 0 b 0 0 the last NUL is dropped, which leaves end at 4, and the loop takes "a" at 0 and
// "b" at 2. Empty strings inside the list are kept: a 0 0 b 0 0 gives three items.
QStringList ProfileValue::ToStrings() const {
    QStringList out;
    qsizetype end = data.size();
    if (end > 0 && data[end - 1] == '\0') --end; // the list's own terminator
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype nul = data.indexOf('\0', pos);
        if (nul < 0 || nul >= end) nul = end;
        out.append(QString::fromUtf8(data.constData() + pos, nul - pos));
        pos = nul + 1;
    }
    return out;
}

// Text yields a number even when it has no digits, so nullopt stands for a type that cannot be
// converted. A DWORD above 0x7FFFFFFF comes out negative.
std::optional<int> ProfileValue::AsInt() const {
    if (IsDword()) return int(ToDword());
    if (IsText()) return ParseInt(ToString());
    return std::nullopt;
}

std::optional<QString> ProfileValue::AsText() const {
    if (IsText()) return ToString();
    if (IsDword()) return QString::number(int(ToDword()));
    return std::nullopt;
}

// Reads the number at the start and ignores what follows: " 12px" gives 12, "-0x10" gives -16 and
// "abc" gives 0.
int ProfileValue::ParseInt(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (i + 1 < n && text[i] == QLatin1Char('0') &&
        (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Wraps at 32 bits, as the unsigned result of the INI functions does.
    std::uint32_t value = 0;
    for (; i < n; ++i) {
        // digitValue also knows the digits of other scripts, so the test for ASCII below must end
        // the loop before such a digit is used.
        int digit = QChar(text[i]).digitValue();
        char16_t c = text[i].unicode();
        if (c > 0x7F) break;
        if (base == 16 && digit < 0) {
            if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
        }
        if (digit < 0 || digit >= base) break;
        value = value * std::uint32_t(base) + std::uint32_t(digit);
    }
    // Unsigned subtraction is defined for each value, so "-2147483648" works where negating a
    // signed int would overflow.
    if (negative) value = 0u - value;
    return int(value);
}

// ---------------------------------------------------------------------------------
// The tree

struct ProfileStore::Node {
    // Children and values keep the order in which they were added and are searched one by one.
    // Names on one level must differ by more than letter case, because lookups stop at the first
    // match.
    QString name;
    std::vector<std::unique_ptr<Node>> keys;
    std::vector<std::pair<QString, ProfileValue>> values;

    Node* Key(const QString& keyName) const {
        for (const auto& k : keys)
            if (SameName(k->name, keyName)) return k.get();
        return nullptr;
    }
    // Does not look for an existing key of that name, so callers try Key first. The node is
    // allocated on its own, and the returned pointer stays valid when the vector grows.
    Node* AddKey(const QString& keyName) {
        keys.push_back(std::make_unique<Node>());
        keys.back()->name = keyName;
        return keys.back().get();
    }
    int ValueIndex(const QString& valueName) const {
        for (size_t i = 0; i < values.size(); ++i)
            if (SameName(values[i].first, valueName)) return int(i);
        return -1;
    }
};

namespace {

using Node = ProfileStore::Node;

// An empty path answers the root itself, and a missing part ends the search with null.
Node* FindNode(Node* root, const QString& path) {
    Node* node = root;
    for (const QString& part : SplitPath(path)) {
        node = node->Key(part);
        if (!node) return nullptr;
    }
    return node;
}

// Adds just the roots that are missing, so those read from a file keep their place and contents.
void AddRoots(Node& root) {
    for (const char* name : kRootNames)
        if (!root.Key(QLatin1String(name))) root.AddKey(QLatin1String(name));
}

QJsonObject ValueToJson(const QString& name, const ProfileValue& v) {
    QJsonObject o;
    o.insert(QStringLiteral("name"), name);
    // A readable form is used only when it gives back the same value. A REG_SZ without its NUL,
    // with bytes after it or with invalid UTF-8 is saved by type number and hex bytes.
    if (v.type == REG_SZ && ProfileValue::FromString(v.ToString()) == v) {
        o.insert(QStringLiteral("sz"), v.ToString());
    } else if (v.IsDword()) {
        // A double holds every 32-bit value exactly, so nothing is rounded.
        o.insert(QStringLiteral("dword"), double(v.ToDword()));
    } else if (v.type == REG_BINARY) {
        o.insert(QStringLiteral("binary"), QString::fromLatin1(v.data.toHex()));
    } else if (v.type == REG_MULTI_SZ && ProfileValue::FromStrings(v.ToStrings()) == v) {
        o.insert(QStringLiteral("multi_sz"), QJsonArray::fromStringList(v.ToStrings()));
    } else {
        o.insert(QStringLiteral("type"), double(v.type));
        o.insert(QStringLiteral("hex"), QString::fromLatin1(v.data.toHex()));
    }
    return o;
}

bool JsonToDword(const QJsonValue& j, DWORD& out) {
    if (!j.isDouble()) return false;
    double d = j.toDouble();
    // Written as a negated range so that NaN fails too. The test comes before the cast, because
    // converting a double that is out of range is undefined.
    if (!(d >= 0 && d <= 4294967295.0) || std::floor(d) != d) return false;
    out = DWORD(d);
    return true;
}

bool JsonToValue(const QJsonValue& j, QString& name, ProfileValue& v) {
    if (!j.isObject()) return false;
    QJsonObject o = j.toObject();
    if (!o.value(QStringLiteral("name")).isString()) return false;
    name = o.value(QStringLiteral("name")).toString();
    // A value has its name and one readable form, or its name with "type" and "hex". An extra
    // member makes the value, and with it the whole file, malformed.
    if (o.size() != (o.contains(QStringLiteral("type")) ? 3 : 2)) return false;
    if (o.contains(QStringLiteral("sz"))) {
        QJsonValue s = o.value(QStringLiteral("sz"));
        if (!s.isString()) return false;
        v = ProfileValue::FromString(s.toString());
    } else if (o.contains(QStringLiteral("dword"))) {
        DWORD d = 0;
        if (!JsonToDword(o.value(QStringLiteral("dword")), d)) return false;
        v = ProfileValue::FromDword(d);
    } else if (o.contains(QStringLiteral("binary"))) {
        QJsonValue s = o.value(QStringLiteral("binary"));
        if (!s.isString() || !IsHex(s.toString())) return false;
        v = ProfileValue::FromBinary(QByteArray::fromHex(s.toString().toLatin1()));
    } else if (o.contains(QStringLiteral("multi_sz"))) {
        QJsonValue a = o.value(QStringLiteral("multi_sz"));
        if (!a.isArray()) return false;
        QStringList list;
        for (const QJsonValue& item : a.toArray()) {
            if (!item.isString()) return false;
            list.append(item.toString());
        }
        v = ProfileValue::FromStrings(list);
    } else if (o.contains(QStringLiteral("type")) && o.contains(QStringLiteral("hex"))) {
        DWORD type = 0;
        QJsonValue h = o.value(QStringLiteral("hex"));
        if (!JsonToDword(o.value(QStringLiteral("type")), type) || !h.isString() ||
            !IsHex(h.toString()))
            return false;
        v = {type, QByteArray::fromHex(h.toString().toLatin1())};
    } else {
        return false;
    }
    return true;
}

// Lists a key by its path when it holds values, or nothing at all; a key that only
// holds other keys follows from their paths. Parents come before their sub-keys, so
// reading the list back gives every key its old place among its siblings.
void KeysToJson(const Node& node, const QString& path, bool isRoot, QJsonArray& out) {
    // An empty top-level key is left out, since AddRoots puts the predefined ones back after
    // loading.
    if (!node.values.empty() || (node.keys.empty() && !isRoot)) {
        QJsonObject o;
        o.insert(QStringLiteral("key"), path);
        if (!node.values.empty()) {
            QJsonArray values;
            for (const auto& [name, v] : node.values)
                values.append(ValueToJson(name, v));
            o.insert(QStringLiteral("values"), values);
        }
        out.append(o);
    }
    for (const auto& k : node.keys)
        KeysToJson(*k, path + QLatin1Char('\\') + k->name, false, out);
}

// Builds the tree below root from the list; false when it is not a well-formed list.
bool JsonToKeys(const QJsonArray& keys, Node& root) {
    // Finds a key that is listed twice, also in other letter case, as both spellings lead to the
    // same node. A parent made in passing for a sub-key is not in the set and may still be listed
    // later.
    std::set<const Node*> listed;
    for (const QJsonValue& j : keys) {
        if (!j.isObject()) return false;
        QJsonObject o = j.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != QLatin1String("key") && it.key() != QLatin1String("values"))
                return false;
        if (!o.value(QStringLiteral("key")).isString()) return false;
        Node* node = &root;
        for (const QString& part :
             o.value(QStringLiteral("key")).toString().split(QLatin1Char('\\'))) {
            // This split keeps empty parts, unlike SplitPath, so an empty path or a doubled
            // backslash in the file is refused.
            if (part.isEmpty()) return false;
            Node* next = node->Key(part);
            node = next ? next : node->AddKey(part);
        }
        if (!listed.insert(node).second) return false;
        if (!o.contains(QStringLiteral("values"))) continue;
        QJsonValue values = o.value(QStringLiteral("values"));
        if (!values.isArray()) return false;
        for (const QJsonValue& jv : values.toArray()) {
            QString name;
            ProfileValue v;
            // A second value of the same name, compared without case, is refused, because lookups
            // would never reach it.
            if (!JsonToValue(jv, name, v) || node->ValueIndex(name) >= 0) return false;
            node->values.emplace_back(name, v);
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// ProfileStore

ProfileStore::ProfileStore(const QString& filePath)
    : m_filePath(filePath), m_root(std::make_unique<Node>()), m_flushContext(new QObject) {
    Load();
}

ProfileStore::~ProfileStore() {
    Flush();
    // Deleting the context also cancels a flush that is still waiting, whose function would
    // otherwise use a destroyed store.
    delete m_flushContext;
}

ProfileStore& ProfileStore::Instance() {
    // The lock covers both the test and the creation, so two threads calling for the first time
    // share one store.
    std::lock_guard lock(InstanceMutex());
    ProfileStore*& p = InstancePtr();
    if (!p) {
        p = new ProfileStore(DefaultFile());
        RegisterExitFlush();
    }
    return *p;
}

// The old store saves its changes in its destructor before the new one loads. References taken
// from Instance earlier are dead afterwards.
void ProfileStore::UseFile(const QString& filePath) {
    std::lock_guard lock(InstanceMutex());
    ProfileStore*& p = InstancePtr();
    delete p;
    p = new ProfileStore(filePath);
    RegisterExitFlush();
}

// An empty variable counts as unset. With neither variable set, the folder is .config/postcard in
// the home folder.
QString ProfileStore::DefaultFolder() {
    QString dir = qEnvironmentVariable("POSTCARD_PROFILE_DIR");
    if (!dir.isEmpty()) return dir;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("postcard"));
}

QString ProfileStore::DefaultFile() {
    return QDir(DefaultFolder()).filePath(QStringLiteral("profile.json"));
}

void ProfileStore::SetApplicationKey(const QString& registryKey, const QString& profileName) {
    AppKey& key = TheAppKey();
    std::lock_guard lock(key.mutex);
    key.registryKey = registryKey;
    key.profileName = profileName;
}

QString ProfileStore::ApplicationRegistryKey() {
    AppKey& key = TheAppKey();
    std::lock_guard lock(key.mutex);
    return key.registryKey;
}

QString ProfileStore::ApplicationProfileName() {
    AppKey& key = TheAppKey();
    std::lock_guard lock(key.mutex);
    return key.profileName;
}

QString ProfileStore::ApplicationPath() {
    return Join(Join(QStringLiteral("HKEY_CURRENT_USER\\Software"), ApplicationRegistryKey()),
                ApplicationProfileName());
}

// A backslash goes only between two non-empty parts, so an empty name adds no level.
QString ProfileStore::Join(const QString& path, const QString& sub) {
    if (sub.isEmpty()) return path;
    if (path.isEmpty()) return sub;
    return path + QLatin1Char('\\') + sub;
}

bool ProfileStore::KeyExists(const QString& path) const {
    std::lock_guard lock(m_mutex);
    return FindNode(m_root.get(), path) != nullptr;
}

// *created is set on each return: false for a path without parts, true when at least one level was
// missing and has been added.
bool ProfileStore::CreateKey(const QString& path, bool* created) {
    std::lock_guard lock(m_mutex);
    QStringList parts = SplitPath(path);
    if (created) *created = false;
    if (parts.isEmpty()) return false;
    Node* node = m_root.get();
    bool isNew = false;
    for (const QString& part : parts) {
        Node* next = node->Key(part);
        if (!next) {
            next = node->AddKey(part);
            isNew = true;
        }
        node = next;
    }
    if (created) *created = isNew;
    if (isNew) Changed();
    return true;
}

bool ProfileStore::RemoveKey(const QString& path, bool tree) {
    std::lock_guard lock(m_mutex);
    QStringList parts = SplitPath(path);
    // A path needs two parts, so a top-level key such as HKEY_CURRENT_USER cannot be removed.
    if (parts.size() < 2) return false;
    QString last = parts.takeLast();
    Node* parent = FindNode(m_root.get(), parts.join(QLatin1Char('\\')));
    if (!parent) return false;
    for (auto it = parent->keys.begin(); it != parent->keys.end(); ++it) {
        if (!SameName((*it)->name, last)) continue;
        if (!tree && !(*it)->keys.empty()) return false;
        // Erasing frees the key with everything below it and makes the iterator invalid, so the
        // loop must end here.
        parent->keys.erase(it);
        Changed();
        return true;
    }
    return false;
}

// Answers a copy made under the lock, which stays good when the entry is changed or removed later.
std::optional<ProfileValue> ProfileStore::Get(const QString& path, const QString& name) const {
    std::lock_guard lock(m_mutex);
    Node* node = FindNode(m_root.get(), path);
    if (!node) return std::nullopt;
    int i = node->ValueIndex(name);
    if (i < 0) return std::nullopt;
    return node->values[size_t(i)].second;
}

bool ProfileStore::Set(const QString& path, const QString& name, const ProfileValue& value,
                       bool createKey) {
    std::lock_guard lock(m_mutex);
    // Without parts, FindNode would answer the nameless root. ToJson starts with the keys below
    // it, so a value stored there would be missing from the file.
    if (SplitPath(path).isEmpty()) return false;
    // CreateKey locks m_mutex again while it is held here, so the mutex has to be recursive.
    if (createKey && !CreateKey(path)) return false;
    Node* node = FindNode(m_root.get(), path);
    if (!node) return false;
    int i = node->ValueIndex(name);
    if (i >= 0) {
        // Writing an equal value does not mark the store dirty, so saving unchanged settings again
        // causes no file write.
        if (node->values[size_t(i)].second == value) return true;
        node->values[size_t(i)].second = value;
    } else {
        node->values.emplace_back(name, value);
    }
    Changed();
    return true;
}

bool ProfileStore::Remove(const QString& path, const QString& name) {
    std::lock_guard lock(m_mutex);
    Node* node = FindNode(m_root.get(), path);
    if (!node) return false;
    int i = node->ValueIndex(name);
    if (i < 0) return false;
    node->values.erase(node->values.begin() + i);
    Changed();
    return true;
}

// A missing key gives an empty list, just like a key without sub-keys; KeyExists tells them apart.
QStringList ProfileStore::Keys(const QString& path) const {
    std::lock_guard lock(m_mutex);
    QStringList out;
    if (Node* node = FindNode(m_root.get(), path))
        for (const auto& k : node->keys)
            out.append(k->name);
    return out;
}

QStringList ProfileStore::Values(const QString& path) const {
    std::lock_guard lock(m_mutex);
    QStringList out;
    if (Node* node = FindNode(m_root.get(), path))
        for (const auto& v : node->values)
            out.append(v.first);
    return out;
}

bool ProfileStore::IsDirty() const {
    std::lock_guard lock(m_mutex);
    return m_dirty;
}

QString ProfileStore::DamagedCopy() const {
    std::lock_guard lock(m_mutex);
    return m_damagedCopy;
}

void ProfileStore::SetFaultHook(FaultHook hook) {
    std::lock_guard lock(HookMutex());
    TheHook() = std::move(hook);
}

// Callers hold m_mutex and have already changed the tree.
void ProfileStore::Changed() {
    m_dirty = true;
    // Several changes in one turn of the event loop are saved together.
    QCoreApplication* app = QCoreApplication::instance();
    // The timer needs an application and an event loop in the context object's own thread.
    // Otherwise nothing is scheduled and the change stays dirty until a later Flush.
    // m_flushPending keeps a second timer from being started.
    if (m_flushPending || !app || QThread::currentThread() != app->thread() ||
        m_flushContext->thread() != app->thread())
        return;
    m_flushPending = true;
    QTimer::singleShot(0, m_flushContext, [this] {
        m_flushPending = false;
        Flush();
    });
}

QByteArray ProfileStore::ToJson() const {
    std::lock_guard lock(m_mutex);
    QJsonObject top;
    top.insert(QStringLiteral("format"), QLatin1String(kFormatName));
    top.insert(QStringLiteral("version"), kFormatVersion);
    // The nameless root is not written. The list is flat: each item carries its full path,
    // starting with the top-level key.
    QJsonArray keys;
    for (const auto& k : m_root->keys)
        KeysToJson(*k, k->name, true, keys);
    top.insert(QStringLiteral("keys"), keys);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

bool ProfileStore::Flush() {
    // The lock is held across the file write, so no edit can slip in between taking the text and
    // clearing m_dirty and be taken for saved. After a failed write m_dirty stays set.
    std::lock_guard lock(m_mutex);
    if (!m_dirty) return true;
    if (!WriteFile(ToJson())) return false;
    m_dirty = false;
    return true;
}

bool ProfileStore::WriteFile(const QByteArray& bytes) {
    QFileInfo info(m_filePath);
    QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) return false;
    // The temporary file lies beside the profile because rename cannot cross file systems.
    // Replacing the name in one step means that a reader finds the old file or the new one, never
    // half of one.
    const QString tempPath = m_filePath + QStringLiteral(".tmp");
    const QByteArray temp = QFile::encodeName(tempPath);
    // A temporary file left by an earlier attempt is emptied and used again. A new one is readable
    // and writable by its owner only.
    int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data must be on disk before the rename, or a crash could leave the profile's name on an
    // incomplete file.
    bool ok = WriteAll(fd, bytes.constData(), size_t(bytes.size())) && ::fsync(fd) == 0;
    // close stands first so that it runs even when writing failed; its own error counts as a
    // failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    {
        std::lock_guard hookLock(HookMutex());
        // When the hook answers false, the finished temporary file stays where it is and the old
        // profile is untouched.
        if (TheHook() && !TheHook()(tempPath)) return false;
    }
    if (::rename(temp.constData(), QFile::encodeName(m_filePath).constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    SyncFolder(folder);
    return true;
}

// Changes not yet flushed are lost, since Load replaces the tree and clears m_dirty.
void ProfileStore::Reload() {
    std::lock_guard lock(m_mutex);
    Load();
}

void ProfileStore::Load() {
    // Starting from an empty tree makes a missing file a normal case: good stays true and just the
    // roots are added.
    m_root = std::make_unique<Node>();
    m_dirty = false;
    QFile file(m_filePath);
    bool good = true;
    if (file.exists()) {
        QJsonParseError error{};
        QJsonDocument doc;
        // The size is tested before readAll, so a file that is too large is not read into memory.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
            good = false;
        } else {
            doc = QJsonDocument::fromJson(file.readAll(), &error);
            file.close();
            QJsonObject top = doc.object();
            good = error.error == QJsonParseError::NoError && doc.isObject() &&
                   top.value(QStringLiteral("format")).toString() == QLatin1String(kFormatName) &&
                   top.value(QStringLiteral("version")).toInt() == kFormatVersion &&
                   top.size() == 3 && top.value(QStringLiteral("keys")).isArray();
            if (good) {
                good = JsonToKeys(top.value(QStringLiteral("keys")).toArray(), *m_root);
            }
        }
    }
    if (!good) {
        // JsonToKeys may have filled part of the tree before it failed, and none of that is kept.
        m_root = std::make_unique<Node>();
        QString aside = m_filePath + QStringLiteral(".damaged");
        // Tries .damaged, then .damaged-2, .damaged-3 and so on up to the first free name, so
        // earlier copies are not overwritten.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = m_filePath + QStringLiteral(".damaged-%1").arg(n);
        if (QFile::rename(m_filePath, aside)) {
            m_damagedCopy = aside;
            qWarning("The profile %s could not be read; it was kept as %s.",
                     qUtf8Printable(m_filePath), qUtf8Printable(aside));
        } else {
            qWarning("The profile %s could not be read.", qUtf8Printable(m_filePath));
        }
    }
    // Done without Changed, so a freshly loaded store is not dirty and is not written back just
    // for its roots.
    AddRoots(*m_root);
}
