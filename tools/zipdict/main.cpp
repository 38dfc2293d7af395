// zipdict: builds the postal-code dictionary from Japan Post's lists.
//   zipdict <source folder> <output folder> [<name>]
// The source folder holds KEN_ALL.CSV and JIGYOSYO.CSV, on their own or zipped.
#include "tools/zipdict/TelAreas.h"
#include "tools/zipdict/ZipDictBuilder.h"
#include "tools/zipdict/ZipSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <cstdio>

// Runs the steps in a fixed order: read both lists, add addresses, add offices, set telephone
// areas, write. Exit code 2 means too few arguments, 1 a step that failed, with its reason on
// stderr, and 0 success.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 3) {
        fprintf(stderr, "usage: zipdict <source folder> <output folder> [<name>]\n");
        return 2;
    }
    const QString source = args[1], output = args[2];
    const QString name = args.size() > 3 ? args[3] : QStringLiteral("ZipCode7");
    QByteArray ken, offices;
    QDateTime kenStamp, officeStamp;
    QString error;
    // The second list isn't read once the first has failed, so error holds the reason of the
    // failure that stopped the run.
    if (!ZipSource::ReadList(source, QStringLiteral("KEN_ALL.CSV"), ken, &kenStamp, &error) ||
        !ZipSource::ReadList(source, QStringLiteral("JIGYOSYO.CSV"), offices, &officeStamp,
                             &error)) {
        fprintf(stderr, "zipdict: %s\n", qPrintable(error));
        return 1;
    }
    CZipDictBuilder builder;
    if (!builder.AddAddressRows(ZipSource::ParseCsv(ken), &error) ||
        !builder.AddOfficeRows(ZipSource::ParseCsv(offices), &error)) {
        fprintf(stderr, "zipdict: %s\n", qPrintable(error));
        return 1;
    }
    builder.SetTelAreas(TelAreas::Load());
    // The later of the two source times is passed on, so the stamp depends on the lists and not on
    // when the tool runs.
    if (!builder.Write(output, name, std::max(kenStamp, officeStamp), &error)) {
        fprintf(stderr, "zipdict: %s\n", qPrintable(error));
        return 1;
    }
    const auto& s = builder.GetStats();
    printf("zipdict: %d address lines in %d records, %d offices; %d prefectures, %d cities, %d "
           "words, %d records, "
           "%d postal prefixes\n",
           s.kenLines, s.kenRecords, s.officeRows, s.prefectures, s.cities, s.words, s.records,
           s.prefixes);
    printf("zipdict: telephone: %d of %d keys mapped; %d of %d area names matched a municipality\n",
           s.telKeysMapped, s.telKeys, s.telAreasMapped, s.telAreas);
    // The names themselves go to a log beside the dictionary: they are no errors.
    const QString log = QDir(output).filePath(name + QStringLiteral(".log"));
    // QSaveFile replaces the log only on commit, so a failed write leaves an earlier log as it
    // was.
    QSaveFile file(log);
    QByteArray text = "Telephone area names that match no municipality of the address list:\n";
    for (const QString& area : s.unmappedAreas)
        text += area.toUtf8() + '\n';
    // The log is written even when no area is left over, with its heading alone, so a list from an
    // earlier run doesn't linger. A failure here returns 1 although the dictionary has already
    // been written.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        fprintf(stderr, "zipdict: %s: cannot be written\n", qPrintable(log));
        return 1;
    }
    if (!s.unmappedAreas.isEmpty())
        printf("zipdict: %lld area names match no municipality (listed in %s)\n",
               (long long)s.unmappedAreas.size(), qPrintable(log));
    return 0;
}
