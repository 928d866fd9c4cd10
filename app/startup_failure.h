#pragma once
// A failure before the event loop runs ends the program: it is shown in a
// box captioned "Application Error" with no owner window, modal for the
// whole program, or written to standard error when there is no display to
// show it on; the program then ends with exit code 1.

#include <exception>
#include <string>
#include <string_view>

namespace app {

inline constexpr int kStartupFailureExitCode = 1;

// "Exception %s in module %s at %p." CR LF "%s%s" CR LF: the failure's
// class name, the module's file name, the code address, the message and a
// full stop unless the message is empty or already ends in one.
std::string StartupFailureText(std::string_view className, std::string_view module,
                               const void* address, std::string_view message);

// The text for the failure at hand, raised in the program's module.
std::string StartupFailureText(const std::exception_ptr& failure, const void* address);

// The file name of the program's executable, without its folder.
std::string ModuleFileName();

// Shows the failure currently being handled; call from a catch block. The
// code address shown is the caller's.
void ReportStartupFailure() noexcept;

// While it lives, a fatal message of Qt (which would abort the process,
// as when no display can be opened) is written to standard error as a
// start-up failure and the process ends with exit code 1. A display that
// Qt could not connect to is named ("Cannot open display :57", "Cannot
// open Wayland display wayland-1"), and so is a platform plugin that could
// not be loaded, with the dynamic loader's reason. Qt's own warnings about
// the display and the platform plugin are not printed: the start-up
// failure is all the user reads, and so is Qt's notice that it replaced
// a locale that is not UTF-8. A thread that Qt cannot start (for want of
// memory) ends the program the same way however little memory is left, as
// Qt would wait for it for ever, and so does a failure that nothing can
// catch (std::terminate).
//
// The libraries' initialisers run before main, and with little memory
// std::bad_alloc thrown in one of them ends in std::terminate, while one
// or other of them ends the process with a message of its own: so the
// executable calls StartEarlyFatalNet before any shared library's
// initialiser runs (from its .preinit_array). From then on, a failure that
// nothing catches ends the process as a start-up failure, and a process
// with too little room for the initialisers ends at once with "Not enough
// memory to start". The first StartupFatalNet takes over from it and, when
// it ends, gives the runtime's own handler of such failures back.
class StartupFatalNet {
public:
    StartupFatalNet();
    ~StartupFatalNet();
    StartupFatalNet(const StartupFatalNet&) = delete;
    StartupFatalNet& operator=(const StartupFatalNet&) = delete;
};

// Allocates nothing and needs nothing initialised but the C library.
void StartEarlyFatalNet() noexcept;

}  // namespace app
