// Dialog templates in their text form, measured as a dialog lays them out.
#include "fuzz/FuzzSupport.h"
#include "platform/ui/DialogTemplate.h"

#include <QDir>
#include <QFile>
#include <QRect>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QStringList errors;
    const std::vector<DialogTemplate> templates = DialogTemplates::Parse(
        QString::fromUtf8(Fuzz::Bytes(data, size)), QStringLiteral("fuzz"), &errors);
    for (const DialogTemplate& t : templates) {
        const DialogUnits units(DialogUnits::DialogFont(t.pointSize));
        units.Map(t.rect);
        for (const DialogControlTemplate& c : t.controls) {
            units.Map(c.rect);
            t.Control(c.id);
        }
    }
    return 0;
}

// The program's own templates, as the build embeds them.
void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    for (const QFileInfo& info : QDir(QStringLiteral(":/dialogs")).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly)) seeds.Add(info.fileName(), file.readAll());
    }
}
