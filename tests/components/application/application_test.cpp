// The application object: creating forms, running, closing, the end of
// the session, the show command, the title and the icon.
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

#include "components/application/application.h"
#include "components/platform/qt/application_icon.h"
#include "components/controls/button.h"
#include "components/definition/exceptions.h"
#include "components/application/failure_boundary.h"
#include "conversion/conversion.h"
#include "tests/support/qt_widgets.h"

namespace {

using components::TApplication;

// The tests drive the process's single application object with real Qt widgets and a real event
// loop. A typical test creates a form, queues a step with a zero timer, calls Run, and checks what
// the step noted once the loop has ended. A step must bring the loop to its end itself, by closing
// the window or ending the session, or Run would not return. The application outlives each test,
// so forms and the show command have to be put back afterwards.
TApplication& App() { return *TApplication::Instance(); }

class Forms : public ::testing::Test {
protected:
    // Without this, a form left by one test would still be the main window, and the next test's
    // first form would not become it.
    void TearDown() override { App().DestroyForms(); }
};

// A form that records what its global reference held while it was built.
class RecordingForm : public components::TForm {
public:
    RecordingForm();
};
RecordingForm* recordingRef = nullptr;
RecordingForm* refDuringConstruction = nullptr;
// Reads the global rather than "this": it shows what other code would find in the reference while
// the form is still being built.
RecordingForm::RecordingForm() { refDuringConstruction = recordingRef; }

// Notes the reference and then throws, so the test can compare what it held during construction
// with what it holds after the failure.
class FailingForm : public components::TForm {
public:
    FailingForm();
};
FailingForm* failingRef = nullptr;
FailingForm* failingRefDuringConstruction = nullptr;
FailingForm::FailingForm() {
    failingRefDuringConstruction = failingRef;
    throw components::EResNotFound("Resource TFORM1 not found");
}

TEST_F(Forms, TheReferenceNamesTheFormBeforeItsConstructionAndTheFirstFormIsTheMainWindow) {
    App().CreateForm(recordingRef);
    ASSERT_NE(recordingRef, nullptr);
    // Equal only if CreateForm stored the pointer before the constructor's body ran.
    EXPECT_EQ(refDuringConstruction, recordingRef);
    EXPECT_EQ(App().MainForm(), recordingRef);
    EXPECT_FALSE(W(*recordingRef)->isVisible());
    EXPECT_NE(W(*recordingRef)->windowHandle(), nullptr) << "its system window exists at once";

    RecordingForm* second = nullptr;
    recordingRef = nullptr;
    App().CreateForm(second);
    EXPECT_NE(App().MainForm(), second);
}

TEST_F(Forms, TheReferenceIsEmptyAgainWhenConstructionFailsAndTheFailurePassesOn) {
    // A value that is neither null nor a real form, and is never followed. With it, a null
    // afterwards proves that the reference was cleared and not just left alone.
    failingRef = reinterpret_cast<FailingForm*>(0x1);
    EXPECT_THROW(App().CreateForm(failingRef), components::EResNotFound);
    EXPECT_NE(failingRefDuringConstruction, nullptr);
    EXPECT_EQ(failingRef, nullptr);
    // The first form failed, so the place of the main window is still free.
    EXPECT_EQ(App().MainForm(), nullptr);
}

TEST_F(Forms, DestroyingTheFormsFreesThemAndLeavesNoMainWindow) {
    components::TForm* form = nullptr;
    App().CreateForm(form);
    // A QPointer becomes null when its widget is destroyed, so it can be asked after the form is
    // gone.
    QPointer<QWidget> watch(W(*form));
    App().DestroyForms();
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(App().MainForm(), nullptr);
}

// Runs the application with a fresh main window, calling `during` from the
// loop once it runs.
class Running : public Forms {
protected:
    // Returns only after the loop has ended, so `during` may hold references to the test's locals.
    // It must end the loop itself.
    void RunWith(int showCommand, std::function<void()> during) {
        App().CreateForm(form);
        window = W(*form);
        App().SetShowCommand(showCommand);
        // The timer is set before Run but fires only from the running loop, when the main window
        // has had its show command.
        QTimer::singleShot(0, [during] { during(); });
        App().Run();
        // The show command belongs to the shared application and would carry over into the next
        // test.
        App().SetShowCommand(components::kShowDefault);
    }
    components::TForm* form = nullptr;
    // The form's top-level widget.
    QWidget* window = nullptr;
};

struct ShowCase {
    int command;
    Qt::WindowState state;
};

class ShowCommand : public Running, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowCommand, SetsTheMainWindowsStartingState) {
    Qt::WindowStates state;
    bool visible = false;
    RunWith(GetParam().command, [&] {
        // Noted while the loop runs, since the close that follows is what ends it.
        state = window->windowState();
        visible = window->isVisible();
        window->close();
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(state, Qt::WindowStates(GetParam().state));
}

INSTANTIATE_TEST_SUITE_P(Commands, ShowCommand,
                         ::testing::Values(ShowCase{components::kShowMaximized, Qt::WindowMaximized},
                                           ShowCase{components::kShowMinNoActive, Qt::WindowMinimized},
                                           ShowCase{components::kShowDefault, Qt::WindowNoState},
                                           ShowCase{1, Qt::WindowNoState}));

TEST_F(Running, ThePlatformPassesTheDefaultShowCommand) {
    // RunWith sets the default back after each run, so this does not depend on which tests came
    // before.
    EXPECT_EQ(App().ShowCommand(), components::kShowDefault);
}

TEST_F(Running, ClosingTheMainWindowPostsTheQuitAndLeavesTheWindowUntilTheLoopEnds) {
    // The flags start at the opposite of what is expected, so they fail the test if the step does
    // not run.
    bool visibleAfterClose = false;
    bool terminatedAfterClose = true;
    bool queuedWorkRan = false;
    RunWith(components::kShowDefault, [&] {
        // This timer is queued before the close, so the loop reaches it before the quit that the
        // close posts.
        QTimer::singleShot(0, [&] { queuedWorkRan = true; });
        window->close();
        visibleAfterClose = window->isVisible();
        terminatedAfterClose = App().Terminated();
    });
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_FALSE(terminatedAfterClose);
    EXPECT_TRUE(App().Terminated());
    EXPECT_TRUE(queuedWorkRan) << "the loop handles what was queued before the quit";
    // The widget is still there after Run; DestroyForms is what frees it.
    QPointer<QWidget> watch(window);
    App().DestroyForms();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(Running, RestoringTheMinimisedWindowGivesTheFocusBackToItsControl) {
    App().CreateForm(form);
    window = W(*form);
    auto* first = new QLineEdit(&components::platform::qt::Client(*form));
    // The second field gets the focus, not the first. If the window started afresh after being
    // restored, instead of remembering, the first would be the likelier one to have it.
    auto* second = new QLineEdit(&components::platform::qt::Client(*form));
    second->move(0, 40);
    QWidget* focusAfterRestore = nullptr;
    Qt::WindowStates stateAfterRestore;
    bool activeAfterRestore = false;
    QTimer::singleShot(0, [&] {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            // If the window never becomes active, the step closes it so that Run returns.
            // activeAfterRestore is then still false, and the test fails instead of hanging.
            window->close();
            return;
        }
        second->setFocus();
        window->showMinimized();
        // Lets the loop deal with the minimising before the window is restored.
        QTest::qWait(10);
        window->showNormal();
        window->activateWindow();
        activeAfterRestore = QTest::qWaitForWindowActive(window);
        stateAfterRestore = window->windowState();
        // The focus is read before the close, while the window is still active.
        focusAfterRestore = QApplication::focusWidget();
        window->close();
    });
    App().Run();
    EXPECT_TRUE(activeAfterRestore);
    EXPECT_EQ(stateAfterRestore, Qt::WindowStates(Qt::WindowNoState));
    EXPECT_EQ(focusAfterRestore, second);
    EXPECT_NE(focusAfterRestore, first);
}

TEST_F(Running, TheWindowSystemsCloseEndsTheLoopToo) {
    // Closes the QWindow beneath the widget, so the request comes in from below and not through
    // QWidget::close.
    RunWith(components::kShowDefault, [&] { window->windowHandle()->close(); });
    EXPECT_TRUE(App().Terminated());
}

// Counts the close events that reach a window.
class CloseCounter : public QObject {
public:
    int closes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) ++closes;
        // False lets the event go on to the window: the filter counts and does not interfere.
        return false;
    }
};

