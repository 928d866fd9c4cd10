// TForm over the platform's table (form.h).

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "components/controls/colors.h"
#include "components/controls/control.h"
#include "components/controls/form.h"
#include "components/controls/frame_placement.h"
#include "components/controls/property_value_readers.h"

namespace components {
namespace {

using platform::Backend;

constexpr int kMaxFontHeight = 1000;

}  // namespace

// The default font goes to the window at once, so controls created before any font property has
// been read already have a font and a text colour.
TForm::TForm() : window_(Backend().WindowNew(*this)) { ApplyFont(); }

// controls_ holds bare pointers into owned_, so it is emptied first: a callback that walks it
// during the teardown finds nothing instead of a freed control. Popping owned_ from the back
// destroys the controls in reverse order of insertion.
TForm::~TForm() {
    // The controls go first, while the window they are in still stands.
    controls_.clear();
    while (!owned_.empty()) owned_.pop_back();
    Backend().WindowFree(window_);
    // The font goes after the window that was last given it.
    if (windowFont_) Backend().FontFree(windowFont_);
}

// Parent stays null here, which ends the walks of FindField and FindHandler.
const TFormClass& TForm::StaticClass() {
    static constexpr TFormClass kClass{};
    return kClass;
}

// Takes the name from the object's dynamic type, so a derived window gives its own.
// "components::TForm" has its last colon at index 11, and the text from index 12 on is "TForm". If
// demangling fails, the mangled name is used instead.
std::string TForm::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           &std::free);
    const std::string_view name = status == 0 && demangled ? demangled.get() : mangled;
    const std::size_t colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

void TForm::SetName(const std::string& name) {
    name_ = name;
    Backend().WindowSetName(window_, name);
}

// The match is exact; of several controls with the same name, the one inserted first is found.
TControl* TForm::FindControl(std::string_view name) const {
    const auto it = std::ranges::find(controls_, name, &TControl::Name);
    return it == controls_.end() ? nullptr : *it;
}

void TForm::InsertControl(std::unique_ptr<TControl> control) {
    // The backend gave it the window's font as it was created.
    controls_.push_back(control.get());
    // Comes after the bare pointer was stored, as the move leaves control null.
    owned_.push_back(std::move(control));
}

void TForm::SetWindowFont(const TWindowFont& font) {
    font_ = font;
    ApplyFont();
}

// Every control uses the window font and its colour.
void TForm::ApplyFont() {
    platform::Font* font = Backend().FontNew(font_.ToFontSpec());
    // SetWindowFont takes a font unchecked, so a colour name that is not known can arrive here; it
    // falls back to the system's window text colour.
    const platform::Rgb text =
        NamedColor(font_.Color).value_or(Backend().SystemColorOf(platform::SystemColor::WindowText));
    Backend().WindowSetFont(window_, font, text);
    // The old font is freed only once the window has the new one. On the first call, from the
    // constructor, there is none.
    if (windowFont_) Backend().FontFree(windowFont_);
    windowFont_ = font;
}

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    Backend().WindowSetTitle(window_, caption);
}

void TForm::SetColor(const std::string& colorName) {
    const std::optional<platform::Rgb> color = NamedColor(colorName);
    if (!color) ThrowInvalidPropertyValue();
    Backend().WindowSetColor(window_, *color);
}

// Only stores the density; nothing is rescaled here.
void TForm::SetPixelsPerInch(int pixelsPerInch) {
    if (pixelsPerInch <= 0) ThrowInvalidPropertyValue();
    pixelsPerInch_ = pixelsPerInch;
}

void TForm::SetTextHeight(int textHeight) {
    if (textHeight <= 0) ThrowInvalidPropertyValue();
    textHeight_ = textHeight;
}

void TForm::SetFontCharset(const std::string& charset) {
    if (!charset.ends_with("_CHARSET")) ThrowInvalidPropertyValue();
    TWindowFont f = font_;
    f.Charset = charset;
    SetFontProperty(f);
}

// The name is checked here but stored as a name; ApplyFont looks it up again whenever the font is
// applied.
void TForm::SetFontColor(const std::string& colorName) {
    if (!NamedColor(colorName)) ThrowInvalidPropertyValue();
    TWindowFont f = font_;
    f.Color = colorName;
    SetFontProperty(f);
}

void TForm::SetFontHeight(int height) {
    TWindowFont f = font_;
    f.Height = height;
    SetFontProperty(f);
}

void TForm::SetFontName(const std::string& name) {
    TWindowFont f = font_;
    f.Name = name;
    SetFontProperty(f);
}

// SetStyle works on a copy, so a refused member leaves the window's font as it was.
void TForm::SetFontStyle(const SetValue& style) {
    TWindowFont f = font_;
    if (!f.SetStyle(style.Members)) ThrowInvalidPropertyValue();
    SetFontProperty(f);
}

