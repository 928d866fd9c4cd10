#include "components/application/failure_report.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <optional>

#include "components/definition/exceptions.h"
#include "components/application/memory_room.h"
#include "components/application/message_box.h"

namespace components {
namespace {

int paintDepth = 0;

constexpr char32_t kFullStop = 0x2E;

// The code point of the last character of UTF-8 text; a malformed ending
// counts as the replacement character.
char32_t LastCodePoint(std::string_view text) {
    const QList<uint> codes = QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4();
    return codes.back();
}

// What the application object told of itself.
struct BoxApplication {
    QString caption;
    QPointer<QWidget> mainWindow;
};

std::optional<BoxApplication>& Told() {
    static std::optional<BoxApplication> told;
    return told;
}

QString BoxCaption() {
    if (const std::optional<BoxApplication>& app = Told()) return app->caption;
    return QCoreApplication::applicationName();
}

// The window the box belongs to: the main window while it is shown, else
// the active window.
QWidget* BoxOwner() {
    if (const std::optional<BoxApplication>& app = Told())
        if (QWidget* main = app->mainWindow; main && main->isVisible()) return main;
    return QApplication::activeWindow();
}

void ReleaseMouse() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

void ToStandardError(const std::string& text) noexcept { std::fprintf(stderr, "%s\n", text.c_str()); }

void ShowBoxOrWrite(const std::string& text) noexcept { ShowFailureBoxOrWrite(text, BoxCaption, ToStandardError); }

void Show(const std::string& text) {
    if (!QApplication::instance()) return ToStandardError(text);
    if (PaintInProgress::Active()) {
        QMetaObject::invokeMethod(
            QApplication::instance(), [text] { ShowBoxOrWrite(text); }, Qt::QueuedConnection);
        return;
    }
    ShowBoxOrWrite(text);
}

}  // namespace

void SetFailureBoxApplication(const QString& caption, QWidget* mainWindow) {
    Told() = BoxApplication{caption, mainWindow};
}

void ForgetFailureBoxApplication() { Told().reset(); }

void ShowFailureBoxOrWrite(const std::string& text, QString (*caption)(),
                           void (*write)(const std::string& text) noexcept) noexcept {
    if (!QApplication::instance() || !RoomToSpare(kRoomForABox)) return write(text);
    try {
        ShowErrorBox(QString::fromStdString(text), caption(), BoxOwner());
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
        ReleaseMouse();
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
