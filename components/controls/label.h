#pragma once
// TLabel: one line of text that always has the size of its text, its left
// and top edges fixed. "&" marks the next character as underlined, "&&" is
// a literal "&"; tabs are expanded. The label fills its rectangle with the
// window colour before it draws the text.
//
// The caption has one setter; a platform's own text setters of the label
// (Qt's QLabel::setText and its kin) are routed to it, so the label fits its
// text whichever of them sets it.

#include <string>

#include "components/controls/control.h"

namespace components {

class TLabel : public TControl {
public:
    explicit TLabel(TForm* form = nullptr);

    std::string Caption() const;
    // A caption equal to the current one changes nothing and repaints nothing.
    void SetCaption(const std::string& caption);

    // A selectable label's text can be selected with the mouse and copied
    // from its context menu, which offers Copy and Select All; it still never
    // takes the focus, so the keyboard stays with the focused control. Its
    // text is then drawn as it stands, "&" included.
    void SetSelectable(bool selectable);
    bool Selectable() const { return selectable_; }

    // The control whose accessible description the label's caption is: each
    // caption set after loading, even one equal to the last, becomes that
    // control's description and is told to assistive technology, so that a
    // screen reader on the control speaks it without the focus moving.
    void SetDescribedControl(TControl* control) { described_ = control; }

    // The size the caption takes in the label's font.
    platform::Size TextExtent() const;

    // The control the label stands for: assistive technology reads the
    // caption as that control's name.
    void SetFocusControl(TControl* control);

    void Loaded() override;

protected:
    void FontChanged() override;
    void TextAssigned(std::string_view text) override { SetCaption(std::string(text)); }

private:
    void Fit();

    TControl* described_ = nullptr;
    bool selectable_ = false;
};

}  // namespace components
