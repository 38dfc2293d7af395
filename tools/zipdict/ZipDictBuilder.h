#pragma once
// Builds the three dictionary files from Japan Post's address list (KEN_ALL) and
// large-office list (JIGYOSYO) and a telephone-area table.
#include "postal/WordBlock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class CZipDictBuilder {
public:
    struct Stats {
        int kenLines = 0, kenRecords = 0, officeRows = 0, records = 0;
        int prefectures = 0, cities = 0, words = 0, prefixes = 0;
        int telKeys = 0, telKeysMapped = 0, telAreas = 0, telAreasMapped = 0;
        QStringList unmappedAreas;
    };

    // Rows of KEN_ALL (15 fields each); records over several lines are joined.
    bool AddAddressRows(const std::vector<QStringList>& rows, QString* error);
    // Rows of JIGYOSYO (13 fields each).
    bool AddOfficeRows(const std::vector<QStringList>& rows, QString* error);
    // Five-digit telephone keys (area code without its 0, then the exchange) and the
    // place each serves.
    void SetTelAreas(std::map<int, QString> areas) { m_telAreas = std::move(areas); }
    // Writes <folder>/<name>.kxz, .kxi and .kti, each whole or not at all.
    bool Write(const QString& folder, const QString& name, const QDateTime& stamp, QString* error);
    const Stats& GetStats() const { return m_stats; }

    // The dictionary records of one KEN_ALL town text.
    static std::vector<ZipRecord> TownRecords(const QString& town, const QString& townKana,
                                              bool hasChome);
    // Field 0 of a record: the seven-digit code and the older code.
    static QString CodeField(const QString& code7, const QString& oldCode);

private:
    struct Word {
        QString name, kana;
        std::vector<ZipRecord> records;
    };
    struct City {
        QString name, kana;
        std::vector<Word> words;
    };
    struct Pref {
        int code = 0;
        QString name, kana;
        std::vector<City> cities;
        City offices;
    };
    Pref& PrefFor(int code, const QString& name, const QString& kana);

    std::map<int, Pref> m_prefs;
    std::map<int, QString> m_telAreas;
    Stats m_stats;
};
