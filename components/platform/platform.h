#pragma once
// The platform seam of the component layer.
//
// The layer's classes (TApplication, TForm, TLabel, TEdit, TButton, TImage,
// the pictures, the failure box, the screen's metrics, the regional
// settings) are platform-neutral: they decide what the window and each
// control do, hold their published properties, bind fields and handlers,
// and ask their platform only for the native pieces, through the one table
// of operations below. Each platform has a backend that fills the table, in
// a folder of its own beside this header:
//
//   components/platform/qt/     Qt 6 Widgets (Debian)
//   components/platform/win32/  user32, gdi32 and kernel32 (Windows)
//
// What lies above the layer and differs by platform (the regional
// settings, the toolkit's translation, start-up's checks) has a neutral
// interface in app/ with an implementation per platform in app/qt/ and
// app/win32/.
//
// All of them, TForm and TApplication with its event loop included, ask
// their platform through this table alone: one implementation of each
// serves both builds.
//
// The build links exactly one backend (RUBLEMER_PLATFORM: "qt", or "win32"
// when the target system is Windows). Neutral code includes this header
// and never a backend's; a backend includes this header and its platform's,
// and of the layer only what it serves (the Qt backend: the controls and
// the window, whose widgets Qt code reaches through qt/qt_backend.h, and
// for its application object the failure report, the failure box, the
// icon and the session's end).
//
// Rules both sides keep:
// - Texts are UTF-8 both ways; a backend converts to its own (QString,
//   UTF-16 for the W functions).
// - Pixels throughout. A control's bounds are in its window's client area,
//   before scrolling; a window's place is the top-left corner of its outer
//   frame, in screen coordinates.
// - Handles are opaque. Whoever creates one frees it with the matching Free
//   (or Stop) operation; a window's controls are freed before it.
// - The backend calls the neutral layer only through the sinks it is given,
//   on the event loop's thread. Sinks never throw: each catches its own
//   failures and hands them to the failure report, so no exception ever
//   crosses a backend's code (nor Qt's, nor a window procedure).
// - An operation fails only where its comment says so, with the layer's own
//   failure kinds (failures/), never a platform's.
//
// The table is a struct of plain function pointers, like a C library's
// backend table, so that a backend is a file of functions and a test can
// replace one operation without a class hierarchy.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace components::platform {

// ---------------------------------------------------------------- values

