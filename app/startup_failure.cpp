#include "app/startup_failure.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <unistd.h>

#include "app/platform_error.h"
#include "components/application/message_box.h"
#include "failures/exception.h"

namespace app {
namespace {

constexpr const char* kCaption = "Application Error";

QtMessageHandler previousHandler = nullptr;

std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? readable.get() : name;
}

struct Description {
    std::string className;
    std::string message;
};

Description Describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const failures::Exception& e) {
        return {e.ClassName(), e.Message()};
    } catch (const std::exception& e) {
        return {Demangled(typeid(e).name()), e.what()};
    } catch (...) {
        return {"Exception", "Unknown exception"};
    }
}

void WriteToStandardError(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

void Show(const std::string& text) {
    if (QApplication::instance())
        components::ShowErrorBox(QString::fromStdString(text), QString::fromLatin1(kCaption));
    else
        WriteToStandardError(text);
}

bool DisplayNamed() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The X display that Qt could not connect to, as its X11 platform warns
// before it gives up (empty when DISPLAY names none).
std::optional<std::string> unopenedDisplay;

// Notes the display and returns true for that warning.
bool NoteUnopenedDisplay(const QMessageLogContext& context, const QString& message) {
    static constexpr QLatin1String kNoConnection("could not connect to display");
    if (!context.category || std::string_view(context.category) != "qt.qpa.xcb" ||
        !message.startsWith(kNoConnection))
        return false;
    unopenedDisplay = message.mid(kNoConnection.size()).trimmed().toStdString();
    return true;
}

// Qt's Wayland platform could not connect to a compositor; which display
// it asked for is the environment's.
bool waylandUnopened = false;

// Notes and returns true for the Wayland platform's account of that.
bool NoteUnopenedWaylandDisplay(const QString& message) {
    if (!message.startsWith(QLatin1String("Failed to create wl_display"))) return false;
    waylandUnopened = true;
    return true;
}

// Qt's account of a platform plugin that would not start ("Could not load
// the Qt platform plugin ... even though it was found"): advice for the
// program's builder, not its user, whom the start-up failure tells.
bool IsPlatformPluginAdvice(const QMessageLogContext& context) {
    return context.category && std::string_view(context.category) == "qt.qpa.plugin";
}

// Qt's fatal message when no platform starts only advises reinstalling the
// program; the display that could not be opened is the real cause. Its
// other fatal messages carry advice of their own after their first line.
std::string FatalMessageText(const QString& message) {
    if (unopenedDisplay && !unopenedDisplay->empty()) return "Cannot open display " + *unopenedDisplay;
    if (waylandUnopened) {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            return "Cannot open a Wayland display: WAYLAND_DISPLAY is not set";
        return "Cannot open Wayland display " + qEnvironmentVariable("WAYLAND_DISPLAY").toStdString();
    }
    if (!DisplayNamed() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return "Cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (unopenedDisplay) return "Cannot open a display: DISPLAY is not set";
    return message.section(QLatin1Char('\n'), 0, 0).toStdString();
}

void FatalToStandardError(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (IsPlatformPluginAdvice(context) || (type == QtWarningMsg && NoteUnopenedDisplay(context, message)) ||
            (type == QtCriticalMsg && NoteUnopenedWaylandDisplay(message)))
            return;
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    WriteToStandardError(StartupFailureText(
        std::make_exception_ptr(EPlatformError(FatalMessageText(message))), __builtin_return_address(0)));
    ::_exit(kStartupFailureExitCode);
}

}  // namespace

std::string StartupFailureText(std::string_view className, std::string_view module,
                               const void* address, std::string_view message) {
    char where[2 * sizeof(void*) + 1];
    std::snprintf(where, sizeof where, "%0*" PRIXPTR, int(2 * sizeof(void*)),
                  reinterpret_cast<std::uintptr_t>(address));
    std::string text = "Exception ";
    text.append(className).append(" in module ").append(module).append(" at ").append(where);
    text.append(".\r\n").append(message);
    if (!message.empty() && message.back() != '.') text += '.';
    return text + "\r\n";
}

std::string StartupFailureText(const std::exception_ptr& failure, const void* address) {
    const Description d = Describe(failure);
    return StartupFailureText(d.className, ModuleFileName(), address, d.message);
}

std::string ModuleFileName() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return program_invocation_short_name;
    const std::string_view full(path, std::size_t(n));
    return std::string(full.substr(full.rfind('/') + 1));
}

// Not inlined, so that its return address is a code address in its caller,
// the place the failure text names.
[[gnu::noinline]] void ReportStartupFailure() noexcept {
    try {
        Show(StartupFailureText(std::current_exception(), __builtin_return_address(0)));
    } catch (...) {
        // Showing failed as well (no memory left): the exit code still tells.
    }
}

StartupFatalNet::StartupFatalNet() { previousHandler = qInstallMessageHandler(FatalToStandardError); }

StartupFatalNet::~StartupFatalNet() { qInstallMessageHandler(previousHandler); }

}  // namespace app
