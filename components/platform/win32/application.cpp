// The application and its event loop on Win32: a hidden top-level window
// of the application's own takes posted work, timers, the settings'
// broadcasts and the end of the session, whatever window is open; the loop
// is GetMessageW's, which blocks while nothing is waiting.

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <climits>
#include <deque>
#include <map>
#include <memory>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/operations.h"
#include "components/platform/win32/wide_text.h"

namespace components::platform::win32 {
namespace {

constexpr UINT kWorkPosted = WM_APP + 1;

struct State {
    HWND window = nullptr;
    ApplicationSink* sink = nullptr;
    std::deque<std::function<void()>> work;
    bool workPosted = false;
    std::map<UINT_PTR, Timer*> timers;
    UINT_PTR nextTimer = 1;
    bool comStarted = false;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    std::function<void()> regionChanged;
};

State& S() {
    static State state;
    return state;
}

void RunPostedWork() {
    State& s = S();
    s.workPosted = false;
    // What is queued now runs; work queued meanwhile waits for its own turn.
    std::size_t n = s.work.size();
    while (n-- > 0 && !s.work.empty()) {
        std::function<void()> item = std::move(s.work.front());
        s.work.pop_front();
        item();
    }
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kWorkPosted:
            RunPostedWork();
            return 0;
        case WM_TIMER: {
            auto it = S().timers.find(wParam);
            if (it != S().timers.end() && it->second->Tick) it->second->Tick();
            return 0;
        }
        case WM_SETTINGCHANGE:
            SettingsChanged();
            return 0;
        case WM_CLOSE:
            // Asked of every top-level window of the program at once (as
            // taskkill asks): the main window's own decides; this one,
            // which carries the loop's posted work, stays until the end.
            return 0;
        case WM_QUERYENDSESSION:
            // Closing is always allowed: nothing is kept.
            return TRUE;
        case WM_ENDSESSION:
            if (wParam && S().sink) S().sink->SessionEnding();
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_NCLBUTTONDOWN ||
           message == WM_NCRBUTTONDOWN || message == WM_NCMBUTTONDOWN;
}

// The icon of the program's own resources, at the size asked for.
HICON ResourceIcon(int size) {
    return static_cast<HICON>(LoadImageW(Instance(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The image of an .ico file nearest in size to `size`, made an icon.
HICON IconFromFile(std::span<const unsigned char> ico, int size) {
    if (ico.size() < 6) return nullptr;
    const int count = ico[4] | (ico[5] << 8);
    if (ico[2] != 1 || ico[3] != 0 || ico.size() < 6 + 16 * std::size_t(count)) return nullptr;
    // LookupIconIdFromDirectoryEx wants the resource form of the
    // directory; the file's entries are found by hand instead.
    int best = -1, bestDistance = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const unsigned char* e = ico.data() + 6 + 16 * i;
        const int width = e[0] ? e[0] : 256;
        const int distance = width > size ? width - size : 2 * (size - width);
        if (distance < bestDistance) best = i, bestDistance = distance;
    }
    if (best < 0) return nullptr;
    const unsigned char* e = ico.data() + 6 + 16 * best;
    const std::size_t bytes = e[8] | (e[9] << 8) | (e[10] << 16) | (std::size_t(e[11]) << 24);
    const std::size_t offset = e[12] | (e[13] << 8) | (e[14] << 16) | (std::size_t(e[15]) << 24);
    if (offset > ico.size() || bytes > ico.size() - offset) return nullptr;
    return CreateIconFromResourceEx(const_cast<PBYTE>(ico.data() + offset), static_cast<DWORD>(bytes), TRUE,
                                    0x00030000, size, size, LR_DEFAULTCOLOR);
}

}  // namespace

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }
HWND ApplicationWindow() { return S().window; }
ApplicationSink* TheApplicationSink() { return S().sink; }
HICON BigIcon() { return S().bigIcon ? S().bigIcon : LoadIconW(nullptr, IDI_APPLICATION); }
HICON SmallIcon() { return S().smallIcon ? S().smallIcon : LoadIconW(nullptr, IDI_APPLICATION); }

void SettingsChanged() {
    // The thread's locale is the user's default again, and the regional
    // settings are read again from it.
    SetThreadLocale(LOCALE_USER_DEFAULT);
    if (S().regionChanged) S().regionChanged();
}

void ApplicationStart(int&, char**, ApplicationSink& sink) {
    State& s = S();
    s.sink = &sink;
    // The accessibility services (IAccPropServices) are COM objects.
    s.comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterWindowClasses();
    if (!s.window) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = ApplicationProc;
        wc.hInstance = Instance();
        wc.lpszClassName = kApplicationClass;
        RegisterClassExW(&wc);
        // A top-level window, never shown (a message-only window would not
        // hear the broadcasts).
        s.window = CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                   nullptr, Instance(), nullptr);
    }
    if (!s.bigIcon) s.bigIcon = ResourceIcon(GetSystemMetrics(SM_CXICON));
    if (!s.smallIcon) s.smallIcon = ResourceIcon(GetSystemMetrics(SM_CXSMICON));
}

void ApplicationEnd() {
    State& s = S();
    for (auto& [id, timer] : s.timers) KillTimer(s.window, id);
    s.timers.clear();
    s.work.clear();
    s.workPosted = false;
    if (s.window) DestroyWindow(s.window);
    s.window = nullptr;
    s.sink = nullptr;
    s.regionChanged = nullptr;
    if (s.comStarted) CoUninitialize();
    s.comStarted = false;
}

void ApplicationSetIcon(std::span<const unsigned char> ico) {
    State& s = S();
    // The executable's own icon resource first, which Explorer shows too.
    for (auto [icon, metric] : {std::pair{&s.bigIcon, SM_CXICON}, std::pair{&s.smallIcon, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        HICON loaded = ResourceIcon(size);
        if (!loaded) loaded = IconFromFile(ico, size);
        if (loaded) *icon = loaded;
    }
}

ShowCommand ApplicationShowCommand() {
    STARTUPINFOW info{};
    info.cb = sizeof(info);
    GetStartupInfoW(&info);
    if (!(info.dwFlags & STARTF_USESHOWWINDOW)) return ShowCommand::Default;
    return static_cast<ShowCommand>(info.wShowWindow);
}

void LoopRun() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsInput(message.message) && S().sink) S().sink->InputArriving();
        if (PreTranslateKey(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void LoopQuit() {
    // A failure box that is open ends with the loop.
    if (HWND box = OpenErrorBox()) EndDialog(box, IDCANCEL);
    PostQuitMessage(0);
}

void LoopPost(std::function<void()> work) {
    State& s = S();
    s.work.push_back(std::move(work));
    if (!s.workPosted && s.window) s.workPosted = PostMessageW(s.window, kWorkPosted, 0, 0) != 0;
}

Timer* TimerStart(int milliseconds, std::function<void()> tick) {
    State& s = S();
    auto timer = std::make_unique<Timer>();
    timer->Id = s.nextTimer++;
    timer->Tick = std::move(tick);
    if (!SetTimer(s.window, timer->Id, static_cast<UINT>(std::max(milliseconds, 0)), nullptr)) return nullptr;
    s.timers[timer->Id] = timer.get();
    return timer.release();
}

void TimerStop(Timer* timer) {
    if (!timer) return;
    KillTimer(S().window, timer->Id);
    S().timers.erase(timer->Id);
    delete timer;
}

std::optional<std::string> RegionDecimalSeparator() {
    wchar_t separator[16];
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 16);
    if (n <= 1) return std::nullopt;  // the count includes the closing NUL
    return Utf8(std::wstring_view(separator, static_cast<std::size_t>(n - 1)));
}

void RegionWatch(std::function<void()> changed) { S().regionChanged = std::move(changed); }

// The executable's file name without its folder and ".exe".
std::string ApplicationName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return "rublemer";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring_view name(path);
    if (const std::size_t slash = name.find_last_of(L"\\/"); slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
    if (name.size() > 4 && CompareStringOrdinal(name.data() + name.size() - 4, 4, L".exe", 4, TRUE) == CSTR_EQUAL)
        name.remove_suffix(4);
    return Utf8(name);
}

// Windows has no application object but the layer's.
bool ToolkitApplicationExists() { return false; }

}  // namespace components::platform::win32
