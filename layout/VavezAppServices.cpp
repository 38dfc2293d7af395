/*
 * Keeps one set of layout services in a function-local static, created on first use. The folder
 * and current-layout functions read it at each call, so a set assigned through SetVavezAppServices
 * takes effect at once. TakeBookFonts overlays the address book's fonts on that set, and a later
 * SetVavezAppServices replaces them with its own.
 */
#include "layout/VavezAppServices.h"

#include "address/AddressAppServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

VavezAppServices& Instance() {
    static VavezAppServices services;
    return services;
}

CAtnFont MinchoFont(int height) {
    CAtnFont font;
    const char face[] = "ＭＳ 明朝";
    // sizeof counts the terminating zero, so the copied face name is closed.
    std::memcpy(font.m_lf.lfFaceName, face, sizeof(face));
    font.m_lf.lfHeight = height;
    font.m_lf.lfWeight = 400;
    font.m_lf.lfCharSet = SHIFTJIS_CHARSET;
    return font;
}

CString WithSlash(const QString& folder) {
    return CString(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

VavezAppServices::VavezAppServices() : addressFont(MinchoFont(-120)), zipFont(MinchoFont(-60)) {
    strCurrentLayout = "AtimgCur.kit";
}

VavezAppServices& GetVavezAppServices() {
    return Instance();
}

void SetVavezAppServices(const VavezAppServices& services) {
    Instance() = services;
}

CString GetLayoutFolder(BOOL bUser) {
    const VavezAppServices& s = Instance();
    // An empty user folder stays empty, since WithSlash would turn it into "/", the root;
    // GetCurrentLayoutPath takes empty as "no user folder".
    if (bUser)
        return s.strUserLayoutFolder.IsEmpty() ? CString() : WithSlash(s.strUserLayoutFolder.q());
    if (!s.strLayoutFolder.IsEmpty()) return WithSlash(s.strLayoutFolder.q());
    return WithSlash(QDir(QCoreApplication::applicationDirPath()).filePath("Template/Aimg"));
}

CString GetLayoutFileExt() {
    return CString(".kit");
}

BOOL IsLayoutFile(LPCTSTR path) {
    const QString p = CString(path ? path : "").q();
    return p.endsWith(QStringLiteral(".kit"), Qt::CaseInsensitive) ? TRUE : FALSE;
}

CString LayoutFileNameOf(const CString& path) {
    QString name = path.q();
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    name = name.mid(name.lastIndexOf(u'/') + 1);
    if (IsLayoutFile(CString(name))) name.chop(GetLayoutFileExt().q().size());
    return CString(name);
}

CString GetCurrentLayoutPath(BOOL bFallback) {
    const VavezAppServices& s = Instance();
    const QString name = s.strCurrentLayout.q();
    const QString standard = GetLayoutFolder(FALSE).q() + name;
    if (!bFallback) return CString(standard);
    // With an empty name the paths below would be the bare folders, which exist and would pass for
    // a layout file.
    if (!name.isEmpty()) {
        const CString user = GetLayoutFolder(TRUE);
        if (!user.IsEmpty() && QFileInfo::exists(user.q() + name)) return CString(user.q() + name);
        if (QFileInfo::exists(standard)) return CString(standard);
    }
    const QString first = GetLayoutFolder(FALSE).q() + QStringLiteral("PVFD_001.kit");
    if (QFileInfo::exists(first)) return CString(first);
    const QStringList found = QDir(GetLayoutFolder(FALSE).q())
                                  .entryList({QStringLiteral("*.kit")}, QDir::Files, QDir::Name);
    if (found.isEmpty()) return CString();
    return CString(GetLayoutFolder(FALSE).q() + found.first());
}

void TakeBookFonts() {
    const AddressAppServices& book = GetAddressAppServices();
    VavezAppServices& s = Instance();
    // An empty face name leaves the font already in the set, at first the Mincho default.
    if (book.addressFont.lfFaceName[0]) {
        s.addressFont.SetLogFont(&book.addressFont);
        s.addressFont.SetSizeMode(book.addressFontSizeMode);
    }
    if (book.zipFont.lfFaceName[0]) {
        s.zipFont.SetLogFont(&book.zipFont);
        s.zipFont.SetSizeMode(book.zipFontSizeMode);
    }
}
