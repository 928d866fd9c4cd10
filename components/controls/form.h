#pragma once
// TForm: a top-level window built from its window definition, over the
// platform's table (components/platform/platform.h). The window's client
// area scrolls; the controls sit in it at their client-area positions and
// all use the window font. The stored Left/Top/Width/Height are the outer
// frame, title bar included.
//
// Keys: Tab and Shift+Tab (and, from a button, the arrow keys) move the
// focus through the tab order with wrap-around; a control that receives
// the focus outside the visible part of the client area is scrolled into
// view. The form handles no close itself: what closing the window does is
// up to its owner (the application ends when its main window closes).
//
// The window opens at its stored place when its whole frame fits the
// usable area of its screen; otherwise it is moved the least that makes it
// fit, and where it is larger than that area it starts at the area's edge
// and is cut to it (the client area's scroll bars show the rest).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/controls/form_class.h"
#include "components/controls/persistent.h"
#include "components/controls/window_font.h"
#include "components/definition/property_value.h"
#include "components/platform/platform.h"

namespace components {

class TControl;

class TForm : public TPersistent, protected platform::WindowSink {
public:
    TForm();
    ~TForm() override;

    // The name of the window's class as definitions and resources name it:
    // the object's own class, without the namespaces around it.
    std::string ClassName() const;
    // The published fields and handlers of the window's class (a class
    // generated from a definition has its own, see form_class.h); TForm's
    // table is empty.
    virtual const TFormClass& Class() const { return StaticClass(); }
    static const TFormClass& StaticClass();

    // The window's name in its definition ("Form1").
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    // The control of that name, or nullptr.
    TControl* FindControl(std::string_view name) const;

    // The window as its platform's backend knows it, which its controls
    // are created in.
    platform::Window* Handle() const { return window_; }
    // The controls in creation order.
    const std::vector<TControl*>& Controls() const { return controls_; }
    // Takes control, created in this window, as the window's own.
    void InsertControl(std::unique_ptr<TControl> control);

    const TWindowFont& WindowFont() const { return font_; }
    void SetWindowFont(const TWindowFont& font);
    int PixelsPerInch() const { return pixelsPerInch_; }
    int TextHeight() const { return textHeight_; }
    platform::Point DesignedPosition() const { return position_; }
    platform::Size OuterSize() const { return outerSize_; }
    const std::string& Caption() const { return caption_; }

    // The published properties. Each fails for a value the window cannot
    // take: a colour of no known name, a character set not named *_CHARSET,
    // a font height of 0 or beyond any screen's text, a style member other
    // than fsBold, fsItalic, fsUnderline and fsStrikeOut, a density or text
    // height not above 0.
    void SetDesignedLeft(int left) { position_.X = left; }
    void SetDesignedTop(int top) { position_.Y = top; }
    void SetOuterWidth(int width) { outerSize_.Width = width; }
    void SetOuterHeight(int height) { outerSize_.Height = height; }
    void SetCaption(const std::string& caption);
    void SetColor(const std::string& colorName);
    void SetFontCharset(const std::string& charset);
    void SetFontColor(const std::string& colorName);
    void SetFontHeight(int height);
    void SetFontName(const std::string& name);
    void SetFontStyle(const SetValue& style);
    // No creation event is handled either way.
    void SetOldCreateOrder(bool) {}
    void SetPixelsPerInch(int pixelsPerInch);
    void SetTextHeight(int textHeight);

    // After loading and scaling: every control fits itself to its font,
    // the tab order is set, the first control in it takes the focus when
    // the window is activated, and the window takes its place and size.
    void Loaded();

    // A control of the window moved, changed its size, or was shown or
    // hidden (a label grown to a longer caption): once the window is
    // loaded, its scroll range follows.
    void ControlMoved();

    // Moves the focus from the focused control to the next (or previous)
    // control in tab order that can take it, wrapping around.
    void SelectNext(bool forward);

    // Closes the window as the user would: what that does is its owner's
    // (the application ends when its main window closes).
    void Close();

    // What the window's owner hears of it: a request to close it (true
    // lets the window hide itself) and its first paint.
    void SetOnCloseRequest(std::function<bool()> handler) { onCloseRequest_ = std::move(handler); }
    void SetOnFirstPaint(std::function<void()> handler) { onFirstPaint_ = std::move(handler); }
    // Lays the window out again for a monitor of another density (its
    // loader knows the layout the definition gives). Qt lays a window out
    // again itself and never tells.
    void SetOnDensityChange(std::function<void(int)> handler) { onDensityChange_ = std::move(handler); }

protected:
    bool CloseRequested() override;
    void FirstPainted() override;
    void Activated() override;
    void ClientResized(platform::Size) override {}
    void FocusNext(bool forward) override { SelectNext(forward); }
    void SettingsChanged() override {}
    void DensityChanged(int pixelsPerInch) override;

private:
    std::vector<TControl*> TabOrderList() const;
    void ApplyFont();
    void SetFontProperty(const TWindowFont& font);
    // The furthest right and bottom edges of the visible controls.
    void UpdateScrollRange();
    // Puts the window at its stored place, or as near to it as the usable
    // area of its screen allows, and cut to that area.
    void PlaceOnScreen();

    std::string name_;
    std::string caption_;
    platform::Window* window_;
    platform::Font* windowFont_ = nullptr;
    std::vector<TControl*> controls_;
    std::vector<std::unique_ptr<TControl>> owned_;
    TWindowFont font_;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    bool loaded_ = false;
    platform::Point position_;
    platform::Size outerSize_;
    std::function<bool()> onCloseRequest_;
    std::function<void()> onFirstPaint_;
    std::function<void(int)> onDensityChange_;
};

}  // namespace components