struct Point {
    int X = 0, Y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int Width = 0, Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The room a window manager's frame takes around a window's client area.
struct Margins {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend bool operator==(const Margins&, const Margins&) = default;
};

// 0xRRGGBB.
using Rgb = std::uint32_t;

// The colours a definition names by the system's palette (clWindowText, ...).
enum class SystemColor { Window, WindowText, ButtonFace, ButtonText, Highlight, HighlightText, GrayText };

// A font as the layer asks for it. The face name is the definition's
// ("MS Sans Serif"); a backend that lacks the face substitutes one of the
// same metrics (on Debian DejaVu Sans, whose 11-pixel text is 13 pixels
// high). PixelHeight > 0 is the character height without internal leading;
// CellHeight > 0 asks for the largest such font whose line fits it. One of
// the two is set.
struct FontSpec {
    std::string Name = "MS Sans Serif";
    int PixelHeight = 11;
    int CellHeight = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// How a one-line text is drawn and measured: left and top aligned, one
// line, tabs expanded; "&" underlines the next character ("&&" is "&")
// unless Mnemonics is false.
struct TextFormat {
    bool Mnemonics = true;
};

// A bitmap's rows as the picture classes hold them: row 0 on top, each row
// BytesPerRow long (a multiple of 4). 24-bit pixels are blue, green, red;
// 8-bit ones index Palette (0xAARRGGBB). Not owned.
struct PixelView {
    enum class Format { Indexed8, Bgr24 };
    Format PixelFormat = Format::Bgr24;
    int Width = 0, Height = 0;
    std::size_t BytesPerRow = 0;
    const unsigned char* Rows = nullptr;
    std::span<const std::uint32_t> Palette;
};

// Why a control got the focus: the keyboard (Tab, Shift+Tab, the arrows of
// a button, a mnemonic), the program, the mouse, or the window's own
// reactivation, which gives it back where it was.
enum class FocusReason { Tab, Backtab, Shortcut, Program, Mouse, Activation };

// Keys the layer handles itself; a backend reports others as Other.
enum class Key { Other, Tab, Enter, Space, Left, Up, Right, Down, F5, F10, Menu, Escape };
struct Modifiers {
    bool Shift = false, Control = false, Alt = false;
};


// The show command a program is started with: the values of Windows'
// SW_* constants. A platform that passes none gives Default.
enum class ShowCommand : int { Normal = 1, Minimized = 2, Maximized = 3, MinNoActive = 7, Default = 10 };

// -------------------------------------------------------------- handles

struct Window;   // a top-level window with a scrolling client area
struct Control;  // a control inside a window's client area
struct Font;     // a realised font
struct Canvas;   // what a paint draws on, valid during Paint only
struct Timer;    // a repeating timer of the event loop

// ---------------------------------------------------------------- sinks

// What a window tells its neutral TForm.
class WindowSink {
public:
    virtual ~WindowSink() = default;
    // The user (or the session) asks to close the window. True lets it close.
    virtual bool CloseRequested() = 0;
    // The window's first paint is on the screen.
    virtual void FirstPainted() = 0;
    // The window became active or was restored; its client area has a new size.
    virtual void Activated() = 0;
    virtual void ClientResized(Size client) = 0;
    // Tab or Shift+Tab (forward = false) reached the window: move the focus.
    virtual void FocusNext(bool forward) = 0;
    // The user's settings changed (Windows: WM_SETTINGCHANGE; the regional
    // settings are read again from it).
    virtual void SettingsChanged() = 0;
    // The window moved to a monitor of another density (Windows:
    // WM_DPICHANGED; the window has already taken the size the system
    // suggests): lay the controls and the font out again for it.
    virtual void DensityChanged(int /*pixelsPerInch*/) {}
};

// What a control tells its neutral control object.
class ControlSink {
public:
    virtual ~ControlSink() = default;
    // A button was pressed (mouse, Space, Enter).
    virtual void Clicked() = 0;
    // The control got the focus.
    virtual void FocusEntered(FocusReason reason) = 0;
    virtual void FocusLeft() = 0;
    // A key while the control has the focus; true when the layer handled
    // it. A key the layer leaves is the platform's to handle as its own
    // control does, except Enter and the arrow keys of a button, which go
    // on to the window (a platform's own button may press itself on Enter
    // with a modifier held, or move among buttons with the arrows).
    virtual bool KeyPressed(Key key, Modifiers held) = 0;
    // Draws an image control: the platform draws the others itself.
    virtual void Paint(Canvas& canvas, Rect clip) = 0;
    // The user changed an edit's text.
    virtual void TextEdited() = 0;
    // The control's font changed (a label fits its text again, an edit its
    // height).
    virtual void FontChanged() {}
    // A label's text was set through the toolkit's own setters (on Qt,
    // QLabel::setText and its kin): the layer takes it as its caption.
    virtual void TextAssigned(std::string_view) {}
};

// What the application object hears of the platform.
class ApplicationSink {
public:
    virtual ~ApplicationSink() = default;
    // The user's session ends (log-off, shut-down; on Debian also SIGTERM
    // and SIGHUP): end the event loop now.
    virtual void SessionEnding() = 0;
    // An input event (mouse, key, wheel, touch, input method) is about to
    // be dispatched; called before each one.
    virtual void InputArriving() = 0;
};

// ------------------------------------------------------- operations table

enum class ControlKind { Label, Edit, Button, Image };

// Every operation is named by what it works on (Loop, Screen, Font, Window,
// Control, Canvas, ...) so that no name meets one of windows.h's macros
// (CreateWindow, DrawText, CreateFont, SetWindowFont, ...).
struct Operations {
    // --- application and event loop
    // Opens the display (fails with EPlatformError naming what could not
    // be opened) and creates the platform's application object.
    void (*ApplicationStart)(int& argc, char** argv, ApplicationSink& sink);
    void (*ApplicationEnd)();
    // The application icon from the bytes of an .ico file (MAINICON); none
    // or damaged ones give the platform's standard icon.
    void (*ApplicationSetIcon)(std::span<const unsigned char> ico);
    // The show command the program was started with (GetStartupInfoW's
    // wShowWindow where STARTF_USESHOWWINDOW is set), else Default.
    ShowCommand (*ApplicationShowCommand)();
    // Runs the event loop until LoopQuit; nested loops end too.
    void (*LoopRun)();
    void (*LoopQuit)();
    // Queues work to the event loop, behind what is queued already.
    void (*LoopPost)(std::function<void()> work);
    Timer* (*TimerStart)(int milliseconds, std::function<void()> tick);
    void (*TimerStop)(Timer* timer);

