#pragma once
// Telephone areas of Japan from the offline geocoder of libphonenumber: for each
// five-digit key (area code without its leading 0, then the exchange) the place it
// serves, in Japanese.
#include <QString>
#include <map>

namespace TelAreas {
std::map<int, QString> Load();
}
