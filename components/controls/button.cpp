/*
 * Mouse, Space and Enter all lead to Qt's clicked signal, which the constructor ties to Click, so
 * the handler is called from one place and inside Guarded. The focus events alone switch the
 * default look on and off.
 */
#include "components/controls/button.h"

#include <QKeyEvent>

#include "components/application/failure_boundary.h"

namespace components {

TButton::TButton(QWidget* parent) : QPushButton(parent), TControl(static_cast<QWidget&>(*this)) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

void TButton::Click() {
    if (!onClick_) return;
    Guarded([this] { onClick_(this); });
}

void TButton::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // click() does nothing on a disabled button; with Shift, Ctrl or Alt held, Enter is
            // left to the parent.
            if (held == Qt::NoModifier) click();
            else event->ignore();
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Alt alone stops an arrow from moving the focus; Shift or Ctrl does not.
            if (held & Qt::AltModifier) {
                event->ignore();
                return;
            }
            focusNextPrevChild(event->key() == Qt::Key_Right || event->key() == Qt::Key_Down);
            return;
        default:
            QPushButton::keyPressEvent(event);
    }
}

void TButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    setDefault(true);
}

void TButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    setDefault(false);
}

}  // namespace components
