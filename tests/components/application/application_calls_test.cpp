// TApplication as its platform sees it: the main window made at once and
// shown by the start-up show command, the main window's close ending the
// loop, the session's end, the work deferred until the first paint, and a
// failure inside a handler reaching the failure report with the main
// window as the box's owner.
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

#include "components/application/application.h"
#include "components/application/failure_boundary.h"
#include "components/application/failure_report.h"
#include "components/controls/button.h"
#include "components/controls/form.h"
#include "tests/support/fake_platform.h"

namespace {

using components::TApplication;
using components::TForm;
using test::FakePlatform;

// Each test builds a TApplication over a fake platform that records the calls made to it and keeps
// a queue of posted work. A test creates forms, posts steps that act from inside the loop, calls
// Run, and then compares the recorded calls as text or looks at the flags its steps have set. The
// fake is one object shared by the tests, so it is reset on both sides of each.
class ApplicationCalls : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the construction because the constructor's own platform calls are
        // part of what the tests read.
        FakePlatform::Get().Reset();
        application = std::make_unique<TApplication>(argc, argv);
    }
    void TearDown() override {
        // The application goes first: its destructor still calls the platform, and the reset then
        // clears that call too.
        application.reset();
        FakePlatform::Get().Reset();
    }
    // Gives the named calls one to a line, each ending in a newline, and an empty string when
    // there were none. They stand in the order they were made, not in the order of the names.
    static std::string Calls(std::initializer_list<std::string_view> names) {
        return FakePlatform::Joined(FakePlatform::Get().CallsOf(names));
    }
    static void Post(std::function<void()> work) { FakePlatform::Get().Posted.push_back(std::move(work)); }
    // Needs a main form, so it may be called only after CreateForm and before DestroyForms.
    std::string MainId() const { return std::to_string(application->MainForm()->Handle()->Id); }

    // The arguments are members declared before the application, so they outlive it. They have the
    // shape main gets: writable text and a null pointer at the end.
    int argc = 1;
    char name[8] = "program";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<TApplication> application;
};

TEST_F(ApplicationCalls, StartsThePlatformWithTheIconAndTakesTheProgramsNameUntilItHasATitle) {
    EXPECT_EQ(Calls({"ApplicationStart", "ApplicationSetIcon"}), "ApplicationStart\nApplicationSetIcon 0\n");
    // The title comes from the platform, not from argv, which says "program".
    EXPECT_EQ(application->Title(), "fake-program");
    application.reset();
    EXPECT_EQ(Calls({"ApplicationEnd"}), "ApplicationEnd\n");
}

TEST_F(ApplicationCalls, TheFirstFormIsTheMainWindowMadeAtOnceAndHidden) {
    TForm* first = nullptr;
    TForm* second = nullptr;
    application->CreateForm(first);
    application->CreateForm(second);
    EXPECT_EQ(application->MainForm(), first);
    // The first form gets its system window inside CreateForm, while the second one's is still to
    // be made.
    EXPECT_TRUE(first->Handle()->Realized);
    EXPECT_FALSE(second->Handle()->Realized);
    EXPECT_FALSE(first->Handle()->Visible);
}

struct ShowCase {
    int command;
    const char* shown;
};

class StartingShowCommand : public ApplicationCalls, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(StartingShowCommand, ShowsTheMainWindowInThatState) {
    TForm* form = nullptr;
    application->CreateForm(form);
    application->SetShowCommand(GetParam().command);
    // Posted before Run, because Run does not return until the loop has ended.
    Post([&] { application->Terminate(); });
    application->Run();
    EXPECT_EQ(Calls({"WindowShow"}), "WindowShow " + MainId() + " " + GetParam().shown + "\n");
}

// The plain number 1 shows the window as the default does. kShowMinimize is passed on as
// "minnoactive", the same as kShowMinNoActive, while kShowMinimized keeps a state of its own.
INSTANTIATE_TEST_SUITE_P(Commands, StartingShowCommand,
                         ::testing::Values(ShowCase{components::kShowDefault, "normal"}, ShowCase{1, "normal"},
                                           ShowCase{components::kShowMaximized, "maximized"},
                                           ShowCase{components::kShowMinimized, "minimized"},
                                           ShowCase{components::kShowMinimize, "minnoactive"},
                                           ShowCase{components::kShowMinNoActive, "minnoactive"}));

TEST_F(ApplicationCalls, TheShowCommandIsThePlatformsAtStart) {
    // The show command is taken from the platform at construction, so the application that SetUp
    // made has to be replaced after StartedWith is set.
    application.reset();
    FakePlatform::Get().StartedWith = components::platform::ShowCommand::MinNoActive;
    application = std::make_unique<TApplication>(argc, argv);
    EXPECT_EQ(application->ShowCommand(), components::kShowMinNoActive);
}

