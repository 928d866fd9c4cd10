/*
 * Ties each control to one backend handle, created in the constructor and freed in the destructor.
 * Bounds, visibility and focus are asked of the backend each time, not cached, while the name, tab
 * order and size limits are kept here. Changes to bounds or visibility also reach the form, if
 * there is one, through ControlMoved.
 */
#include "components/controls/control.h"

#include "components/controls/form.h"
#include "components/controls/mul_div.h"
#include "components/controls/property_value_readers.h"

namespace components {

using platform::Backend;

// The backend receives `*this` before the derived part is built, so a virtual call made during
// ControlNew would not reach a derived override.
TControl::TControl(TForm* form, platform::ControlKind kind)
    : form_(form), handle_(Backend().ControlNew(form ? form->Handle() : nullptr, kind, *this)) {}

TControl::~TControl() { Backend().ControlFree(handle_); }

void TControl::SetName(const std::string& name) {
    name_ = name;
    Backend().ControlSetName(handle_, name);
}

platform::Rect TControl::BoundsRect() const { return Backend().ControlBounds(handle_); }

int TControl::Left() const { return BoundsRect().Left; }
int TControl::Top() const { return BoundsRect().Top; }
int TControl::Width() const { return BoundsRect().Width; }
int TControl::Height() const { return BoundsRect().Height; }

void TControl::SetBoundsRect(const platform::Rect& bounds) {
    Backend().ControlSetBounds(handle_, bounds);
    if (form_) form_->ControlMoved();
}

bool TControl::CanFocus() const {
    return TakesFocus() && tabOrder_ >= 0 && Backend().ControlIsVisible(handle_) && Backend().ControlIsEnabled(handle_);
}

bool TControl::Focused() const { return Backend().ControlHasFocus(handle_); }

void TControl::SetFocus(platform::FocusReason reason) { Backend().ControlSetFocus(handle_, reason); }

// Moves the control without stretching it: the rectangle stores a width, not a right edge, so the
// right edge moves along.
void TControl::SetLeft(int left) {
    platform::Rect r = BoundsRect();
    r.Left = left;
    SetBoundsRect(r);
}

void TControl::SetTop(int top) {
    platform::Rect r = BoundsRect();
    r.Top = top;
    SetBoundsRect(r);
}

void TControl::SetWidth(int width) {
    platform::Rect r = BoundsRect();
    r.Width = width;
    SetBoundsRect(r);
}

void TControl::SetHeight(int height) {
    platform::Rect r = BoundsRect();
    r.Height = height;
    SetBoundsRect(r);
}

void TControl::SetVisible(bool visible) {
    Backend().ControlSetVisible(handle_, visible);
    if (form_) form_->ControlMoved();
}

void TControl::SetEnabled(bool enabled) { Backend().ControlSetEnabled(handle_, enabled); }

void TControl::SetTabOrder(int position) {
    // Refused before the assignment, so the old position stays. CanFocus relies on the sign: a
    // negative order keeps a control from taking the focus.
    if (position < 0) ThrowInvalidPropertyValue();
    tabOrder_ = position;
}

void TControl::SetMaxWidth(int width) {
    // Zero or less is stored as 0. Both limits are sent together, so the height limit set earlier
    // is kept.
    max_.Width = width > 0 ? width : 0;
    Backend().ControlSetMaxSize(handle_, max_);
}

void TControl::SetMaxHeight(int height) {
    max_.Height = height > 0 ? height : 0;
    Backend().ControlSetMaxSize(handle_, max_);
}

// Scales the edges and derives the size from them, so controls that touch still touch after
// rounding. At 5/4, Left 8 and Width 40 give edges 10 and 60, hence Width 50; a neighbour starting
// at 48 also lands on 60.
void TControl::ChangeScale(int numerator, int denominator) {
    const platform::Rect r = BoundsRect();
    const int left = MulDiv(r.Left, numerator, denominator);
    const int top = MulDiv(r.Top, numerator, denominator);
    const int right = MulDiv(r.Left + r.Width, numerator, denominator);
    const int bottom = MulDiv(r.Top + r.Height, numerator, denominator);
    SetBoundsRect({left, top, right - left, bottom - top});
}

void TControl::Loaded() { loading_ = false; }

}  // namespace components
