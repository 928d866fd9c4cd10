// The end-to-end tests' eyes on a Windows program: a console program that
// finds the program's windows and reads or sets their controls with the
// system's ordinary messages and calls, as any other program could, and
// prints what it found as JSON (ASCII, other characters as \u escapes):
//   window_probe windows TITLE       the top-level windows titled TITLE and
//                                    those they own: class, title, owner,
//                                    state, window and client rectangles
//   window_probe controls HWND       the child windows of HWND: id, class,
//                                    text, style, state, rectangle on the screen
//   window_probe focus HWND          the focus and active window of HWND's thread
//   window_probe text HWND           the whole text of a window (WM_GETTEXT)
//   window_probe selection HWND      the part of an EDIT's text selected (EM_GETSEL)
//   window_probe set-text HWND COUNT TEXT
//                                    sets HWND's text to TEXT repeated COUNT
//                                    times (WM_SETTEXT): a paste too long to type
//   window_probe click HWND          BM_CLICK, posted
//   window_probe close HWND          WM_CLOSE, posted
//   window_probe show HWND COMMAND   ShowWindow with that show command
//   window_probe broadcast-settings  WM_SETTINGCHANGE "intl" to every window
//   window_probe popups HWND         the popup menus and tooltips of HWND's
//                                    thread: class, text, state, rectangle
//                                    (a menu's entries are not another
//                                    process's to read under Wine)
// A window is named by its handle as a decimal number. Exit code 0, or 1
// with the reason on standard error.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Json(const std::wstring& text) {
    std::string out = "\"";
    for (const wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        }
    }
    return out + "\"";
}

std::string Json(bool value) { return value ? "true" : "false"; }

std::string Json(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right - r.left) +
           ", " + std::to_string(r.bottom - r.top) + "]";
}

std::string Handle(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, &copied);
    text.resize(copied);
    return text;
}

HWND ParseHandle(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(text, nullptr, 10)));
}

int Fail(const char* what) {
    std::fprintf(stderr, "window_probe: %s\n", what);
    return 1;
}

struct Search {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    wchar_t title[512] = L"";
    GetWindowTextW(window, title, 512);
    if (search->title == title) search->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectAll(HWND window, LPARAM parameter) {
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

std::string Describe(HWND window) {
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return "{\"hwnd\": " + Handle(window) + ", \"class\": " + Json(ClassOf(window)) +
           ", \"title\": " + Json(TextOf(window)) + ", \"owner\": " + Handle(GetWindow(window, GW_OWNER)) +
           ", \"pid\": " + std::to_string(pid) + ", \"visible\": " + Json(IsWindowVisible(window) != 0) +
           ", \"enabled\": " + Json(IsWindowEnabled(window) != 0) + ", \"minimized\": " +
           Json(IsIconic(window) != 0) + ", \"maximized\": " + Json(IsZoomed(window) != 0) +
           ", \"foreground\": " + Json(GetForegroundWindow() == window) + ", \"rect\": " + Json(frame) +
           ", \"client\": " + Json(client) + "}";
}

int Windows(const wchar_t* title) {
    Search search{title, {}};
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    // And every window those own (a box titled otherwise, say).
    std::vector<HWND> all;
    EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&all));
    for (const HWND window : all) {
        const HWND owner = GetWindow(window, GW_OWNER);
        bool listed = false, owned = false;
        for (const HWND found : search.found) {
            listed = listed || found == window;
            owned = owned || found == owner;
        }
        if (owned && !listed) search.found.push_back(window);
    }
    std::string out = "[";
    for (std::size_t i = 0; i < search.found.size(); ++i) out += (i ? ", " : "") + Describe(search.found[i]);
    std::puts((out + "]").c_str());
    return 0;
}

int Controls(HWND parent) {
    if (!IsWindow(parent)) return Fail("no such window");
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectAll, reinterpret_cast<LPARAM>(&children));
    std::string out = "[";
    for (std::size_t i = 0; i < children.size(); ++i) {
        const HWND child = children[i];
        RECT rect{};
        GetWindowRect(child, &rect);
        out += std::string(i ? ", " : "") + "{\"hwnd\": " + Handle(child) + ", \"parent\": " +
               Handle(GetParent(child)) + ", \"id\": " + std::to_string(GetDlgCtrlID(child)) +
               ", \"class\": " + Json(ClassOf(child)) + ", \"text\": " + Json(TextOf(child)) +
               ", \"style\": " + std::to_string(GetWindowLongW(child, GWL_STYLE)) +
               ", \"visible\": " + Json(IsWindowVisible(child) != 0) +
               ", \"enabled\": " + Json(IsWindowEnabled(child) != 0) + ", \"rect\": " + Json(rect) + "}";
    }
    std::puts((out + "]").c_str());
    return 0;
}

