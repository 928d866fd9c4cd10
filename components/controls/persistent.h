#pragma once
// What the window-definition loader sets on the window and on each control.
// The loader has checked each path and value against the property table
// (components/property_table.h) before it calls these.

#include <string_view>

#include "components/controls/notify_event.h"
#include "components/definition/property_value.h"

class QWidget;

namespace components {

class TPersistent {
public:
    virtual ~TPersistent() = default;

    // A plain value: integer, boolean, text, identifier, set or binary block.
    // Throws (EReadError "Invalid property value", or the failure of the
    // value's own reading) when the value is not one the property takes.
    virtual void ReadProperty(std::string_view path, const PropertyValue& value) = 0;
    // An event bound to a handler of the window class.
    virtual void SetEvent(std::string_view path, TNotifyEvent handler);
    // A reference to another control of the window, resolved after loading.
    virtual void SetReference(std::string_view path, QWidget* target);
};

}  // namespace components
