#include "components/platform/win32/message_view.h"

#include <algorithm>
#include <array>
#include <memory>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/wide_text.h"

namespace components::platform::win32 {
namespace {

// The widths of the font's characters, read in blocks of 256 as they are met.
class CharWidths {
public:
    explicit CharWidths(HDC dc) : dc_(dc) {}

    int Of(wchar_t c) {
        auto& block = blocks_[c >> 8];
        if (!block) {
            block = std::make_unique<std::array<int, 256>>();
            const UINT first = static_cast<UINT>(c & 0xFF00);
            if (!GetCharWidth32W(dc_, first, first + 255, block->data())) block->fill(0);
        }
        return (*block)[c & 0xFF];
    }
    int OfPair(const wchar_t* pair) {
        SIZE size{};
        GetTextExtentPoint32W(dc_, pair, 2, &size);
        return size.cx;
    }

private:
    HDC dc_;
    std::array<std::unique_ptr<std::array<int, 256>>, 256> blocks_;
};

int TabWidth(HDC dc) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return std::max<int>(1, 8 * metrics.tmAveCharWidth);
}

struct View {
    std::wstring text;   // as shown
    std::wstring message;
    HFONT font = nullptr;
    MessageLayout layout;
    int lineHeight = 1;
    int tabWidth = 8;
    int laidOutWidth = -1;
    int top = 0;  // first pixel row in sight
};

View* ViewOf(HWND hwnd) { return reinterpret_cast<View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

void Relayout(HWND hwnd, View& v) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int width = std::max<int>(1, client.right - client.left);
    if (width != v.laidOutWidth) {
        HDC dc = GetDC(hwnd);
        HGDIOBJ old = SelectObject(dc, v.font);
        v.layout = LayOutMessage(dc, v.text, width);
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        v.laidOutWidth = width;
    }
    const int height = client.bottom - client.top;
    const int total = static_cast<int>(v.layout.Lines.size()) * v.lineHeight;
    v.top = std::clamp(v.top, 0, std::max(0, total - height));
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = std::max(0, total - 1);
    si.nPage = static_cast<UINT>(std::max(0, height));
    si.nPos = v.top;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

void ScrollTo(HWND hwnd, View& v, int top) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int total = static_cast<int>(v.layout.Lines.size()) * v.lineHeight;
    top = std::clamp(top, 0, std::max(0, total - static_cast<int>(client.bottom - client.top)));
    if (top == v.top) return;
    v.top = top;
    SetScrollPos(hwnd, SB_VERT, top, TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void CopyMessage(HWND hwnd, const View& v) {
    if (!OpenClipboard(hwnd)) return;
    EmptyClipboard();
    const std::size_t bytes = (v.message.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(memory)) {
            std::copy(v.message.c_str(), v.message.c_str() + v.message.size() + 1, static_cast<wchar_t*>(p));
            GlobalUnlock(memory);
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        } else {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    View* v = ViewOf(hwnd);
    if (!v) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_SIZE:
            Relayout(hwnd, *v);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            HGDIOBJ old = SelectObject(dc, v->font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            const int first = std::max(0, (v->top + static_cast<int>(ps.rcPaint.top)) / v->lineHeight);
            const int last = std::min<int>(static_cast<int>(v->layout.Lines.size()),
                                           (v->top + static_cast<int>(ps.rcPaint.bottom)) / v->lineHeight + 1);
            int tabStop = v->tabWidth;
            for (int i = first; i < last; ++i) {
                const MessageLayout::Line& line = v->layout.Lines[static_cast<std::size_t>(i)];
                TabbedTextOutW(dc, 0, i * v->lineHeight - v->top, v->text.c_str() + line.Start,
                               static_cast<int>(line.Length), 1, &tabStop, 0);
            }
            SelectObject(dc, old);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_3DFACE));
            return 1;
        }
        case WM_VSCROLL: {
            RECT client;
            GetClientRect(hwnd, &client);
            const int page = std::max(v->lineHeight, static_cast<int>(client.bottom - client.top) - v->lineHeight);
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            GetScrollInfo(hwnd, SB_VERT, &si);
            int top = v->top;
            switch (LOWORD(wParam)) {
                case SB_LINEUP: top -= v->lineHeight; break;
                case SB_LINEDOWN: top += v->lineHeight; break;
                case SB_PAGEUP: top -= page; break;
                case SB_PAGEDOWN: top += page; break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: top = si.nTrackPos; break;
                case SB_TOP: top = 0; break;
                case SB_BOTTOM: top = si.nMax; break;
                default: return 0;
            }
            ScrollTo(hwnd, *v, top);
            return 0;
        }
        case WM_MOUSEWHEEL:
            ScrollTo(hwnd, *v, v->top - GET_WHEEL_DELTA_WPARAM(wParam) * 3 * v->lineHeight / WHEEL_DELTA);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_KEYDOWN: {
            const bool control = GetKeyState(VK_CONTROL) < 0;
            switch (wParam) {
                case VK_UP: SendMessageW(hwnd, WM_VSCROLL, SB_LINEUP, 0); return 0;
                case VK_DOWN: SendMessageW(hwnd, WM_VSCROLL, SB_LINEDOWN, 0); return 0;
                case VK_PRIOR: SendMessageW(hwnd, WM_VSCROLL, SB_PAGEUP, 0); return 0;
                case VK_NEXT: SendMessageW(hwnd, WM_VSCROLL, SB_PAGEDOWN, 0); return 0;
                case VK_HOME: SendMessageW(hwnd, WM_VSCROLL, SB_TOP, 0); return 0;
                case VK_END: SendMessageW(hwnd, WM_VSCROLL, SB_BOTTOM, 0); return 0;
                case 'C':
                case VK_INSERT:
                    if (control) CopyMessage(hwnd, *v);
                    return 0;
                default: break;
            }
            break;
        }
        case WM_COPY:
            CopyMessage(hwnd, *v);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            delete v;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterViewClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ViewProc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kMessageViewClass;
    RegisterClassExW(&wc);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

MessageLayout LayOutMessage(HDC dc, const std::wstring& text, int width) {
    MessageLayout layout;
    CharWidths widths(dc);
    const int tab = TabWidth(dc);
    width = std::max(width, 1);
    std::size_t start = 0, breakAt = 0;
    int x = 0, xAtBreak = 0;
    auto endLine = [&](std::size_t end, std::size_t next, int lineWidth) {
        layout.Lines.push_back({start, end - start});
        layout.Widest = std::max(layout.Widest, lineWidth);
        start = next;
        breakAt = 0;
        x = 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            const std::size_t next = (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ? i + 2 : i + 1;
            endLine(i, next, x);
            i = next;
            continue;
        }
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size();
        const int advance = c == L'\t' ? tab - x % tab : pair ? widths.OfPair(&text[i]) : widths.Of(c);
        const std::size_t length = pair ? 2 : 1;
        if (x + advance > width && i > start) {
            if (breakAt > start && !IsBlank(c)) {
                // After the last blank, which the line keeps.
                const int lineWidth = xAtBreak;
                const std::size_t resume = breakAt;
                endLine(breakAt, breakAt, lineWidth);
                i = resume;
                continue;
            }
            endLine(i, i, x);
            continue;
        }
        x += advance;
        i += length;
        if (IsBlank(c)) {
            breakAt = i;
            xAtBreak = std::min(x, width);
        }
    }
    if (start < text.size() || layout.Lines.empty() || (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')))
        endLine(text.size(), text.size(), x);
    return layout;
}

HWND CreateMessageView(HWND parent, int id, const std::wstring& message, HFONT font) {
    RegisterViewClass();
    auto view = std::make_unique<View>();
    view->message = message;
    view->text = ForMultiLineEdit(message);
    view->font = font;
    HDC dc = GetDC(parent);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    view->lineHeight = std::max<int>(1, metrics.tmHeight);
    view->tabWidth = TabWidth(dc);
    SelectObject(dc, old);
    ReleaseDC(parent, dc);
    HWND hwnd = CreateWindowExW(0, kMessageViewClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                                0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (!hwnd) return nullptr;
    // The window text is the message as given, but for a NUL, which would
    // end it (set after creation: a creation's window text is cut short).
    std::wstring named = message;
    std::replace(named.begin(), named.end(), L'\0', L'\x2400');
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view.release()));
    SetWindowTextW(hwnd, named.c_str());
    return hwnd;
}

}  // namespace components::platform::win32
