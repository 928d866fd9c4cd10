#include "app/gnome_region_setting.h"

#include <gio/gio.h>

namespace app {
namespace {

constexpr const char* kSchema = "org.gnome.system.locale";
constexpr const char* kKey = "region";

// GSettings aborts the process on a schema that is not installed, so look
// it up first.
bool SchemaInstalled() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return false;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema) return false;
    const bool hasKey = g_settings_schema_has_key(schema, kKey);
    g_settings_schema_unref(schema);
    return hasKey;
}

}  // namespace

GnomeRegionSetting::GnomeRegionSetting(std::function<void()> onChanged)
    : onChanged_(std::move(onChanged)) {
    if (!SchemaInstalled()) return;
    settings_ = g_settings_new(kSchema);
    g_signal_connect(settings_, "changed::region", G_CALLBACK(&GnomeRegionSetting::Changed), this);
    // Reading the key once makes GSettings deliver its changes.
    g_free(g_settings_get_string(settings_, kKey));
}

GnomeRegionSetting::~GnomeRegionSetting() {
    if (settings_) g_object_unref(settings_);
}

std::string GnomeRegionSetting::Value() const {
    if (!settings_) return {};
    gchar* value = g_settings_get_string(settings_, kKey);
    std::string result = value ? value : "";
    g_free(value);
    return result;
}

void GnomeRegionSetting::Changed(_GSettings*, const char*, void* self) {
    static_cast<GnomeRegionSetting*>(self)->onChanged_();
}

}  // namespace app
