#pragma once
// What every test program run whole by CTest (rather than test by test, as
// gtest_discover_tests runs them) does around its tests.

#include <QFontDatabase>
#include <cstdio>
#include <gtest/gtest.h>

namespace test {

// The exit code CTest takes for "skipped" (SKIP_RETURN_CODE, set by
// rublemer_show_skips): none of the program's tests failed and some were
// skipped, each with its reason in the output.
inline constexpr int kSkippedExitCode = 77;

inline int ExitCode(int runAllTests) {
    if (runAllTests != 0) return runAllTests;
    return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedExitCode : 0;
}

// The window's font "MS Sans Serif" is shown with DejaVu Sans, and the
// tests' sizes are measured in it. Without it fontconfig takes whatever it
// finds (or nothing), and the tests would fail naming sizes; they fail
// naming the font instead. Needs the application object.
inline bool DejaVuSansFound() {
    if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"))) return true;
    std::fputs("fontconfig finds no DejaVu Sans (package fonts-dejavu-core), the font the tests measure the "
               "window in\n",
               stderr);
    return false;
}

}  // namespace test
