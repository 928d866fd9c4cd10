#pragma once
// How the Debian program finds the user's number format: the locale of
// GNOME's Formats setting when it names one, else the environment's, and
// that locale's decimal separator by Qt's locale data.

#include <string>
#include <string_view>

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

}  // namespace app
