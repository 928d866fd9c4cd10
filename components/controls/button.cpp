/*
 * Forwards a push button's caption, presses and default look to the platform backend, which holds
 * that state; only the click handler is kept here. Clicked runs that handler, and KeyPressed turns
 * Enter into a press and arrows into focus moves. KeyPressed returns true for a key it has dealt
 * with and false for the rest.
 */
#include "components/controls/button.h"

#include "components/application/failure_boundary.h"
#include "components/controls/form.h"

namespace components {

using platform::Backend;
using platform::Key;

TButton::TButton(TForm* form) : TControl(form, platform::ControlKind::Button) {}

std::string TButton::Caption() const { return Backend().ControlText(Handle()); }

void TButton::SetCaption(const std::string& caption) { Backend().ControlSetText(Handle(), caption); }

void TButton::Click() { Backend().ButtonClick(Handle()); }

void TButton::Clicked() {
    if (!onClick_) return;
    // An exception from the handler ends in Guarded and does not unwind into the backend.
    Guarded([this] { onClick_(this); });
}

bool TButton::KeyPressed(Key key, platform::Modifiers held) {
    switch (key) {
        case Key::Enter:
            if (held.Shift || held.Control || held.Alt) return false;
            Click();
            return true;
        case Key::Left:
        case Key::Up:
        case Key::Right:
        case Key::Down:
            if (held.Alt) return false;
            // Right and Down pass true, Left and Up false. Without a form nothing moves, yet the
            // key still counts as dealt with.
            if (Form()) Form()->SelectNext(key == Key::Right || key == Key::Down);
            return true;
        default:
            return false;
    }
}

void TButton::FocusEntered(platform::FocusReason) { Backend().ButtonSetDefault(Handle(), true); }

void TButton::FocusLeft() { Backend().ButtonSetDefault(Handle(), false); }

}  // namespace components
