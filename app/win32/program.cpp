// The start-up's platform steps and checks on Windows (app/program.h).

#include <memory>

#include "app/program.h"

namespace app {

// Windows sets no limit of a process's address space that the program
// could ask about beforehand, and a window or a control it cannot create
// fails plainly (the backend reports it as a failure, which start-up
// shows): nothing is asked for in advance.
void RequireRoomToShowTheWindow() {}

// The system's controls are in the user's language already, and every
// screen can be drawn on (on 8 bits per pixel the photograph is drawn
// through its palette).
std::unique_ptr<components::TApplication> CreateApplication(int& argc, char** argv) {
    return std::make_unique<components::TApplication>(argc, argv);
}

}  // namespace app
