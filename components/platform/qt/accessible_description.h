#pragma once
// A control's accessible description, told to assistive technology so that
// a screen reader speaks it at once while the control has the focus (also
// when it is the same text as before: the user asked for it again), and
// again whenever the user asks where they are.
//
// Qt 6.4 tells AT-SPI of a new description with an object reference in
// place of the text, which screen readers (Orca) cannot speak; so the
// change is told once more, with the text, on Qt's own connection to the
// accessibility bus, for the object path Qt serves the control under.
// Qt 6.8 sends the text itself; a screen reader that knows the text already
// (Orca 48) says nothing of an unchanged one, so that is announced.

#include <QString>

class QWidget;

namespace components::platform::qt {

void SetAccessibleDescription(QWidget& control, const QString& description);

}  // namespace components::platform::qt
