#include "app/startup_failure.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <cerrno>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>

#include "app/platform_error.h"
#include "components/application/failure_report.h"
#include "components/platform/qt/memory_room.h"
#include "failures/exception.h"

namespace app {
namespace {

QtMessageHandler previousHandler = nullptr;

// All of `size` bytes of `text` on standard error, as far as it takes them.
void WriteAll(const char* text, std::size_t size) noexcept {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDERR_FILENO, text + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

void WriteToStandardError(const std::string& text) noexcept { WriteAll(text.data(), text.size()); }

// The start-up failure's message ends in a full stop: one is appended
// unless its last character is one.
bool NeedsFullStop(std::string_view message) noexcept { return !message.empty() && message.back() != '.'; }

// The file name of the program's executable, without its folder, read
// into `path` without allocating.
const char* ModuleFileNameInPlace(char (&path)[4096]) noexcept {
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return program_invocation_short_name;
    path[n] = '\0';
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The text of a failure for a process with no memory left for the usual
// one, formatted in place.
void WritePlainFailure(const char* className, const void* address, const char* message) noexcept {
    char module[4096];
    const char* fullStop = NeedsFullStop(message) ? "." : "";
    char text[1024];
    const int n = std::snprintf(text, sizeof text, "Exception %s in module %s at %0*" PRIXPTR ".\r\n%s%s\r\n", className,
                                ModuleFileNameInPlace(module), int(2 * sizeof(void*)),
                                reinterpret_cast<std::uintptr_t>(address), message, fullStop);
    if (n > 0) WriteAll(text, std::min(std::size_t(n), sizeof text - 1));
}

// The failure being handled, on standard error, however little memory is
// left: without the room for the usual text, the program's failures by
// their class name, the others by their raw one, but for the one failure
// that comes with no memory.
void WriteCurrentFailure(const void* address) noexcept {
    try {
        WriteToStandardError(StartupFailureText(std::current_exception(), address));
        return;
    } catch (...) {
    }
    const std::type_info* kind = abi::__cxa_current_exception_type();
    const char* name = !kind ? "Exception" : *kind == typeid(std::bad_alloc) ? "std::bad_alloc" : kind->name();
    const char* message = "Unknown exception";
    try {
        throw;
    } catch (const failures::Exception& e) {
        name = e.ClassName();
        message = e.what();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    WritePlainFailure(name, address, message);
}

// A failure that nothing catches, or one thrown where none may pass (from
// inside Qt, when an allocation fails there): the process ends with the
// start-up failure's text and exit code rather than an abort.
[[noreturn]] void EndOnTerminate() noexcept {
    const void* address = __builtin_return_address(0);
    if (std::current_exception()) WriteCurrentFailure(address);
    else WritePlainFailure("Exception", address, "The program was ended by a failure it could not handle");
    ::_exit(kStartupFailureExitCode);
}

std::terminate_handler previousTerminate = nullptr;

// The runtime's own handler while the early net holds, to be given back
// when the first StartupFatalNet ends.
std::terminate_handler runtimeTerminate = nullptr;

// What the shared libraries' initialisers and the program's own take of
// the address space before main (about 300 KiB here, for Qt's, GLib's and
// libgomp's), with ample margin; far less than start-up needs anyway.
constexpr std::size_t kRoomBeforeMain = 4 * components::kMebibyte;

std::string Caption() { return "Application Error"; }

// The box, or standard error without a display or without the room to
// build the box.
void Show(const std::string& text) { components::ShowFailureBoxOrWrite(text, Caption, WriteToStandardError); }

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

// Notes and returns true for the Wayland platform's account of that, a
// critical message in Qt 6.4, a warning in Qt 6.8.
bool NoteUnopenedWaylandDisplay(QtMsgType type, const QString& message) {
    if ((type != QtWarningMsg && type != QtCriticalMsg) ||
        !message.startsWith(QLatin1String("Failed to create wl_display")))
        return false;
    waylandUnopened = true;
    return true;
}

// Qt's notice that it has put a UTF-8 encoding in place of the
// environment's, done as it creates the application object: Qt 6.8 gives
// it whenever it does so, Qt 6.4 never. Nothing is left for the user to do,
// so it is not printed; Qt's warning that it found no UTF-8 locale to
// switch to is.
bool IsLocaleReplacedNotice(QtMsgType type, const QString& message) {
    return type == QtWarningMsg && message.startsWith(QLatin1String("Detected locale \"")) &&
           message.contains(QLatin1String("Qt depends on a UTF-8 locale, and has switched to"));
}

// Qt's account of a platform plugin that would not start ("Could not load
// the Qt platform plugin ... even though it was found"): advice for the
// program's builder, not its user, whom the start-up failure tells.
bool IsPlatformPluginAdvice(const QMessageLogContext& context) {
    return context.category && std::string_view(context.category) == "qt.qpa.plugin";
}

// The platform plugin that Qt found and could not load, by its key, as that
// advice names it, and the folder that QT_QPA_PLATFORM_PLUGIN_PATH named.
struct UnloadedPlugin {
    QString key;
    QString folder;
};
std::optional<UnloadedPlugin> unloadedPlugin;

void NoteUnloadedPlugin(const QString& message) {
    static const QRegularExpression kFoundNotLoaded(QStringLiteral(
        "^Could not load the Qt platform plugin \"([^\"]+)\"(?: in \"([^\"]*)\")?.*even though it was found"));
    if (const QRegularExpressionMatch match = kFoundNotLoaded.match(message); match.hasMatch())
        unloadedPlugin = UnloadedPlugin{match.captured(1), match.captured(2)};
}

// The file of the platform plugin that answers to the plugin's key (the key
// "wayland" is libqwayland-generic.so's), as the plugins' own metadata
// tell, read without loading them; searched where Qt looks for platform
// plugins. Empty when no plugin there has the key.
QString PlatformPluginFile(const UnloadedPlugin& plugin) {
    QStringList folders;
    if (!plugin.folder.isEmpty()) folders.append(plugin.folder);
    for (const QString& path : QCoreApplication::libraryPaths()) folders.append(path + QStringLiteral("/platforms"));
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files)) {
            const QPluginLoader loader(dir.filePath(name));
            const QJsonArray keys =
                loader.metaData().value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            for (const QJsonValue& key : keys)
                if (key.toString().compare(plugin.key, Qt::CaseInsensitive) == 0) return dir.filePath(name);
        }
    }
    return {};
}

// Why the plugin's library does not load, as the dynamic loader tells it
// (a plugin that loads but does not start tells nothing here); with a
// limited address space, the limit.
std::optional<std::string> PluginLoadFailure() {
    if (!unloadedPlugin) return std::nullopt;
    const QString file = PlatformPluginFile(*unloadedPlugin);
    if (file.isEmpty()) return std::nullopt;
    void* library = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (library) {
        ::dlclose(library);
        return std::nullopt;
    }
    const char* error = ::dlerror();
    std::string text = "Cannot load the " + unloadedPlugin->key.toStdString() + " platform plugin";
    if (error) text.append(": ").append(std::string_view(error).substr(std::string_view(error).rfind('/') + 1));
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += " (the address space is limited to " + std::to_string(limit.rlim_cur >> 20) + " MB)";
    return text;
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
    if (std::optional<std::string> failure = PluginLoadFailure()) return *failure;
    return message.section(QLatin1Char('\n'), 0, 0).toStdString();
}

// `text` as UTF-8 in `out`, cut after the last whole character that fits,
// without allocating.
void CopyAsUtf8(QStringView text, char* out, std::size_t size) noexcept {
    std::size_t used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
        char bytes[4];
        std::size_t n = 0;
        if (c < 0x80) {
            bytes[n++] = char(c);
        } else {
            if (c < 0x800) {
                bytes[n++] = char(0xC0 | (c >> 6));
            } else {
                if (c < 0x10000) {
                    bytes[n++] = char(0xE0 | (c >> 12));
                } else {
                    bytes[n++] = char(0xF0 | (c >> 18));
                    bytes[n++] = char(0x80 | ((c >> 12) & 0x3F));
                }
                bytes[n++] = char(0x80 | ((c >> 6) & 0x3F));
            }
            bytes[n++] = char(0x80 | (c & 0x3F));
        }
        if (used + n >= size) break;
        std::memcpy(out + used, bytes, n);
        used += n;
    }
    out[used] = '\0';
}

// Qt goes on when it cannot start a thread and then waits for the thread
// for ever (its session bus connection, for one): that ends the program.
// Qt tells it as a critical message with the system's reason in brackets.
constexpr QLatin1String kThreadNotStarted("QThread::start: Thread creation error");

// Recognised without allocating: the process may have no memory left.
bool IsThreadNotStarted(QtMsgType type, const QString& message) noexcept {
    return (type == QtWarningMsg || type == QtCriticalMsg) && message.startsWith(kThreadNotStarted);
}

[[noreturn]] void EndOnThreadNotStarted(const QString& message, const void* address) noexcept {
    QStringView reason = QStringView(message).sliced(kThreadNotStarted.size()).trimmed();
    if (reason.size() >= 2 && reason.front() == u'(' && reason.back() == u')')
        reason = reason.sliced(1, reason.size() - 2);
    char why[256];
    CopyAsUtf8(reason, why, sizeof why);
    char text[sizeof why + 32];
    std::snprintf(text, sizeof text, "Cannot start a thread%s%s", why[0] ? ": " : "", why);
    try {
        WriteToStandardError(StartupFailureText(std::make_exception_ptr(EOutOfResources(text)), address));
    } catch (...) {
        // No memory left for the failure and its text: the same text,
        // formatted in place.
        WritePlainFailure("EOutOfResources", address, text);
    }
    ::_exit(kStartupFailureExitCode);
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (IsPlatformPluginAdvice(context)) {
            NoteUnloadedPlugin(message);
            return;
        }
        if ((type == QtWarningMsg && NoteUnopenedDisplay(context, message)) || NoteUnopenedWaylandDisplay(type, message) ||
            IsLocaleReplacedNotice(type, message))
            return;
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    WriteToStandardError(StartupFailureText(
        std::make_exception_ptr(EPlatformError(FatalMessageText(message))), __builtin_return_address(0)));
    ::_exit(kStartupFailureExitCode);
}

void FatalToStandardError(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (IsThreadNotStarted(type, message)) EndOnThreadNotStarted(message, __builtin_return_address(0));
    try {
        HandleMessage(type, context, message);
    } catch (...) {
        // No memory left to handle the message: a fatal one still ends the
        // program, any other is dropped.
        if (type != QtFatalMsg) return;
        WriteCurrentFailure(__builtin_return_address(0));
        ::_exit(kStartupFailureExitCode);
    }
}

}  // namespace

