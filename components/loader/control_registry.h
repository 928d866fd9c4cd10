#pragma once
// The classes a window definition can name, built from their declarations
// in components/definition/published_properties.h: the controls created by
// class name, and the setter of each published property of the window and
// of the controls.

#include <string_view>

#include "components/controls/notify_event.h"
#include "components/definition/property_value.h"

class QWidget;

namespace components {

class TControl;
class TPersistent;

// A new control of the named class with the given parent, or nullptr when
// no control class has that name.
TControl* CreateControl(std::string_view className, QWidget* parent);

// What the loader hands a setter: the stored value, and for a reference the
// control it names, for an event the handler it is bound to.
struct PropertyArgument {
    const PropertyValue& Value;
    QWidget* Control = nullptr;
    TNotifyEvent Handler;
};

// Sets one published property of target, an object of the class that the
// setter was found for. Fails with EReadError "Invalid property value" for
// a value that does not fit the property.
using PropertySetter = void (*)(TPersistent& target, const PropertyArgument& argument);

// The setter of className's published property path (the window's when
// className is kFormClass), or nullptr when the class has no such property.
PropertySetter FindPropertySetter(std::string_view className, std::string_view path);

}  // namespace components
