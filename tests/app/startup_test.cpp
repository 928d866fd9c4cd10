// The start-up sequence: its order, the main window's reference, the
// start-up failure report and the exit codes, in process and with the
// real executable as a child process.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>
#include <string>
#include <new>
#include <vector>

#include "tests/support/qt_widgets.h"
#include "app/program.h"
#include "app/startup_failure.h"
#include "tests/support/box_watcher.h"
#include "child_process.h"
#include "components/definition/exceptions.h"

namespace {

int argc = 1;
char programName[] = "startup_tests";
char* argv[] = {programName, nullptr};

std::vector<std::string> steps;

void Record(std::string_view step) { steps.emplace_back(step); }

// A main window that notes what start-up had done when it was built, and
// closes itself as soon as the loop runs.
class OrderForm : public components::TForm {
public:
    OrderForm();
};
OrderForm* orderForm = nullptr;
OrderForm::OrderForm() {
    Record(orderForm == this ? "main window constructed, reference set" : "reference not set");
    Record("title " + components::TApplication::Instance()->Title());
    QTimer::singleShot(0, W(*this), [this] { Close(); });
}

TEST(Startup, RunsThePlatformStepsThenTheProgramsFiveStepsInOrder) {
    steps.clear();
    EXPECT_EQ(app::RunProgram(argc, argv, orderForm, Record), 0);
    const std::vector<std::string> expected = {
        "floating-point environment", "regional settings", "application object", "picture kinds",
        "initialise", "title", "main window constructed, reference set", "title Рублемер",
        "main window", "run", "exit"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(QApplication::instance(), nullptr) << "the application object is freed at exit";
}

// A main window whose definition cannot be found.
class MissingForm : public components::TForm {
public:
    MissingForm() { throw components::EResNotFound("Resource TFORM1 not found"); }
};
MissingForm* missingForm = nullptr;

TEST(Startup, AFailureWhileTheMainWindowIsCreatedShowsApplicationErrorAndExitsWithOne) {
    std::shared_ptr<const std::vector<test::SeenBox>> boxes;
    auto watch = [&boxes](std::string_view step) {
        if (step == "application object")
            boxes = (new test::BoxWatcher(nullptr, QApplication::instance()))->Record();
    };
    missingForm = reinterpret_cast<MissingForm*>(0x1);
    EXPECT_EQ(app::RunProgram(argc, argv, missingForm, watch), app::kStartupFailureExitCode);
    EXPECT_EQ(missingForm, nullptr);
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->size(), 1u);
    const test::SeenBox& box = boxes->front();
    EXPECT_EQ(box.caption, QStringLiteral("Application Error"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttonCount, 1);
    EXPECT_TRUE(box.modal);
    const QString start = QStringLiteral("Exception EResNotFound in module startup_tests at ");
    EXPECT_TRUE(box.text.startsWith(start)) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral(".\r\nResource TFORM1 not found.\r\n")))
        << box.text.toStdString();
}

// An address as the failure text writes it, with the digits of a pointer:
// 16 on a 64-bit processor, 8 on a 32-bit one.
std::string PointerDigits(const std::string& hex) { return std::string(2 * sizeof(void*) - hex.size(), '0') + hex; }

struct TextCase {
    const char* message;
    const char* expected;
};

class StartupFailureText : public ::testing::TestWithParam<TextCase> {};

