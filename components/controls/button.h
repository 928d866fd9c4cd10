#pragma once
// TButton: a push button. A press (mouse, Space, or Enter while it has the
// focus) raises OnClick. The focused button is drawn as the default button;
// the arrow keys move the focus on through the window's tab order.

#include <QPushButton>

#include "components/controls/control.h"
#include "components/controls/notify_event.h"

namespace components {

class TButton : public QPushButton, public TControl {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Click();

    TNotifyEvent onClick_;
};

}  // namespace components