    // --- screen
    // The primary screen's logical pixels per inch (vertically) and its
    // colour depth in bits per pixel.
    int (*ScreenPixelsPerInch)();
    int (*ScreenBitsPerPixel)();
    // The usable area (without panels and task bars) of the screen that
    // holds point, or of the nearest one.
    Rect (*ScreenAvailableArea)(Point point);

    // --- fonts and texts
    // Fails only for want of memory.
    Font* (*FontNew)(const FontSpec& wanted);
    void (*FontFree)(Font* font);
    // The line height (ascent plus descent, without leading) and the extent
    // of a one-line text.
    int (*FontLineHeight)(const Font* font);
    Size (*FontTextExtent)(const Font* font, std::string_view text, TextFormat format);

    // --- windows
    Window* (*WindowNew)(WindowSink& sink);
    void (*WindowFree)(Window* window);
    void (*WindowSetTitle)(Window* window, std::string_view title);
    void (*WindowSetColor)(Window* window, Rgb color);
    // The font and text colour every control of the window takes.
    void (*WindowSetFont)(Window* window, const Font* font, Rgb textColor);
    // The outer frame's place and size the window opens with; the backend
    // sizes the client area to fit once the frame is known.
    void (*WindowPlace)(Window* window, Point outerTopLeft, Size outerSize);
    Margins (*WindowFrameMargins)(const Window* window);
    Size (*WindowClientSize)(const Window* window);
    // Shows the window by the show command (a minimised one keeps its
    // place in the task bar; restoring it gives the focus back to the
    // control that held it).
    void (*WindowShow)(Window* window, ShowCommand command);
    void (*WindowHide)(Window* window);
    // Closes the window as the user would (the sink's CloseRequested decides).
    void (*WindowClose)(Window* window);
    bool (*WindowIsVisible)(const Window* window);
    bool (*WindowIsActive)(const Window* window);
    // The scroll range of the client area (the furthest right and bottom
    // edges of its visible controls) and scrolling a rectangle of it into view.
    void (*WindowSetScrollRange)(Window* window, Size range);
    void (*WindowScrollIntoView)(Window* window, Rect rect);
    // The window's controls that take the focus, in tab order.
    void (*WindowSetTabOrder)(Window* window, std::span<Control* const> order);

    // --- controls
    // A control in window's client area; without a window (nullptr), a
    // control of its own that is never shown, as tests make.
    Control* (*ControlNew)(Window* window, ControlKind kind, ControlSink& sink);
    void (*ControlFree)(Control* control);
    void (*ControlSetBounds)(Control* control, Rect bounds);
    Rect (*ControlBounds)(const Control* control);
    void (*ControlSetMaxSize)(Control* control, Size max);  // 0: no limit on that side
    void (*ControlSetVisible)(Control* control, bool visible);
    void (*ControlSetEnabled)(Control* control, bool enabled);
    bool (*ControlIsVisible)(const Control* control);
    bool (*ControlIsEnabled)(const Control* control);
    void (*ControlSetFont)(Control* control, const Font* font);
    // A label's caption, an edit's text, a button's caption.
    void (*ControlSetText)(Control* control, std::string_view text);
    std::string (*ControlText)(const Control* control);
    void (*ControlRepaint)(Control* control);
    void (*ControlSetFocus)(Control* control, FocusReason reason);
    bool (*ControlHasFocus)(const Control* control);
    // Edits: select the whole text; an entry of the context menu after the
    // platform's own (a separator between), with its key shown beside it
    // ("&" marks the entry's mnemonic, as in a caption). `chosen` runs once
    // the menu has closed.
    void (*EditSelectAll)(Control* edit);
    void (*EditAddMenuEntry)(Control* edit, std::string_view text, std::string_view key,
                             std::function<void()> chosen);
    // Buttons: drawn as the window's default button.
    void (*ButtonSetDefault)(Control* button, bool isDefault);
    // Labels: the control whose accessible name the caption is (the label's
    // FocusControl), and a selectable text (mouse selection, Copy and
    // Select All in its context menu).
    void (*LabelSetTarget)(Control* label, Control* target);
    void (*LabelSetSelectable)(Control* label, bool selectable);
    // A control's accessible description, told to assistive technology
    // each time it is set (also when unchanged: the user asked again).
    void (*ControlSetDescription)(Control* control, std::string_view description);

