/*
 * Makes DejaVu Sans the substitute for MS Sans Serif; the check keeps repeated calls from adding
 * it twice.
 */
#include "components/platform/qt/qt_backend.h"

#include <QFont>
#include <QStringList>

namespace components::platform::qt {

void SubstituteFreeFonts() {
    const QString stored = QStringLiteral("MS Sans Serif");
    const QString free = QStringLiteral("DejaVu Sans");
    if (!QFont::substitutes(stored).contains(free)) QFont::insertSubstitution(stored, free);
}

}  // namespace components::platform::qt
