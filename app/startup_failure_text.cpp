// The start-up failure's text, the same on every platform
// (app/startup_failure.h); how it is shown is the platform's
// (app/qt/startup_failure.cpp on Debian, app/win32/startup_failure.cpp on
// Windows).

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "app/startup_failure.h"
#include "failures/exception.h"

namespace app {
namespace {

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

}  // namespace

std::string StartupFailureText(std::string_view className, std::string_view module,
                               const void* address, std::string_view message) {
    char where[2 * sizeof(void*) + 1];
    std::snprintf(where, sizeof where, "%0*" PRIXPTR, int(2 * sizeof(void*)),
                  reinterpret_cast<std::uintptr_t>(address));
    std::string text = "Exception ";
    text.append(className).append(" in module ").append(module).append(" at ").append(where);
    text.append(".\r\n").append(message);
    // A full stop unless the message is empty or already ends in one.
    if (!message.empty() && message.back() != '.') text += '.';
    return text + "\r\n";
}

std::string StartupFailureText(const std::exception_ptr& failure, const void* address) {
    const Description d = Describe(failure);
    return StartupFailureText(d.className, ModuleFileName(), address, d.message);
}

}  // namespace app
