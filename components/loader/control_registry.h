#pragma once
// The control classes a window definition can name, created by class name.

#include <string_view>

class QWidget;

namespace components {

class TControl;

// A new control of the named class with the given parent, or nullptr when
// no control class has that name.
TControl* CreateControl(std::string_view className, QWidget* parent);

}  // namespace components
