#pragma once
// Qt's own texts (the fields' context menu, for one) in Russian, as every
// other text of the program, whatever the user's language.

#include <QString>

namespace app {

// Installs Qt's Russian translation "qtbase_ru" from `folder` (by default
// Qt's translations folder, which Debian's qt6-translations-l10n fills) on
// the application object. Returns false, and leaves Qt's texts in English,
// when the translation is not there. Call before any window is created.
bool InstallToolkitTranslation(const QString& folder);
bool InstallToolkitTranslation();

}  // namespace app
