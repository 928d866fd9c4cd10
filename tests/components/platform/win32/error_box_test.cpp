// The Win32 failure box: owned by the window, which is disabled while it
// is open and has its focus back afterwards; the caption, the stop icon and
// the one OK button; and texts no message box shows whole, shown whole
// within the screen's usable area.

#include <windows.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/message_view.h"
#include "components/platform/win32/wide_text.h"
#include "tests/components/platform/win32/backend_fixture.h"

namespace components::platform::win32::testing {
namespace {

// What the box looked like while it was open.
struct Seen {
    HWND box = nullptr;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    bool otherEnabled = true;
    std::wstring caption;
    std::wstring text;
    int buttons = 0;
    std::wstring buttonText;
    bool stopIcon = false;
    bool inWorkArea = false;
    bool scrolls = false;
    std::wstring copied;
};

BOOL CALLBACK Child(HWND child, LPARAM lParam) {
    auto& seen = *reinterpret_cast<Seen*>(lParam);
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
    if (_wcsicmp(name, L"Button") == 0) {
        ++seen.buttons;
        seen.buttonText = text;
    } else if (std::wstring_view(name) == kMessageViewClass) {
        seen.text = text;
        seen.scrolls = (GetWindowLongW(child, GWL_STYLE) & WS_VSCROLL) != 0;
        // Copied, the message is the one given, line breaks and all.
        SendMessageW(child, WM_COPY, 0, 0);
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
                if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                    seen.copied = p;
                    GlobalUnlock(data);
                }
            CloseClipboard();
        }
    } else if (_wcsicmp(name, L"Static") == 0 && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        seen.stopIcon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == LoadIconW(nullptr, IDI_HAND);
    }
    return TRUE;
}

// Shows the box and, once it is up, looks at it and presses its OK.
Seen ShowAndLook(const std::string& text, Window* owner, HWND other = nullptr) {
    static Seen seen;
    seen = Seen{};
    static HWND otherWindow;
    otherWindow = other;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND box = OpenErrorBox();
        if (!box || !IsWindowVisible(box)) return;
        KillTimer(nullptr, id);
        seen.box = box;
        seen.owner = GetWindow(box, GW_OWNER);
        seen.ownerEnabled = seen.owner && IsWindowEnabled(seen.owner);
        seen.otherEnabled = otherWindow && IsWindowEnabled(otherWindow);
        seen.caption.resize(256);
        seen.caption.resize(static_cast<std::size_t>(GetWindowTextW(box, seen.caption.data(), 256)));
        EnumChildWindows(box, Child, reinterpret_cast<LPARAM>(&seen));
        RECT r;
        GetWindowRect(box, &r);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& a = monitor.rcWork;
        seen.inWorkArea = r.left >= a.left && r.top >= a.top && r.right <= a.right && r.bottom <= a.bottom;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Ops().ErrorBoxShow(text, "Рублемер", owner);
    return seen;
}

using ErrorBoxTest = BackendTest;

TEST_F(ErrorBoxTest, BelongsToTheWindowWhichIsDisabledWhileItIsOpen) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Button1);
    const Seen seen = ShowAndLook("'abc' is not a valid floating point value.", w.window);
    ASSERT_NE(seen.box, nullptr);
    EXPECT_EQ(seen.owner, w.Handle());
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_EQ(Utf8(seen.caption), "Рублемер");
    EXPECT_EQ(Utf8(seen.text), "'abc' is not a valid floating point value.");
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_EQ(seen.buttonText, L"OK");
    EXPECT_TRUE(seen.stopIcon);
    EXPECT_FALSE(seen.scrolls);
    EXPECT_EQ(Utf8(seen.copied), "'abc' is not a valid floating point value.");
    // Closed, the window takes input again, with the focus where it was.
    EXPECT_TRUE(IsWindowEnabled(w.Handle()));
    EXPECT_EQ(OpenErrorBox(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return GetFocus() == w.HandleOf(ProgramWindow::Button1); }));
}

TEST_F(ErrorBoxTest, WithoutAnOwnerEveryWindowOfTheProgramIsDisabled) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit2);
    const Seen seen = ShowAndLook("Stream read error.", nullptr, w.Handle());
    ASSERT_NE(seen.box, nullptr);
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_FALSE(seen.otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(w.Handle()));
    ASSERT_TRUE(RunUntil([&] { return GetFocus() == w.HandleOf(ProgramWindow::Edit2); }));
}

// The end of the loop (the session ends while the box is open) closes
// the box, and the loop that runs next ends at once.
TEST_F(ErrorBoxTest, EndingTheLoopClosesAnOpenBox) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (!OpenErrorBox()) return;
        KillTimer(nullptr, id);
        Ops().LoopQuit();
    });
    Ops().ErrorBoxShow("Floating point overflow.", "Рублемер", w.window);
    EXPECT_EQ(OpenErrorBox(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(w.Handle()));
    // Were the quit lost, this timer would end the loop in 5 s.
    Timer* fallback = Ops().TimerStart(5000, [] { Ops().LoopQuit(); });
    const ULONGLONG start = GetTickCount64();
    Ops().LoopRun();
    Ops().TimerStop(fallback);
    EXPECT_LT(GetTickCount64() - start, 4000u);
}

struct HostileText {
    const char* name;
    std::string text;
    // Whether the text scrolls, where that does not depend on the screen.
    std::optional<bool> scrolls;
};

void PrintTo(const HostileText& c, std::ostream* out) { *out << c.name; }

std::string Repeated(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
}

class HostileTextTest : public BackendTest, public ::testing::WithParamInterface<HostileText> {};

TEST_P(HostileTextTest, IsShownWholeWithinTheScreen) {
    const HostileText& c = GetParam();
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Button1);
    const std::string message = "'" + c.text + "' is not a valid floating point value.";
    const Seen seen = ShowAndLook(message, w.window);
    ASSERT_NE(seen.box, nullptr);
    EXPECT_TRUE(seen.inWorkArea);
    std::wstring named = Wide(message);
    std::replace(named.begin(), named.end(), L'\0', L'\x2400');
    EXPECT_TRUE(seen.text == named) << "the text shown is not the whole message: " << seen.text.size() << " characters";
    if (c.scrolls) {
        EXPECT_EQ(seen.scrolls, *c.scrolls);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    ::testing::Values(HostileText{"TwoThousandTabs", std::string(2000, '\t'), std::nullopt},
                      HostileText{"OneMegabyte", std::string(1 << 20, 'x'), true},
                      HostileText{"ControlCharacters", Repeated(std::string("\x01\x02\x07\x08\x1b\x7f", 6) + "\r", 40) +
                                                           std::string(1, '\0') + "end", std::nullopt},
                      HostileText{"SixtyLineBreaks", Repeated("line\n", 60), std::nullopt},
                      HostileText{"OneLongWord", std::string(5000, 'W'), std::nullopt}),
    [](const ::testing::TestParamInfo<HostileText>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace components::platform::win32::testing
