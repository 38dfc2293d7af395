// The town rename table of the bulk postal-code update: lines of old name,
// prefecture, old name and new name in Shift_JIS, each row then applied to an address.
#include "address/VavezDoc.h"
#include "fuzz/FuzzSupport.h"
#include "platform/core/Cp932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto rows = CVavezDoc::ParseRenameTable(Fuzz::Bytes(data, size));
    for (const auto& row : rows) {
        CString address(QStringLiteral("東京都千代田区") + row.oldName.q() +
                        QStringLiteral("１−２"));
        CVavezDoc::RenameTown(address, row);
    }
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    seeds.Add(QStringLiteral("table.csv"),
              Cp932::EncodeLenient(QStringLiteral("東京都,旧町名,新町名\r\n,大手町,丸の内\r\n"
                                                  "大阪府,本町,中央\r\n")));
}