TEST_P(StartupFailureText, FollowsTheFormatWithAFullStopUnlessTheMessageHasOne) {
    EXPECT_EQ(app::StartupFailureText("EReadError", "rublemer", reinterpret_cast<void*>(0x4a3f10),
                                      GetParam().message),
              "Exception EReadError in module rublemer at " + PointerDigits("4A3F10") + ".\r\n" +
                  GetParam().expected + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Messages, StartupFailureText,
                         ::testing::Values(TextCase{"Stream read error", "Stream read error."},
                                           TextCase{"Ends in a full stop.", "Ends in a full stop."},
                                           TextCase{"", ""},
                                           TextCase{"Wrong!", "Wrong!."},
                                           TextCase{"(value)", "(value)."}));

TEST(StartupFailureText, NamesTheFailuresClassAndTheExecutableWithoutItsFolder) {
    const std::string text = app::StartupFailureText(
        std::make_exception_ptr(conversion::EConvertError("bad")), reinterpret_cast<void*>(0x10));
    EXPECT_EQ(text, "Exception EConvertError in module startup_tests at " + PointerDigits("10") + ".\r\nbad.\r\n");
}

// A display number with no X server behind it.
std::string UnservedDisplay() {
    for (int number = 64900;; ++number)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            return ":" + std::to_string(number);
}

// A runtime folder of the user's with no Wayland compositor's socket in
// it, removed at the end of the tests.
struct EmptyRuntimeFolder {
    QTemporaryDir folder{QDir::tempPath() + "/startup_tests-runtime-XXXXXX"};
    std::string path = folder.isValid() ? folder.path().toStdString() : throw std::runtime_error("cannot make a temporary folder");
};

struct NoDisplayCase {
    const char* what;
    std::vector<std::string> unset, set;
    std::string message;
};

class WithoutADisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(WithoutADisplay, WritesTheStartupFailureNamingTheCauseToStandardErrorAndExitsWithOne) {
    test::Child child(RUBLEMER_EXECUTABLE, GetParam().unset, GetParam().set);
    const test::ChildResult result = child.Wait();
    ASSERT_TRUE(result.exited) << "ended by signal " << -result.exitCode;
    EXPECT_EQ(result.exitCode, 1);
    // The program's own text and nothing else: no advice of Qt's before it.
    const std::regex text("^Exception EPlatformError in module rublemer at [0-9A-F]+\\.\r\n" +
                          GetParam().message + "\r\n$");
    EXPECT_TRUE(std::regex_search(result.standardError, text)) << result.standardError;
}

const std::string unservedDisplay = UnservedDisplay();
const EmptyRuntimeFolder runtimeFolder;
const std::string emptyRuntimeFolder = runtimeFolder.path;

INSTANTIATE_TEST_SUITE_P(
    Environments, WithoutADisplay,
    ::testing::Values(
        NoDisplayCase{"NoneNamed", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {},
                      "Cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set\\."},
        NoDisplayCase{"NobodyServesIt", {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {"DISPLAY=" + unservedDisplay},
                      "Cannot open display " + unservedDisplay + "\\."},
        NoDisplayCase{"X11AskedForWithoutDisplay", {"DISPLAY", "WAYLAND_DISPLAY"}, {"QT_QPA_PLATFORM=xcb"},
                      "Cannot open a display: DISPLAY is not set\\."},
        NoDisplayCase{"WaylandAskedForWithoutCompositor",
                      {"DISPLAY", "WAYLAND_DISPLAY"},
                      {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=" + emptyRuntimeFolder},
                      "Cannot open a Wayland display: WAYLAND_DISPLAY is not set\\."},
        // A display of X beside does not hide which one was asked for.
        NoDisplayCase{"WaylandDisplayNobodyServes",
                      {},
                      {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=" + emptyRuntimeFolder,
                       "WAYLAND_DISPLAY=rublemer-nowhere", "DISPLAY=" + unservedDisplay},
                      "Cannot open Wayland display rublemer-nowhere\\."},
        // Qt's notice that it put UTF-8 in place of the locale's encoding
        // is not printed before it.
        NoDisplayCase{"NobodyServesItInALocaleThatIsNotUtf8",
                      {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_CTYPE"},
                      {"DISPLAY=" + unservedDisplay, "LANG=C"},
                      "Cannot open display " + unservedDisplay + "\\."},
        // The plugin's file is found by its key; the loader tells why it
        // does not load.
        NoDisplayCase{"PlatformPluginThatCannotLoad",
                      {"WAYLAND_DISPLAY"},
                      {"QT_QPA_PLATFORM=rublemer-unloadable",
                       "QT_QPA_PLATFORM_PLUGIN_PATH=" RUBLEMER_UNLOADABLE_PLATFORM_FOLDER},
                      "Cannot load the rublemer-unloadable platform plugin: librublemer_absent\\.so: "
                      "cannot open shared object file: No such file or directory\\."}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return std::string(info.param.what); });

// A SIGTERM that comes before main: pending, as the starting program had
// blocked it. The program's first act catches it and ends with 0, before
// it would find that its display cannot be opened.
TEST(RealProgram, ASigtermBeforeAnythingElseEndsItAtOnceWithExitCodeZero) {
    test::Child child(RUBLEMER_EXECUTABLE, {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {"DISPLAY=" + unservedDisplay},
                      {SIGTERM});
    ::kill(child.Pid(), SIGTERM);
    const test::ChildResult result = child.Wait();
    ASSERT_TRUE(result.exited) << "ended by signal " << -result.exitCode << "\n" << result.standardError;
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
}

// A fontconfig configuration that reads the system's font caches and
// writes caches of its own in a temporary folder: a fontconfig that cannot
// map a cache for want of memory writes it anew, empty or partial, and as
// root the cache it writes is the system's.
std::string PrivateFontConfiguration() {
    static const QTemporaryDir folder(QDir::tempPath() + "/startup_tests-fonts-XXXXXX");
    if (!folder.isValid()) throw std::runtime_error("cannot make a temporary folder");
    const std::string configuration = folder.filePath("fonts.conf").toStdString();
    std::ofstream(configuration) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                    "<fontconfig>\n  <cachedir>"
                                 << folder.filePath("cache").toHtmlEscaped().toStdString()
                                 << "</cachedir>\n  <include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
                                    "</fontconfig>\n";
    return configuration;
}

// How a start with the address space limited to `bytes` ended: "loader"
// when the dynamic loader could not map the libraries or keep its own data
// of them (exit code 127 and its own message: no code of the program runs
// before), "failure" for exit code 1 with the start-up failure's text and
// nothing else, otherwise what it was.
std::string OutcomeWithAddressSpace(std::size_t bytes) {
    static const std::string fonts = "FONTCONFIG_FILE=" + PrivateFontConfiguration();
    test::Child child(RUBLEMER_EXECUTABLE, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {fonts}, {}, bytes);
    const test::ChildResult result = child.Wait();
    static const std::regex loader(
        "^[^\r\n]*(: error while loading shared libraries: |Fatal glibc error: |"
        "cannot allocate TLS data structures for initial thread)");
    static const std::regex failure("^Exception \\S+ in module rublemer at [0-9A-F]+\\.\r\n[^\r\n]+\r\n$");
    if (result.exited && result.exitCode == 127 && std::regex_search(result.standardError, loader)) return "loader";
    if (result.exited && result.exitCode == 1 && std::regex_search(result.standardError, failure)) return "failure";
    return (result.exited ? "exit code " : "signal ") + std::to_string(std::abs(result.exitCode)) + ": " +
           result.standardError;
}

// Just past the limit at which the libraries can all be mapped, their
// initialisers run short of memory before main: Qt's throw std::bad_alloc,
// which nothing can catch there, and GNU OpenMP's end the process with a
// message of their own. Those starts end as any other start-up failure.
TEST(RealProgram, WithTooLittleMemoryForTheLibrariesInitialisersEndsWithOneAndSaysWhy) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes far more address space than any limit here";
#endif
    if (std::getenv("RUBLEMER_EMULATED")) GTEST_SKIP() << "the program runs under an emulator";
    constexpr std::size_t kStep = 16 << 10;
    // The lowest limit at which the loader maps every library, to a step:
    // the libraries take more than the lower end, and the start reaches the
    // missing display well below the upper.
    std::size_t loads = std::size_t(1) << 30, fails = std::size_t(32) << 20;
    ASSERT_EQ(OutcomeWithAddressSpace(fails), "loader");
    ASSERT_EQ(OutcomeWithAddressSpace(loads), "failure");
    while (loads - fails > kStep) {
        const std::size_t middle = (fails + (loads - fails) / 2) / kStep * kStep;
        (OutcomeWithAddressSpace(middle) == "loader" ? fails : loads) = middle;
    }
    // The initialisers take some 300 KiB before main; twice that is swept.
    for (std::size_t bytes = fails; bytes <= loads + 40 * kStep; bytes += kStep) {
        SCOPED_TRACE(std::to_string(bytes >> 10) + " KiB");
        const std::string outcome = OutcomeWithAddressSpace(bytes);
        EXPECT_TRUE(outcome == "loader" || outcome == "failure") << outcome;
    }
}

TEST(RealProgram, SigtermWhileRunningEndsItWithExitCodeZero) {
    // A user-mode emulator catches every signal itself from its start, so the
    // host cannot see when the program's own handler is in place; the
    // end-to-end suite sends SIGTERM to the program once its window is shown.
    if (std::getenv("RUBLEMER_EMULATED")) GTEST_SKIP() << "the program runs under an emulator";
    test::Child child(RUBLEMER_EXECUTABLE, {}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(child.WaitUntilCatching(SIGTERM));
    ::kill(child.Pid(), SIGTERM);
    const test::ChildResult result = child.Wait();
    ASSERT_TRUE(result.exited) << "ended by signal " << -result.exitCode << "\n" << result.standardError;
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
}

}  // namespace
