#pragma once
// The regional number settings: the decimal separator of the user's
// regional settings, read into the conversion core at start-up and again
// whenever the user changes them. Nothing already shown is rewritten.
//
// One interface, one implementation per platform: app/qt/ on Debian (the
// locale of GNOME's Formats setting, else of the environment, by Qt's
// locale data), app/win32/ on Windows (the backend's RegionDecimalSeparator,
// GetLocaleInfoEx, read again on every WM_SETTINGCHANGE, which the backend
// reports through RegionWatch: components/platform/platform.h).
//
// Following the changes may take the platform a few milliseconds that the
// program's first paint need not wait for (on Debian, loading GIO and its
// settings backend), so start-up reads the settings at once and follows
// them from FollowChanges() on, once the window is painted.

#include <memory>

namespace app {

class RegionalSettings {
public:
    // Reads the settings; with `followChanges`, follows them too.
    explicit RegionalSettings(bool followChanges = true);
    ~RegionalSettings();
    RegionalSettings(const RegionalSettings&) = delete;
    RegionalSettings& operator=(const RegionalSettings&) = delete;

    // Follows the settings from now on, and reads them as they now stand.
    void FollowChanges();

    // Reads the separator into the conversion core.
    void Read();

private:
    // What the platform keeps while the settings are followed.
    struct Follower;
    std::unique_ptr<Follower> follower_;
};

}  // namespace app
