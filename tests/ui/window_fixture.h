#pragma once
// Shared pieces of the window tests: the embedded definition, screens with
// a chosen density and text height, and a shown main window.

#include <QApplication>
#include <QTest>
#include <memory>
#include <span>

#include "components/application/resources.h"
#include "components/loader/screen_metrics.h"
#include "tests/support/qt_widgets.h"
#include "ui/Unit1.h"

namespace window_test {

inline std::span<const unsigned char> EmbeddedDefinition() {
    return *components::FindResource("TFORM1");
}

// A screen of ppi pixels per inch on which the text "0" measures t pixels
// in any font; t = 0 measures with the real font.
inline components::TScreenMetrics Screen(int ppi, int t = 0) {
    components::TScreenMetrics screen = components::TScreenMetrics::Current();
    screen.PixelsPerInch = ppi;
    if (t > 0) screen.TextHeight = [t](const components::TWindowFont&) { return t; };
    return screen;
}

// Makes `window` the active window, as the window system does when the
// user clicks it, and waits until the widgets know it (shortcuts reach the
// active window only). The offscreen platform activates a window when it is
// shown, but does not give the activation back when a box closes.
inline bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); });
}

inline bool Activate(const components::TForm* form) { return Activate(W(form)); }

// The main window as the program shows it, activated, on the 96 ppi screen.
inline std::unique_ptr<TForm1> ShownForm() {
    auto form = std::make_unique<TForm1>(Screen(96));
    W(*form)->show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(W(*form));
    [[maybe_unused]] const bool active = Activate(form.get());
    QApplication::processEvents();
    return form;
}

}  // namespace window_test
