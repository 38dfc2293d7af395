/*
 * Maps the face names that Windows documents use to font families installed here, through a fixed
 * table and a cache of the installed families. A lookup goes to the table by exact name first and
 * then asks the cache whether the family is there. Adding a font file empties the cache and raises
 * a counter, by which callers that keep resolved fonts notice that their results are out of date.
 */
#include "platform/gdi/FaceTable.h"

#include <QFontDatabase>
#include <QHash>

namespace FaceTable {

const char* const kAppFamily = "Noto Sans CJK JP";

namespace {

struct FaceEntry {
    const char* windowsFace;
    const char* family;
    bool japanese;
    bool fixedPitch = false;
};

// Windows faces that the system's documents name, and what draws them here.
constexpr FaceEntry kFaces[] = {
    {"ＭＳ 明朝", "IPAexMincho", true, true},
    {"ＭＳ Ｐ明朝", "IPAexMincho", true},
    {"ＭＳ ゴシック", "IPAexGothic", true, true},
    {"ＭＳ Ｐゴシック", "IPAexGothic", true},
    {"ＭＳ ＵＩゴシック", "Noto Sans CJK JP", true},
    {"MS UI Gothic", "Noto Sans CJK JP", true},
    {"MS Mincho", "IPAexMincho", true, true},
    {"MS PMincho", "IPAexMincho", true},
    {"MS Gothic", "IPAexGothic", true, true},
    {"MS PGothic", "IPAexGothic", true},
    {"ＡＲ行楷書体Ｈ", "IPAexMincho", true},
    {"ＡＲ楷書体Ｍ", "IPAexMincho", true},
    {"OCR-B", "DejaVu Sans Mono", false},
    {"System", "Noto Sans CJK JP", true},
    {"MS Sans Serif", "DejaVu Sans", false},
    {"MS Shell Dlg", "Noto Sans CJK JP", true},
    {"Arial", "DejaVu Sans", false},
    {"Times New Roman", "DejaVu Serif", false},
    {"Courier New", "DejaVu Sans Mono", false},
    {"IPAex明朝", "IPAexMincho", true},
    {"IPAexゴシック", "IPAexGothic", true},
};

int& AddedFiles() {
    static int added = 0;
    return added;
}

QHash<QString, bool>& FamilyCache() {
    static QHash<QString, bool> families;
    return families;
}

// An empty cache means not read yet: the list is fetched at the next question, so clearing the
// cache is enough to renew it. Keys are case-folded, and lookups must fold too.
const QHash<QString, bool>& InstalledFamilies() {
    QHash<QString, bool>& families = FamilyCache();
    if (families.isEmpty())
        for (const QString& f : QFontDatabase::families())
            families.insert(f.toCaseFolded(), true);
    return families;
}

bool Installed(const QString& family) {
    return InstalledFamilies().contains(family.toCaseFolded());
}

// The comparison is exact, case included: "arial" misses the table and is then tried as a family
// of its own name.
const FaceEntry* Find(const QString& face) {
    for (const FaceEntry& e : kFaces)
        if (face == QString::fromUtf8(e.windowsFace)) return &e;
    return nullptr;
}

} // namespace

QString InstalledFamily(const QString& face) {
    // An entry of the table is final: when its family is missing the answer is empty, even if a
    // font of the face's own name is installed.
    if (const FaceEntry* e = Find(face)) {
        QString family = QString::fromUtf8(e->family);
        return Installed(family) ? family : QString();
    }
    return Installed(face) ? face : QString();
}

bool AddFontFile(const QString& path) {
    if (QFontDatabase::addApplicationFont(path) < 0) return false;
    FamilyCache().clear();
    ++AddedFiles();
    return true;
}

int Generation() {
    return AddedFiles();
}

bool IsAvailable(const QString& face) {
    return !face.isEmpty() && !InstalledFamily(face).isEmpty();
}

QString DefaultFamily(bool roman) {
    return roman ? "IPAexMincho" : "IPAexGothic";
}

// Filtered at the first call and then kept, so font files must be added before that call to count
// here.
const QStringList& Fallbacks() {
    static const QStringList list = [] {
        QStringList l;
        for (const char* f : {"Noto Sans CJK JP", "IPAexGothic", "IPAexMincho", "DejaVu Sans"})
            if (Installed(f)) l << f;
        return l;
    }();
    return list;
}

QStringList WindowsFaces() {
    QStringList faces;
    for (const FaceEntry& e : kFaces)
        if (Installed(QString::fromUtf8(e.family))) faces << QString::fromUtf8(e.windowsFace);
    return faces;
}

bool IsFixedPitchFace(const QString& face) {
    const FaceEntry* e = Find(face);
    return e && e->fixedPitch;
}

// Faces outside the table are judged by their name alone.
bool IsJapaneseFace(const QString& face) {
    if (const FaceEntry* e = Find(face)) return e->japanese;
    return face.contains("CJK") || face.startsWith("IPA");
}

} // namespace FaceTable
