// The program's entry point on Windows. The program takes no command-line
// arguments: the application object is given its name alone. The show
// command the program was started with is the backend's to read
// (GetStartupInfoW), not the one passed here, which Windows may have
// replaced with its own default.

#include <windows.h>

#include "app/program.h"
#include "ui/Unit1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    char name[] = "rublemer";
    char* argv[] = {name, nullptr};
    int argc = 1;
    return app::RunProgram(argc, argv, Form1);
}
