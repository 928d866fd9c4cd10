#pragma once
// The published properties of the window and of each control class, with
// the kind of value each takes, as published_properties.h declares them.
// Plain C++: the definition compiler checks a definition against it at build
// time. The loader's registry of classes (components/loader/control_registry.h)
// is built from the same declarations, with each property's setter beside its
// kind, so that a definition the compiler takes is one the loader takes.

#include <optional>
#include <string_view>

#include "components/definition/property_value.h"

namespace components {

enum class PropertyType {
    Integer,
    Boolean,
    Text,
    Identifier,  // an enumeration value or a named constant (clMoneyGreen)
    Set,
    Binary,
    Reference,  // the name of another control of the same window
    Event,      // the name of a handler of the window class
};

// The class whose properties the window definition's root uses, whatever
// the window's own class is called.
inline constexpr std::string_view kFormClass = "TForm";

bool IsControlClass(std::string_view className);

// The type of className's published property path, or nothing when it has none.
std::optional<PropertyType> PublishedPropertyType(std::string_view className, std::string_view path);

// Whether value is of the kind the type takes (references and events are
// identifiers).
bool ValueFits(PropertyType type, const PropertyValue& value);

const char* DescribeType(PropertyType type);

}  // namespace components
