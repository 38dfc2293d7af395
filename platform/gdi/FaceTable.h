#pragma once
// Which installed family stands in for a face name of the Windows fonts.
#include <QString>
#include <QStringList>

namespace FaceTable {

// The application's own font for labels and dialogs.
extern const char* const kAppFamily;

// The installed family for a face as a LOGFONT names it (without the "@"
// prefix): the table's entry, else the face itself when it is installed, else
// an empty string.
QString InstalledFamily(const QString& face);
// Makes the faces of a font file installed for this program.
bool AddFontFile(const QString& path);
// Counts the font files added: what was resolved from face names before holds
// while it stays the same.
int Generation();
// Whether a face name resolves to an installed family.
bool IsAvailable(const QString& face);
// The family drawn when a face cannot be resolved: Mincho for roman faces,
// Gothic otherwise.
QString DefaultFamily(bool roman);
// Families tried, in order, for characters the chosen family lacks.
const QStringList& Fallbacks();
// The Windows face names of the table whose family is installed, in table order.
QStringList WindowsFaces();
// Whether the face writes Japanese (its "@" form is offered).
bool IsJapaneseFace(const QString& face);
// Whether the Windows face is of fixed pitch: its half-width characters take
// half the em (the stand-in's half-width forms are used).
bool IsFixedPitchFace(const QString& face);

} // namespace FaceTable