// The name becomes the test's name, and `end` is called from inside the running loop.
struct SessionEndCase {
    const char* name;
    std::function<void()> end;
};

class SessionEnd : public Running, public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEnd, EndsTheLoopAtOnceWithoutClosingTheMainWindow) {
    CloseCounter counter;
    RunWith(components::kShowDefault, [&] {
        // Installed only once the loop runs. The counter is a local that outlives Run, and Qt
        // drops a filter when its object is destroyed, so the window can outlive the counter.
        window->installEventFilter(&counter);
        GetParam().end();
    });
    EXPECT_TRUE(App().Terminated());
    // Ending the session must not pass through the main window's close, so no close event is seen
    // and the window is still visible.
    EXPECT_EQ(counter.closes, 0);
    EXPECT_TRUE(window->isVisible());
}

// The first two cases raise real signals in the test process. Their default action would end the
// process, so reaching the checks at all shows that the application handles them. The third sends
// a quit event straight to the application object.
INSTANTIATE_TEST_SUITE_P(
    Orders, SessionEnd,
    ::testing::Values(SessionEndCase{"Sigterm", [] { std::raise(SIGTERM); }},
                      SessionEndCase{"Sighup", [] { std::raise(SIGHUP); }},
                      SessionEndCase{"SessionManagersQuit",
                                     [] {
                                         QEvent quit(QEvent::Quit);
                                         QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Running, TheSessionsEndWhileAFailureBoxIsOpenEndsTheLoopAsWell) {
    bool fallbackUsed = false;
    RunWith(components::kShowDefault, [&] {
        // If the signal does not end both loops, this closes the box and then the window after
        // five seconds, so the test fails instead of hanging. With the window as its context, the
        // timer is dropped when the window is destroyed and cannot touch the test's locals later.
        QTimer::singleShot(5000, window, [&] {
            fallbackUsed = true;
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
            window->close();
        });
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });  // runs in the box's loop
        // The box holds this call until it is closed, so the timers above have to be set first.
        components::Guarded([] { throw conversion::EOverflow(); });
    });
    EXPECT_TRUE(App().Terminated());
    EXPECT_FALSE(fallbackUsed);
    // The failure box must not leave its owner disabled when the session's end takes it away.
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(Running, TheMainWindowKeepsItsCaptionExactly) {
    App().SetTitle("Рублемер");
    QString caption;
    App().CreateForm(form);
    window = W(*form);
    // The caption is the same word as the title, so a title added to it would show as a longer
    // text.
    form->SetCaption("Рублемер");
    QTimer::singleShot(0, [&] {
        // Read from the system window, one step beyond the form that was given the caption.
        caption = window->windowHandle()->title();
        window->close();
    });
    App().Run();
    EXPECT_EQ(App().Title(), "Рублемер");
    EXPECT_EQ(caption, QStringLiteral("Рублемер"));
}

// Work deferred until the main window is painted: it runs once, soon after
// the first paint, and before anything the user does can reach a handler.
class DeferredWork : public Running {
protected:
    // A main window that records its paints and key presses in `events`.
    class Recording : public QWidget {
    public:
        explicit Recording(std::vector<std::string>& events) : events_(events) {}

    protected:
        void paintEvent(QPaintEvent*) override { events_.push_back("paint"); }
        void keyPressEvent(QKeyEvent*) override { events_.push_back("key"); }

    private:
        // A reference to the fixture's list. TearDown destroys the window, and this child with it,
        // while the fixture is still alive.
        std::vector<std::string>& events_;
    };

    void DeferRecording() {
        // The word goes into the same list as the paints, keys and clicks, so its place there
        // tells when the work ran.
        App().DeferUntilPainted([this] { events.push_back("work"); });
    }

    std::vector<std::string> events;
};

TEST_F(DeferredWork, RunsOnceRightAfterTheFirstPaint) {
    DeferRecording();
    App().CreateForm(form);
    window = W(*form);
    auto* recording = new Recording(events);
    // The window owns the child from here on. It is attached before Run shows the window, so it
    // appears and is painted with it.
    recording->setParent(window);
    recording->resize(50, 50);
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // The work follows the paint from the loop, so the loop gets a little time to run it.
        QTest::qWait(20);
        // Paints at once, without waiting for the loop, so this "paint" is the last entry in the
        // list.
        recording->repaint();
        window->close();
    });
    App().Run();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "paint");
    // The number of paints can differ from one window system to another, so the test checks the
    // ends of the list and the count of "work", not the whole list.
    EXPECT_EQ(std::count(events.begin(), events.end(), "work"), 1);
    EXPECT_EQ(events.back(), "paint") << "the window painted again after the work";
}

