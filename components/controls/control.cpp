#include "components/controls/control.h"

#include "components/controls/mul_div.h"
#include "components/controls/property_value_readers.h"

namespace components {

TControl::TControl(QWidget& widget) : widget_(widget) {}

void TControl::SetName(const std::string& name) {
    name_ = name;
    widget_.setObjectName(QString::fromStdString(name));
}

bool TControl::CanFocus() const {
    return tabOrder_ >= 0 && widget_.isVisibleTo(widget_.window()) && widget_.isEnabled() &&
           (widget_.focusPolicy() & Qt::TabFocus);
}

void TControl::SetLeft(int left) { widget_.move(left, widget_.y()); }

void TControl::SetTop(int top) { widget_.move(widget_.x(), top); }

void TControl::SetWidth(int width) { widget_.resize(width, widget_.height()); }

void TControl::SetHeight(int height) { widget_.resize(widget_.width(), height); }

void TControl::SetVisible(bool visible) { widget_.setVisible(visible); }

void TControl::SetEnabled(bool enabled) { widget_.setEnabled(enabled); }

void TControl::SetTabOrder(int position) {
    if (position < 0) ThrowInvalidPropertyValue();
    tabOrder_ = position;
}

namespace {

int SizeLimit(int limit) { return limit > 0 ? limit : QWIDGETSIZE_MAX; }

}  // namespace

void TControl::SetMaxWidth(int width) { widget_.setMaximumWidth(SizeLimit(width)); }

void TControl::SetMaxHeight(int height) { widget_.setMaximumHeight(SizeLimit(height)); }

void TControl::ChangeScale(int numerator, int denominator) {
    const QRect r = widget_.geometry();
    const int left = MulDiv(r.x(), numerator, denominator);
    const int top = MulDiv(r.y(), numerator, denominator);
    const int right = MulDiv(r.x() + r.width(), numerator, denominator);
    const int bottom = MulDiv(r.y() + r.height(), numerator, denominator);
    widget_.setGeometry(left, top, right - left, bottom - top);
}

void TControl::Loaded() { loading_ = false; }

}  // namespace components
