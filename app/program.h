#pragma once
// The program's start-up sequence. The platform steps come first, in
// their order: the floating-point environment, the regional settings, the
// application object with its icon, the picture kinds. Then the program's
// own five steps: initialise, title, create the main window, run, exit.

#include <functional>
#include <memory>
#include <string_view>

#include "app/regional_settings.h"
#include "app/startup_failure.h"
#include "components/application/application.h"
#include "conversion/conversion.h"
#include "ui/picture_kinds.h"

namespace app {

inline constexpr const char* kTitle = "Рублемер";

// Told the name of each start-up step once it is done.
using StartupTrace = std::function<void(std::string_view step)>;

// The start-up's platform steps and checks: one interface, one
// implementation per platform (app/qt/program.cpp on Debian; app/win32/ on
// Windows).
//
// The application object of the program, on a layout that scales itself.
// On Debian: the session bus settled first, room to start asked for, Qt's
// translation installed; fails on a screen that Qt cannot paint on (8 bits
// per pixel or fewer).
std::unique_ptr<components::TApplication> CreateApplication(int& argc, char** argv);

// Fails when the process has too little memory left to show and paint the
// main window (on Debian, Qt would crash in the first paint).
void RequireRoomToShowTheWindow();

// Runs the program with `form` as its main window and returns its exit
// code: 0 after a normal end, 1 when start-up fails.
template <class MainForm>
int RunProgram(int& argc, char** argv, MainForm*& form, const StartupTrace& trace = {}) {
    auto step = [&trace](std::string_view name) {
        if (trace) trace(name);
    };
    StartupFatalNet fatalNet;
    try {
        conversion::SetFloatingPointEnvironment();
        step("floating-point environment");
        // The settings now; following them (on Debian, GNOME's setting) once
        // the window is painted.
        RegionalSettings regionalSettings(false);
        step("regional settings");
        std::unique_ptr<components::TApplication> application = CreateApplication(argc, argv);
        application->DeferUntilPainted([&regionalSettings] { regionalSettings.FollowChanges(); });
        step("application object");
        try {
            ui::RegisterPictureKinds();
            step("picture kinds");
            application->Initialize();
            step("initialise");
            application->SetTitle(kTitle);
            step("title");
            // `form` is the window's global reference (`Form1` in ui/Unit1.h):
            // the window's handlers reach their window through it, as the one
            // that closes the window does, and it names the window already
            // while the window is built and no longer once building failed.
            application->CreateForm(form);
            step("main window");
            RequireRoomToShowTheWindow();
            application->Run();
            step("run");
        } catch (...) {
            // Two catch blocks on purpose: this one reports while the
            // application object still lives, so that the report is a
            // message box, and while the regional settings still live, which
            // the work deferred until the first paint uses if the box's own
            // event loop runs it. The outer one reports a failure of the
            // steps before the application object exists, on standard error.
            ReportStartupFailure();
            return kStartupFailureExitCode;
        }
        application.reset();
        step("exit");
        return 0;
    } catch (...) {
        ReportStartupFailure();
        return kStartupFailureExitCode;
    }
}

}  // namespace app
