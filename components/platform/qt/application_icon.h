#pragma once
// The application icon: the embedded Windows icon "MAINICON", or the
// system's standard application icon where it is missing or unreadable.

#include <QIcon>
#include <optional>

#include "components/application/resources.h"

namespace components {

// Needs the application object (icons are pixmaps).
QIcon ApplicationIcon(std::optional<ResourceBytes> iconFile = FindResource("MAINICON"));

}  // namespace components
