#pragma once
// Event handlers of the component layer: a handler takes the object that
// raised the event.

#include <functional>

#include "components/controls/object.h"

namespace components {

using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace components
