/*
 * Loads Qt's Russian texts into a translator and installs it, returning false when either step
 * fails.
 */
#include "app/qt/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

bool InstallToolkitTranslation(const QString& folder) {
    auto* application = QCoreApplication::instance();
    // installTranslator takes no ownership, so the application, as parent, keeps the translator
    // alive and deletes it.
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool InstallToolkitTranslation() {
    return InstallToolkitTranslation(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace app
