#pragma once
// An INI file of the older versions, read-only: "[section]" lines and "key=value"
// lines in code page 932. Section and key names compare without regard to case;
// blanks around names and values are dropped, and one pair of quotes around a
// value; the first of two equal sections or keys counts, as the INI functions do.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class IniFile {
public:
    // Reads a file; false (and empty) when it is missing, unreadable or far larger
    // than an INI file can be.
    bool Load(const QString& path);
    // Reads the text of a file (bytes in code page 932; CR LF or LF line ends).
    void Parse(const QByteArray& bytes);

    std::optional<QString> Get(const QString& section, const QString& key) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // The file of that name in folder, found without regard to case; empty when
    // there is none.
    static QString Find(const QString& folder, const QString& name);

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> entries;
    };
    const Section* FindSection(const QString& name) const;

    std::vector<Section> m_sections;
};
