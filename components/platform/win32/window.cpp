// Windows and their controls on Win32: a top-level window of the class
// "TForm" with a scrolling client area, and in it the system's own control
// classes (STATIC for labels, EDIT, BUTTON) and a window of our own class
// "TImage" for pictures. The keys are the layer's before the controls see
// them (PreTranslateKey); the focus is remembered when the window is
// deactivated and given back when it is active again, and a control that
// takes it, however it comes, is scrolled into view. On a monitor of
// another density the layer lays the window out again. A selectable label
// is a read-only EDIT without a frame, which the mouse selects in without
// taking the focus.

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <new>

#include "components/platform/win32/edit_menu.h"
#include "components/platform/win32/internal.h"
#include "components/platform/win32/operations.h"
#include "components/platform/win32/wide_text.h"

namespace components::platform::win32 {
namespace {

constexpr int kArrowStep = 8;
constexpr UINT_PTR kSubclassId = 1;
constexpr int kFirstControlId = 100;
// The property of a control's window that names its Control.
constexpr const wchar_t* kControlProperty = L"Rublemer.Control";

std::optional<FocusReason>& PendingReason() {
    static std::optional<FocusReason> reason;
    return reason;
}

Rgb ToRgb(COLORREF c) { return (Rgb(GetRValue(c)) << 16) | (Rgb(GetGValue(c)) << 8) | GetBValue(c); }
COLORREF ToColorRef(Rgb c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

Size ClientSizeOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// "&&" is "&", "&x" is "x": the caption as it reads.
std::wstring WithoutMnemonics(const std::wstring& caption) {
    std::wstring out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
        else if (caption[i] == L'&') continue;
        out += caption[i];
    }
    return out;
}

void RepositionAll(Window& w) {
    if (w.LayingOut) return;
    HDWP batch = BeginDeferWindowPos(static_cast<int>(w.Controls.size()));
    for (Control* c : w.Controls) {
        const Rect& b = c->Bounds;
        if (batch)
            batch = DeferWindowPos(batch, c->Handle, nullptr, b.Left - w.Scrolled.x, b.Top - w.Scrolled.y, b.Width,
                                   b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
        else
            PlaceControl(*c);
    }
    if (batch) EndDeferWindowPos(batch);
    RedrawWindow(w.Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ScrollTo(Window& w, POINT to) {
    if (w.LayingOut) return;
    const Size client = ClientSizeOf(w.Handle);
    to.x = std::clamp<LONG>(to.x, 0, std::max(0, w.ScrollRange.Width - client.Width));
    to.y = std::clamp<LONG>(to.y, 0, std::max(0, w.ScrollRange.Height - client.Height));
    if (to.x == w.Scrolled.x && to.y == w.Scrolled.y) return;
    w.Scrolled = to;
    SetScrollPos(w.Handle, SB_HORZ, to.x, TRUE);
    SetScrollPos(w.Handle, SB_VERT, to.y, TRUE);
    RepositionAll(w);
}

// A bar shows while the client area is smaller than the range on its
// side; showing one makes the client area smaller, which comes back here.
void UpdateScrollBars(Window& w) {
    static bool updating = false;
    if (updating || w.LayingOut) return;
    updating = true;
    for (int pass = 0; pass < 2; ++pass) {
        const Size client = ClientSizeOf(w.Handle);
        SCROLLINFO h{sizeof(h), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, w.ScrollRange.Width - 1),
                     static_cast<UINT>(std::max(0, client.Width)), static_cast<int>(w.Scrolled.x), 0};
        SCROLLINFO v{sizeof(v), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, w.ScrollRange.Height - 1),
                     static_cast<UINT>(std::max(0, client.Height)), static_cast<int>(w.Scrolled.y), 0};
        SetScrollInfo(w.Handle, SB_HORZ, &h, TRUE);
        SetScrollInfo(w.Handle, SB_VERT, &v, TRUE);
    }
    updating = false;
    ScrollTo(w, w.Scrolled);
}

void Scroll(Window& w, int bar, WPARAM wParam) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    GetScrollInfo(w.Handle, bar, &si);
    const Size client = ClientSizeOf(w.Handle);
    const int page = (bar == SB_HORZ ? client.Width : client.Height) * 9 / 10;
    int pos = si.nPos;
    switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= kArrowStep; break;
        case SB_LINEDOWN: pos += kArrowStep; break;
        case SB_PAGEUP: pos -= page; break;
        case SB_PAGEDOWN: pos += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = 0; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: return;
    }
    POINT to = w.Scrolled;
    (bar == SB_HORZ ? to.x : to.y) = pos;
    ScrollTo(w, to);
}

// Scrolls just enough for the rectangle of the client area to be seen; a
// rectangle larger than the client area shows its left (top) part.
void BringIntoView(Window& w, const Rect& r) {
    const Size client = ClientSizeOf(w.Handle);
    POINT to = w.Scrolled;
    auto bring = [](LONG& pos, int start, int end, int clientSize) {
        if (start < pos) pos = start;
        else if (end > pos + clientSize) pos = std::min(end, start + clientSize) - clientSize;
    };
    bring(to.x, r.Left, r.Left + r.Width, client.Width);
    bring(to.y, r.Top, r.Top + r.Height, client.Height);
    ScrollTo(w, to);
}

// The window is on a monitor of another density, its outer frame already
// of the size the system suggests: the layer lays its controls and font out
// again, the controls move once, the scrolled distance is scaled with the
// rest, and the control that holds the focus is kept in view.
void ChangeDensity(Window& w, int dpi) {
    if (dpi <= 0 || dpi == w.PixelsPerInch) return;
    const int old = w.PixelsPerInch;
    w.PixelsPerInch = dpi;
    w.Scrolled = {MulDiv(w.Scrolled.x, dpi, old), MulDiv(w.Scrolled.y, dpi, old)};
    w.LayingOut = true;
    if (w.Sink) w.Sink->DensityChanged(dpi);
    w.LayingOut = false;
    UpdateScrollBars(w);
    RepositionAll(w);
    if (Control* focused = ControlOf(GetFocus()); focused && focused->Parent == &w) BringIntoView(w, focused->Bounds);
}

// The controls in tab order, each label just before the control it names
// (which is how Windows' accessibility names an edit when nothing else
// does), then the others in creation order.
void ArrangeZOrder(Window& w) {
    std::vector<Control*> order;
    auto add = [&order](Control* c) {
        if (std::find(order.begin(), order.end(), c) == order.end()) order.push_back(c);
    };
    for (Control* c : w.TabOrder) {
        for (Control* label : w.Controls)
            if (label->Target == c) add(label);
        add(c);
    }
    for (Control* c : w.Controls) add(c);
    HWND after = HWND_TOP;
    for (Control* c : order) {
        SetWindowPos(c->Handle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = c->Handle;
    }
}

void RestoreFocus(Window& w) {
    HWND saved = w.SavedFocus;
    if (saved && IsWindow(saved) && IsChild(w.Handle, saved) && IsWindowEnabled(saved) && IsWindowVisible(saved)) {
        if (GetFocus() == saved) {
            // Kept through the minimising: brought into view as if given back.
            if (const Control* c = ControlOf(saved)) BringIntoView(w, c->Bounds);
            return;
        }
        SetPendingFocusReason(w.SavedReason.value_or(FocusReason::Activation));
        w.SavedReason.reset();
        SetFocus(saved);
        PendingReason().reset();
        return;
    }
    if (w.Sink) w.Sink->Activated();
}

Key KeyOf(WPARAM vk) {
    switch (vk) {
        case VK_TAB: return Key::Tab;
        case VK_RETURN: return Key::Enter;
        case VK_SPACE: return Key::Space;
        case VK_LEFT: return Key::Left;
        case VK_UP: return Key::Up;
        case VK_RIGHT: return Key::Right;
        case VK_DOWN: return Key::Down;
        case VK_F5: return Key::F5;
        case VK_F10: return Key::F10;
        case VK_APPS: return Key::Menu;
        case VK_ESCAPE: return Key::Escape;
        default: return Key::Other;
    }
}

// An edit's menu with the Debian program's entries and the window's
// added ones; an added entry chosen runs once the menu has gone.
void ShowContextMenu(Control& c, POINT where) {
    std::vector<EditMenuEntry> added;
    for (const AddedMenuEntry& entry : c.MenuEntries) added.push_back({entry.Text, c.MenuEntriesEnabled});
    if (c.Parent) c.Parent->MenuOpen = true;
    const int chosen = ShowEditMenu(c.Handle, where, added);
    if (c.Parent) c.Parent->MenuOpen = false;
    if (chosen >= 0 && std::size_t(chosen) < c.MenuEntries.size()) c.MenuEntries[std::size_t(chosen)].Chosen();
}

// ------------------------------------------------- a selectable label

// The window that may not take the focus while a selectable label handles
// the mouse: the EDIT would take it on a click, and a label never has it.
HWND& FocusRefusedTo() {
    static HWND refused = nullptr;
    return refused;
}

LRESULT CALLBACK RefuseFocus(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_SETFOCUS && reinterpret_cast<HWND>(wParam) == FocusRefusedTo()) return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The EDIT's own handling of a mouse message (the selection, its capture
// while the button is held, a word selected by a double click), with the
// focus left where it is.
LRESULT WithoutTakingFocus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseFocus, nullptr, GetCurrentThreadId());
    HWND previous = FocusRefusedTo();
    FocusRefusedTo() = hwnd;
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    FocusRefusedTo() = previous;
    if (hook) UnhookWindowsHookEx(hook);
    return result;
}