TEST_F(DeferredWork, RunsBeforeTheFirstInputEventAndTheFirstHandler) {
    DeferRecording();
    App().CreateForm(form);
    window = W(*form);
    auto* recording = new Recording(events);
    recording->setParent(window);
    const auto control = std::make_unique<components::TButton>();
    auto* button = W(*control);
    button->setParent(window);
    control->SetOnClick([this](auto*) { events.push_back("click"); });
    // As soon as the loop runs: perhaps before the first paint, perhaps after.
    QTimer::singleShot(0, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        // Delivered directly, without the window system, so the work must be caught up with as the
        // event passes through the application.
        QApplication::sendEvent(recording, &press);
        // Calls the handler without a mouse event; the key press before it has already released
        // the work.
        button->click();
        window->close();
    });
    App().Run();
    // Gives the end of the list for an event that is missing. The end compares as later than
    // anything, so "key" and "click" are asserted first; a missing "work" makes the comparison
    // below fail.
    const auto at = [&](const char* event) { return std::find(events.begin(), events.end(), event); };
    ASSERT_NE(at("key"), events.end());
    ASSERT_NE(at("click"), events.end());
    EXPECT_LT(at("work"), at("key"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "work"), 1);
}

TEST_F(DeferredWork, RunsBeforeTheHandlerOfAClickThatIsTheFirstInput) {
    DeferRecording();
    App().CreateForm(form);
    window = W(*form);
    const auto control = std::make_unique<components::TButton>();
    auto* button = W(*control);
    button->setParent(window);
    button->resize(60, 30);
    control->SetOnClick([this](auto*) { events.push_back("click"); });
    QTimer::singleShot(0, [&] {
        // Sends a press and a release, which are the first input here, so the work has to run
        // before the release sets off the handler.
        QTest::mouseClick(button, Qt::LeftButton);
        window->close();
    });
    App().Run();
    // The recording child is absent, so no paints get in and the whole list can be compared.
    EXPECT_EQ(events, (std::vector<std::string>{"work", "click"}));
}

