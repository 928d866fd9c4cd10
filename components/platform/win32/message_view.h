#pragma once
// A read-only view of a message of any length, for the failure box: the
// text wrapped to the view's width (at a blank where there is one, else
// anywhere), tabs at every eighth average character width, each line
// break its own line, and a vertical scroll bar where the text is higher
// than the view. Only the lines in sight are drawn, and the text is laid
// out in one pass over it with the font's character widths, so that a
// megabyte shows at once (the system's multi-line edit wraps a long text in
// a time that grows with the square of its length).
//
// Ctrl+C (and Ctrl+Insert) copies the whole message, as a message box does;
// the arrows, Page Up/Down, Home/End and the mouse wheel scroll it. Its
// window text is the message as given (a NUL shown as U+2400), so that
// assistive technology and other programs read it whole.

#include <windows.h>

#include <string>
#include <vector>

namespace components::platform::win32 {

inline constexpr const wchar_t* kMessageViewClass = L"RublemerMessageView";

struct MessageLayout {
    struct Line {
        std::size_t Start = 0, Length = 0;
    };
    std::vector<Line> Lines;
    int Widest = 0;  // the widest line, in pixels
};

// Lays `text` out in lines of at most `width` pixels in the font selected
// into dc.
MessageLayout LayOutMessage(HDC dc, const std::wstring& text, int width);

// Creates the view, a child of parent, for `message` in `font`.
HWND CreateMessageView(HWND parent, int id, const std::wstring& message, HFONT font);

}  // namespace components::platform::win32