enum : UINT { kLabelMenuCopy = 1, kLabelMenuSelectAll };

// A selectable label's context menu, as on Debian: Copy (while something
// is selected) and Select All.
void ShowLabelMenu(Control& c, LPARAM where) {
    POINT at{static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    if (where == -1) {
        at = {0, 0};
        ClientToScreen(c.Handle, &at);
    }
    DWORD start = 0, end = 0;
    SendMessageW(c.Handle, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    AppendMenuW(menu, MF_STRING | (start != end ? MF_ENABLED : MF_GRAYED), kLabelMenuCopy, L"&Копировать");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kLabelMenuSelectAll, L"Выделить &всё");
    HWND owner = GetParent(c.Handle);
    if (c.Parent) c.Parent->MenuOpen = true;
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0,
                       owner ? owner : c.Handle, nullptr));
    if (c.Parent) c.Parent->MenuOpen = false;
    DestroyMenu(menu);
    if (chosen == kLabelMenuCopy) SendMessageW(c.Handle, WM_COPY, 0, 0);
    else if (chosen == kLabelMenuSelectAll) SendMessageW(c.Handle, EM_SETSEL, 0, -1);
}

LRESULT SelectableLabelMessage(Control& c, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return WithoutTakingFocus(hwnd, message, wParam, lParam);
        case WM_CONTEXTMENU:
            ShowLabelMenu(c, lParam);
            return 0;
        case WM_GETOBJECT:
            if (static_cast<LONG>(lParam) == OBJID_CLIENT)
                if (const LRESULT object = SelectableLabelObject(hwnd, wParam)) return object;
            handled = false;
            return 0;
        case WM_SETFONT: {
            // The EDIT takes margins from a new font; a label's text starts
            // at its left edge.
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            SendMessageW(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
            return result;
        }
        default:
            handled = false;
            return 0;
    }
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* c = reinterpret_cast<Control*>(data);
    if (c->Selectable) {
        bool handled = false;
        const LRESULT result = SelectableLabelMessage(*c, hwnd, message, wParam, lParam, handled);
        if (handled) return result;
    }
    switch (message) {
        case WM_SETFOCUS: {
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            // Whatever gave it the focus (Tab, a mnemonic, the mouse on a
            // control partly out of sight, the program, the window's
            // restoring), the control is brought into view.
            if (c->Parent) {
                c->Parent->SavedFocus = hwnd;
                BringIntoView(*c->Parent, c->Bounds);
            }
            const FocusReason reason = TakeFocusReason();
            if (c->Sink) c->Sink->FocusEntered(reason);
            return result;
        }
        case WM_KILLFOCUS: {
            const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
            if (c->Sink) c->Sink->FocusLeft();
            return result;
        }
        case WM_CONTEXTMENU:
            if (c->Kind == ControlKind::Edit) {
                ShowContextMenu(*c, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, ControlProc, kSubclassId);
            RemovePropW(hwnd, kControlProperty);
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ImageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* c = ControlOf(hwnd);
    switch (message) {
        case WM_ERASEBKGND: {
            // What the picture leaves free shows the window's colour.
            RECT r;
            GetClientRect(hwnd, &r);
            if (c && c->Parent && c->Parent->Brush) FillRect(reinterpret_cast<HDC>(wParam), &r, c->Parent->Brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            if (c && c->Sink) {
                Canvas canvas{dc, {0, 0}};
                c->Sink->Paint(canvas, {ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                                        ps.rcPaint.bottom - ps.rcPaint.top});
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = WindowOf(hwnd);
    if (!w) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, w->Brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            if (!w->FirstPaintTold) {
                w->FirstPaintTold = true;
                if (w->Sink) w->Sink->FirstPainted();
            }
            return 0;
        }
        case WM_CTLCOLORSTATIC: {
            Control* c = ControlOf(reinterpret_cast<HWND>(lParam));
            if (!c || c->Kind != ControlKind::Label) break;
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, w->TextColor);
            SetBkColor(dc, w->Color);
            return reinterpret_cast<LRESULT>(w->Brush);
        }
        case WM_CTLCOLOREDIT: {
            const LRESULT brush = DefWindowProcW(hwnd, message, wParam, lParam);
            SetTextColor(reinterpret_cast<HDC>(wParam), w->TextColor);
            return brush;
        }
        case WM_COMMAND: {
            Control* c = ControlOf(reinterpret_cast<HWND>(lParam));
            if (c && c->Kind == ControlKind::Button && HIWORD(wParam) == BN_CLICKED && c->Sink) c->Sink->Clicked();
            else if (c && c->Kind == ControlKind::Edit && HIWORD(wParam) == EN_CHANGE && c->Sink) c->Sink->TextEdited();
            return 0;
        }
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                UpdateScrollBars(*w);
                if (w->Sink) w->Sink->ClientResized({LOWORD(lParam), HIWORD(lParam)});
            }
            return 0;
        case WM_HSCROLL:
            Scroll(*w, SB_HORZ, wParam);
            return 0;
        case WM_VSCROLL:
            Scroll(*w, SB_VERT, wParam);
            return 0;
        case WM_MOUSEWHEEL: {
            const int lines = -GET_WHEEL_DELTA_WPARAM(wParam) * 3 / WHEEL_DELTA;
            ScrollTo(*w, {w->Scrolled.x, w->Scrolled.y + lines * kArrowStep});
            return 0;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) {
                    w->SavedFocus = focus;
                    w->SavedReason.reset();
                }
            } else if (!HIWORD(wParam)) {
                RestoreFocus(*w);
            }
            return 0;
        case WM_SETFOCUS:
            RestoreFocus(*w);
            return 0;
        case WM_CLOSE:
            if (!w->Sink || w->Sink->CloseRequested()) ShowWindow(hwnd, SW_HIDE);
            return 0;
        case WM_SETTINGCHANGE:
            SettingsChanged();
            if (w->Sink) w->Sink->SettingsChanged();
            break;
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) {
                if (ApplicationSink* app = TheApplicationSink()) app->SessionEnding();
            }
            return 0;
        case WM_DPICHANGED: {
            // The size the system suggests first; the layout for the new
            // density follows, before anything is drawn at either.
            const RECT* r = reinterpret_cast<const RECT*>(lParam);
            const bool layingOut = w->LayingOut;
            w->LayingOut = true;
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            w->LayingOut = layingOut;
            ChangeDensity(*w, HIWORD(wParam));
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterWindowClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = FormProc;
    form.hInstance = Instance();
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;
    form.hIcon = BigIcon();
    form.hIconSm = SmallIcon();
    RegisterClassExW(&form);
    WNDCLASSEXW image{};
    image.cbSize = sizeof(image);
    image.lpfnWndProc = ImageProc;
    image.hInstance = Instance();
    image.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    image.lpszClassName = kImageClass;
    RegisterClassExW(&image);
}

Control* ControlOf(HWND handle) {
    if (!handle) return nullptr;
    return static_cast<Control*>(GetPropW(handle, kControlProperty));
}

Window* WindowOf(HWND handle) {
    if (!handle) return nullptr;
    wchar_t name[16];
    if (!GetClassNameW(handle, name, 16) || std::wstring_view(name) != kFormClass) return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

void SetPendingFocusReason(FocusReason reason) { PendingReason() = reason; }

FocusReason TakeFocusReason() {
    std::optional<FocusReason> pending = PendingReason();
    PendingReason().reset();
    if (pending) return *pending;
    const bool mouse = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
    return mouse ? FocusReason::Mouse : FocusReason::Activation;
}

bool PreTranslateKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    Control* c = ControlOf(message.hwnd);
    Window* w = c ? c->Parent : WindowOf(message.hwnd);
    if (!w) return false;
    const Key key = KeyOf(message.wParam);
    const Modifiers held{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
    if (c && c->Sink && c->Sink->KeyPressed(key, held)) return true;
    if (key != Key::Other && !held.Shift && !held.Control && !held.Alt) {
        for (const auto& [own, pressed] : w->Keys) {
            if (own != key) continue;
            // A copy: what it does may add keys.
            const std::function<void()> run = pressed;
            run();
            return true;
        }
    }
    switch (key) {
        case Key::Tab:
            if (held.Control || held.Alt) return false;
            if (w->Sink) w->Sink->FocusNext(!held.Shift);
            return true;
        case Key::Enter:
            // A push button presses itself; nothing else takes Enter.
            if (c && c->Kind == ControlKind::Button && !held.Shift && !held.Control && !held.Alt)
                SendMessageW(c->Handle, BM_CLICK, 0, 0);
            return true;
        case Key::Escape:
            // Taken so that no control beeps at it; nothing here cancels.
            return true;
        default:
            return false;
    }
}

void PlaceControl(Control& c) {
    if (c.Parent && c.Parent->LayingOut) return;
    const POINT scrolled = c.Parent ? c.Parent->Scrolled : POINT{};
    SetWindowPos(c.Handle, nullptr, c.Bounds.Left - scrolled.x, c.Bounds.Top - scrolled.y, c.Bounds.Width,
                 c.Bounds.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ------------------------------------------------------------- windows

Window* WindowNew(WindowSink& sink) {
    RegisterWindowClasses();
    auto w = std::make_unique<Window>();
    w->Sink = &sink;
    w->Brush = CreateSolidBrush(w->Color);
    w->TextColor = GetSysColor(COLOR_WINDOWTEXT);
    w->Handle = CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(), nullptr);
    if (!w->Handle) {
        DeleteObject(w->Brush);
        throw std::bad_alloc();
    }
    SetWindowLongPtrW(w->Handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w.get()));
    w->PixelsPerInch = WindowPixelsPerInch(w->Handle);
    SendMessageW(w->Handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(BigIcon()));
    SendMessageW(w->Handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(SmallIcon()));
    return w.release();
}

void WindowFree(Window* w) {
    if (!w) return;
    SetWindowLongPtrW(w->Handle, GWLP_USERDATA, 0);
    DestroyWindow(w->Handle);
    DeleteObject(w->Brush);
    delete w;
}

void WindowSetTitle(Window* w, std::string_view title) { SetWindowTextW(w->Handle, Wide(title).c_str()); }

void WindowSetColor(Window* w, Rgb color) {
    w->Color = ToColorRef(color);
    HBRUSH old = w->Brush;
    w->Brush = CreateSolidBrush(w->Color);
    DeleteObject(old);
    RedrawWindow(w->Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void WindowSetFont(Window* w, const Font* font, Rgb textColor) {
    w->Font = font ? font->Handle : nullptr;
    w->TextColor = ToColorRef(textColor);
    for (Control* c : w->Controls) {
        c->Font = w->Font;
        SendMessageW(c->Handle, WM_SETFONT, reinterpret_cast<WPARAM>(w->Font), TRUE);
        // A label fits its text again, an edit its height.
        if (c->Sink) c->Sink->FontChanged();
    }
}

void WindowPlace(Window* w, Point outerTopLeft, Size outerSize) {
    SetWindowPos(w->Handle, nullptr, outerTopLeft.X, outerTopLeft.Y, outerSize.Width, outerSize.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    w->Placed = true;
    // Placed on a monitor of another density than the one it was laid out
    // for, where the system told nothing of it.
    ChangeDensity(*w, WindowPixelsPerInch(w->Handle));
}

Margins WindowFrameMargins(const Window* w) {
    RECT outer{}, client{};
    GetWindowRect(w->Handle, &outer);
    GetClientRect(w->Handle, &client);
    POINT topLeft{0, 0};
    ClientToScreen(w->Handle, &topLeft);
    return {topLeft.x - outer.left, topLeft.y - outer.top, outer.right - (topLeft.x + client.right),
            outer.bottom - (topLeft.y + client.bottom)};
}

Size WindowClientSize(const Window* w) { return ClientSizeOf(w->Handle); }

void WindowShow(Window* w, ShowCommand command) {
    int show = SW_SHOWNORMAL;
    switch (command) {
        case ShowCommand::Maximized: show = SW_SHOWMAXIMIZED; break;
        case ShowCommand::MinNoActive: show = SW_SHOWMINNOACTIVE; break;
        case ShowCommand::Minimized: show = SW_SHOWMINIMIZED; break;
        default: break;
    }
    ShowWindow(w->Handle, show);
    // The first ShowWindow of a process may take the starting program's
    // show command in place of the one asked for; the second never does.
    if (show == SW_SHOWNORMAL && (IsIconic(w->Handle) || IsZoomed(w->Handle) || !IsWindowVisible(w->Handle)))
        ShowWindow(w->Handle, SW_SHOWNORMAL);
    UpdateWindow(w->Handle);
}

void WindowHide(Window* w) { ShowWindow(w->Handle, SW_HIDE); }

void WindowClose(Window* w) { SendMessageW(w->Handle, WM_CLOSE, 0, 0); }

bool WindowIsVisible(const Window* w) { return IsWindowVisible(w->Handle) != FALSE; }

bool WindowIsActive(const Window* w) { return GetActiveWindow() == w->Handle; }

void WindowSetScrollRange(Window* w, Size range) {
    if (range == w->ScrollRange) return;
    w->ScrollRange = range;
    UpdateScrollBars(*w);
}

void WindowScrollIntoView(Window* w, Rect r) { BringIntoView(*w, r); }

void WindowSetTabOrder(Window* w, std::span<Control* const> order) {
    w->TabOrder.assign(order.begin(), order.end());
    ArrangeZOrder(*w);
}

// ------------------------------------------------------------ controls

namespace {

// The control's window answers to its Control from now on.
void Attach(Control& c) {
    SetPropW(c.Handle, kControlProperty, &c);
    SetWindowSubclass(c.Handle, ControlProc, kSubclassId, reinterpret_cast<DWORD_PTR>(&c));
    if (c.Kind == ControlKind::Label) MarkLiveRegion(c.Handle);
}

std::wstring WindowTextOf(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

// A label becomes a read-only EDIT without a frame (selectable), or a
// STATIC again, in the same place among the window's controls, with its
// text, font, bounds, state and accessible properties. Where the new window
// cannot be made, the label stays as it was.
void RemakeLabel(Control& c, bool selectable) {
    HWND old = c.Handle;
    DWORD style = WS_CHILD | (c.Visible ? WS_VISIBLE : 0) | (IsWindowEnabled(old) ? 0 : WS_DISABLED);
    // No tab stop: a label never takes the focus. No ES_AUTOHSCROLL: the
    // text never scrolls inside the label's bounds, which fit it.
    style |= selectable ? ES_READONLY | ES_NOHIDESEL | ES_LEFT : SS_LEFT;
    HWND made = CreateWindowExW(0, selectable ? L"EDIT" : L"STATIC", WindowTextOf(old).c_str(), style, 0, 0, 0, 0,
                                GetParent(old), reinterpret_cast<HMENU>(GetWindowLongPtrW(old, GWLP_ID)), Instance(),
                                nullptr);
    if (!made) return;
    // Its hint is a tool of the window's tooltips by its window: made anew.
    const std::string hint = Utf8(c.Hint);
    if (c.HasHint) ControlSetHint(&c, {});
    SetWindowPos(made, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (c.Parent && c.Parent->SavedFocus == old) c.Parent->SavedFocus = nullptr;
    DestroyWindow(old);
    c.Handle = made;
    c.Selectable = selectable;
    Attach(c);
    if (selectable) {
        SendMessageW(made, EM_SETLIMITTEXT, 0, 0);
        SendMessageW(made, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }
    if (c.Font) SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(c.Font), FALSE);
    if (selectable) SetAccessibleName(made, WindowTextOf(made));
    if (!c.Description.empty()) SetAccessibleDescription(made, c.Description);
    if (!hint.empty()) ControlSetHint(&c, hint);
    PlaceControl(c);
}

// The parent of controls made without a window: a hidden top-level
// window of their own, never shown.
HWND ParkingWindow() {
    static HWND parking = nullptr;
    if (!parking || !IsWindow(parking))
        parking = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  Instance(), nullptr);
    return parking;
}

}  // namespace

Control* ControlNew(Window* w, ControlKind kind, ControlSink& sink) {
    RegisterWindowClasses();
    auto c = std::make_unique<Control>();
    c->Kind = kind;
    c->Sink = &sink;
    c->Parent = w;
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    switch (kind) {
        case ControlKind::Label:
            style |= SS_LEFT;
            break;
        case ControlKind::Edit:
            className = L"EDIT";
            style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::Button:
            className = L"BUTTON";
            style |= WS_TABSTOP | BS_PUSHBUTTON;
            break;
        case ControlKind::Image:
            className = kImageClass;
            break;
    }
    const auto id = static_cast<INT_PTR>(kFirstControlId + (w ? w->Controls.size() : 0));
    c->Handle = CreateWindowExW(exStyle, className, L"", style, 0, 0, 0, 0, w ? w->Handle : ParkingWindow(),
                                reinterpret_cast<HMENU>(id), Instance(), nullptr);
    if (!c->Handle) throw std::bad_alloc();
    Attach(*c);
    if (kind == ControlKind::Edit) SendMessageW(c->Handle, EM_SETLIMITTEXT, 0, 0);  // no limit of its own
    if (w) {
        c->Font = w->Font;
        if (w->Font) SendMessageW(c->Handle, WM_SETFONT, reinterpret_cast<WPARAM>(w->Font), FALSE);
        w->Controls.push_back(c.get());
    }
    return c.release();
}

void ControlFree(Control* c) {
    if (!c) return;
    if (Window* w = c->Parent) {
        std::erase(w->Controls, c);
        std::erase(w->TabOrder, c);
        for (Control* other : w->Controls)
            if (other->Target == c) other->Target = nullptr;
        if (w->SavedFocus == c->Handle) w->SavedFocus = nullptr;
        if (c->HasHint) ControlSetHint(c, {});
    }
    DestroyWindow(c->Handle);
    delete c;
}

void ControlSetBounds(Control* c, Rect bounds) {
    if (c->MaxSize.Width > 0) bounds.Width = std::min(bounds.Width, c->MaxSize.Width);
    if (c->MaxSize.Height > 0) bounds.Height = std::min(bounds.Height, c->MaxSize.Height);
    bounds.Width = std::max(bounds.Width, 0);
    bounds.Height = std::max(bounds.Height, 0);
    c->Bounds = bounds;
    PlaceControl(*c);
}

Rect ControlBounds(const Control* c) { return c->Bounds; }

void ControlSetMaxSize(Control* c, Size max) {
    c->MaxSize = max;
    ControlSetBounds(c, c->Bounds);
}

void ControlSetVisible(Control* c, bool visible) {
    c->Visible = visible;
    ShowWindow(c->Handle, visible ? SW_SHOWNA : SW_HIDE);
}

void ControlSetEnabled(Control* c, bool enabled) { EnableWindow(c->Handle, enabled); }

bool ControlIsVisible(const Control* c) { return c->Visible; }

bool ControlIsEnabled(const Control* c) { return IsWindowEnabled(c->Handle) != FALSE; }

void ControlSetFont(Control* c, const Font* font) {
    c->Font = font ? font->Handle : nullptr;
    SendMessageW(c->Handle, WM_SETFONT, reinterpret_cast<WPARAM>(c->Font), TRUE);
    if (c->Sink) c->Sink->FontChanged();
}

void ControlSetText(Control* c, std::string_view text) {
    const std::wstring wide = Wide(text);
    SetWindowTextW(c->Handle, wide.c_str());
    if (c->Kind != ControlKind::Label) return;
    const bool changed = c->Text != text;
    c->Text = std::string(text);
    if (c->Selectable) {
        // A new text is selected nowhere; it names the label, as a STATIC's
        // own text does.
        SendMessageW(c->Handle, EM_SETSEL, 0, 0);
        SetAccessibleName(c->Handle, wide);
    }
    if (c->Target) SetAccessibleName(c->Target->Handle, WithoutMnemonics(wide));
    if (changed) AnnounceChange(c->Handle);
}

std::string ControlText(const Control* c) { return Utf8(WindowTextOf(c->Handle)); }

void ControlRepaint(Control* c) { InvalidateRect(c->Handle, nullptr, TRUE); }

void ControlSetFocus(Control* c, FocusReason reason) {
    Window* w = c->Parent;
    // A window that is not active takes the focus when it is activated.
    if (w && GetActiveWindow() != w->Handle) {
        w->SavedFocus = c->Handle;
        w->SavedReason = reason;
        return;
    }
    SetPendingFocusReason(reason);
    SetFocus(c->Handle);
    PendingReason().reset();
}

bool ControlHasFocus(const Control* c) { return GetFocus() == c->Handle; }

void EditSelectAll(Control* edit) { SendMessageW(edit->Handle, EM_SETSEL, 0, -1); }

void EditAddMenuEntry(Control* edit, std::string_view text, std::string_view key, std::function<void()> chosen) {
    std::wstring shown = Wide(text);
    if (!key.empty()) shown += L'\t' + Wide(key);
    edit->MenuEntries.push_back({std::move(shown), std::move(chosen)});
}

void EditSetMenuEntriesEnabled(Control* edit, bool enabled) { edit->MenuEntriesEnabled = enabled; }

void WindowAddKey(Window* w, Key key, std::function<void()> pressed) { w->Keys.emplace_back(key, std::move(pressed)); }

// A modal box or dialog disables the window it is over (every window of
// the program, without an owner).
bool WindowIsBlocked(const Window* w) { return w->MenuOpen || !IsWindowEnabled(w->Handle); }

// The hints are tools of one tooltip window of the control's window, each
// the control's whole rectangle (the tooltip follows the control's own
// mouse messages).
void ControlSetHint(Control* c, std::string_view hint) {
    Window* w = c->Parent;
    if (!w) return;
    c->Hint = Wide(hint);
    if (!w->Tooltips) {
        w->Tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, w->Handle, nullptr,
                                      Instance(), nullptr);
        if (!w->Tooltips) return;
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = w->Handle;
    tool.uId = reinterpret_cast<UINT_PTR>(c->Handle);
    tool.lpszText = c->Hint.data();
    if (c->Hint.empty()) {
        if (c->HasHint) SendMessageW(w->Tooltips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        c->HasHint = false;
    } else if (c->HasHint) {
        SendMessageW(w->Tooltips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else {
        c->HasHint = SendMessageW(w->Tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
    }
}

void ButtonSetDefault(Control* button, bool isDefault) {
    if (button->Default == isDefault) return;
    button->Default = isDefault;
    SendMessageW(button->Handle, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void LabelSetTarget(Control* label, Control* target) {
    label->Target = target;
    if (target) SetAccessibleName(target->Handle, WithoutMnemonics(Wide(label->Text)));
    if (label->Parent) ArrangeZOrder(*label->Parent);
}

void LabelSetSelectable(Control* label, bool selectable) {
    if (label->Kind == ControlKind::Label && label->Selectable != selectable) RemakeLabel(*label, selectable);
}

void ControlSetDescription(Control* c, std::string_view description) {
    c->Description = Wide(description);
    SetAccessibleDescription(c->Handle, c->Description);
}

Rgb SystemColorOf(SystemColor color) {
    switch (color) {
        case SystemColor::Window: return ToRgb(GetSysColor(COLOR_WINDOW));
        case SystemColor::WindowText: return ToRgb(GetSysColor(COLOR_WINDOWTEXT));
        case SystemColor::ButtonFace: return ToRgb(GetSysColor(COLOR_BTNFACE));
        case SystemColor::ButtonText: return ToRgb(GetSysColor(COLOR_BTNTEXT));
        case SystemColor::Highlight: return ToRgb(GetSysColor(COLOR_HIGHLIGHT));
        case SystemColor::HighlightText: return ToRgb(GetSysColor(COLOR_HIGHLIGHTTEXT));
        case SystemColor::GrayText: return ToRgb(GetSysColor(COLOR_GRAYTEXT));
    }
    return 0;
}

}  // namespace components::platform::win32
