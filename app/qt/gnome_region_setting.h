#pragma once
// GNOME's "Formats" setting: the key `region` of the GSettings schema
// org.gnome.system.locale. The only place that speaks GLib's C API.

#include <functional>
#include <string>

struct _GSettings;

namespace app {

class GnomeRegionSetting {
public:
    // `onChanged` runs from the event loop whenever the key changes.
    explicit GnomeRegionSetting(std::function<void()> onChanged);
    ~GnomeRegionSetting();
    GnomeRegionSetting(const GnomeRegionSetting&) = delete;
    GnomeRegionSetting& operator=(const GnomeRegionSetting&) = delete;

    // The locale name it holds; empty when it holds none or the schema is
    // not installed.
    std::string Value() const;

private:
    static void Changed(_GSettings*, const char*, void* self);

    _GSettings* settings_ = nullptr;
    std::function<void()> onChanged_;
};

}  // namespace app
