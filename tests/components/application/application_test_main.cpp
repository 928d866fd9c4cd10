// GoogleTest main with the program's application object on Qt's offscreen
// platform.
#include <gtest/gtest.h>

#include "components/application/application.h"
#include "tests/support/test_program.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    components::TApplication application(argc, argv);
    if (!test::DejaVuSansFound()) return 1;
    return test::ExitCode(RUN_ALL_TESTS());
}
