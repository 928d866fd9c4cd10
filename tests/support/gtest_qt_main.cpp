// GoogleTest main for tests that need Qt widgets: one QApplication for the
// whole test program, on the offscreen platform unless one is chosen.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/test_program.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    if (!test::DejaVuSansFound()) return 1;
    return test::ExitCode(RUN_ALL_TESTS());
}
