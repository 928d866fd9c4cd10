// The regional settings on Debian: GNOME's Formats setting, else the
// environment's locale (app/regional_settings.h).

#include "app/regional_settings.h"

#include <QLocale>
#include <QString>
#include <cstdlib>
#include <optional>

#include "app/qt/gnome_region_setting.h"
#include "app/qt/locale_settings.h"

#include "components/application/failure_boundary.h"
#include "conversion/conversion.h"

namespace app {
namespace {

// "ru_RU.UTF-8@euro" names the locale "ru_RU".
std::string_view WithoutCodesetAndModifier(std::string_view name) {
    // Without either mark, find_first_of gives npos and substr keeps the whole name.
    return name.substr(0, name.find_first_of(".@"));
}

}  // namespace

std::string EnvironmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset: with LC_ALL="" and
        // LANG="de_DE.UTF-8", LANG decides.
        if (value && *value) return value;
    }
    return {};
}

std::string UserDefaultLocale(std::string_view gnomeRegion, std::string_view environmentLocale) {
    return std::string(gnomeRegion.empty() ? environmentLocale : gnomeRegion);
}

std::string LocaleDecimalSeparator(std::string_view localeName) {
    const std::string_view name = WithoutCodesetAndModifier(localeName);
    // Tested after the suffix is cut, so "C.UTF-8" gives the full stop too.
    if (name.empty() || name == "C" || name == "POSIX") return ".";
    return QLocale(QString::fromUtf8(name.data(), qsizetype(name.size()))).decimalPoint().toStdString();
}

// GNOME's setting, which decides once it is followed.
struct RegionalSettings::Follower {
    std::optional<GnomeRegionSetting> Region;
};

RegionalSettings::RegionalSettings(bool followChanges) {
    if (followChanges) FollowChanges();
    else Read();
}

// Defaulted here, where Follower is a complete type, as destroying it through its unique_ptr
// requires.
RegionalSettings::~RegionalSettings() = default;

void RegionalSettings::FollowChanges() {
    // A repeated call keeps the existing follower and only reads again.
    if (!follower_) {
        follower_ = std::make_unique<Follower>();
        // Built in place, since GnomeRegionSetting can't be copied. The callback holds `this`, so
        // this object must stay at its address while it follows.
        follower_->Region.emplace([this] { components::Guarded([this] { Read(); }); });
    }
    Read();
}

void RegionalSettings::Read() {
    // Before FollowChanges the GNOME value is empty, so the environment's locale decides.
    const std::string gnome = follower_ && follower_->Region ? follower_->Region->Value() : std::string();
    const std::string locale = UserDefaultLocale(gnome, EnvironmentLocale());
    conversion::SetDecimalSeparator(LocaleDecimalSeparator(locale));
}

}  // namespace app
