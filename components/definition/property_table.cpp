#include "components/definition/property_table.h"

#include <algorithm>
#include <span>

namespace components {
namespace {

struct PropertyEntry {
    std::string_view Path;
    PropertyType Type;
};

using enum PropertyType;

constexpr PropertyEntry kControl[] = {
    {"Left", Integer},    {"Top", Integer},     {"Width", Integer},
    {"Height", Integer},  {"Visible", Boolean}, {"Enabled", Boolean},
    {"Constraints.MaxWidth", Integer},          {"Constraints.MaxHeight", Integer},
};
constexpr PropertyEntry kForm[] = {
    {"Left", Integer},           {"Top", Integer},          {"Width", Integer},
    {"Height", Integer},         {"Caption", Text},         {"Color", Identifier},
    {"Font.Charset", Identifier}, {"Font.Color", Identifier}, {"Font.Height", Integer},
    {"Font.Name", Text},         {"Font.Style", Set},       {"OldCreateOrder", Boolean},
    {"PixelsPerInch", Integer},  {"TextHeight", Integer},
};
constexpr PropertyEntry kLabel[] = {{"Caption", Text}, {"FocusControl", Reference}};
constexpr PropertyEntry kEdit[] = {{"Text", Text}, {"TabOrder", Integer}};
constexpr PropertyEntry kButton[] = {{"Caption", Text}, {"TabOrder", Integer}, {"OnClick", Event}};
constexpr PropertyEntry kImage[] = {
    {"Center", Boolean}, {"Proportional", Boolean}, {"Stretch", Boolean}, {"Picture.Data", Binary}};

struct ClassEntry {
    std::string_view Name;
    std::span<const PropertyEntry> Own;
    bool IsControl;  // also has the properties every control has
};

constexpr ClassEntry kClasses[] = {
    {kFormClass, kForm, false},
    {"TLabel", kLabel, true},
    {"TEdit", kEdit, true},
    {"TButton", kButton, true},
    {"TImage", kImage, true},
};

const ClassEntry* FindClass(std::string_view name) {
    for (const ClassEntry& c : kClasses)
        if (c.Name == name) return &c;
    return nullptr;
}

std::optional<PropertyType> FindIn(std::span<const PropertyEntry> table, std::string_view path) {
    auto it = std::find_if(table.begin(), table.end(), [&](const PropertyEntry& e) { return e.Path == path; });
    if (it == table.end()) return std::nullopt;
    return it->Type;
}

}  // namespace

bool IsControlClass(std::string_view className) {
    const ClassEntry* c = FindClass(className);
    return c && c->IsControl;
}

std::optional<PropertyType> PublishedPropertyType(std::string_view className, std::string_view path) {
    const ClassEntry* c = FindClass(className);
    if (!c) return std::nullopt;
    if (auto own = FindIn(c->Own, path)) return own;
    if (c->IsControl) return FindIn(kControl, path);
    return std::nullopt;
}

bool ValueFits(PropertyType type, const PropertyValue& value) {
    switch (type) {
        case Integer: return std::holds_alternative<std::int64_t>(value);
        case Boolean: return std::holds_alternative<bool>(value);
        case Text: return std::holds_alternative<std::string>(value);
        case Set: return std::holds_alternative<SetValue>(value);
        case Binary: return std::holds_alternative<BinaryValue>(value);
        case PropertyType::Identifier:
        case Reference:
        case Event: return std::holds_alternative<components::Identifier>(value);
    }
    return false;
}

const char* DescribeType(PropertyType type) {
    switch (type) {
        case Integer: return "an integer";
        case Boolean: return "a boolean";
        case Text: return "a text";
        case PropertyType::Identifier: return "an identifier";
        case Set: return "a set";
        case Binary: return "a binary block";
        case Reference: return "a control name";
        case Event: return "a handler name";
    }
    return "a value";
}

}  // namespace components
