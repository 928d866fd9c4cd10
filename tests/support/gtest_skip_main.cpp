// GoogleTest main for a test program without widgets that CTest runs
// whole: its skips show as skipped.
#include <gtest/gtest.h>

#include "tests/support/test_program.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return test::ExitCode(RUN_ALL_TESTS());
}
