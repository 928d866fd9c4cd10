// The failure report: the full-stop rule, one box per failure, the box's
// caption, icon and button, and the program's windows around it.
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <new>
#include <stdexcept>

#include "app/startup_failure.h"
#include "tests/support/box_watcher.h"
#include "components/application/application.h"
#include "components/definition/exceptions.h"
#include "components/application/failure_boundary.h"
#include "components/application/failure_report.h"
#include "components/platform/qt/memory_room.h"
#include "components/platform/qt/qt_backend.h"
#include "conversion/conversion.h"
#include "failures/exception.h"

namespace {

using components::WithFullStop;

struct FullStopCase {
    const char* message;
    const char* shown;
};

class FullStopRule : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(FullStopRule, AppendsAFullStopOnlyAfterCharactersAboveIt) {
    EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    LastCharacter, FullStopRule,
    ::testing::Values(FullStopCase{"Floating point overflow", "Floating point overflow."},
                      FullStopCase{"Введите курс", "Введите курс."},
                      FullStopCase{"code 42", "code 42."},
                      FullStopCase{"reason:", "reason:."},
                      FullStopCase{"why?", "why?."},
                      FullStopCase{"a/", "a/."},
                      FullStopCase{"Done.", "Done."},
                      FullStopCase{"one,", "one,"},
                      FullStopCase{"minus -", "minus -"},
                      FullStopCase{"(bracket)", "(bracket)"},
                      FullStopCase{"stop!", "stop!"},
                      FullStopCase{"say \"", "say \""},
                      FullStopCase{"'abc'", "'abc'"},
                      FullStopCase{"blank ", "blank "},
                      FullStopCase{"", ""}));

TEST(FailureBoxText, ShowsNothingForTheSilentCancellationAndItsKinds) {
    class ECancelled : public components::EAbort {
        using EAbort::EAbort;
    };
    EXPECT_FALSE(components::FailureBoxText(std::make_exception_ptr(components::EAbort("x"))));
    EXPECT_FALSE(components::FailureBoxText(std::make_exception_ptr(ECancelled("x"))));
}

TEST(FailureBoxText, TakesTheMessageOfEveryOtherKindOfFailure) {
    EXPECT_EQ(components::FailureBoxText(std::make_exception_ptr(conversion::EOverflow())),
              "Floating point overflow.");
    EXPECT_EQ(components::FailureBoxText(std::make_exception_ptr(std::runtime_error("disk full"))),
              "disk full.");
    EXPECT_EQ(components::FailureBoxText(std::make_exception_ptr(42)), "Unknown exception.");
}

// A window with two fields and a button whose click fails through the
// failure boundary, as the program's handlers do.
class FailingWindow : public QWidget {
public:
    explicit FailingWindow(std::function<void()> onClick) {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("Пересчет"), this);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [onClick] { components::Guarded([&] { onClick(); }); });
        setWindowTitle(QStringLiteral("Рублемер"));
        show();
        activateWindow();
    }

    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
};

class FailureReport : public ::testing::Test {
protected:
    void SetUp() override {
        components::TApplication::Instance()->SetTitle("Рублемер");
    }
    // Lets deferred boxes appear, so that a second box would be seen.
    static void Settle() { QTest::qWait(50); }
};

