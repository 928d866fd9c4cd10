#pragma once
// TControl: what every control of a window has, whatever Qt widget draws it:
// bounds at client-area pixels, visibility, enabling, size constraints and
// its place in the tab order. Each control class derives from its Qt widget
// and from TControl, which it hands itself to.

#include <QWidget>
#include <string>

#include "components/controls/persistent.h"

namespace components {

class TControl : public TPersistent {
public:
    explicit TControl(QWidget& widget);

    QWidget& Widget() const { return widget_; }

    // The control's name in its window's definition ("Button1").
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);

    // −1 for controls that never take the focus.
    int TabOrder() const { return tabOrder_; }
    bool CanFocus() const;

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

private:
    QWidget& widget_;
    std::string name_;
    int tabOrder_ = -1;
    bool loading_ = true;
};

}  // namespace components
