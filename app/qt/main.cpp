#include "app/program.h"
#include "components/platform/qt/signal_notifier.h"
#include "ui/Unit1.h"

namespace {

// Called by the dynamic loader once every library is mapped, before any
// library's initialiser runs: these fail too when memory is short.
[[gnu::used, gnu::section(".preinit_array")]] void (*earlyFatalNet)() = app::StartEarlyFatalNet;

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: the session may end in the program's first
    // milliseconds.
    components::InstallSessionEndHandlers();
    return app::RunProgram(argc, argv, Form1);
}