TEST_F(FailureReport, ShowsOneStopBoxCaptionedWithTheTitleForAFailureInAHandler) {
    FailingWindow window([] { throw conversion::EConvertError("'abc' is not a valid floating point value"); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::BoxWatcher watcher(&window);
    QTest::mouseClick(window.button, Qt::LeftButton);
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const test::SeenBox& box = watcher.Seen()[0];
    EXPECT_EQ(box.text, QStringLiteral("'abc' is not a valid floating point value."));
    EXPECT_EQ(box.caption, QStringLiteral("Рублемер"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_TRUE(box.okButton);
    EXPECT_TRUE(box.modal);
}

// The box belongs to the application's main window while that is shown,
// whichever window is active (a failure may come from a timer or a reply
// while another window has the focus); with the main window hidden, to the
// active window.
TEST_F(FailureReport, BelongsToTheMainWindowWhileItIsShownElseToTheActiveWindow) {
    for (const bool mainShown : {true, false}) {
        SCOPED_TRACE(mainShown ? "main window shown" : "main window hidden");
        QWidget main;
        main.setWindowTitle(QStringLiteral("Рублемер"));
        main.resize(200, 100);
        main.winId();
        components::platform::Window* mainWindow = components::platform::qt::AttachWindow(main, main);
        components::SetFailureBoxApplication("Рублемер", mainWindow);
        if (mainShown) {
            main.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        }
        FailingWindow other([] { throw conversion::EOverflow(); });
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        ASSERT_NE(QApplication::activeWindow(), &main);
        test::BoxWatcher watcher;
        QTest::mouseClick(other.button, Qt::LeftButton);
        Settle();
        // The application object tells the failure box its own main window again.
        components::TApplication::Instance()->SetTitle("Рублемер");
        components::platform::qt::DetachWindow(mainWindow);
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].owner, mainShown ? main.windowHandle() : other.windowHandle());
    }
}

// Lowers the soft limit of the process's address space to what it uses
// now and `room` more, for the life of the object.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(std::size_t room) {
        ::getrlimit(RLIMIT_AS, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = InUse() + room;
        ::setrlimit(RLIMIT_AS, &lowered);
    }
    ~AddressSpaceLimit() { ::setrlimit(RLIMIT_AS, &previous_); }
    Q_DISABLE_COPY_MOVE(AddressSpaceLimit)

private:
    static std::size_t InUse() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
        return 0;
    }
    rlimit previous_{};
};

