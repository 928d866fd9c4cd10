#include "app/program.h"

#include <QGuiApplication>
#include <QScreen>
#include <string>

#include "app/platform_error.h"
#include "app/qt/session_bus_check.h"
#include "app/qt/toolkit_translation.h"
#include "components/platform/qt/memory_room.h"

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

// Creating the application object and the window opens the display, loads
// the platform plugin and the fonts, and starts Qt's threads: the reader
// of the X server's events and, with accessibility, the session bus's,
// each with the default stack of new threads. Not all of that survives an
// allocation that fails on the way (fontconfig's parser crashes, and the
// X connection can wait for ever for a reply that its reader lost), so the
// room for it, and for showing the window, is asked for first.
constexpr std::size_t kQtThreads = 2;
constexpr std::size_t kRoomBesideQtsStacks = 8 * components::kMebibyte;

void RequireRoomToStart() {
    if (!components::RoomToSpare(kQtThreads * components::ThreadStackRoom() + kRoomBesideQtsStacks +
                                 kRoomToShowTheWindow))
        throw EOutOfResources("Not enough memory to start");
}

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
    RequireRoomToStart();
    auto application = std::make_unique<components::TApplication>(argc, argv);
    // Ties the windows to the installed menu entry: the Wayland app id.
    QGuiApplication::setDesktopFileName(QStringLiteral(RUBLEMER_APPLICATION_ID));
    InstallToolkitTranslation();
    RequirePaintableScreen();
    return application;
}

}  // namespace app