int Focus(HWND window) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0) return Fail("no such window");
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread, &info)) return Fail("GetGUIThreadInfo failed");
    std::puts(("{\"focus\": " + Handle(info.hwndFocus) + ", \"active\": " + Handle(info.hwndActive) +
               ", \"focus_class\": " + Json(info.hwndFocus ? ClassOf(info.hwndFocus) : L"") +
               ", \"focus_text\": " + Json(info.hwndFocus ? TextOf(info.hwndFocus) : L"") + "}")
                  .c_str());
    return 0;
}

BOOL CALLBACK CollectThreadWindow(HWND window, LPARAM parameter) {
    reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

int Popups(HWND window) {
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0) return Fail("no such window");
    std::vector<HWND> windows;
    EnumThreadWindows(thread, CollectThreadWindow, reinterpret_cast<LPARAM>(&windows));
    // A popup menu's window is the system's, of no thread of the program
    // on some systems: every visible one is listed too.
    std::vector<HWND> all;
    EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&all));
    for (const HWND other : all)
        if (ClassOf(other) == L"#32768" && IsWindowVisible(other)) {
            bool listed = false;
            for (const HWND w : windows) listed = listed || w == other;
            if (!listed) windows.push_back(other);
        }
    std::string out = "[";
    bool first = true;
    for (const HWND popup : windows) {
        const std::wstring name = ClassOf(popup);
        if (name != L"#32768" && name != L"tooltips_class32") continue;
        RECT rect{};
        GetWindowRect(popup, &rect);
        out += std::string(first ? "" : ", ") + "{\"hwnd\": " + Handle(popup) + ", \"class\": " + Json(name) +
               ", \"text\": " + Json(TextOf(popup)) + ", \"visible\": " + Json(IsWindowVisible(popup) != 0) +
               ", \"rect\": " + Json(rect) + "}";
        first = false;
    }
    std::puts((out + "]").c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return Fail("name a command");
    const std::wstring command = argv[1];
    if (command == L"windows" && argc == 3) return Windows(argv[2]);
    if (command == L"broadcast-settings" && argc == 2) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                            SMTO_ABORTIFHUNG, 5000, &result);
        return 0;
    }
    if (argc < 3) return Fail("name a window");
    const HWND window = ParseHandle(argv[2]);
    if (command == L"controls") return Controls(window);
    if (command == L"focus") return Focus(window);
    if (command == L"popups") return Popups(window);
    if (command == L"text") {
        if (!IsWindow(window)) return Fail("no such window");
        std::puts(Json(TextOf(window)).c_str());
        return 0;
    }
    if (command == L"selection") {
        if (!IsWindow(window)) return Fail("no such window");
        DWORD_PTR range = 0;
        if (!SendMessageTimeoutW(window, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &range))
            return Fail("EM_GETSEL was not answered");
        const std::wstring text = TextOf(window);
        const std::size_t start = std::min<std::size_t>(LOWORD(range), text.size());
        const std::size_t end = std::min<std::size_t>(HIWORD(range), text.size());
        std::puts(Json(end > start ? text.substr(start, end - start) : L"").c_str());
        return 0;
    }
    if (command == L"set-text" && argc == 5) {
        std::wstring text;
        const long count = std::wcstol(argv[3], nullptr, 10);
        for (long i = 0; i < count; ++i) text += argv[4];
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                 10000, &result))
            return Fail("WM_SETTEXT was not answered");
        return 0;
    }
    if (command == L"click") return PostMessageW(window, BM_CLICK, 0, 0) ? 0 : Fail("no such window");
    if (command == L"close") return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : Fail("no such window");
    if (command == L"show" && argc == 4) {
        ShowWindowAsync(window, std::wcstol(argv[3], nullptr, 10));
        return 0;
    }
    return Fail("unknown command");
}
