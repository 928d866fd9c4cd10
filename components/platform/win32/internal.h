#pragma once
// What the Win32 backend's files share: the handles' own types and the
// backend's state. Nothing outside components/platform/win32/ includes it.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/platform/platform.h"

namespace components::platform {

struct Font {
    HFONT Handle = nullptr;
    int LineHeight = 0;
};

struct Canvas {
    HDC Dc = nullptr;
    // Where the control's (0, 0) lies on the device context.
    POINT Origin{};
};

struct Timer {
    UINT_PTR Id = 0;
    std::function<void()> Tick;
};

struct Control;

struct Window {
    HWND Handle = nullptr;
    WindowSink* Sink = nullptr;
    COLORREF Color = RGB(0xF0, 0xF0, 0xF0);
    HBRUSH Brush = nullptr;
    COLORREF TextColor = RGB(0, 0, 0);
    HFONT Font = nullptr;
    std::vector<Control*> Controls;     // in creation order
    std::vector<Control*> TabOrder;
    // The control that held the focus when the window was last deactivated.
    HWND SavedFocus = nullptr;
    // Why it is given back: Activation, unless the layer set the focus while
    // the window was inactive.
    std::optional<FocusReason> SavedReason;
    Size ScrollRange;
    POINT Scrolled{};  // how far the client area is scrolled
    bool FirstPaintTold = false;
    bool Placed = false;
    // The window's own keys (WindowAddKey).
    std::vector<std::pair<Key, std::function<void()>>> Keys;
    // The tooltip window of its controls' hints, made with the first hint.
    HWND Tooltips = nullptr;
    // A context menu of one of its controls (an edit's, a selectable
    // label's) is open.
    bool MenuOpen = false;
    // The density of the monitor the window was last laid out for, and
    // whether it is being laid out for another one now (the controls then
    // move once, at the end).
    int PixelsPerInch = 96;
    bool LayingOut = false;
};

// An entry the window added to an edit's context menu.
struct AddedMenuEntry {
    std::wstring Text;  // as the menu shows it, its key after a tab
    std::function<void()> Chosen;
};

struct Control {
    HWND Handle = nullptr;
    ControlKind Kind = ControlKind::Label;
    ControlSink* Sink = nullptr;
    Window* Parent = nullptr;
    Rect Bounds;       // in the client area, before scrolling
    Size MaxSize;      // 0: no limit on that side
    bool Visible = true;
    Control* Target = nullptr;  // a label's FocusControl
    std::string Text;           // a label's caption as set
    std::wstring Description;
    HFONT Font = nullptr;
    bool Default = false;
    std::vector<AddedMenuEntry> MenuEntries;  // an edit's
    bool MenuEntriesEnabled = true;
    bool HasHint = false;  // a tool of its window's tooltips
    std::wstring Hint;
    // A label whose text the mouse selects: a read-only EDIT in the place
    // of the STATIC.
    bool Selectable = false;
};

namespace win32 {

// The module's instance and the backend's own registered window classes.
HINSTANCE Instance();
void RegisterWindowClasses();
inline constexpr const wchar_t* kFormClass = L"TForm";
inline constexpr const wchar_t* kImageClass = L"TImage";
inline constexpr const wchar_t* kApplicationClass = L"TApplication";

// The application object's hidden window: posted work, timers, the end of
// the session and the settings' broadcasts reach it.
HWND ApplicationWindow();
ApplicationSink* TheApplicationSink();

// The settings changed (WM_SETTINGCHANGE, WM_WININICHANGE): the thread's
// locale and the regional settings are read again.
void SettingsChanged();

// The control a window handle belongs to, or nullptr.
Control* ControlOf(HWND handle);
Window* WindowOf(HWND handle);

// Offers a key message to the layer before the platform sees it: the key
// goes to the focused control's sink, then Tab to its window. True when it
// was taken.
bool PreTranslateKey(const MSG& message);

// Sets a control's bounds on the screen: its client-area place less the
// window's scrolling.
void PlaceControl(Control& control);

// The application's icons (MAINICON) for new windows.
HICON BigIcon();
HICON SmallIcon();

// Accessibility: the accessible name of a control set to a text, and
// changes told to assistive technology.
void SetAccessibleName(HWND control, const std::wstring& name);
void SetAccessibleDescription(HWND control, const std::wstring& description);
void MarkLiveRegion(HWND control);
void AnnounceChange(HWND control);
// The answer to a selectable label's WM_GETOBJECT for its client object
// (the system's object for its EDIT with the label's name, role and
// state); 0 where it cannot be made, and the EDIT's own answer stands.
LRESULT SelectableLabelObject(HWND label, WPARAM wParam);

// The focus reason the next WM_SETFOCUS of a control reports, set just
// before the backend moves the focus itself.
void SetPendingFocusReason(FocusReason reason);
FocusReason TakeFocusReason();

// Screen density of the system and of the monitor a window is on.
int SystemPixelsPerInch();
int WindowPixelsPerInch(HWND window);

// The failure box that is open, or nullptr: the end of the loop closes it.
HWND OpenErrorBox();

}  // namespace win32
}  // namespace components::platform
