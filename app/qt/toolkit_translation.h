#pragma once
// Qt's Russian translation "qtbase_ru" (app/toolkit_translation.h) from a
// folder of the caller's.

#include <QString>

#include "app/toolkit_translation.h"

namespace app {

// Installs "qtbase_ru" from `folder` (InstallToolkitTranslation() takes Qt's
// translations folder, which Debian's qt6-translations-l10n fills).
bool InstallToolkitTranslation(const QString& folder);

}  // namespace app