TEST_F(FailureReport, WithoutRoomForTheBoxWritesTheMessageToStandardErrorInstead) {
    // A user-mode emulator keeps an address-space limit to itself: set on
    // the host, it would limit the emulator's own allocations.
    if (std::getenv("RUBLEMER_EMULATED")) GTEST_SKIP() << "the test runs under an emulator";
    FailingWindow window([] { throw conversion::EConvertError("'abc' is not a valid floating point value"); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::BoxWatcher watcher;
    ::testing::internal::CaptureStderr();
    {
        const AddressSpaceLimit limit(components::kRoomForABox / 4);
        ASSERT_FALSE(components::RoomToSpare(components::kRoomForABox));
        QTest::mouseClick(window.button, Qt::LeftButton);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "'abc' is not a valid floating point value.\n");
    EXPECT_TRUE(components::RoomToSpare(components::kRoomForABox));
    Settle();
    EXPECT_TRUE(watcher.Seen().empty());
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(FailureReport, ShowsAnEmptyMessageAsAnEmptyBox) {
    FailingWindow window([] { throw failures::Exception(""); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::BoxWatcher watcher;
    QTest::mouseClick(window.button, Qt::LeftButton);
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, QString());
}

TEST_F(FailureReport, ShowsNoBoxForTheSilentCancellation) {
    FailingWindow window([] { throw components::EAbort("cancelled"); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::BoxWatcher watcher;
    QTest::mouseClick(window.button, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(FailureReport, ReportsFailuresThatAreNotTheProgramsOwnKinds) {
    FailingWindow window([] { throw std::bad_alloc(); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::BoxWatcher watcher;
    QTest::mouseClick(window.button, Qt::LeftButton);
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("std::bad_alloc."));
}

TEST_F(FailureReport, GivesOneBoxPerFailureAndTheHandlerWorksAgainAfterwards) {
    int clicks = 0;
    FailingWindow window([&clicks] {
        ++clicks;
        throw conversion::EOverflow();
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::BoxWatcher watcher;
    QTest::mouseClick(window.button, Qt::LeftButton);
    Settle();
    QTest::mouseClick(window.button, Qt::LeftButton);
    Settle();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(watcher.Seen().size(), 2u);
}

TEST_F(FailureReport, DisablesTheWindowWhileTheBoxIsOpenAndGivesActivationAndFocusBack) {
    FailingWindow window([] { throw conversion::EOverflow(); });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.second->setFocus();
    test::BoxWatcher watcher(&window);
    // A button that takes no focus leaves it on the field.
    window.button->setFocusPolicy(Qt::NoFocus);
    QTest::mouseClick(window.button, Qt::LeftButton);
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_FALSE(watcher.Seen()[0].watchedWindowEnabled);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_EQ(QApplication::focusWidget(), window.second);
}

TEST_F(FailureReport, ReleasesTheMouseGrabFirst) {
    FailingWindow window([] { throw conversion::EOverflow(); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    test::BoxWatcher watcher;
    QWidget* grabbedDuringBox = nullptr;
    QTimer::singleShot(0, [&] {
        window.first->grabMouse();
        components::Guarded([&] { throw conversion::EOverflow(); });
        grabbedDuringBox = QWidget::mouseGrabber();
    });
    Settle();
    EXPECT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(grabbedDuringBox, nullptr);
}

// A widget whose event handling fails without a boundary of its own, so
// that only the application's last net catches it. (A mouse or key event
// would do as well, but Qt's widget library frees what it holds for such
// events only on a normal return, so the failure would leak a little.)
class UnguardedWidget : public QWidget {
public:
    int failures = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QWidget::event(e);
        ++failures;
        throw conversion::EConvertError("'x' is not a valid floating point value");
    }
};

#if defined(__arm__)
// Debian's Qt Widgets for 32-bit ARM has no unwind tables (it is built
// without exceptions, and there that leaves none): a failure cannot pass
// through its frames to the application's last net. There the program's
// net for a failure that nothing catches ends it, with exit code 1 and the
// failure's text, whether the event was sent or posted; the guards around
// the program's own handlers keep their failures from coming this far.
TEST_F(FailureReport, AFailureThatEscapesAnEventHandlerEndsTheProgramOn32BitArm) {
    // Forked rather than started again, which a user-mode emulator cannot do.
    GTEST_FLAG_SET(death_test_style, "fast");
    const char* text =
        "^Exception EConvertError in module application_tests at [0-9A-F]+\\.\r\n"
        "'x' is not a valid floating point value\\.\r\n$";
    EXPECT_EXIT(
        {
            const app::StartupFatalNet net;
            UnguardedWidget widget;
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&widget, &event);
            std::exit(3);
        },
        ::testing::ExitedWithCode(app::kStartupFailureExitCode), text);
    EXPECT_EXIT(
        {
            const app::StartupFatalNet net;
            UnguardedWidget widget;
            QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
            std::exit(3);
        },
        ::testing::ExitedWithCode(app::kStartupFailureExitCode), text);
}
#else
TEST_F(FailureReport, CatchesAFailureThatEscapesAnEventHandlerAtTheApplication) {
    UnguardedWidget widget;
    widget.resize(100, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    test::BoxWatcher watcher;
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    Settle();
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&widget, &event);
    Settle();
    EXPECT_EQ(widget.failures, 2);
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("'x' is not a valid floating point value."));
}
#endif

// A widget whose paint fails once, reported through the failure boundary.
class FailingPaintWidget : public QWidget {
public:
    bool failNextPaint = false;
    bool boxOpenDuringPaint = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!failNextPaint) return;
        failNextPaint = false;
        components::Guarded([] { throw conversion::EOverflow(); });
        boxOpenDuringPaint = QApplication::activeModalWidget() != nullptr;
    }
};

TEST_F(FailureReport, ShowsTheBoxForAFailedPaintRightAfterThePaint) {
    FailingPaintWidget widget;
    widget.resize(100, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    test::BoxWatcher watcher;
    widget.failNextPaint = true;
    widget.repaint();
    EXPECT_FALSE(widget.boxOpenDuringPaint);
    EXPECT_TRUE(watcher.Seen().empty());
    Settle();
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("Floating point overflow."));
}

}  // namespace
