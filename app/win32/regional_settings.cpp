// The regional settings on Windows (app/regional_settings.h): the decimal
// separator of the user's default locale
// (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL), through the
// platform's backend), read at start-up and again at every WM_SETTINGCHANGE,
// which the backend reports (RegionWatch). A setting that is missing gives
// the full stop; one longer than one character too (the conversion core's
// rule, conversion/decimal_separator.h).

#include "app/regional_settings.h"

#include <new>
#include <optional>
#include <string>

#include "components/platform/platform.h"
#include "conversion/conversion.h"

namespace app {

// Following takes nothing but the backend's watch.
struct RegionalSettings::Follower {};

RegionalSettings::RegionalSettings(bool followChanges) {
    if (followChanges) FollowChanges();
    else Read();
}

RegionalSettings::~RegionalSettings() {
    if (follower_) components::platform::Backend().RegionWatch({});
}

void RegionalSettings::FollowChanges() {
    if (!follower_) {
        follower_ = std::make_unique<Follower>();
        components::platform::Backend().RegionWatch([this] { Read(); });
    }
    Read();
}

// Called from the window's message handling, where nothing may throw: a
// setting that cannot be read for want of memory leaves the separator as
// it was.
void RegionalSettings::Read() {
    try {
        const std::optional<std::string> separator = components::platform::Backend().RegionDecimalSeparator();
        conversion::SetDecimalSeparator(separator.value_or("."));
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace app
