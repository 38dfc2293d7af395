// The postal-code dictionary: its data (.kxz), index (.kxi) and telephone
// (.kti) files. The first byte chooses the file that the rest of the input
// replaces; the other two are those of a small dictionary that the builder
// makes at start-up. Lookups of every kind then run over the three.
#include "fuzz/FuzzSupport.h"
#include "postal/ZipCnv.h"
#include "tools/zipdict/ZipDictBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {
// The position in this array is the number that the first input byte selects, so a changed order
// would give stored inputs another file.
const char* const kExtensions[] = {".kxz", ".kxi", ".kti"};
const QString kName = QStringLiteral("ZipCode7");

// Splits each line at every comma, even inside quotes, so no field may contain one. A field that
// starts with a quote loses its first and last character: the 9 characters of "0600000" with its
// quotes become the 7 digits, and spaces inside quotes stay.
std::vector<QStringList> Rows(std::initializer_list<const char*> lines) {
    std::vector<QStringList> rows;
    for (const char* line : lines) {
        QStringList fields;
        for (QString f : QString::fromUtf8(line).split(u','))
            fields << (f.startsWith(u'"') ? f.mid(1, f.size() - 2) : f);
        rows.push_back(fields);
    }
    return rows;
}

// The folder of the small dictionary, built once.
QString BaseDictionary() {
    // Built at the first call and kept for the whole process. Inputs are written to another
    // folder, so these files stay as the builder made them.
    static const QString folder = [] {
        const QString path = QDir(Fuzz::ScratchFolder()).filePath(QStringLiteral("base"));
        QDir().mkpath(path);
        CZipDictBuilder builder;
        QString error;
        bool ok = builder.AddAddressRows(
            Rows({
                R"~(01101,"060  ","0600000","ﾎｯｶｲﾄﾞｳ","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ","ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ","北海道","札幌市中央区","以下に掲載がない場合",0,0,0,0,0,0)~",
                R"~(01101,"060  ","0600042","ﾎｯｶｲﾄﾞｳ","ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ","ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)","北海道","札幌市中央区","大通西（１～１９丁目）",1,0,1,0,0,0)~",
                R"~(13101,"100  ","1000000","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ","東京都","千代田区","以下に掲載がない場合",0,0,0,0,0,0)~",
                R"~(13101,"100  ","1006001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ｶｽﾐｶﾞｾｷｶｽﾐｶﾞｾｷﾋﾞﾙ(1ｶｲ)","東京都","千代田区","霞が関霞が関ビル（１階）",0,0,0,0,0,0)~",
                R"~(27127,"530  ","5300001","ｵｵｻｶﾌ","ｵｵｻｶｼｷﾀｸ","ｳﾒﾀﾞ","大阪府","大阪市北区","梅田",0,0,1,0,0,0)~",
            }),
            &error);
        ok =
            ok &&
            builder.AddOfficeRows(
                Rows(
                    {R"~(13101,"ｶｲｹｲｹﾝｻｲﾝ","会計検査院","東京都","千代田区","霞が関","３丁目２－２","1008941","100  ","銀座",0,0,0)~"}),
                &error);
        // The numbers match the telephone lookups below once the leading zero is dropped: 03 with
        // 0000 gives 30000, and 06 with 1230 gives 61230.
        builder.SetTelAreas({{30000, QStringLiteral("東京")}, {61230, QStringLiteral("大阪")}});
        // Because ok is chained, the first failing step skips the later ones and its message is
        // still in error when it is printed.
        ok = ok && builder.Write(path, kName, QDateTime(QDate(2026, 5, 29), QTime(0, 0), Qt::UTC),
                                 &error);
        if (!ok) {
            std::fprintf(stderr, "small dictionary: %s\n", qPrintable(error));
            std::abort();
        }
        return path;
    }();
    return folder;
}

// Gives empty bytes when the file cannot be opened, so the caller cannot tell that from an empty
// file.
QByteArray FileOf(const QString& folder, int which) {
    QFile file(QDir(folder).filePath(kName + QString::fromLatin1(kExtensions[which])));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write stops the process as a failed open does, since the lookups would otherwise run
// over a file that is not the intended input.
void Write(const QString& folder, int which, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(kName + QString::fromLatin1(kExtensions[which])));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A first byte of 4 gives 4 % 3 = 1, so the rest of the input becomes the index file.
    const int which = data[0] % 3;
    const QString base = BaseDictionary();
    const QString folder = QDir(Fuzz::ScratchFolder()).filePath(QStringLiteral("case"));
    QDir().mkpath(folder);
    // All three files are written in every run because the folder is shared; otherwise the file
    // replaced by the previous input would still be there.
    for (int i = 0; i < 3; ++i)
        Write(folder, i, i == which ? Fuzz::Bytes(data + 1, size - 1) : FileOf(base, i));
    CZipCnv cnv(CString(folder).c_str(), CString(kName).c_str());
    // The lookups below run only on a dictionary that opened without an error and whose index
    // loaded.
    if (cnv.GetErrorCode() != CZipCnv::errNone || !cnv.LoadIndex()) return 0;
    const std::vector<CString>* divisions = nullptr;
    cnv.GetDivisionList(divisions);
    std::vector<CString> names, prefs, cities, towns;
    CString marks, name;
    cnv.GetPrefList(&names, &marks);
    cnv.ZipToAddress("100", "6001", FALSE, FALSE);
    cnv.ZipToAddress("060", "", TRUE, FALSE);
    cnv.ZipToAddress("530", "00", FALSE, TRUE);
    cnv.FindTown("千代田区", "霞が関", &prefs, &cities, &towns);
    cnv.FindLargeOffice("会計検査院");
    cnv.TelToAddress("03", "0000");
    cnv.TelToAddress("06", "1230");
    // Address to code: the place read from a typed address, by prefecture.
    if (cnv.SelectPrefByName("東京都")) {
        CZipCnv::CPlaceSplit split;
        cnv.SplitPlace("千代田区霞が関３丁目", split);
        int city = -1, word = -1;
        cnv.FindTownInPref(&city, &word, "霞が関");
    }
    const CZipTbl* table = nullptr;
    cnv.LookupZip3("100", &table);
    // Goes down by prefecture, city and word, selecting an entry before asking for the list below
    // it. The limit of 8 at each level keeps a run to at most 512 words, however many entries a
    // damaged index claims.
    for (int p = 0; p < int(names.size()) && p < 8; ++p) {
        cnv.SelectPref(p);
        cnv.GetPrefName(name);
        cnv.GetCityList(&cities, &marks);
        for (int c = 0; c < int(cities.size()) && c < 8; ++c) {
            cnv.SelectCity(c);
            cnv.GetWordList(&towns, &marks);
            for (int w = 0; w < int(towns.size()) && w < 8; ++w) {
                cnv.SelectWord(w);
                CWordBlock* records = nullptr;
                cnv.GetRecords(records);
                cnv.FindRecords("大通西", "５丁目", "");
            }
        }
    }
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    const QString base = BaseDictionary();
    // Each seed is an unchanged file led by its own number, so running it puts the file back in
    // its place and the lookups see the complete small dictionary.
    for (int i = 0; i < 3; ++i)
        seeds.Add(kName + QString::fromLatin1(kExtensions[i]),
                  QByteArray(1, char(i)) + FileOf(base, i));
}
