#pragma once
// TControl: what every control of a window has, whatever platform draws it:
// bounds at client-area pixels, visibility, enabling, size constraints and
// its place in the tab order. A control is a handle of its platform's
// backend (components/platform/platform.h), which tells it of clicks, keys,
// focus and paints through the sink it implements; the classes derived from
// TControl decide what those do.

#include <string>

#include "components/controls/persistent.h"
#include "components/platform/platform.h"

namespace components {

class TForm;

class TControl : public TPersistent, protected platform::ControlSink {
public:
    // A control of kind in form's client area; without a form, a control of
    // its own that is never shown. The form, when given, owns it from
    // InsertControl on.
    TControl(TForm* form, platform::ControlKind kind);
    ~TControl() override;

    platform::Control* Handle() const { return handle_; }
    // The window the control is in, or nullptr.
    TForm* Form() const { return form_; }

    // The control's name in its window's definition ("Button1").
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    platform::Rect BoundsRect() const;
    void SetBoundsRect(const platform::Rect& bounds);

    // −1 for controls that never take the focus.
    int TabOrder() const { return tabOrder_; }
    bool CanFocus() const;
    bool Focused() const;
    // Gives the control the focus, for the reason given.
    void SetFocus(platform::FocusReason reason = platform::FocusReason::Program);

    // The published properties every control has (and TabOrder, which
    // the classes that take the focus publish).
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    // Fails for a negative position.
    void SetTabOrder(int position);
    // Constraints.MaxWidth and Constraints.MaxHeight; 0 means no limit.
    void SetMaxWidth(int width);
    void SetMaxHeight(int height);

    // Scales the bounds by numerator / denominator edge by edge, so that
    // neighbouring controls stay neighbours; constraints still apply.
    virtual void ChangeScale(int numerator, int denominator);

    // Called once the definition has been read and the layout scaled.
    virtual void Loaded();

protected:
    bool IsLoading() const { return loading_; }
    // Whether the control's class takes the focus at all (edits, buttons).
    virtual bool TakesFocus() const { return false; }

    // What the platform tells the control; nothing by default.
    void Clicked() override {}
    void FocusEntered(platform::FocusReason) override {}
    void FocusLeft() override {}
    bool KeyPressed(platform::Key, platform::Modifiers) override { return false; }
    void TextEdited() override {}
    void Paint(platform::Canvas&, platform::Rect) override {}
    void FontChanged() override {}
    void TextAssigned(std::string_view) override {}

private:
    TForm* form_;
    platform::Control* handle_;
    std::string name_;
    platform::Size max_{0, 0};
    int tabOrder_ = -1;
    bool loading_ = true;
};

}  // namespace components
