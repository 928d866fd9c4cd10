/*
 * Declares the calls by which the program drives windows, controls, fonts, timers and drawing.
 * Windows and controls are made by their New function, used through the returned pointer and given
 * back to the matching Free. Events travel the other way: a window or control keeps the address of
 * the sink it was made with, so the sink has to outlive it. Text crosses as UTF-8 and is converted
 * inside.
 */
#pragma once
// The Win32 backend's operations, one function for each entry of the
// platform's table (components/platform/platform.h), which backend.cpp
// fills with them.

#include "components/platform/platform.h"

namespace components::platform::win32 {

void ApplicationStart(int& argc, char** argv, ApplicationSink& sink);
void ApplicationEnd();
void ApplicationSetIcon(std::span<const unsigned char> ico);
ShowCommand ApplicationShowCommand();
void LoopRun();
void LoopQuit();
void LoopPost(std::function<void()> work);
Timer* TimerStart(int milliseconds, std::function<void()> tick);
void TimerStop(Timer* timer);
int ScreenPixelsPerInch();
int ScreenBitsPerPixel();
Rect ScreenAvailableArea(Point point);
Font* FontNew(const FontSpec& wanted);
void FontFree(Font* font);
int FontLineHeight(const Font* font);
Size FontTextExtent(const Font* font, std::string_view text, TextFormat format);
Window* WindowNew(WindowSink& sink);
// Free the window's controls first: this deletes no Control, and ControlFree still reaches into
// the parent window.
void WindowFree(Window* window);
void WindowSetTitle(Window* window, std::string_view title);
void WindowSetColor(Window* window, Rgb color);
// Replaces the font of every control in the window, so a font of a control's own has to be set
// afterwards.
void WindowSetFont(Window* window, const Font* font, Rgb textColor);
// May call the sink's DensityChanged before it returns, when the new place is on a monitor of
// another density.
void WindowPlace(Window* window, Point outerTopLeft, Size outerSize);
Margins WindowFrameMargins(const Window* window);
Size WindowClientSize(const Window* window);
void WindowShow(Window* window, ShowCommand command);
void WindowHide(Window* window);
// Asks the sink first, which may refuse; a closed window is hidden, not destroyed.
void WindowClose(Window* window);
bool WindowIsVisible(const Window* window);
bool WindowIsActive(const Window* window);
void WindowSetScrollRange(Window* window, Size range);
// The rectangle counts from the unscrolled origin. With 100 scrolled and a client height of 200, a
// rectangle at top 280 and 50 high ends at 330, so the window scrolls to 130.
void WindowScrollIntoView(Window* window, Rect rect);
void WindowSetTabOrder(Window* window, std::span<Control* const> order);
Control* ControlNew(Window* window, ControlKind kind, ControlSink& sink);
void ControlFree(Control* control);
void ControlSetBounds(Control* control, Rect bounds);
Rect ControlBounds(const Control* control);
// A side of zero or less sets no limit. The cap overwrites the stored bounds: a width of 300
// capped to 200 stays 200 when the limit is raised later.
void ControlSetMaxSize(Control* control, Size max);
void ControlSetVisible(Control* control, bool visible);
void ControlSetEnabled(Control* control, bool enabled);
bool ControlIsVisible(const Control* control);
bool ControlIsEnabled(const Control* control);
void ControlSetFont(Control* control, const Font* font);
void ControlSetText(Control* control, std::string_view text);
std::string ControlText(const Control* control);
void ControlRepaint(Control* control);
// In an inactive window the control and reason are only remembered, and applied on activation.
void ControlSetFocus(Control* control, FocusReason reason);
bool ControlHasFocus(const Control* control);
void EditSelectAll(Control* edit);
void EditAddMenuEntry(Control* edit, std::string_view text, std::string_view key, std::function<void()> chosen);
void ButtonSetDefault(Control* button, bool isDefault);
void LabelSetTarget(Control* label, Control* target);
void LabelSetSelectable(Control* label, bool selectable);
void ControlSetDescription(Control* control, std::string_view description);
void CanvasFill(Canvas& canvas, Rect rect, Rgb color);
void CanvasText(Canvas& canvas, Rect rect, std::string_view text, const Font* font, Rgb color, bool enabled, TextFormat format);
void CanvasPixels(Canvas& canvas, const PixelView& pixels, Rect target, Rect clip);
Rgb SystemColorOf(SystemColor color);
void ErrorBoxShow(std::string_view text, std::string_view caption, Window* owner);
std::optional<std::string> RegionDecimalSeparator();
void RegionWatch(std::function<void()> changed);
void ControlSetName(Control* control, std::string_view name);
Size ControlTextExtent(const Control* control, std::string_view text, TextFormat format);
int ControlLineHeight(const Control* control);
void ButtonClick(Control* button);
// Runs only without Shift, Ctrl or Alt, and after the focused control's sink has declined the key;
// the first entry added for a key wins.
void WindowAddKey(Window* window, Key key, std::function<void()> pressed);
void EditSetMenuEntriesEnabled(Control* edit, bool enabled);
// An empty hint removes the tooltip; a control without a window gets none.
void ControlSetHint(Control* control, std::string_view hint);
bool WindowIsBlocked(const Window* window);
std::string ApplicationName();
bool ToolkitApplicationExists();
void WindowSetName(Window* window, std::string_view name);
void WindowRealize(Window* window);
Control* WindowFocusedControl(const Window* window);

}  // namespace components::platform::win32
