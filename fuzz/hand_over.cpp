// The message a second start of the program hands to the running one over the
// local socket: the file names to open.
#include "fuzz/FuzzSupport.h"
#include "platform/ui/KsclProhibitDupExecute.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList files;
    if (!CKsclProhibitDupExecute::DecodeFiles(Fuzz::Bytes(data, size), files)) return 0;
    // Whatever is taken is handed over again unchanged.
    QStringList again;
    if (!CKsclProhibitDupExecute::DecodeFiles(CKsclProhibitDupExecute::EncodeFiles(files), again) ||
        again != files)
        std::abort();
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    seeds.Add(QStringLiteral("none"), CKsclProhibitDupExecute::EncodeFiles({}));
    seeds.Add(QStringLiteral("two"),
              CKsclProhibitDupExecute::EncodeFiles(
                  {QStringLiteral("/home/user/住所録.kxa"), QStringLiteral("/tmp/a b%c.kxb")}));
}
