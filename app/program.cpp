#include "app/program.h"

#include <QScreen>
#include <string>

#include "app/platform_error.h"
#include "app/session_bus_check.h"
#include "app/toolkit_translation.h"
#include "components/application/memory_room.h"

namespace app {
namespace {

// Qt's widgets cannot paint on screens of 8 bits per pixel or fewer (an
// input field crashes in its first paint), so such a screen ends start-up
// with a failure that names its depth.
void RequirePaintableScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() <= 8)
        throw EPlatformError("Cannot draw on a screen of " + std::to_string(screen->depth()) +
                             " bits per pixel: at least 16 are needed");
}

// The window's backing store, the shared memory segment it is sent to the
// X server in, and the photograph decoded at the first paint, with room
// to spare.
constexpr std::size_t kRoomToShowTheWindow = 8 * components::kMebibyte;

}  // namespace

void RequireRoomToShowTheWindow() {
    if (!components::RoomToSpare(kRoomToShowTheWindow))
        throw EOutOfResources("Not enough memory to show the window");
}

std::unique_ptr<components::TApplication> CreateApplication(int& argc, char** argv) {
    // The main window scales its own layout to the screen's density.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // Qt's platform services may connect to the session bus while the
    // application object is created, and wait on it as long as it is silent,
    // so the bus is asked before.
    SessionBusCheck().Settle();
    auto application = std::make_unique<components::TApplication>(argc, argv);
    // Ties the windows to the installed menu entry: the Wayland app id.
    QGuiApplication::setDesktopFileName(QStringLiteral(RUBLEMER_APPLICATION_ID));
    InstallToolkitTranslation();
    RequirePaintableScreen();
    return application;
}

}  // namespace app
