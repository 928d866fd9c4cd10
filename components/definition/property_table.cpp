/*
 * Answers which properties a class publishes and which kind of value each takes, from tables fixed
 * at compile time. The declaration macros expand into one array per class, and a class table
 * points at those arrays. A lookup scans first for the class name, then for the path within that
 * class, while ValueFits matches a kind against the alternative a value holds.
 */
#include "components/definition/property_table.h"

#include <algorithm>
#include <span>

#include "components/definition/published_properties.h"

namespace components {
namespace {

struct PropertyEntry {
    std::string_view Path;
    PropertyType Type;
};

using enum PropertyType;

// The paths and kinds of the declarations in published_properties.h, every
// property of a class in one list.
#define COMPONENTS_PROPERTY_ENTRY(C, path, kind, setter) {path, PropertyType::kind},
#define COMPONENTS_CONTROL_ENTRIES(Class) \
    constexpr PropertyEntry k##Class[] = {COMPONENTS_CONTROL_PROPERTIES(COMPONENTS_PROPERTY_ENTRY, Class)};

constexpr PropertyEntry kTForm[] = {COMPONENTS_TForm_PROPERTIES(COMPONENTS_PROPERTY_ENTRY, TForm)};
COMPONENTS_CONTROL_CLASSES(COMPONENTS_CONTROL_ENTRIES)

struct ClassEntry {
    std::string_view Name;
    std::span<const PropertyEntry> Properties;
    bool IsControl;
};

#define COMPONENTS_CONTROL_CLASS_ENTRY(Class) {#Class, k##Class, true},

constexpr ClassEntry kClasses[] = {
    {kFormClass, kTForm, false},
    COMPONENTS_CONTROL_CLASSES(COMPONENTS_CONTROL_CLASS_ENTRY)
};

// Matching is exact, case included. The pointer aims into the constant table, so callers may keep
// it; null means an unknown name.
const ClassEntry* FindClass(std::string_view name) {
    const auto it = std::ranges::find(kClasses, name, &ClassEntry::Name);
    return it == std::ranges::end(kClasses) ? nullptr : it;
}

}  // namespace

bool IsControlClass(std::string_view className) {
    const ClassEntry* c = FindClass(className);
    // TForm is in the table too, so the flag is what stops the window's class from passing as a
    // control.
    return c && c->IsControl;
}

std::optional<PropertyType> PublishedPropertyType(std::string_view className, std::string_view path) {
    const ClassEntry* c = FindClass(className);
    if (!c) return std::nullopt;
    // The first match wins. For TLabel, "Left" is met after "Caption" and "FocusControl", among
    // the TControl entries, and gives Integer.
    const auto it = std::ranges::find(c->Properties, path, &PropertyEntry::Path);
    if (it == c->Properties.end()) return std::nullopt;
    return it->Type;
}

bool ValueFits(PropertyType type, const PropertyValue& value) {
    switch (type) {
        case Integer: return std::holds_alternative<std::int64_t>(value);
        case Boolean: return std::holds_alternative<bool>(value);
        case Text: return std::holds_alternative<std::string>(value);
        case Set: return std::holds_alternative<SetValue>(value);
        case Binary: return std::holds_alternative<BinaryValue>(value);
        // Qualified because the enumerator shares its name with the value struct. A reference or
        // event passes on holding a name; whether the control or handler exists is not checked
        // here.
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
