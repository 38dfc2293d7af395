#pragma once
// A dictionary of a few dozen hand-written rows, built once per test run with the
// dictionary builder.
#include <QString>
#include <QStringList>
#include <vector>

namespace SmallDictionary {
// Folder holding ZipCode7.kxz, .kxi and .kti.
QString Folder();
// The rows it was made from, KEN_ALL and JIGYOSYO form.
std::vector<QStringList> AddressRows();
std::vector<QStringList> OfficeRows();
// A second dictionary of towns that are hard to split (刈谷市場割町, 新宿区市谷…).
QString PlacesFolder();
// Copies the dictionary into a fresh folder (for tests that damage it).
QString Copy();
} // namespace SmallDictionary
