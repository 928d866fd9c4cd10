// The start-up failure's net under what Qt cannot survive: a thread that Qt
// cannot start, a failure thrown where none may pass, with and without
// memory left for the usual text.
#include <QThread>
#include <cstdlib>
#include <exception>
#include <gtest/gtest.h>
#include <new>
#include <string>

#include "app/startup_failure.h"
#include "failing_allocation.h"
#include "thread_limit.h"

namespace {

// What Qt cannot survive ends the program with exit code 1 and the
// start-up failure on standard error, not with an abort or a wait without
// end.
class StartupFatalNetDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The threadsafe style starts the test program again, which a
        // user-mode emulator cannot do: the kernel refuses the foreign program.
        if (std::getenv("RUBLEMER_EMULATED")) GTEST_SKIP() << "the test runs under an emulator";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// Qt's own account, as it goes on to wait for the thread that did not start.
constexpr const char* kThreadNotStarted =
    "^Exception EOutOfResources in module startup_fatal_net_tests at [0-9A-F]+\\.\r\n"
    "Cannot start a thread: Resource temporarily unavailable\\.\r\n$";
constexpr const char* kBadAlloc =
    "^Exception std::bad_alloc in module startup_fatal_net_tests at [0-9A-F]+\\.\r\nstd::bad_alloc\\.\r\n$";

void StartAThreadQtCannotStart() {
    test::ForbidNewThreads();
    QThread thread;
    thread.start();
    std::exit(3);
}

// The net's handler of Qt's messages, and the same with no memory left for
// anything while it runs.
QtMessageHandler netHandler = nullptr;
void WithNoMemoryLeft(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const test::FailingAllocation noMemory;
    netHandler(type, context, message);
}

// As an allocation that fails inside Qt's code, which lets nothing pass.
void (*volatile failingAllocation)() = [] { throw std::bad_alloc(); };
void ThrowWhereNonePasses() noexcept { failingAllocation(); }

struct EndCase {
    const char* name;
    void (*run)();
    const char* standardError;
};

class StartupFatalNetEndsDeathTest : public StartupFatalNetDeathTest,
                                     public ::testing::WithParamInterface<EndCase> {};

TEST_P(StartupFatalNetEndsDeathTest, TheProgramWithExitCode1AndTheFailureOnStandardError) {
    EXPECT_EXIT(GetParam().run(), ::testing::ExitedWithCode(app::kStartupFailureExitCode), GetParam().standardError);
}

INSTANTIATE_TEST_SUITE_P(
    WhatQtCannotSurvive, StartupFatalNetEndsDeathTest,
    ::testing::Values(
        EndCase{"AThreadQtCannotStart",
                [] {
                    const app::StartupFatalNet net;
                    StartAThreadQtCannotStart();
                },
                kThreadNotStarted},
        EndCase{"AThreadQtCannotStartWithNoMemoryLeftForTheText",
                [] {
                    const app::StartupFatalNet net;
                    netHandler = qInstallMessageHandler(WithNoMemoryLeft);
                    StartAThreadQtCannotStart();
                },
                kThreadNotStarted},
        EndCase{"AFailureThrownWhereNoneMayPass",
                [] {
                    const app::StartupFatalNet net;
                    ThrowWhereNonePasses();
                },
                kBadAlloc},
        // The net the executable spreads before the libraries' initialisers run.
        EndCase{"AFailureThrownWhereNoneMayPassBeforeMain",
                [] {
                    app::StartEarlyFatalNet();
                    ThrowWhereNonePasses();
                },
                kBadAlloc}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// From main on, the first net holds; once it ends, a failure that nothing
// catches is the runtime's to handle again.
TEST_F(StartupFatalNetDeathTest, TheFirstNetTakesOverFromTheEarlyOneAndGivesTheRuntimesHandlerBack) {
    EXPECT_EXIT(
        {
            const std::terminate_handler runtimes = std::get_terminate();
            app::StartEarlyFatalNet();
            const std::terminate_handler early = std::get_terminate();
            bool heldByTheNet = false;
            {
                const app::StartupFatalNet net;
                heldByTheNet = std::get_terminate() == early;
            }
            std::exit(heldByTheNet && std::get_terminate() == runtimes ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupFatalNetDeathTest, OtherWarningsPassAndTheProgramGoesOn) {
    EXPECT_EXIT(
        {
            const app::StartupFatalNet net;
            qWarning("QThread: Destroyed while thread is still running");
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "QThread: Destroyed while thread is still running");
}

}  // namespace
