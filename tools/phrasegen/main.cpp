// phrasegen: writes the phrase files of the fixed-phrase dialog. Each source is
// a UTF-8 text of phrases separated by lines holding only "%" ("#" lines are
// notes); each phrase becomes a Shift-JIS string with CR LF line breaks ended
// by a NUL byte, and the file is named after the source in capitals with the
// extension ".KXT".
//   phrasegen <output folder> <source.txt>...
#include "platform/core/Cp932.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {
bool Convert(const QString& source, const QString& folder) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "phrasegen: cannot read %s\n", qPrintable(source));
        return false;
    }
    const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
    QByteArray out;
    QStringList phrase;
    auto flush = [&]() -> bool {
        while (!phrase.isEmpty() && phrase.last().isEmpty())
            phrase.removeLast();
        if (phrase.isEmpty()) return true;
        QByteArray bytes;
        int bad = -1;
        if (!Cp932::Encode(phrase.join(QStringLiteral("\r\n")), bytes, &bad)) {
            std::fprintf(stderr, "phrasegen: %s: a character without a Shift-JIS code\n",
                         qPrintable(source));
            return false;
        }
        out += bytes;
        out += '\0';
        phrase.clear();
        return true;
    };
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u'#')) continue;
        if (line == QStringLiteral("%")) {
            if (!flush()) return false;
            continue;
        }
        if (phrase.isEmpty() && line.isEmpty()) continue;
        phrase.append(line);
    }
    if (!flush()) return false;
    const QString name = QFileInfo(source).completeBaseName().toUpper() + QStringLiteral(".KXT");
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "phrasegen: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: phrasegen <output folder> <source.txt>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "phrasegen: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i)
        if (!Convert(QString::fromLocal8Bit(argv[i]), folder)) return 1;
    return 0;
}
