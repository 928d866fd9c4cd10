/*
 * Picks the user's number locale and passes its decimal separator to the conversion core. Read()
 * takes the environment's locale unless a followed GNOME setting names one, and it fetches both
 * afresh on each call. The change callback goes through Read() too.
 */
#include "app/regional_settings.h"

#include <QLocale>
#include <QString>
#include <cstdlib>

#include "components/application/failure_boundary.h"
#include "conversion/conversion.h"

namespace app {
namespace {

// "ru_RU.UTF-8@euro" names the locale "ru_RU".
std::string_view WithoutCodesetAndModifier(std::string_view name) {
    return name.substr(0, name.find_first_of(".@"));
}

}  // namespace

std::string EnvironmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return {};
}

std::string UserDefaultLocale(std::string_view gnomeRegion, std::string_view environmentLocale) {
    return std::string(gnomeRegion.empty() ? environmentLocale : gnomeRegion);
}

std::string LocaleDecimalSeparator(std::string_view localeName) {
    const std::string_view name = WithoutCodesetAndModifier(localeName);
    // The codeset is already cut off, so "C.UTF-8" arrives as "C" and also gives the full stop.
    if (name.empty() || name == "C" || name == "POSIX") return ".";
    return QLocale(QString::fromUtf8(name.data(), qsizetype(name.size()))).decimalPoint().toStdString();
}

RegionalSettings::RegionalSettings(bool followGnome) {
    if (followGnome) FollowGnomeSetting();
    else Read();
}

void RegionalSettings::FollowGnomeSetting() {
    // The callback holds `this`, so the object must stay in place while it follows the setting. A
    // second call keeps the existing subscription.
    if (!region_) region_.emplace([this] { components::Guarded([this] { Read(); }); });
    Read();
}

void RegionalSettings::Read() {
    const std::string locale = UserDefaultLocale(region_ ? region_->Value() : "", EnvironmentLocale());
    conversion::SetDecimalSeparator(LocaleDecimalSeparator(locale));
}

}  // namespace app
