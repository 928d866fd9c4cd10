#pragma once
// The regional number settings: the decimal separator of the user's
// default locale, read at start-up and again whenever the user changes it.

#include <optional>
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
//
// GNOME's setting is followed from FollowGnomeSetting() on: loading GIO
// and its settings backend takes a few milliseconds that the program's
// first paint does not wait for (the separator plays no part in it), so
// start-up reads the environment's locale and the setting follows.
class RegionalSettings {
public:
    // Reads the environment's locale; with `followGnome`, GNOME's setting too.
    explicit RegionalSettings(bool followGnome = true);

    // Reads GNOME's setting, which decides from now on, and follows its changes.
    void FollowGnomeSetting();

    // Reads the user's default locale and its decimal separator.
    void Read();

private:
    std::optional<GnomeRegionSetting> region_;
};

}  // namespace app
