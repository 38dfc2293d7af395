#pragma once
// The profile: one tree of keys and typed values (the registry of the system's
// code), kept in one JSON file. The file lists each key by its full path with its
// values, each value by name and type:
//   {"key": "HKEY_CURRENT_USER\\Software\\VOLA", "values": [{"name": "Version",
//    "dword": 8}, {"name": "Face", "sz": "..."}, {"name": "Offset", "binary": "0a0b"},
//    {"name": "List", "multi_sz": ["a", "b"]}, {"name": "x", "type": 2, "hex": "..."}]}
// Paths name keys from a root ("HKEY_CURRENT_USER"), components separated by "\";
// empty components are skipped. Key and value names compare without regard to
// case, as the registry's do, and keep the case they were created with.
//
// Saving: every change marks the store dirty. Flush writes the whole tree to a
// temporary file, syncs it and renames it over the profile, so the file on disk is
// always either the old or the new profile, never half of one. Flush runs when a
// profile or key object is done with its work (their destructors), on the next
// turn of the event loop after a change, when the store is destroyed and, for the
// program's store, when the program exits.
//
// A profile file that cannot be read as a profile is renamed aside
// ("<name>.damaged", ".damaged-2", ...) and the store starts empty, so every read
// gives its default and the damaged file is still there to look at.
#include "platform/core/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;

// One value: its registry type and its bytes as the registry holds them. Text is
// UTF-8 with a terminating NUL; a string list is each string with its NUL, then one
// more NUL (so empty strings inside a list survive).
struct ProfileValue {
    DWORD type = 0;
    QByteArray data;

    static ProfileValue FromString(const QString& text);
    static ProfileValue FromDword(DWORD value);
    static ProfileValue FromBinary(const QByteArray& bytes);
    static ProfileValue FromStrings(const QStringList& strings);

    bool IsText() const;  // REG_SZ or REG_EXPAND_SZ
    bool IsDword() const; // REG_DWORD of 4 bytes
    // The text up to the first NUL.
    QString ToString() const;
    DWORD ToDword() const;
    QStringList ToStrings() const;
    // The value read as a number (a DWORD, or text read as ParseInt does) and as
    // text (text, or a DWORD in decimal); nothing for other types.
    std::optional<int> AsInt() const;
    std::optional<QString> AsText() const;
    // The number at the start of a text as the INI functions read it: blanks, a
    // sign, then decimal digits or 0x and hexadecimal digits; 0 when there is none.
    static int ParseInt(const QString& text);

    friend bool operator==(const ProfileValue&, const ProfileValue&) = default;
};

class ProfileStore {
public:
    // Reads the file (a missing file is an empty profile).
    explicit ProfileStore(const QString& filePath);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    // The program's profile, in DefaultFile(), created on first use.
    static ProfileStore& Instance();
    // Makes the program's profile the one in filePath (the old one is flushed first).
    static void UseFile(const QString& filePath);
    // $POSTCARD_PROFILE_DIR, else $XDG_CONFIG_HOME/postcard, else ~/.config/postcard.
    static QString DefaultFolder();
    static QString DefaultFile();

    // The application's own key below HKEY_CURRENT_USER\Software: the framework's
    // registry key and profile name (SetRegistryKey and the application title).
    static void SetApplicationKey(const QString& registryKey, const QString& profileName);
    static QString ApplicationRegistryKey();
    static QString ApplicationProfileName();
    // "HKEY_CURRENT_USER\Software\<registry key>\<profile name>".
    static QString ApplicationPath();
    // Joins two paths with one "\".
    static QString Join(const QString& path, const QString& sub);

    bool KeyExists(const QString& path) const;
    // Creates the key and its missing parents; *created tells whether it was new.
    bool CreateKey(const QString& path, bool* created = nullptr);
    // Removes a key below a root; without tree it must have no sub-keys. False when
    // the key is missing, is a root, or still has sub-keys.
    bool RemoveKey(const QString& path, bool tree);
    std::optional<ProfileValue> Get(const QString& path, const QString& name) const;
    // Stores a value; the key is created when createKey, else it must exist.
    bool Set(const QString& path, const QString& name, const ProfileValue& value,
             bool createKey = true);
    // False when there was no such value.
    bool Remove(const QString& path, const QString& name);
    // Names of the sub-keys and of the values, in the order they were created.
    QStringList Keys(const QString& path) const;
    QStringList Values(const QString& path) const;

    // Writes the profile when it changed; false when it could not be written (the
    // changes stay in memory and the next flush tries again).
    bool Flush();
    // Drops what is in memory and reads the file again.
    void Reload();
    bool IsDirty() const;
    QString FilePath() const { return m_filePath; }
    // Where the last damaged profile file was put aside; empty when none was.
    QString DamagedCopy() const;

    // The text of the file for the tree (and back), for tests and tools.
    QByteArray ToJson() const;

    // Called after the temporary file is written and synced and before it is
    // renamed; answering false stops the save there, as a crash would.
    using FaultHook = std::function<bool(const QString& tempPath)>;
    static void SetFaultHook(FaultHook hook);

    struct Node;

private:
    void Load();
    void Changed();
    bool WriteFile(const QByteArray& bytes);

    QString m_filePath;
    QString m_damagedCopy;
    std::unique_ptr<Node> m_root;
    bool m_dirty = false;
    bool m_flushPending = false;
    QObject* m_flushContext = nullptr;
    mutable std::recursive_mutex m_mutex;
};
