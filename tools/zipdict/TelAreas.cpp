#include "tools/zipdict/TelAreas.h"

#include <phonenumbers/geocoding/phonenumber_offline_geocoder.h>
#include <phonenumbers/phonenumber.pb.h>
#include <unicode/locid.h>

namespace TelAreas {

std::map<int, QString> Load() {
    using namespace i18n::phonenumbers;
    PhoneNumberOfflineGeocoder geocoder;
    const icu::Locale japanese("ja", "JP");
    std::map<int, QString> areas;
    // A subscriber part completes each key to a ten-digit number; the geocoder answers
    // the country's name where it knows no area.
    const QString country = QStringLiteral("日本");
    for (int key = 11000; key <= 99999; ++key) {
        PhoneNumber number;
        number.set_country_code(81);
        number.set_national_number(uint64_t(key) * 10000 + 5000);
        QString place =
            QString::fromStdString(geocoder.GetDescriptionForValidNumber(number, japanese));
        if (!place.isEmpty() && place != country) areas[key] = place;
    }
    return areas;
}

} // namespace TelAreas
