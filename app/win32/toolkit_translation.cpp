// The platform's own texts on Windows (app/toolkit_translation.h): the
// system's controls take theirs from the system itself, in the user's
// language, so there is nothing to install.

#include "app/toolkit_translation.h"

namespace app {

bool InstallToolkitTranslation() { return false; }

}  // namespace app
