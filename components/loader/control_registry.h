#pragma once
// The classes a window definition can name, built from their declarations
// in components/definition/published_properties.h: the window's class and
// the control classes, each with every published property it has (the kind
// of value each takes beside its setter), the control classes with the way
// to create one.

#include <memory>
#include <span>
#include <string_view>

#include "components/controls/notify_event.h"
#include "components/definition/property_table.h"
#include "components/definition/property_value.h"

namespace components {

class TControl;
class TForm;
class TPersistent;

// What the loader hands a setter: the stored value, and for a reference the
// control it names, for an event the handler it is bound to.
struct PropertyArgument {
    const PropertyValue& Value;
    TControl* Control = nullptr;
    TNotifyEvent Handler;
};

// Sets one published property of target, an object of the class that the
// setter was found for. Fails with EReadError "Invalid property value" for
// a value that does not fit the property.
using PropertySetter = void (*)(TPersistent& target, const PropertyArgument& argument);

struct PublishedProperty {
    std::string_view Path;
    PropertyType Kind;
    PropertySetter Set;
};

struct RegisteredClass {
    std::string_view Name;
    // A new control of the class in the given window; nullptr for the
    // window's class, whose object the loader is given.
    std::unique_ptr<TControl> (*Create)(TForm& form);
    std::span<const PublishedProperty> Properties;

    // The published property of that path, or nullptr when the class has none.
    const PublishedProperty* FindProperty(std::string_view path) const;
};

// The class whose properties the window definition's root has (kFormClass).
const RegisteredClass& FormClass();

// The control class of that name, or nullptr when no control class has it.
const RegisteredClass* FindControlClass(std::string_view name);

}  // namespace components
