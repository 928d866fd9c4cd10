#include "components/controls/control.h"

#include "components/controls/mul_div.h"
#include "components/controls/property_value_readers.h"

namespace components {

TControl::TControl(QWidget& widget) : widget_(widget) {}

bool TControl::CanFocus() const {
    return tabOrder_ >= 0 && widget_.isVisibleTo(widget_.window()) && widget_.isEnabled() &&
           (widget_.focusPolicy() & Qt::TabFocus);
}

void TControl::ReadProperty(std::string_view path, const PropertyValue& value) {
    QWidget& w = widget_;
    auto limit = [](int v) { return v > 0 ? v : QWIDGETSIZE_MAX; };
    if (path == "Left") {
        w.move(IntegerValue(value), w.y());
    } else if (path == "Top") {
        w.move(w.x(), IntegerValue(value));
    } else if (path == "Width") {
        w.resize(IntegerValue(value), w.height());
    } else if (path == "Height") {
        w.resize(w.width(), IntegerValue(value));
    } else if (path == "Visible") {
        w.setVisible(BooleanValue(value));
    } else if (path == "Enabled") {
        w.setEnabled(BooleanValue(value));
    } else if (path == "TabOrder") {
        tabOrder_ = IntegerValue(value);
        if (tabOrder_ < 0) ThrowInvalidPropertyValue();
    } else if (path == "Constraints.MaxWidth") {
        w.setMaximumWidth(limit(IntegerValue(value)));
    } else if (path == "Constraints.MaxHeight") {
        w.setMaximumHeight(limit(IntegerValue(value)));
    } else {
        ThrowInvalidPropertyValue();
    }
}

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
