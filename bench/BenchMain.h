#pragma once
// The start of every benchmark program: the offscreen platform and a fresh
// profile, data and config folder of its own, so that no run reads or writes
// the user's settings, then the Qt application its benchmarks need.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace BenchMain {

// Once per program, before its application is made.
inline void PrepareEnvironment() {
    static const bool prepared = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir home;
        for (const char* name : {"profile", "data", "config"})
            QDir(home.path()).mkpath(QString::fromLatin1(name));
        qputenv("POSTCARD_PROFILE_DIR", QDir(home.path()).filePath("profile").toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home.path()).filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
        return true;
    }();
    (void)prepared;
}

// The application of a program whose benchmarks make it on first use.
template <class App> App& Application() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static App* app = [] {
        PrepareEnvironment();
        return new App(argc, argv);
    }();
    return *app;
}

// Google Benchmark's run of the program's benchmarks, for programs with a
// main of their own.
inline int Run(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchMain
