#include "app/gnome_region_setting.h"

#include <dlfcn.h>
#include <gio/gio.h>

#include <cstdio>

#include "components/application/memory_room.h"

namespace app {
namespace {

constexpr const char* kSchema = "org.gnome.system.locale";
constexpr const char* kKey = "region";

// The few GIO functions used here, looked up in the library when the
// setting is first read rather than linked: the GIO family of libraries
// then stays out of the search of every symbol that the program's other
// libraries bind at start-up. Without GIO there is no GNOME setting.
struct Gio {
    decltype(&g_settings_schema_source_get_default) schemaSourceGetDefault;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup;
    decltype(&g_settings_schema_has_key) schemaHasKey;
    decltype(&g_settings_schema_unref) schemaUnref;
    decltype(&g_settings_new) settingsNew;
    decltype(&g_settings_get_string) getString;
    decltype(&g_signal_connect_data) signalConnectData;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_free) free;
    bool loaded = false;
};

template <class F>
bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const Gio& LoadGio() {
    static const Gio gio = [] {
        Gio g{};
        // Kept loaded for the life of the process, as GLib's type system requires.
        void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return g;
        g.loaded = Find(library, "g_settings_schema_source_get_default", g.schemaSourceGetDefault) &&
                   Find(library, "g_settings_schema_source_lookup", g.schemaSourceLookup) &&
                   Find(library, "g_settings_schema_has_key", g.schemaHasKey) &&
                   Find(library, "g_settings_schema_unref", g.schemaUnref) &&
                   Find(library, "g_settings_new", g.settingsNew) &&
                   Find(library, "g_settings_get_string", g.getString) &&
                   Find(library, "g_signal_connect_data", g.signalConnectData) &&
                   Find(library, "g_object_unref", g.objectUnref) && Find(library, "g_free", g.free);
        return g;
    }();
    return gio;
}

// GSettings aborts the process on a schema that is not installed, so look
// it up first.
bool SchemaInstalled(const Gio& gio) {
    GSettingsSchemaSource* source = gio.schemaSourceGetDefault();
    if (!source) return false;
    GSettingsSchema* schema = gio.schemaSourceLookup(source, kSchema, TRUE);
    if (!schema) return false;
    const bool hasKey = gio.schemaHasKey(schema, kKey);
    gio.schemaUnref(schema);
    return hasKey;
}

// GLib ends the process when it cannot start a thread, and reading the
// setting starts its worker thread and, with the dconf backend, its D-Bus
// thread, each with the default stack of 8 MiB, beside the libraries.
constexpr std::size_t kRoomForGio = 24 * components::kMebibyte;

}  // namespace

GnomeRegionSetting::GnomeRegionSetting(std::function<void()> onChanged)
    : onChanged_(std::move(onChanged)) {
    if (!components::RoomToSpare(kRoomForGio)) {
        std::fputs("Not enough memory to read GNOME's regional settings: numbers follow the locale of the "
                   "environment for this run.\n",
                   stderr);
        return;
    }
    const Gio& gio = LoadGio();
    if (!gio.loaded || !SchemaInstalled(gio)) return;
    settings_ = gio.settingsNew(kSchema);
    gio.signalConnectData(settings_, "changed::region", G_CALLBACK(&GnomeRegionSetting::Changed), this,
                          nullptr, GConnectFlags{});
    // Reading the key once makes GSettings deliver its changes.
    gio.free(gio.getString(settings_, kKey));
}

GnomeRegionSetting::~GnomeRegionSetting() {
    if (settings_) LoadGio().objectUnref(settings_);
}

std::string GnomeRegionSetting::Value() const {
    if (!settings_) return {};
    const Gio& gio = LoadGio();
    gchar* value = gio.getString(settings_, kKey);
    std::string result = value ? value : "";
    gio.free(value);
    return result;
}

void GnomeRegionSetting::Changed(_GSettings*, const char*, void* self) {
    static_cast<GnomeRegionSetting*>(self)->onChanged_();
}

}  // namespace app
