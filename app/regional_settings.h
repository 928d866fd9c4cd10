#pragma once
// The regional number settings: the decimal separator of the user's
// default locale, read at start-up and again whenever the user changes it.

#include <string>
#include <string_view>

#include "app/gnome_region_setting.h"

namespace app {

// The locale of the environment for number formats: LC_ALL, then
// LC_NUMERIC, then LANG, the first that is set and not empty.
std::string EnvironmentLocale();

// The user's default locale for number formats: GNOME's Formats setting
// when it names one, else the environment's.
std::string UserDefaultLocale(std::string_view gnomeRegion, std::string_view environmentLocale);

// The decimal separator of a locale by Qt's locale data (UTF-8); "C",
// "POSIX" and no locale at all give the full stop.
std::string LocaleDecimalSeparator(std::string_view localeName);

// Reads the separator into the conversion core when it is created and
// again at every change of GNOME's Formats setting, which arrives through
// the event loop. Nothing already shown is rewritten.
class RegionalSettings {
public:
    RegionalSettings();

    // Reads the user's default locale and its decimal separator.
    void Read();

private:
    GnomeRegionSetting region_;
};

}  // namespace app
