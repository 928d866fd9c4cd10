#pragma once
// The Qt widgets behind the component layer's controls, for the tests that
// drive them as Qt does (keys, mouse, focus, paints): W(form->Edit1) is
// Edit1's QLineEdit.

#include "components/controls/controls.h"
#include "components/platform/qt/qt_backend.h"
#include "components/platform/qt/qt_controls.h"

namespace test {

template <class Control>
auto* W(Control* control) {
    return &components::platform::qt::Widget(*control);
}

template <class Control>
auto* W(Control& control) {
    return &components::platform::qt::Widget(control);
}

}  // namespace test

using test::W;
