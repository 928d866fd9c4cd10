#pragma once
// A component as the window definition describes it: its class, its name,
// its properties in stream order and the components it owns in creation
// order. Plain C++: the compiler builds these, the stream writer writes
// them, the stream reader gives them back to the loader.

#include <string>
#include <vector>

#include "components/definition/property_value.h"

namespace components {

struct PropertyRecord {
    std::string Path;  // e.g. "Left", "Font.Height", "Picture.Data"
    PropertyValue Value;
    friend bool operator==(const PropertyRecord&, const PropertyRecord&) = default;
};

struct ComponentRecord {
    std::string ClassName;
    std::string Name;
    std::vector<PropertyRecord> Properties;
    std::vector<ComponentRecord> Children;
    friend bool operator==(const ComponentRecord&, const ComponentRecord&) = default;

    // The value of a property, or nullptr when the record does not store it.
    const PropertyValue* Find(const std::string& path) const;
};

}  // namespace components
