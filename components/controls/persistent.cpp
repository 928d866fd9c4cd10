/*
 * Both setters ignore the value and throw EReadError naming the path, so an assignment that ends
 * up here fails visibly.
 */
#include "components/controls/persistent.h"

#include <string>

#include "components/definition/exceptions.h"

namespace components {

void TPersistent::SetEvent(std::string_view path, TNotifyEvent) {
    throw EReadError("Property " + std::string(path) + " is not an event");
}

void TPersistent::SetReference(std::string_view path, QWidget*) {
    throw EReadError("Property " + std::string(path) + " is not a control reference");
}

}  // namespace components