std::string ModuleFileName() {
    char path[4096];
    return ModuleFileNameInPlace(path);
}

// Not inlined, so that its return address is a code address in its caller,
// the place the failure text names.
[[gnu::noinline]] void ReportStartupFailure() noexcept {
    const void* address = __builtin_return_address(0);
    const std::exception_ptr failure = std::current_exception();
    try {
        Show(StartupFailureText(failure, address));
    } catch (...) {
        // No memory left for the text or the box: standard error still tells.
        try {
            std::rethrow_exception(failure);
        } catch (...) {
            WriteCurrentFailure(address);
        }
    }
}

StartupFatalNet::StartupFatalNet() {
    previousHandler = qInstallMessageHandler(FatalToStandardError);
    previousTerminate = std::set_terminate(EndOnTerminate);
    if (previousTerminate == EndOnTerminate && runtimeTerminate) previousTerminate = std::exchange(runtimeTerminate, nullptr);
}

StartupFatalNet::~StartupFatalNet() {
    std::set_terminate(previousTerminate);
    qInstallMessageHandler(previousHandler);
}

void StartEarlyFatalNet() noexcept {
    runtimeTerminate = std::set_terminate(EndOnTerminate);
    components::ShareHeapsWhereTheAddressSpaceIsLimited();
    if (!components::RoomToSpare(kRoomBeforeMain)) {
        WritePlainFailure("EOutOfResources", reinterpret_cast<const void*>(&StartEarlyFatalNet),
                          "Not enough memory to start");
        ::_exit(kStartupFailureExitCode);
    }
}

}  // namespace app