// The last step of the font property setters. Each passes a changed copy of font_, so a refused
// height throws before the font in use is touched. Heights from -1000 to 1000 pass, except 0.
void TForm::SetFontProperty(const TWindowFont& font) {
    // Heights beyond any screen's text are no font at all.
    if (font.Height == 0 || std::abs(font.Height) > kMaxFontHeight) ThrowInvalidPropertyValue();
    SetWindowFont(font);
}

std::vector<TControl*> TForm::TabOrderList() const {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
        if (c->TabOrder() >= 0) list.push_back(c);
    // The sort is stable so that controls sharing a position keep their creation order: positions
    // 2, -1, 0, 2 give the 0, then the first 2, then the second, with the -1 left out.
    std::stable_sort(list.begin(), list.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return list;
}

// The controls load first because fitting to their fonts changes their bounds. ControlMoved does
// nothing until loaded_ is set, so the scroll range is worked out once, from the final bounds,
// before the window is placed.
void TForm::Loaded() {
    for (TControl* c : controls_) c->Loaded();
    const std::vector<TControl*> order = TabOrderList();
    std::vector<platform::Control*> handles;
    for (TControl* c : order) handles.push_back(c->Handle());
    Backend().WindowSetTabOrder(window_, handles);
    for (TControl* c : order) {
        if (c->CanFocus()) {
            c->SetFocus(platform::FocusReason::Program);
            break;
        }
    }
    loaded_ = true;
    UpdateScrollRange();
    PlaceOnScreen();
}

void TForm::ControlMoved() {
    if (loaded_) UpdateScrollRange();
}

// The two edges may come from different controls: one at (10, 10) of 200 x 20 and one at (10, 100)
// of 75 x 25 give 210 x 125. Hidden controls do not count.
void TForm::UpdateScrollRange() {
    platform::Size range;
    for (TControl* c : controls_) {
        if (!Backend().ControlIsVisible(c->Handle())) continue;
        const platform::Rect r = c->BoundsRect();
        range.Width = std::max(range.Width, r.Left + r.Width);
        range.Height = std::max(range.Height, r.Top + r.Height);
    }
    Backend().WindowSetScrollRange(window_, range);
}

void TForm::PlaceOnScreen() {
    platform::Point place = position_;
    platform::Size size = outerSize_;
    // Without a positive width and height there is no frame to fit, and the stored values go to
    // the backend unchanged.
    if (size.Width > 0 && size.Height > 0) {
        const platform::Rect placed =
            PlacedInside({place.X, place.Y, size.Width, size.Height}, Backend().ScreenAvailableArea(position_));
        place = {placed.Left, placed.Top};
        size = {placed.Width, placed.Height};
    }
    Backend().WindowPlace(window_, place, size);
}

void TForm::SelectNext(bool forward) {
    const std::vector<TControl*> order = TabOrderList();
    if (order.empty()) return;
    // The control that holds the window's focus, or would hold it once the
    // window is active again.
    const platform::Control* current = Backend().WindowFocusedControl(window_);
    auto it = std::find_if(order.begin(), order.end(), [current](TControl* c) { return c->Handle() == current; });
    const std::size_t n = order.size();
    // With no current control in the list, start is chosen so that the first step lands on an end:
    // for three controls, forward starts at 2 and reaches 0, backward starts at 0 and reaches 2.
    std::size_t start = it == order.end() ? (forward ? n - 1 : 0) : static_cast<std::size_t>(it - order.begin());
    for (std::size_t step = 1; step <= n; ++step) {
        // Going back adds n - step instead of subtracting, which keeps the unsigned index from
        // wrapping below zero. The last step, n, returns to start itself, so a lone focusable
        // control is given the focus again.
        TControl* c = order[(start + (forward ? step : n - step)) % n];
        if (c->CanFocus()) {
            c->SetFocus(forward ? platform::FocusReason::Tab : platform::FocusReason::Backtab);
            // A control that takes the focus outside the visible part of
            // the client area is scrolled into view.
            Backend().WindowScrollIntoView(window_, c->BoundsRect());
            return;
        }
    }
}

void TForm::Close() { Backend().WindowClose(window_); }

bool TForm::CloseRequested() {
    // The handler's answer decides; without one the window may hide itself.
    if (onCloseRequest_) return onCloseRequest_();
    return true;
}

void TForm::FirstPainted() {
    if (onFirstPaint_) onFirstPaint_();
}

void TForm::DensityChanged(int pixelsPerInch) {
    // The handler runs first because it may lay the controls out anew, and the scroll range is
    // taken from their new bounds.
    if (onDensityChange_) onDensityChange_(pixelsPerInch);
    UpdateScrollRange();
}

// Activated with no control holding the focus: the first one in tab order
// that can take it takes it.
void TForm::Activated() {
    for (TControl* c : controls_)
        if (c->Focused()) return;
    for (TControl* c : TabOrderList()) {
        if (c->CanFocus()) {
            // Unlike Tab or Program, this reason does not make a TEdit select its text.
            c->SetFocus(platform::FocusReason::Activation);
            return;
        }
    }
}

}  // namespace components
