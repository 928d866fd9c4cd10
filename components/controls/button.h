#pragma once
// TButton: a push button. A press (mouse, Space, or Enter while it has the
// focus) raises OnClick. The focused button is drawn as the default button;
// the arrow keys move the focus on through the window's tab order.

#include <string>

#include "components/controls/control.h"
#include "components/controls/notify_event.h"

namespace components {

class TButton : public TControl {
public:
    explicit TButton(TForm* form = nullptr);

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    // Presses the button as a click does.
    void Click();

protected:
    bool TakesFocus() const override { return true; }
    void Clicked() override;
    void FocusEntered(platform::FocusReason reason) override;
    void FocusLeft() override;
    bool KeyPressed(platform::Key key, platform::Modifiers held) override;

private:
    TNotifyEvent onClick_;
};

}  // namespace components