TEST_F(ApplicationCalls, ClosingTheMainWindowEndsTheLoopAfterWhatIsQueuedAndLeavesTheWindowOpen) {
    TForm* form = nullptr;
    application->CreateForm(form);
    // Both flags start at the value that fails, so a step that never ran cannot pass.
    bool terminatedRightAfterClose = true;
    bool queuedWorkRan = false;
    Post([&] {
        // Queued before the close, this work stands ahead of the quit. Close itself leaves
        // Terminated false; it becomes true only later in the loop.
        Post([&] { queuedWorkRan = true; });
        form->Close();
        terminatedRightAfterClose = application->Terminated();
    });
    application->Run();
    EXPECT_FALSE(terminatedRightAfterClose);
    EXPECT_TRUE(queuedWorkRan);
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(form->Handle()->Visible);
    EXPECT_EQ(Calls({"WindowClose", "LoopQuit", "LoopRun"}),
              "LoopRun\nWindowClose " + MainId() + "\nLoopQuit\nLoopRun ended\n");
}

TEST_F(ApplicationCalls, AnotherFormsCloseLetsItCloseAndTheLoopGoesOn) {
    TForm* main = nullptr;
    TForm* other = nullptr;
    application->CreateForm(main);
    application->CreateForm(other);
    // Run shows only the main window. The other form is shown by hand, so that finding it hidden
    // later proves that Close hid it.
    FakePlatform::Table().WindowShow(other->Handle(), components::platform::ShowCommand::Normal);
    Post([&] { other->Close(); });
    application->Run();
    EXPECT_FALSE(other->Handle()->Visible);
    EXPECT_FALSE(application->Terminated());
    // Nothing asks the loop to quit, so the fake's loop ends when its queue is empty and records
    // that it "ran dry".
    EXPECT_EQ(Calls({"LoopQuit", "LoopRun"}), "LoopRun\nLoopRun ran dry\n");
}

TEST_F(ApplicationCalls, TheSessionsEndEndsTheLoopAtOnce) {
    TForm* form = nullptr;
    application->CreateForm(form);
    bool laterWorkRan = false;
    // The work posted after this one is already queued and still does not run, unlike the work
    // queued before a main window's close.
    Post([&] { FakePlatform::Get().Application->SessionEnding(); });
    Post([&] { laterWorkRan = true; });
    application->Run();
    EXPECT_TRUE(application->Terminated());
    EXPECT_FALSE(laterWorkRan);
    EXPECT_EQ(Calls({"WindowClose"}), "");
}

class DeferredWork : public ApplicationCalls {
protected:
    void Defer() {
        // The work writes to a member of this fixture. TearDown ends the application before that
        // member is destroyed.
        application->DeferUntilPainted([this] { events += "work "; });
    }
    std::string events;
};

TEST_F(DeferredWork, RunsOnceAfterTheMainWindowsFirstPaint) {
    Defer();
    TForm* form = nullptr;
    application->CreateForm(form);
    (*form->Handle()->Sink).FirstPainted();
    // The work is not run inside the paint notice, or "work" would come before this word. It waits
    // for the loop, and the second notice there does not run it again.
    events += "painted ";
    Post([&] {
        (*form->Handle()->Sink).FirstPainted();
        application->Terminate();
    });
    application->Run();
    EXPECT_EQ(events, "painted work ");
}

TEST_F(DeferredWork, RunsBeforeTheFirstInput) {
    Defer();
    TForm* form = nullptr;
    application->CreateForm(form);
    Post([&] {
        // The work runs before this call returns, which puts it ahead of the input. The second
        // call finds nothing left to run.
        FakePlatform::Get().Application->InputArriving();
        events += "input ";
        FakePlatform::Get().Application->InputArriving();
        application->Terminate();
    });
    application->Run();
    EXPECT_EQ(events, "work input ");
}

TEST_F(DeferredWork, RunsAtOnceWhenTheMainWindowStartsMinimised) {
    Defer();
    TForm* form = nullptr;
    application->CreateForm(form);
    // No paint or input is reported in this test; the minimised start alone has to release the
    // work.
    application->SetShowCommand(components::kShowMinNoActive);
    Post([&] { application->Terminate(); });
    application->Run();
    EXPECT_EQ(events, "work ");
}

TEST_F(ApplicationCalls, AFailureInAHandlerReachesTheBoxOwnedByTheMainWindowAndCaptionedWithTheTitle) {
    application->SetTitle("Рублемер");
    TForm* form = nullptr;
    application->CreateForm(form);
    auto button = std::make_unique<components::TButton>(form);
    button->SetOnClick([](components::TObject*) { throw std::runtime_error("'abc' is not a valid floating point value"); });
    // The reference is taken before the move, which leaves the pointer empty and makes the form
    // the button's owner.
    components::TButton& pressed = *button;
    form->InsertControl(std::move(button));
    Post([&] {
        pressed.Click();
        application->Terminate();
    });
    application->Run();
    // The box gets the main window's id as owner and the title as caption. The full stop at the
    // end is added to the exception's text.
    EXPECT_EQ(Calls({"ErrorBoxShow"}),
              "ErrorBoxShow " + MainId() + " [Рублемер] 'abc' is not a valid floating point value.\n");
}

TEST_F(ApplicationCalls, WithoutTheMainWindowTheBoxHasNoOwner) {
    application->SetTitle("Рублемер");
    TForm* form = nullptr;
    application->CreateForm(form);
    // The title outlives the forms, so the box keeps its caption but has no window to belong to.
    application->DestroyForms();
    components::Guarded([] { throw std::runtime_error("late"); });
    EXPECT_EQ(Calls({"ErrorBoxShow"}), "ErrorBoxShow none [Рублемер] late.\n");
}

}  // namespace
