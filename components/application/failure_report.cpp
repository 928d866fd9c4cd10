// The failure report (failure_report.h): the platform's failure box,
// captioned with the application's title and owned by its main window
// while that is shown.

#include <cstdio>
#include <optional>
#include <string>

#include "components/application/failure_report.h"
#include "components/definition/exceptions.h"
#include "components/platform/platform.h"

namespace components {
namespace {

using platform::Backend;

int paintDepth = 0;

constexpr char32_t kFullStop = 0x2E;
constexpr char32_t kReplacement = 0xFFFD;

// The code point of the last character of UTF-8 text; a malformed ending
// counts as the replacement character.
char32_t LastCodePoint(std::string_view text) {
    std::size_t start = text.size() - 1;
    int continuation = 0;
    while (start > 0 && continuation < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
        ++continuation;
    }
    const auto lead = static_cast<unsigned char>(text[start]);
    int length = 0;
    char32_t code = 0;
    if (lead < 0x80) length = 1, code = lead;
    else if ((lead & 0xE0) == 0xC0) length = 2, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) length = 3, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) length = 4, code = lead & 0x07;
    else return kReplacement;
    if (std::size_t(length) != text.size() - start) return kReplacement;
    for (std::size_t i = start + 1; i < text.size(); ++i) code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
    return code;
}

// What the application object told of itself.
struct BoxApplication {
    std::string caption;
    platform::Window* mainWindow = nullptr;
};

std::optional<BoxApplication>& Told() {
    static std::optional<BoxApplication> told;
    return told;
}

std::string BoxCaption() {
    if (const std::optional<BoxApplication>& app = Told()) return app->caption;
    return Backend().ApplicationName();
}

// The window the box belongs to: the main window while it is shown; else
// none of the layer's, and the platform gives it to the window that is
// active, if any.
platform::Window* BoxOwner() {
    if (const std::optional<BoxApplication>& app = Told())
        if (app->mainWindow && Backend().WindowIsVisible(app->mainWindow)) return app->mainWindow;
    return nullptr;
}

void ToStandardError(const std::string& text) noexcept { std::fprintf(stderr, "%s\n", text.c_str()); }

void ShowBoxOrWrite(const std::string& text) noexcept { ShowFailureBoxOrWrite(text, BoxCaption, ToStandardError); }

void Show(const std::string& text) {
    if (!Told() && !Backend().ToolkitApplicationExists()) return ToStandardError(text);
    if (PaintInProgress::Active()) {
        // A modal box does not run its loop inside a paint: right after it.
        Backend().LoopPost([text] { ShowBoxOrWrite(text); });
        return;
    }
    ShowBoxOrWrite(text);
}

}  // namespace

void SetFailureBoxApplication(std::string_view caption, platform::Window* mainWindow) {
    Told() = BoxApplication{std::string(caption), mainWindow};
}

void ForgetFailureBoxApplication() { Told().reset(); }

void ShowFailureBoxOrWrite(const std::string& text, std::string (*caption)(),
                           void (*write)(const std::string& text) noexcept) noexcept {
    try {
        Backend().ErrorBoxShow(text, caption(), BoxOwner());
    } catch (...) {
        write(text);
    }
}

std::string WithFullStop(std::string_view message) {
    std::string text(message);
    if (!text.empty() && LastCodePoint(text) > kFullStop) text += '.';
    return text;
}

std::optional<std::string> FailureBoxText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        return std::nullopt;
    } catch (const Exception& e) {
        return WithFullStop(e.Message());
    } catch (const std::exception& e) {
        return WithFullStop(e.what());
    } catch (...) {
        return WithFullStop("Unknown exception");
    }
}

void ReportCurrentFailure() noexcept {
    try {
        const std::exception_ptr failure = std::current_exception();
        if (!failure) return;
        if (std::optional<std::string> text = FailureBoxText(failure)) Show(*text);
    } catch (...) {
        // Nothing can be shown when showing itself fails (no memory left);
        // the program goes on all the same.
    }
}

PaintInProgress::PaintInProgress() { ++paintDepth; }
PaintInProgress::~PaintInProgress() { --paintDepth; }
bool PaintInProgress::Active() { return paintDepth > 0; }

}  // namespace components
