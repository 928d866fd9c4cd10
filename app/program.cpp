#include "app/program.h"

#include "app/toolkit_translation.h"

namespace app {

std::unique_ptr<components::TApplication> CreateApplication(int& argc, char** argv) {
    // The main window scales its own layout to the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    auto application = std::make_unique<components::TApplication>(argc, argv);
    // Ties the windows to the installed menu entry: the Wayland app id.
    QGuiApplication::setDesktopFileName(QStringLiteral(RUBLEMER_APPLICATION_ID));
    InstallToolkitTranslation();
    return application;
}

}  // namespace app
