#include "components/controls/edit.h"

namespace components {

using platform::Backend;

TEdit::TEdit(TForm* form) : TControl(form, platform::ControlKind::Edit) {}

std::string TEdit::Text() const { return Backend().ControlText(Handle()); }

// A platform may tell of the program's own change as of the user's
// (Windows' EN_CHANGE): that one is not an edit.
void TEdit::SetText(const std::string& value) {
    settingText_ = true;
    Backend().ControlSetText(Handle(), value);
    settingText_ = false;
}

void TEdit::TextEdited() {
    if (!settingText_ && onEdited_) onEdited_();
}

void TEdit::SelectAll() { Backend().EditSelectAll(Handle()); }

void TEdit::AddMenuEntry(std::string_view text, std::string_view key, std::function<void()> chosen) {
    Backend().EditAddMenuEntry(Handle(), text, key, std::move(chosen));
}

void TEdit::ChangeScale(int numerator, int denominator) {
    TControl::ChangeScale(numerator, denominator);
    AdjustHeight();
}

void TEdit::Loaded() {
    TControl::Loaded();
    AdjustHeight();
}

void TEdit::AdjustHeight() {
    platform::Rect r = BoundsRect();
    r.Height = Backend().ControlLineHeight(Handle()) + 8;
    SetBoundsRect(r);
}

// Every entry but a mouse click (or the window's own reactivation, which
// gives the focus back where it was) selects the whole text.
void TEdit::FocusEntered(platform::FocusReason reason) {
    switch (reason) {
        case platform::FocusReason::Tab:
        case platform::FocusReason::Backtab:
        case platform::FocusReason::Shortcut:
        case platform::FocusReason::Program:
            SelectAll();
            break;
        case platform::FocusReason::Mouse:
        case platform::FocusReason::Activation:
            break;
    }
}

void TEdit::FontChanged() {
    if (!IsLoading()) AdjustHeight();
}

}  // namespace components
