#include "app/qt/gnome_region_setting.h"

#include <dlfcn.h>
#include <gio/gio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/startup_failure.h"
#include "components/platform/qt/memory_room.h"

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
    decltype(&g_log_set_handler) logSetHandler;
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
                   Find(library, "g_object_unref", g.objectUnref) && Find(library, "g_free", g.free) &&
                   Find(library, "g_log_set_handler", g.logSetHandler);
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

// GLib ends the process when it cannot start a thread. Reading the setting
// starts GLib's worker thread ("gmain") and, with dconf's backend, dconf's
// worker ("dconf worker"), which starts GDBus's thread ("gdbus") a moment
// later, while the program goes on; Debian 13's GLib (2.84) also starts
// the thread that starts its pools' threads ("pool-spawner"), which Debian
// 12's (2.74) does not. Each takes the default stack of new threads, which
// glibc sizes by the stack limit (RLIMIT_STACK), and its guard page. The
// room checked is that of all four, also where GLib starts only three.
constexpr std::size_t kGioThreads = 4;
// Beside the stacks: GIO's libraries and the backend's module, the maps of
// dconf's databases, their heaps, and what the program takes meanwhile
// until the last of the threads has started.
constexpr std::size_t kRoomBesideGiosStacks = 8 * components::kMebibyte;

std::size_t RoomForGio() { return kGioThreads * components::ThreadStackRoom() + kRoomBesideGiosStacks; }

// Should a thread still not start (the room checked was taken meanwhile by
// another part of the process), GLib's fatal error would end the process
// with a signal; the program ends instead as when Qt cannot start a
// thread: exit code 1 and the reason on standard error.
constexpr std::string_view kThreadNotStarted = "creating thread '";

// Made before GLib is asked for anything: with no memory left there is
// still a text to write.
const std::string& ThreadNotStartedText() {
    static const std::string text = StartupFailureText("EOutOfResources", ModuleFileName(),
                                                       reinterpret_cast<const void*>(&ThreadNotStartedText),
                                                       "Cannot start a thread");
    return text;
}

void WriteAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(std::size_t(n));
    }
}

void EndOnThreadNotStarted(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    const std::string_view text = message ? message : "";
    if (text.substr(0, kThreadNotStarted.size()) != kThreadNotStarted) return;  // GLib goes on to its end
    // "creating thread 'gdbus': Error creating thread: Resource temporarily unavailable"
    const std::size_t lastColon = text.rfind(": ");
    const std::string_view reason =
        lastColon == std::string_view::npos || lastColon < kThreadNotStarted.size() ? std::string_view()
                                                                                     : text.substr(lastColon + 2);
    try {
        WriteAll(StartupFailureText("EOutOfResources", ModuleFileName(), __builtin_return_address(0),
                                    "Cannot start a thread" +
                                        (reason.empty() ? std::string() : ": " + std::string(reason))));
    } catch (...) {
        WriteAll(ThreadNotStartedText());
    }
    ::_exit(kStartupFailureExitCode);
}

void EndOnThreadsNotStarted(const Gio& gio) {
    static const bool installed = [&gio] {
        ThreadNotStartedText();
        gio.logSetHandler("GLib", GLogLevelFlags(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                          &EndOnThreadNotStarted, nullptr);
        return true;
    }();
    (void)installed;
}

}  // namespace

GnomeRegionSetting::GnomeRegionSetting(std::function<void()> onChanged)
    : onChanged_(std::move(onChanged)) {
    if (!components::RoomToSpare(RoomForGio())) {
        std::fputs("Not enough memory to read GNOME's regional settings: numbers follow the locale of the "
                   "environment for this run.\n",
                   stderr);
        return;
    }
    // One of GIO's threads would otherwise take the room that the next
    // one's stack was checked against.
    components::ShareHeapsWhereTheAddressSpaceIsLimited();
    const Gio& gio = LoadGio();
    if (!gio.loaded) return;
    EndOnThreadsNotStarted(gio);
    if (!SchemaInstalled(gio)) return;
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
