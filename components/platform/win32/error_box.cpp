// The failure box on Win32: a dialog of our own rather than MessageBoxW,
// which cuts a long text off at the screen's edge and shows neither 2,000
// tabs nor 60 lines whole. It looks as a message box does (the message
// font, the stop icon, one OK button, the system's sound) and shows any
// text whole: in a read-only view of its own (message_view.h) that takes
// the text's size where the screen has room for it and scrolls where it
// has not, so that the box never reaches beyond the screen's usable area.
// Ctrl+C copies the message, as it does in a message box.
//
// Owned by a window, it disables that window (and every other visible
// window of the program) while it is open; afterwards the window that was
// active is active again, with the focus on the control that held it.

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/message_view.h"
#include "components/platform/win32/operations.h"
#include "components/platform/win32/wide_text.h"

namespace components::platform::win32 {
namespace {

constexpr int kTextId = 1000;

HWND openBox = nullptr;

struct Box {
    std::wstring text;
    std::wstring caption;
    HWND owner = nullptr;
    HFONT font = nullptr;
};

int Scaled(int value, int dpi) { return MulDiv(value, dpi, 96); }

// The widest a message box makes itself on a screen this wide: the whole
// width of a screen up to 1024 pixels wide, else 480 pixels less, at most
// 1000 (scaled to the screen's density).
int WidestMessage(int areaWidth, int dpi) {
    if (areaWidth <= Scaled(1024, dpi)) return areaWidth;
    return std::clamp(areaWidth - Scaled(480, dpi), Scaled(120, dpi), Scaled(1000, dpi));
}

// The message font of the system at the box's density.
HFONT MessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemPixelsPerInch());
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

RECT WorkArea(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    RECT work{0, 0, 640, 480};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Moved the least that brings it inside the area; where it is larger than
// the area, it starts at the area's edge.
int PlacedAlong(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

void LayOut(HWND box, Box& data) {
    const int dpi = WindowPixelsPerInch(box);
    data.font = MessageFont(dpi);
    const int margin = Scaled(12, dpi);
    const int iconSize = Scaled(32, dpi);
    const int gap = Scaled(12, dpi);
    const int buttonWidth = Scaled(88, dpi);
    const int buttonHeight = Scaled(26, dpi);
    const RECT area = WorkArea(data.owner ? data.owner : box);
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)));
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    const int besideText = 2 * margin + iconSize + gap;
    const int belowText = 2 * margin + margin + buttonHeight;
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    const int widest = std::max(Scaled(40, dpi), std::min(WidestMessage(areaWidth, dpi), areaWidth - frameWidth) -
                                                     besideText - scrollBar);
    const int highest = std::max(0, areaHeight - frameHeight - belowText);

    HWND text = CreateMessageView(box, kTextId, data.text, data.font);
    if (!text) throw std::runtime_error("The failure box cannot be shown");
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, data.font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int lineHeight = std::max<int>(metrics.tmHeight, 1);
    const MessageLayout layout = LayOutMessage(dc, ForMultiLineEdit(data.text), widest);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    int textWidth = std::clamp(layout.Widest, 1, widest);
    int textHeight = static_cast<int>(layout.Lines.size()) * lineHeight;
    int editWidth = textWidth;
    if (textHeight > highest) {
        // Too long for the screen: the text scrolls.
        textHeight = std::max(highest, 2 * lineHeight);
        SetWindowLongW(text, GWL_STYLE, GetWindowLongW(text, GWL_STYLE) | WS_VSCROLL);
        editWidth += scrollBar;
    }
    const int contentHeight = std::max(iconSize, textHeight);
    const int clientWidth = std::max(besideText + editWidth - margin, buttonWidth + 2 * margin);
    const int clientHeight = margin + contentHeight + margin + buttonHeight + margin;
    const int textTop = margin + (contentHeight - textHeight) / 2;
    SetWindowPos(text, nullptr, margin + iconSize + gap, textTop, editWidth, textHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    HWND icon = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON | SS_REALSIZECONTROL, margin,
                                margin, iconSize, iconSize, box, nullptr, Instance(), nullptr);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_HAND)), 0);
    SetWindowPos(icon, nullptr, margin, margin, iconSize, iconSize, SWP_NOZORDER | SWP_NOACTIVATE);

    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                              (clientWidth - buttonWidth) / 2, margin + contentHeight + margin, buttonWidth,
                              buttonHeight, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), Instance(),
                              nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(data.font), FALSE);

    // Centred over its owner (else on the screen), kept inside the area.
    const int outerWidth = std::min(clientWidth + frameWidth, areaWidth);
    const int outerHeight = std::min(clientHeight + frameHeight, areaHeight);
    RECT over = area;
    if (data.owner && IsWindowVisible(data.owner) && !IsIconic(data.owner)) GetWindowRect(data.owner, &over);
    const int x = PlacedAlong(over.left + ((over.right - over.left) - outerWidth) / 2, outerWidth, area.left,
                              areaWidth);
    const int y = PlacedAlong(over.top + ((over.bottom - over.top) - outerHeight) / 2, outerHeight, area.top,
                              areaHeight);
    SetWindowPos(box, nullptr, x, y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(box, data.caption.c_str());
    SetFocus(ok);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            auto* data = reinterpret_cast<Box*>(lParam);
            SetWindowLongPtrW(box, DWLP_USER, lParam);
            openBox = box;
            // Nothing may leave a dialog procedure by an exception.
            try {
                LayOut(box, *data);
            } catch (...) {
                EndDialog(box, -1);
                return FALSE;
            }
            MessageBeep(MB_ICONHAND);
            return FALSE;  // the focus is on OK
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
                EndDialog(box, IDOK);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            EndDialog(box, IDOK);
            return TRUE;
        default:
            return FALSE;
    }
}

// A dialog template without controls: the box lays itself out when it is
// created, at its screen's density.
std::vector<WORD> Template() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* t = reinterpret_cast<DLGTEMPLATE*>(words.data());
    t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t->dwExtendedStyle = WS_EX_DLGMODALFRAME;
    t->cdit = 0;
    // No menu, the dialog class, no title: three zero words.
    return words;
}

struct ThreadWindows {
    HWND except;
    HWND box;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectEnabled(HWND hwnd, LPARAM lParam) {
    auto* windows = reinterpret_cast<ThreadWindows*>(lParam);
    if (hwnd != windows->except && hwnd != windows->box && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        windows->found.push_back(hwnd);
    return TRUE;
}

}  // namespace

HWND OpenErrorBox() { return openBox; }

void ErrorBoxShow(std::string_view text, std::string_view caption, Window* owner) {
    Box data{Wide(text), Wide(caption), owner ? owner->Handle : nullptr, nullptr};
    HWND active = GetActiveWindow();
    HWND focus = GetFocus();
    // The owner is disabled by the dialog itself; the program's other
    // visible windows here.
    ThreadWindows others{data.owner, nullptr, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&others));
    for (HWND w : others.found) EnableWindow(w, FALSE);
    const std::vector<WORD> form = Template();
    HWND previousBox = openBox;
    const INT_PTR result =
        DialogBoxIndirectParamW(Instance(), reinterpret_cast<const DLGTEMPLATE*>(form.data()), data.owner, BoxProc,
                                reinterpret_cast<LPARAM>(&data));
    openBox = previousBox;
    for (HWND w : others.found)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    if (data.font && data.font != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(data.font);
    if (active && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
    if (focus && IsWindow(focus) && IsWindowVisible(focus) && GetFocus() != focus) SetFocus(focus);
    if (result == -1) throw std::runtime_error("The failure box cannot be shown");
}

}  // namespace components::platform::win32
