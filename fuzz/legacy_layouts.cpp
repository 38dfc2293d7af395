// The older version's user layouts from the profile: one entry, a string a
// line, rebuilt on a starting layout of the scratch folder and written as a
// user layout.
#include "draw/ZaveveDoc.h"
#include "fuzz/FuzzSupport.h"
#include "layout/AdrStroke.h"
#include "layout/AtnFreeStroke.h"
#include "layout/LayoutChoiceDlg.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/ZipStroke.h"

#include <QDir>
#include <QFile>

namespace {

// A postcard layout with every address slot that the tags name and a free
// item for each address item, under the names of the postcard layouts the
// entries start from.
void WriteStartingLayouts(const QString& folder) {
    CZaveveDoc doc(CLayoutHandler::kindAddress);
    doc.SetInteractive(FALSE);
    auto& handler = *static_cast<CVavezHandler*>(doc.GetVavezHandler());
    handler.SetAddressStroke(SLOT_ADDRESSEE_ZIP, new CZipStroke(SLOT_ADDRESSEE_ZIP));
    handler.SetAddressStroke(SLOT_SENDER_ZIP, new CZipStroke(SLOT_SENDER_ZIP));
    for (int slot :
         {SLOT_ADDRESSEE_ADDRESS, SLOT_ADDRESSEE_NAME, SLOT_SENDER_ADDRESS, SLOT_SENDER_NAME}) {
        auto* block = new CAdrStroke(slot);
        block->SetBounds(CRect(100 * slot, 100, 100 * slot + 90, 1200));
        handler.SetAddressStroke(slot, block);
    }
    for (int item = 0; item < CVavezHandler::freeItemSlots; ++item) {
        auto* free = new CAtnFreeStroke(item);
        free->SetBounds(CRect(10, 10 * item, 300, 10 * item + 9));
        handler.SetFreeItem(item, free);
    }
    const QByteArray bytes = doc.SaveToBytes();
    QDir().mkpath(folder);
    for (const char* name : {"PVFD_001.kit", "PHFD_001.kit", "EVLD_007.kit", "THHD_000.kit"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }
}

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    const QString root = Fuzz::ScratchFolder();
    WriteStartingLayouts(root + "/standard");
    VavezAppServices v;
    v.strLayoutFolder = CString(root + "/standard");
    v.strUserLayoutFolder = CString(root + "/user");
    v.strCurrentLayout = "CURRENT.kit";
    SetVavezAppServices(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    CStringArray entry;
    for (const QByteArray& line : Fuzz::Bytes(data, size).split('\n')) {
        const CString item(QString::fromUtf8(line));
        CString value;
        SplitLegacyTag(item, value);
        ParseLegacyRect(value);
        entry.Add(item);
    }
    CZaveveDoc doc(CLayoutHandler::kindAddress);
    doc.SetInteractive(FALSE);
    auto& handler = *static_cast<CVavezHandler*>(doc.GetVavezHandler());
    Fuzz::Refusable([&] { handler.ImportLegacyLayout("fuzz", entry); });
    // Every run writes the same user layout again.
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    seeds.Add("postcard", "LNM(年賀)\nPK(0)\nDR(0)\nFL(120)\nDAD(700,250,900,1200)\n"
                          "DZ1(500,80,501,81)\nLYM(0,1,0)\nENB(0,1)\nPRB(1)\n"
                          "DNF(ＭＳ 明朝)(1,700,1,0,1)\n");
    seeds.Add("pictures", "LNM(年賀)\nPK(0)\nDR(1)\n"
                          "PIC(300,700,500,760)(*)(ＭＳ ゴシック)(0,700,0,0,2)()(255,0,0)(33)\n"
                          "PIC(600,1300,100,1400)(謹賀新年)(ＭＳ 明朝)(1,700,0,257,0)()(0,128,0)\n"
                          "PIC(50,60,250,160)(C:\\missing.png)\n");
    seeds.Add("tack", "LNM(ﾀｯｸ GB861)\nPK(3)\nDR(0)\nSAR(0,1,2,3)\nSNM(1,2)\n");
}
