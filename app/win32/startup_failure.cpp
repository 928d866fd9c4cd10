// The start-up failure on Windows (app/startup_failure.h): the box
// "Application Error", with no owner window and modal for the whole
// program (the platform's failure box), or, where the box cannot be built,
// the same text on standard error; the program then ends with exit code 1.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "app/startup_failure.h"
#include "components/platform/platform.h"
#include "failures/exception.h"

namespace app {
namespace {

constexpr const char* kCaption = "Application Error";

void WriteToStandardError(std::string_view text) noexcept {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (!error || error == INVALID_HANDLE_VALUE) return;
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
        if (!WriteFile(error, text.data(), piece, &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
}

void Show(const std::string& text) noexcept {
    try {
        components::platform::Backend().ErrorBoxShow(text, kCaption, nullptr);
    } catch (...) {
        WriteToStandardError(text);
    }
}

// The failure being handled, shown, or written however little memory is left.
void ShowCurrentFailure(const void* address) noexcept {
    const std::exception_ptr failure = std::current_exception();
    try {
        Show(StartupFailureText(failure, address));
        return;
    } catch (...) {
    }
    // No memory left for the usual text: the same text formatted in place.
    const char* name = "Exception";
    const char* message = "Unknown exception";
    try {
        std::rethrow_exception(failure);
    } catch (const failures::Exception& e) {
        name = e.ClassName();
        message = e.what();
    } catch (const std::bad_alloc& e) {
        name = "std::bad_alloc";
        message = e.what();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    char text[1024];
    const int n = std::snprintf(text, sizeof text, "Exception %s in module rublemer.exe at %p.\r\n%s\r\n", name,
                                address, message);
    if (n > 0) WriteToStandardError(std::string_view(text, std::min<std::size_t>(std::size_t(n), sizeof text - 1)));
}

// A failure that nothing catches: the process ends with the start-up
// failure's box and exit code rather than the runtime's abort.
[[noreturn]] void EndOnTerminate() noexcept {
    const void* address = __builtin_return_address(0);
    if (std::current_exception()) {
        ShowCurrentFailure(address);
    } else {
        try {
            Show(StartupFailureText("Exception", ModuleFileName(), address,
                                    "The program was ended by a failure it could not handle"));
        } catch (...) {
            WriteToStandardError("The program was ended by a failure it could not handle.\r\n");
        }
    }
    ExitProcess(kStartupFailureExitCode);
}

std::terminate_handler previousTerminate = nullptr;

}  // namespace

std::string ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return "rublemer.exe";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), utf8.data(), bytes, nullptr,
                            nullptr);
    return utf8;
}

// Not inlined, so that its return address is a code address in its caller,
// the place the failure text names.
[[gnu::noinline]] void ReportStartupFailure() noexcept { ShowCurrentFailure(__builtin_return_address(0)); }

StartupFatalNet::StartupFatalNet() { previousTerminate = std::set_terminate(EndOnTerminate); }

StartupFatalNet::~StartupFatalNet() { std::set_terminate(previousTerminate); }

void StartEarlyFatalNet() noexcept { std::set_terminate(EndOnTerminate); }

}  // namespace app
