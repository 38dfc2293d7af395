#pragma once
// The desktop's file types: a desktop entry for the program and the MIME types
// of address books (.kxa) and designs (.kxb) in the user's data folder, so the
// file manager opens them with this program. The set-up installs them; the
// start puts back what is missing or points at another program file.
#include <QString>

namespace ShellRegistration {
// $XDG_DATA_HOME (default ~/.local/share).
QString DataHome();
QString DesktopEntryPath();
QString MimePackagePath();
QString IconPath();
// The desktop entry's text for the program file.
QString DesktopEntryText(const QString& programPath);
// Installs the files (entry, types, icon) when they are missing or stale; true when all are in
// place afterwards.
bool Check(const QString& programPath = QString());
} // namespace ShellRegistration
