// templategen <folder>: writes the ready-made designs into the folder.
#include "tools/templategen/ReadyDesigns.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: templategen <folder>\n");
        return 2;
    }
    // Relative folders are taken from the current directory, and missing parents are created too.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "templategen: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const ReadyDesign& d : MakeReadyDesigns()) {
        QFile file(QDir(folder).filePath(d.fileName.q()));
        // A design without bytes counts as a failure, and it is tested before the open so that an
        // existing file of that name is not truncated. Designs written before the failure stay in
        // the folder.
        if (d.bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(d.bytes) != d.bytes.size() || !file.flush()) {
            std::fprintf(stderr, "templategen: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
