#include "app/program.h"
#include "components/application/signal_notifier.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    // Before anything else: the session may end in the program's first
    // milliseconds.
    components::InstallSessionEndHandlers();
    return app::RunProgram(argc, argv, Form1);
}
