#pragma once
// The platform's own texts (on Debian Qt's: the fields' context menu, for
// one) in Russian, as every other text of the program, whatever the user's
// language. One interface, one implementation per platform: app/qt/
// installs Qt's translation; on Windows the system's controls take their
// texts from the system, and app/win32/ installs nothing.

namespace app {

// Installs the translation on the application object; false, with the
// platform's texts left as they are, when it is not there. Call before any
// window is created.
bool InstallToolkitTranslation();

}  // namespace app