    // --- painting, on the canvas a Paint gives
    void (*CanvasFill)(Canvas& canvas, Rect rect, Rgb color);
    void (*CanvasText)(Canvas& canvas, Rect rect, std::string_view text, const Font* font, Rgb color,
                       bool enabled, TextFormat format);
    // Draws the pixels stretched into target, whole source pixels without
    // averaging (HALFTONE only where the screen has 8 bits per pixel or
    // fewer), clipped to clip.
    void (*CanvasPixels)(Canvas& canvas, const PixelView& pixels, Rect target, Rect clip);

    // --- colours
    Rgb (*SystemColorOf)(SystemColor color);

    // --- the failure box
    // Shows text in a modal box with a stop icon and one OK button,
    // captioned caption, owned by owner (nullptr: no window of the layer;
    // a backend that knows the program's active window gives the box to
    // it, as Qt's does, else the box is modal for the whole program),
    // within the screen's usable area whatever the text's size, and returns
    // once it is closed. While it is open the owner is disabled; afterwards
    // the focus is back on the control that held it. Fails when the box
    // cannot be built: without the platform's application object, or
    // without the room to build it where the platform would not survive
    // running out of memory on the way (the Qt backend asks first).
    void (*ErrorBoxShow)(std::string_view text, std::string_view caption, Window* owner);

    // --- regional settings
    // The decimal separator of the user's regional settings (UTF-8), or
    // nothing when the platform gives none (the layer then takes ".").
    // The regional settings (app/regional_settings.h) read it on Windows;
    // on Debian they follow GNOME's Formats setting themselves (app/qt/),
    // and the Qt backend gives the environment's locale's.
    std::optional<std::string> (*RegionDecimalSeparator)();
    // Calls changed whenever the user changes them, from the event loop,
    // until called again with an empty function. A backend that learns of
    // a change through a window message (WM_SETTINGCHANGE) calls it from
    // there; the Qt backend never does (app/qt/ follows GNOME's setting).
    void (*RegionWatch)(std::function<void()> changed);

    // --- naming, measuring and pressing controls
    // The control's name in its window's definition, for the platform's
    // own tools (Qt's object name); nothing else depends on it.
    void (*ControlSetName)(Control* control, std::string_view name);
    // The extent of a one-line text and the line height in the control's
    // own font.
    Size (*ControlTextExtent)(const Control* control, std::string_view text, TextFormat format);
    int (*ControlLineHeight)(const Control* control);
    // Presses a button as a click presses it (its sink is told Clicked).
    void (*ButtonClick)(Control* button);

    // --- the window's own keys, an edit's added entries, hints
    // A key of the window's own, pressed without modifiers anywhere in it
    // (whichever control has the focus, or none) and not taken by the
    // focused control's sink: `pressed` runs from the event loop.
    void (*WindowAddKey)(Window* window, Key key, std::function<void()> pressed);
    // The entries EditAddMenuEntry added to an edit's context menu, all
    // enabled or all disabled (greyed, not to be chosen).
    void (*EditSetMenuEntriesEnabled)(Control* edit, bool enabled);
    // A control's hint: the tooltip it shows while the mouse rests on it,
    // none when empty.
    void (*ControlSetHint)(Control* control, std::string_view hint);
    // Whether a modal box or dialog over the window (or over the whole
    // program), or a popup menu, is open: what would open a box of its own
    // waits until it has gone.
    bool (*WindowIsBlocked)(const Window* window);

    // --- the application's own
    // The program's name as its platform knows it (the executable's file
    // name, without ".exe" on Windows): the failure box's caption while no
    // application object has told its title.
    std::string (*ApplicationName)();
    // Whether the platform has an application object of its own that shows
    // a failure box while no application object of the layer has told its
    // title: Qt's, which Qt code and tests may create themselves. Windows
    // has none; there, as on Debian without Qt's, such a failure is written
    // to standard error.
    bool (*ToolkitApplicationExists)();

    // --- windows, further
    // The window's name in its definition ("Form1"), for the platform's
    // own tools (Qt's object name); nothing else depends on it.
    void (*WindowSetName)(Window* window, std::string_view name);
    // Creates the platform's own window now, hidden, where the backend
    // waits for it to be shown otherwise (Qt); the main window's is made at
    // once.
    void (*WindowRealize)(Window* window);
    // The control that holds the window's focus (on Qt also the one that
    // gets it back once the window is active again), or nullptr.
    Control* (*WindowFocusedControl)(const Window* window);
};

// The table of the backend this build links.
const Operations& Backend();

}  // namespace components::platform
