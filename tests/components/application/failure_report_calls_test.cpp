// The failure report as its platform sees it: what it asks of the
// platform's table for a failure inside a handler, with and without an
// application object and a shown main window, inside a paint, and when the
// box cannot be built.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "components/application/failure_boundary.h"
#include "components/application/failure_report.h"
#include "components/definition/exceptions.h"
#include "tests/support/fake_platform.h"

namespace {

using components::platform::Window;
using test::FakePlatform;

// Runs the failure report against one shared fake platform and reads back the box calls that
// platform recorded. Both the fake and the application registered for the box outlive a single
// test, so SetUp and TearDown bring them back to a blank state.
class FailureReportCalls : public ::testing::Test {
protected:
    void SetUp() override { FakePlatform::Get().Reset(); }
    void TearDown() override {
        // The registration was given the address of the fixture's own `main`, which is destroyed
        // after TearDown, so it has to be dropped here.
        components::ForgetFailureBoxApplication();
        FakePlatform::Get().Reset();
    }
    // One line per box in the form "ErrorBoxShow owner [caption] text", each ended by a newline;
    // an empty string means that no box was asked for.
    static std::string Boxes() { return FakePlatform::Joined(FakePlatform::Get().CallsOf({"ErrorBoxShow"})); }

    static Window MainWindow() {
        Window w;
        // The expected lines name the owner by this number, as in "ErrorBoxShow 7"; a box without
        // an owner reads "none".
        w.Id = 7;
        return w;
    }
    Window main = MainWindow();
};

// In each row below exactly one of `boxes` and `standardError` is non-empty: a failure is reported
// in one place, not in both.
struct Scene {
    const char* name;
    // Whether the application object told its title and main window, and
    // whether that window is shown.
    bool told;
    bool mainShown;
    // Whether the platform has an application object of its own.
    bool toolkitApplication;
    const char* boxes;
    const char* standardError;
};

class FailureInAHandler : public FailureReportCalls, public ::testing::WithParamInterface<Scene> {};

TEST_P(FailureInAHandler, ReachesTheBoxWithTheTitleAndTheMainWindowAsOwner) {
    const Scene& scene = GetParam();
    main.Visible = scene.mainShown;
    // When this is skipped, the box has neither the title nor the window to go by, and the
    // expected line falls back to the platform's own name, "fake-program", with no owner.
    if (scene.told) components::SetFailureBoxApplication("Рублемер", &main);
    FakePlatform::Get().ToolkitApplication = scene.toolkitApplication;
    ::testing::internal::CaptureStderr();
    components::Guarded([] { throw std::runtime_error("'abc' is not a valid floating point value"); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), scene.standardError);
    EXPECT_EQ(Boxes(), scene.boxes);
}

// Either the told application or the toolkit's own object is enough for a box; only the last row,
// which has neither, goes to standard error.
INSTANTIATE_TEST_SUITE_P(
    Scenes, FailureInAHandler,
    ::testing::Values(
        Scene{"MainWindowShown", true, true, true,
              "ErrorBoxShow 7 [Рублемер] 'abc' is not a valid floating point value.\n", ""},
        Scene{"MainWindowHidden", true, false, true,
              "ErrorBoxShow none [Рублемер] 'abc' is not a valid floating point value.\n", ""},
        Scene{"OnlyTheToolkitsApplicationObject", false, false, true,
              "ErrorBoxShow none [fake-program] 'abc' is not a valid floating point value.\n", ""},
        Scene{"MainWindowShownWithoutAToolkitApplication", true, true, false,
              "ErrorBoxShow 7 [Рублемер] 'abc' is not a valid floating point value.\n", ""},
        Scene{"NoApplicationObject", false, false, false, "", "'abc' is not a valid floating point value.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FailureReportCalls, AFailureOfTheBoxItselfWritesTheTextToStandardError) {
    components::SetFailureBoxApplication("Рублемер", &main);
    // The hook throws from within the open box. The text expected below is that of the first
    // failure, "disk full.", and not the box's own "no room".
    FakePlatform::Get().WhileBoxOpen = [] { throw std::runtime_error("no room"); };
    ::testing::internal::CaptureStderr();
    components::Guarded([] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "disk full.\n");
}

TEST_F(FailureReportCalls, TheSilentCancellationShowsNothing) {
    // With an application registered, a box would be possible, so its absence comes from the kind
    // of exception.
    components::SetFailureBoxApplication("Рублемер", &main);
    components::Guarded([] { throw components::EAbort("cancelled"); });
    EXPECT_EQ(Boxes(), "");
}

TEST_F(FailureReportCalls, AFailureInsideAPaintIsShownFromTheLoopAfterThePaint) {
    main.Visible = true;
    components::SetFailureBoxApplication("Рублемер", &main);
    {
        // The block bounds the life of `painting`: a failure guarded while it exists is held back
        // and posted instead of shown.
        const components::PaintInProgress painting;
        components::Guarded([] { throw std::runtime_error("bad picture"); });
        EXPECT_EQ(Boxes(), "") << "no box inside the paint";
    }
    // Plays the part of the event loop by running what was posted, after the paint has ended.
    FakePlatform::Get().RunPosted();
    EXPECT_EQ(Boxes(), "ErrorBoxShow 7 [Рублемер] bad picture.\n");
}

TEST_F(FailureReportCalls, TheApplicationsTitleChangesTheCaptionOfTheNextBox) {
    main.Visible = true;
    components::SetFailureBoxApplication("rublemer", &main);
    components::Guarded([] { throw std::runtime_error("one"); });
    // Replaces the title for later boxes; the first box, already recorded, keeps "rublemer".
    components::SetFailureBoxApplication("Рублемер", &main);
    components::Guarded([] { throw std::runtime_error("two"); });
    EXPECT_EQ(Boxes(), "ErrorBoxShow 7 [rublemer] one.\nErrorBoxShow 7 [Рублемер] two.\n");
}

}  // namespace
