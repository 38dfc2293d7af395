// layoutgen <folder>: writes the standard address layouts into the folder.
#include "tools/layoutgen/StandardLayouts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// Exit status 2 means wrong usage and 1 a folder or file that could not be written. The first
// failure ends the run, so files written before it stay in the folder.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: layoutgen <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "layoutgen: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const StandardLayout& l : MakeStandardLayouts()) {
        QFile file(QDir(folder).filePath(l.fileName.q()));
        // QFile buffers what write accepts, so the flush is part of the test.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(l.bytes) != l.bytes.size() || !file.flush()) {
            std::fprintf(stderr, "layoutgen: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
