#pragma once
// Event handlers of the component layer: a handler takes the object that
// raised the event.

#include <QObject>
#include <functional>

namespace components {

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace components
