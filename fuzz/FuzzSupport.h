#pragma once
// What every fuzz target shares. A target is one source file that defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
// and
//   void FuzzWriteSeeds(Fuzz::Seeds& seeds)
// which writes the target's first inputs with the program's own writers. The
// shared start-up (LLVMFuzzerInitialize, here) gives every target a headless Qt
// application and folders of its own; run with POSTCARD_FUZZ_SEEDS=<folder> a
// target writes its seeds there and ends.
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

class Seeds {
public:
    explicit Seeds(QString folder) : m_folder(std::move(folder)) {}
    // One seed file; names are plain file names.
    void Add(const QString& name, const QByteArray& bytes);
    int Count() const { return m_count; }

private:
    QString m_folder;
    int m_count = 0;
};

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The whole of a file the program wrote (a CMemFile, typically).
QByteArray Contents(CFile& file);

// A folder of this process for files a reader must open by name.
QString ScratchFolder();

// Runs fn; the framework's exceptions are the readers' expected refusals.
template <class Fn> void Refusable(Fn fn) {
    try {
        fn();
    } catch (CException* e) {
        e->Delete();
    }
}

} // namespace Fuzz

void FuzzWriteSeeds(Fuzz::Seeds& seeds);