TEST_F(DeferredWork, RunsWhenTheMainWindowStartsMinimised) {
    DeferRecording();
    // The close waits 20 ms so that the loop has time for the work. The step itself neither paints
    // nor sends input.
    RunWith(components::kShowMinNoActive, [&] { QTimer::singleShot(20, [&] { window->close(); }); });
    EXPECT_EQ(events, std::vector<std::string>{"work"});
}

TEST(ApplicationIcon, IsTheEmbedded32By32IconWithATransparentBackground) {
    const QImage image = QApplication::windowIcon().pixmap(32, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // An alpha of 0 in the corner is fully transparent; 255 in the middle is fully opaque.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
}

TEST(ApplicationIcon, DrawsOnlyColoursOfTheStandardPalette) {
    const QImage image = components::ApplicationIcon().pixmap(32, 32).toImage();
    // These sixteen values are opaque, since qRgb sets the alpha to 255.
    const std::vector<QRgb> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),     qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A fully transparent pixel shows no colour, so whatever it holds does not count.
            if (qAlpha(pixel) == 0) continue;
            // The alpha is forced to 255 so that the colour alone is compared: 0x80FF0000 becomes
            // 0xFFFF0000, the palette's red.
            EXPECT_NE(std::find(palette.begin(), palette.end(), pixel | 0xFF000000u), palette.end())
                << "at " << x << "," << y;
        }
}

TEST(ApplicationIcon, FallsBackToTheStandardIconWhenTheResourceIsMissingOrDamaged) {
    // No value stands for a resource that is missing.
    EXPECT_FALSE(components::ApplicationIcon(std::nullopt).isNull());
    // The data stops after seven bytes, so no complete picture can be read from it, and the
    // standard icon has to take its place.
    const unsigned char damaged[] = {0, 0, 1, 0, 1, 0, 32};
    EXPECT_FALSE(components::ApplicationIcon(components::ResourceBytes(damaged)).isNull());
}

}  // namespace
