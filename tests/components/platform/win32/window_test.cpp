// The Win32 backend's windows and controls: the system's own control
// classes, the keys the layer takes before the controls, the focus given
// back on activation, accessible names, the settings' and the session's
// messages, show commands and the scrolling client area.

#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "components/platform/win32/internal.h"
#include "components/platform/win32/wide_text.h"
#include "tests/components/platform/win32/backend_fixture.h"

namespace components::platform::win32::testing {
namespace {

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::string TextOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

using WindowTest = BackendTest;

TEST_F(WindowTest, ControlsAreTheSystemsOwnClassesWithTheirTexts) {
    ProgramWindow w;
    EXPECT_EQ(ClassOf(w.Handle()), L"TForm");
    EXPECT_EQ(TextOf(w.Handle()), "Рублемер");
    const struct {
        ProgramWindow::Index index;
        const wchar_t* className;
        const char* text;
    } expected[] = {
        {ProgramWindow::Label1, L"Static", "Курс"},     {ProgramWindow::Label3, L"Static", "="},
        {ProgramWindow::Edit1, L"Edit", ""},            {ProgramWindow::Button1, L"Button", "Пересчет"},
        {ProgramWindow::Button2, L"Button", "Завершить"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(_wcsicmp(ClassOf(w.HandleOf(e.index)).c_str(), e.className), 0) << Utf8(ClassOf(w.HandleOf(e.index)));
        EXPECT_EQ(TextOf(w.HandleOf(e.index)), e.text);
    }
    Ops().ControlSetText(w.controls[ProgramWindow::Edit1], "62,5 ₽ 𝟙");
    EXPECT_EQ(Ops().ControlText(w.controls[ProgramWindow::Edit1]), "62,5 ₽ 𝟙");
}

// A control of its own, without a window, as the layer's tests make:
// never shown, it holds what it is given.
TEST_F(WindowTest, AControlWithoutAWindowHoldsItsTextAndBounds) {
    RecordingControlSink sink;
    for (ControlKind kind : {ControlKind::Label, ControlKind::Edit, ControlKind::Button, ControlKind::Image}) {
        Control* control = Ops().ControlNew(nullptr, kind, sink);
        Ops().ControlSetText(control, "Курс");
        Ops().ControlSetBounds(control, {1, 2, 30, 40});
        EXPECT_EQ(Ops().ControlText(control), "Курс");
        EXPECT_EQ(Ops().ControlBounds(control), (Rect{1, 2, 30, 40}));
        EXPECT_FALSE(IsWindowVisible(control->Handle));
        Ops().ControlFree(control);
    }
}

TEST_F(WindowTest, OuterFrameAndClientPlacesAreThoseAsked) {
    ProgramWindow w;
    RECT outer;
    GetWindowRect(w.Handle(), &outer);
    EXPECT_EQ(outer.left, 414);
    EXPECT_EQ(outer.top, 161);
    EXPECT_EQ(outer.right - outer.left, 427);
    EXPECT_EQ(outer.bottom - outer.top, 317);
    RECT button;
    GetWindowRect(w.HandleOf(ProgramWindow::Button1), &button);
    MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, 24);
    EXPECT_EQ(button.top, 136);
    EXPECT_EQ(button.right - button.left, 97);
    EXPECT_EQ(button.bottom - button.top, 33);
    const Margins frame = Ops().WindowFrameMargins(w.window);
    const Size client = Ops().WindowClientSize(w.window);
    EXPECT_EQ(frame.Left + client.Width + frame.Right, 427);
    EXPECT_EQ(frame.Top + client.Height + frame.Bottom, 317);
}

// A new font of the window or of one control is told to the controls it
// reaches, so that labels fit their text again and fields their height.
TEST_F(WindowTest, ANewFontIsToldToTheControls) {
    ProgramWindow w;
    Font* larger = Ops().FontNew(FontSpec{"MS Sans Serif", 14});
    Ops().WindowSetFont(w.window, larger, 0x000000);
    for (int i = 0; i < ProgramWindow::Count; ++i) EXPECT_EQ(w.sinks[i].fontChanges, 1) << i;
    Ops().ControlSetFont(w.controls[ProgramWindow::Label3], w.font);
    EXPECT_EQ(w.sinks[ProgramWindow::Label3].fontChanges, 2);
    EXPECT_EQ(Ops().ControlLineHeight(w.controls[ProgramWindow::Label3]), Ops().FontLineHeight(w.font));
    Ops().WindowSetFont(w.window, w.font, 0x000000);
    Ops().FontFree(larger);
}

TEST_F(WindowTest, SizeLimitsHoldEachSideOnItsOwn) {
    ProgramWindow w;
    Control* image = w.controls[ProgramWindow::Image1];
    Ops().ControlSetMaxSize(image, {200, 200});
    Ops().ControlSetBounds(image, {286, 30, 226, 178});
    EXPECT_EQ(Ops().ControlBounds(image), (Rect{286, 30, 200, 178}));
}

TEST_F(WindowTest, TabGoesToTheWindowAndOtherKeysToTheControlFirst) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    PostMessageW(w.HandleOf(ProgramWindow::Edit1), WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(w.HandleOf(ProgramWindow::Edit1), WM_KEYDOWN, VK_F5, 0);
    RunQueued();
    EXPECT_EQ(w.windowSink.focusNext, std::vector<bool>{true});
    EXPECT_EQ(w.sinks[ProgramWindow::Edit1].keys, (std::vector<Key>{Key::Tab, Key::F5}));
}

TEST_F(WindowTest, AKeyTheControlTakesGoesNoFurther) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    w.sinks[ProgramWindow::Edit1].takeKey = [](Key key, Modifiers) { return key == Key::Tab; };
    PostMessageW(w.HandleOf(ProgramWindow::Edit1), WM_KEYDOWN, VK_TAB, 0);
    RunQueued();
    EXPECT_TRUE(w.windowSink.focusNext.empty());
}

TEST_F(WindowTest, EnterPressesAFocusedButtonAndNothingElse) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    PostMessageW(w.HandleOf(ProgramWindow::Edit1), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(w.HandleOf(ProgramWindow::Edit1), WM_KEYDOWN, VK_ESCAPE, 0);
    RunQueued();
    EXPECT_EQ(Ops().ControlText(w.controls[ProgramWindow::Edit1]), "");
    Ops().ControlSetFocus(w.controls[ProgramWindow::Button1], FocusReason::Tab);
    PostMessageW(w.HandleOf(ProgramWindow::Button1), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(w.HandleOf(ProgramWindow::Button1), WM_KEYDOWN, VK_ESCAPE, 0);
    RunQueued();
    EXPECT_EQ(w.sinks[ProgramWindow::Button1].clicks, 1);
    EXPECT_EQ(w.sinks[ProgramWindow::Button2].clicks, 0);
}

TEST_F(WindowTest, FocusReasonsAreTold) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    Ops().ControlSetFocus(w.controls[ProgramWindow::Edit2], FocusReason::Tab);
    Ops().ControlSetFocus(w.controls[ProgramWindow::Button1], FocusReason::Backtab);
    EXPECT_TRUE(Ops().ControlHasFocus(w.controls[ProgramWindow::Button1]));
    EXPECT_EQ(w.sinks[ProgramWindow::Edit1].focusEntered, std::vector<FocusReason>{FocusReason::Program});
    EXPECT_EQ(w.sinks[ProgramWindow::Edit1].focusLeft, 1);
    EXPECT_EQ(w.sinks[ProgramWindow::Edit2].focusEntered, std::vector<FocusReason>{FocusReason::Tab});
    EXPECT_EQ(w.sinks[ProgramWindow::Button1].focusEntered, std::vector<FocusReason>{FocusReason::Backtab});
}

TEST_F(WindowTest, ButtonsPressedTellTheirSink) {
    ProgramWindow w;
    SendMessageW(w.HandleOf(ProgramWindow::Button2), BM_CLICK, 0, 0);
    EXPECT_EQ(w.sinks[ProgramWindow::Button2].clicks, 1);
    EXPECT_EQ(w.sinks[ProgramWindow::Button1].clicks, 0);
}

TEST_F(WindowTest, TheDefaultButtonIsDrawnSo) {
    ProgramWindow w;
    HWND button = w.HandleOf(ProgramWindow::Button1);
    Ops().ButtonSetDefault(w.controls[ProgramWindow::Button1], true);
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    Ops().ButtonSetDefault(w.controls[ProgramWindow::Button1], false);
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

// Minimised and restored, the window gives the focus back to the control
// that held it.
TEST_F(WindowTest, RestoringGivesTheFocusBack) {
    ProgramWindow w;
    w.ShowWithFocusOn(ProgramWindow::Edit1);
    Ops().ControlSetFocus(w.controls[ProgramWindow::Button2], FocusReason::Tab);
    ShowWindow(w.Handle(), SW_MINIMIZE);
    RunQueued();
    EXPECT_TRUE(IsIconic(w.Handle()));
    ShowWindow(w.Handle(), SW_RESTORE);
    SetForegroundWindow(w.Handle());
    ASSERT_TRUE(RunUntil([&] { return GetFocus() == w.HandleOf(ProgramWindow::Button2); }))
        << "the focus is on " << GetFocus();
    EXPECT_EQ(w.sinks[ProgramWindow::Button2].focusEntered.back(), FocusReason::Activation);
}

// The first activation of a window with no control to give the focus back
// to asks the layer, which gives it to the first control in tab order.
TEST_F(WindowTest, AFirstActivationAsksTheLayer) {
    ProgramWindow w;
    w.windowSink.onActivated = [&] { Ops().ControlSetFocus(w.controls[ProgramWindow::Edit1], FocusReason::Program); };
    Ops().WindowShow(w.window, ShowCommand::Normal);
    SetForegroundWindow(w.Handle());
    ASSERT_TRUE(RunUntil([&] { return GetFocus() == w.HandleOf(ProgramWindow::Edit1); }));
    EXPECT_GE(w.windowSink.activations, 1);
}

struct ShowCase {
    ShowCommand command;
    bool maximized, minimized, active;
};

void PrintTo(const ShowCase& c, std::ostream* out) { *out << "show command " << static_cast<int>(c.command); }

class ShowCommandTest : public BackendTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowCommandTest, TheWindowOpensInTheStateAsked) {
    const ShowCase& c = GetParam();
    ProgramWindow w;
    Ops().WindowShow(w.window, c.command);
    RunQueued();
    EXPECT_TRUE(IsWindowVisible(w.Handle()));
    EXPECT_EQ(IsZoomed(w.Handle()) != FALSE, c.maximized);
    EXPECT_EQ(IsIconic(w.Handle()) != FALSE, c.minimized);
    if (!c.active) {
        EXPECT_NE(GetActiveWindow(), w.Handle());
    }
    if (c.minimized) {
        // Restored from its task bar button, it opens in its normal state.
        SendMessageW(w.Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
        RunQueued();
        EXPECT_FALSE(IsIconic(w.Handle()));
        EXPECT_FALSE(IsZoomed(w.Handle()));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ShowCommandTest,
                         ::testing::Values(ShowCase{ShowCommand::Normal, false, false, true},
                                           ShowCase{ShowCommand::Default, false, false, true},
                                           ShowCase{ShowCommand::Maximized, true, false, true},
                                           ShowCase{ShowCommand::MinNoActive, false, true, false}));

// The show command a program is started with, as the starting program
// passes it: this test program starts itself with one.
TEST(StartupShowCommand, IsTheStartingProgramsWhenItPassesOne) {
    if (const char* told = std::getenv("RUBLEMER_TEST_SHOW_COMMAND_CHILD")) {
        std::exit(static_cast<int>(Ops().ApplicationShowCommand()) == std::atoi(told) ? 0 : 1);
    }
    wchar_t self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const struct {
        bool passed;
        WORD command;
        int expected;
    } cases[] = {{true, SW_SHOWMAXIMIZED, 3}, {true, SW_SHOWMINNOACTIVE, 7}, {false, 0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::wstring value = std::to_wstring(c.expected);
        SetEnvironmentVariableW(L"RUBLEMER_TEST_SHOW_COMMAND_CHILD", value.c_str());
        std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=StartupShowCommand.*";
        STARTUPINFOW info{};
        info.cb = sizeof(info);
        if (c.passed) {
            info.dwFlags = STARTF_USESHOWWINDOW;
            info.wShowWindow = c.command;
        }
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &info,
                                   &process));
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 99;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        EXPECT_EQ(code, 0u);
    }
    SetEnvironmentVariableW(L"RUBLEMER_TEST_SHOW_COMMAND_CHILD", nullptr);
}

TEST_F(WindowTest, ClosingAsksTheLayerAndHidesOnlyWhenAllowed) {
    ProgramWindow w;
    Ops().WindowShow(w.window, ShowCommand::Normal);
    w.windowSink.allowClose = false;
    SendMessageW(w.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(w.windowSink.closeRequests, 1);
    EXPECT_TRUE(IsWindowVisible(w.Handle()));
    w.windowSink.allowClose = true;
    Ops().WindowClose(w.window);
    EXPECT_EQ(w.windowSink.closeRequests, 2);
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
}

TEST_F(WindowTest, TheEndOfTheSessionEndsTheLoop) {
    ProgramWindow w;
    EXPECT_EQ(SendMessageW(w.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(SendMessageW(ApplicationWindow(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(ApplicationWindow(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(application.sessionEndings, 0) << "a log-off that was cancelled ends nothing";
    SendMessageW(ApplicationWindow(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(application.sessionEndings, 1);
    // The loop that runs now ends at once.
    Ops().LoopRun();
}

TEST_F(WindowTest, ASettingsChangeIsHeardThroughTheWindowAndWithoutOne) {
    int changes = 0;
    Ops().RegionWatch([&changes] { ++changes; });
    {
        ProgramWindow w;
        SendMessageW(w.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        EXPECT_EQ(w.windowSink.settingsChanges, 1);
        EXPECT_EQ(changes, 1);
    }
    // The broadcast reaches the application's own window too.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG,
                        5000, &result);
    EXPECT_EQ(changes, 2);
    Ops().RegionWatch({});
    SendMessageW(ApplicationWindow(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(changes, 2);
}

// The user's separator while it lives, given back afterwards.
class UserSeparator {
public:
    explicit UserSeparator(const wchar_t* separator) {
        GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, saved_, 16);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator);
    }
    ~UserSeparator() { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_); }
    UserSeparator(const UserSeparator&) = delete;
    UserSeparator& operator=(const UserSeparator&) = delete;

private:
    wchar_t saved_[16] = L".";
};

// The user changes the separator (Control Panel writes the setting, then
// broadcasts WM_SETTINGCHANGE): the change is told, and the separator read
// then is the new one.
TEST_F(WindowTest, ASettingsChangeIsTheMomentToReadTheSeparatorAgain) {
    ProgramWindow w;
    std::vector<std::optional<std::string>> read;
    Ops().RegionWatch([&read] { read.push_back(Ops().RegionDecimalSeparator()); });
    for (const wchar_t* separator : {L",", L"\x066B", L"."}) {
        const UserSeparator changed(separator);
        SendMessageW(w.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    }
    Ops().RegionWatch({});
    EXPECT_EQ(read, (std::vector<std::optional<std::string>>{",", "\xD9\xAB", "."}));
}

// The density the layout is scaled by is the primary monitor's: the
// system's own where it has not been changed since the session began.
TEST(Screen, TheDensityIsThePrimaryMonitorsAndTheDepthTheScreens) {
    HDC screen = GetDC(nullptr);
    const int systemDensity = GetDeviceCaps(screen, LOGPIXELSY);
    const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(Ops().ScreenPixelsPerInch(), systemDensity);
    EXPECT_EQ(Ops().ScreenBitsPerPixel(), depth);
    const Rect area = Ops().ScreenAvailableArea({414, 161});
    EXPECT_GT(area.Width, 0);
    EXPECT_GT(area.Height, 0);
}

TEST(RegionalSettings, TheSeparatorIsTheUsersOwn) {
    wchar_t separator[16] = {};
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 16);
    ASSERT_GT(n, 1);
    EXPECT_EQ(Ops().RegionDecimalSeparator(), Utf8(std::wstring_view(separator, static_cast<std::size_t>(n - 1))));
}

std::string AccessibleName(HWND hwnd, long* role = nullptr) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return "(no accessible object)";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string result = "(no name)";
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name) result = Utf8(name);
    SysFreeString(name);
    if (role) {
        VARIANT r;
        VariantInit(&r);
        accessible->get_accRole(self, &r);
        *role = r.vt == VT_I4 ? r.lVal : -1;
    }
    accessible->Release();
    return result;
}

// The definition creates every label before the fields, so the system's
// own rule (an edit is named by the static text before it) would name both
// fields "=": each field is named by the label whose FocusControl it is.
TEST_F(WindowTest, FieldsAreNamedByTheirLabelsAndButtonsByTheirCaptions) {
    ProgramWindow w;
    long role = 0;
    EXPECT_EQ(AccessibleName(w.HandleOf(ProgramWindow::Edit1), &role), "Курс");
    EXPECT_EQ(role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(AccessibleName(w.HandleOf(ProgramWindow::Edit2)), "Цена");
    EXPECT_EQ(AccessibleName(w.HandleOf(ProgramWindow::Button1)), "Пересчет");
    EXPECT_EQ(AccessibleName(w.HandleOf(ProgramWindow::Button2)), "Завершить");
    // A new caption names the field anew.
    Ops().ControlSetText(w.controls[ProgramWindow::Label1], "Курс ЦБ");
    EXPECT_EQ(AccessibleName(w.HandleOf(ProgramWindow::Edit1)), "Курс ЦБ");
}

std::vector<std::pair<DWORD, HWND>>* heardEvents = nullptr;

void CALLBACK HearEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG, DWORD, DWORD) {
    if (heardEvents && object == OBJID_CLIENT) heardEvents->push_back({event, hwnd});
}

TEST_F(WindowTest, ANewResultLineIsAnnounced) {
    ProgramWindow w;
    std::vector<std::pair<DWORD, HWND>> heard;
    heardEvents = &heard;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, HearEvent,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    HWND line = w.HandleOf(ProgramWindow::Label3);
    auto announced = [&] {
        for (const auto& [event, hwnd] : heard)
            if (event == EVENT_OBJECT_LIVEREGIONCHANGED && hwnd == line) return true;
        return false;
    };
    Ops().ControlSetText(w.controls[ProgramWindow::Label3], "3 $ = 187,5 руб.");
    EXPECT_TRUE(RunUntil(announced, 5));
    EXPECT_EQ(AccessibleName(line), "3 $ = 187,5 руб.");
    heard.clear();
    Ops().ControlSetText(w.controls[ProgramWindow::Label3], "3 $ = 187,5 руб.");
    RunQueued();
    EXPECT_FALSE(announced()) << "an unchanged line is not announced again";
    UnhookWinEvent(hook);
    heardEvents = nullptr;
}

TEST_F(WindowTest, ScrollBarsShowWhileTheControlsReachBeyondTheClientArea) {
    ProgramWindow w;
    Ops().WindowShow(w.window, ShowCommand::Normal);
    const Size client = Ops().WindowClientSize(w.window);
    auto barShown = [&](int bar) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        GetScrollBarInfo(w.Handle(), bar == SB_HORZ ? OBJID_HSCROLL : OBJID_VSCROLL, &info);
        return !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
    };
    Ops().WindowSetScrollRange(w.window, {client.Width / 2, client.Height / 2});
    EXPECT_FALSE(barShown(SB_HORZ));
    EXPECT_FALSE(barShown(SB_VERT));
    Ops().WindowSetScrollRange(w.window, {client.Width + 200, client.Height / 2});
    EXPECT_TRUE(barShown(SB_HORZ));
    EXPECT_FALSE(barShown(SB_VERT));
    // An arrow scrolls 8 pixels; every control moves with the client area.
    SendMessageW(w.Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
    RECT button;
    GetWindowRect(w.HandleOf(ProgramWindow::Button1), &button);
    MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&button), 2);
    EXPECT_EQ(button.left, 24 - 8);
    // A click in the track scrolls nine tenths of the client area.
    SendMessageW(w.Handle(), WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(GetScrollPos(w.Handle(), SB_HORZ), std::min(8 + Ops().WindowClientSize(w.window).Width * 9 / 10, 200));
    // Brought into view, a control's left edge is where it can be seen.
    Ops().WindowScrollIntoView(w.window, {0, 0, 10, 10});
    EXPECT_EQ(GetScrollPos(w.Handle(), SB_HORZ), 0);
    Ops().WindowSetScrollRange(w.window, {10, 10});
    EXPECT_FALSE(barShown(SB_HORZ));
}


// ------------------------------------- the focus brought into view

// How much of a control the client area shows: "WxH of WxH".
std::string Seen(HWND control) {
    HWND window = GetParent(control);
    RECT r, client;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    GetClientRect(window, &client);
    RECT shown{};
    IntersectRect(&shown, &r, &client);
    return std::to_string(shown.right - shown.left) + "x" + std::to_string(shown.bottom - shown.top) + " of " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

std::string Whole(Rect r) { return std::to_string(r.Width) + "x" + std::to_string(r.Height) + " of " +
                                   std::to_string(r.Width) + "x" + std::to_string(r.Height); }

// A window too small for its controls, scrolled so that Button2 shows
// only its top-left quarter, the focus on Edit1.
class SmallWindowTest : public BackendTest {
public:
    void SetUp() override {
        BackendTest::SetUp();
        w.ShowWithFocusOn(ProgramWindow::Edit1);
        Ops().WindowPlace(w.window, {100, 100}, {220, 160});
        Ops().WindowSetScrollRange(w.window, {400, 300});
        RunQueued();
        PartlyHide(ProgramWindow::Button2);
    }

    Size Client() const { return Ops().WindowClientSize(w.window); }
    Rect BoundsOf(ProgramWindow::Index i) const { return Ops().ControlBounds(w.controls[i]); }
    POINT Scrolled() const { return {GetScrollPos(w.Handle(), SB_HORZ), GetScrollPos(w.Handle(), SB_VERT)}; }

    // Scrolls so that only the control's top-left quarter is in sight.
    void PartlyHide(ProgramWindow::Index i) {
        const Rect b = BoundsOf(i);
        // A rectangle of the client area's size scrolls to its corner.
        Ops().WindowScrollIntoView(w.window, {b.Left + b.Width / 2 - Client().Width,
                                              b.Top + b.Height / 2 - Client().Height, Client().Width,
                                              Client().Height});
        ASSERT_EQ(Seen(w.HandleOf(i)), std::to_string(b.Width / 2) + "x" + std::to_string(b.Height / 2) + " of " +
                                           std::to_string(b.Width) + "x" + std::to_string(b.Height));
    }

    ProgramWindow w;
    HWND other = nullptr;
};

// Not only Tab: whatever gives a control the focus brings it into view,
// scrolled just enough, as on Debian.
TEST_F(SmallWindowTest, AControlTakingTheFocusIsBroughtIntoViewHoweverItComes) {
    const struct {
        const char* how;
        std::function<void(SmallWindowTest&)> give;
    } ways[] = {
        {"the program", [](SmallWindowTest& t) {
             Ops().ControlSetFocus(t.w.controls[ProgramWindow::Button2], FocusReason::Program);
         }},
        {"a mnemonic", [](SmallWindowTest& t) {
             Ops().ControlSetFocus(t.w.controls[ProgramWindow::Button2], FocusReason::Shortcut);
         }},
        {"the mouse on its part in sight", [](SmallWindowTest& t) {
             const Size client = t.Client();
             MouseTo(t.w.Handle(), {client.Width - 8, client.Height - 6});
             MouseButton(MOUSEEVENTF_LEFTDOWN);
             RunUntil([&t] { return GetFocus() == t.w.HandleOf(ProgramWindow::Button2); }, 5);
             MouseButton(MOUSEEVENTF_LEFTUP);
             RunQueued();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Ops().ControlSetFocus(w.controls[ProgramWindow::Edit1], FocusReason::Program);
        PartlyHide(ProgramWindow::Button2);
        way.give(*this);
        ASSERT_EQ(GetFocus(), w.HandleOf(ProgramWindow::Button2));
        const Rect b = BoundsOf(ProgramWindow::Button2);
        EXPECT_EQ(Seen(w.HandleOf(ProgramWindow::Button2)), Whole(b));
        // Just enough: its right and bottom edges at the client area's.
        const POINT scrolled = Scrolled();
        EXPECT_EQ(std::to_string(scrolled.x) + "," + std::to_string(scrolled.y),
                  std::to_string(b.Left + b.Width - Client().Width) + "," +
                      std::to_string(b.Top + b.Height - Client().Height));
    }
}

// The window gives the focus back when it is active again, after a restore
// from the task bar or after another window: the control is brought into
// view then too, wherever the client area was scrolled meanwhile.
TEST_F(SmallWindowTest, TheFocusGivenBackIsBroughtIntoView) {
    Ops().ControlSetFocus(w.controls[ProgramWindow::Button2], FocusReason::Program);
    const struct {
        const char* how;
        std::function<void(SmallWindowTest&)> away, back;
    } ways[] = {
        {"restored from the task bar",
         [](SmallWindowTest& t) { ShowWindow(t.w.Handle(), SW_MINIMIZE); },
         [](SmallWindowTest& t) {
             ShowWindow(t.w.Handle(), SW_RESTORE);
             SetForegroundWindow(t.w.Handle());
         }},
        {"active again after another window",
         [](SmallWindowTest& t) {
             t.other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                       nullptr, nullptr, nullptr, nullptr);
             SetForegroundWindow(t.other);
         },
         [](SmallWindowTest& t) {
             SetForegroundWindow(t.w.Handle());
             DestroyWindow(t.other);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        way.away(*this);
        RunQueued();
        SendMessageW(w.Handle(), WM_HSCROLL, SB_TOP, 0);
        SendMessageW(w.Handle(), WM_VSCROLL, SB_TOP, 0);
        way.back(*this);
        ASSERT_TRUE(RunUntil([this] { return GetFocus() == w.HandleOf(ProgramWindow::Button2); }, 5));
        EXPECT_EQ(Seen(w.HandleOf(ProgramWindow::Button2)), Whole(BoundsOf(ProgramWindow::Button2)));
    }
}


// ------------------------------------------------- another density

// WM_DPICHANGED, as Windows sends it to a per-monitor aware window moved to
// a monitor of another density: the window takes the suggested rectangle
// and the layer is told the new density once, to lay the controls out
// again; an unchanged density tells nothing, nor does placing the window
// on the monitor it is on.
TEST_F(WindowTest, AnotherDensityIsToldOnceWithTheSuggestedSizeTaken) {
    ProgramWindow w;
    EXPECT_TRUE(w.windowSink.densities.empty());
    const int start = WindowPixelsPerInch(w.Handle());
    const int dpi = start * 3 / 2;
    w.windowSink.onDensity = [&w, start](int now) {
        for (Control* c : w.controls) {
            const Rect b = Ops().ControlBounds(c);
            Ops().ControlSetBounds(c, {MulDiv(b.Left, now, start), MulDiv(b.Top, now, start),
                                       MulDiv(b.Width, now, start), MulDiv(b.Height, now, start)});
        }
    };
    const RECT suggested{300, 200, 300 + 640, 200 + 476};
    for (int told = 0; told < 2; ++told) {
        SendMessageW(w.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    EXPECT_EQ(w.windowSink.densities, std::vector<int>{dpi});
    RECT outer;
    GetWindowRect(w.Handle(), &outer);
    EXPECT_EQ(std::to_string(outer.left) + "," + std::to_string(outer.top) + " " +
                  std::to_string(outer.right - outer.left) + "x" + std::to_string(outer.bottom - outer.top),
              "300,200 640x476");
    RECT button;
    GetWindowRect(w.HandleOf(ProgramWindow::Button1), &button);
    MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&button), 2);
    const Rect b = Ops().ControlBounds(w.controls[ProgramWindow::Button1]);
    EXPECT_EQ(std::to_string(button.left) + "," + std::to_string(button.top) + " " +
                  std::to_string(button.right - button.left) + "x" + std::to_string(button.bottom - button.top),
              std::to_string(b.Left) + "," + std::to_string(b.Top) + " " + std::to_string(b.Width) + "x" +
                  std::to_string(b.Height));
    EXPECT_EQ(b.Left, MulDiv(24, dpi, start));
}

// ------------------------------------------- the selectable result line

// The window class and the styles that tell what a control is to the user.
std::string Kind(HWND hwnd) {
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
    std::string kind = Utf8(ClassOf(hwnd));
    const std::wstring className = ClassOf(hwnd);
    if (_wcsicmp(className.c_str(), L"Edit") == 0) {
        if (style & ES_READONLY) kind += " read-only";
        if (style & ES_NOHIDESEL) kind += " selection-always-shown";
        if (style & ES_AUTOHSCROLL) kind += " scrolls";
    }
    if (style & WS_TABSTOP) kind += " tab-stop";
    if ((style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) kind += " framed";
    if (!(style & WS_VISIBLE)) kind += " hidden";
    return kind;
}

std::string SelectionOf(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = Wide(TextOf(edit));
    return Utf8(text.substr(std::min<std::size_t>(start, text.size()), end - std::min(start, end)));
}

// The result line selectable, as the program makes it, showing a result
// fitted as the layer fits a label; the focus on Пересчет.
class SelectableLineTest : public BackendTest {
public:
    void SetUp() override {
        BackendTest::SetUp();
        Ops().LabelSetSelectable(w.controls[ProgramWindow::Label3], true);
        SetLine("2 $ = 6 руб.");
        w.ShowWithFocusOn(ProgramWindow::Button1);
    }

    HWND Line() const { return w.HandleOf(ProgramWindow::Label3); }
    void SetLine(const std::string& text) {
        Control* line = w.controls[ProgramWindow::Label3];
        Ops().ControlSetText(line, text);
        Rect b = Ops().ControlBounds(line);
        const Size extent = Ops().ControlTextExtent(line, text, TextFormat{});
        b.Width = extent.Width;
        b.Height = extent.Height;
        Ops().ControlSetBounds(line, b);
        RunQueued();
    }
    // The left button pressed at one point of the line, moved to another
    // and let go there; each step handled before the next.
    void Drag(int fromX, int toX) {
        RECT r;
        GetClientRect(Line(), &r);
        MouseTo(Line(), {fromX, r.bottom / 2});
        MouseButton(MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(RunUntil([this] { return GetCapture() == Line(); }, 5)) << "the line took no mouse press";
        MouseTo(Line(), {toX, r.bottom / 2});
        ASSERT_TRUE(RunUntil(InputHandled, 5));
        MouseButton(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(RunUntil([this] { return GetCapture() != Line(); }, 5));
    }
    int LineWidth() const {
        RECT r;
        GetClientRect(Line(), &r);
        return r.right;
    }

    ProgramWindow w;
};

// A read-only EDIT without a frame in the label's place, out of the tab
// order as the Debian label is; no longer selectable, a STATIC again. Its
// text and bounds go with it.
TEST_F(SelectableLineTest, TheLineIsAFramelessReadOnlyEditOutOfTheTabOrder) {
    const Rect bounds = Ops().ControlBounds(w.controls[ProgramWindow::Label3]);
    EXPECT_EQ(Kind(Line()), "Edit read-only selection-always-shown");
    EXPECT_EQ(Kind(w.HandleOf(ProgramWindow::Edit1)), "Edit scrolls tab-stop framed");
    for (bool selectable : {false, true}) {
        SCOPED_TRACE(selectable);
        Ops().LabelSetSelectable(w.controls[ProgramWindow::Label3], selectable);
        EXPECT_EQ(Kind(Line()), selectable ? "Edit read-only selection-always-shown" : "Static");
        EXPECT_EQ(TextOf(Line()), "2 $ = 6 руб.");
        EXPECT_EQ(Ops().ControlText(w.controls[ProgramWindow::Label3]), "2 $ = 6 руб.");
        EXPECT_EQ(Seen(Line()), Whole(bounds));
        EXPECT_EQ(ControlOf(Line()), w.controls[ProgramWindow::Label3]);
    }
}

// Selected with the mouse as on Debian, the focus staying on the button
// that held it: Enter still recalculates and Tab goes on from there.
TEST_F(SelectableLineTest, TheMouseSelectsTheLineWithoutTakingTheFocus) {
    Drag(0, LineWidth() + 10);
    EXPECT_EQ(SelectionOf(Line()), "2 $ = 6 руб.");
    EXPECT_EQ(GetFocus(), w.HandleOf(ProgramWindow::Button1));
    EXPECT_EQ(w.sinks[ProgramWindow::Button1].focusLeft, 0);
    EXPECT_TRUE(w.sinks[ProgramWindow::Label3].focusEntered.empty());
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    RunQueued();
    EXPECT_EQ(w.windowSink.focusNext, std::vector<bool>{true});

    // A click empties the selection; a new line is shown unselected.
    Drag(LineWidth() / 2, LineWidth() / 2);
    EXPECT_EQ(SelectionOf(Line()), "");
    Drag(0, LineWidth() + 10);
    SetLine("3 $ = 187,5 руб.");
    EXPECT_EQ(SelectionOf(Line()), "");
    EXPECT_EQ(GetFocus(), w.HandleOf(ProgramWindow::Button1));
}

// The popup menu that opens while `open` runs: its entries ("-" for a
// separator, "(off)" after a disabled one), whether its window counted as
// blocked meanwhile, and the keys then given to it.
struct MenuVisit {
    std::vector<std::string> entries;
    std::vector<WORD> keys;
    const Window* window = nullptr;
    bool seen = false, blocked = false;
};
MenuVisit* visit = nullptr;

void CALLBACK VisitMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (!visit || !popup || !IsWindowVisible(popup)) return;
    KillTimer(nullptr, timer);
    auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            visit->entries.push_back("-");
            continue;
        }
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        visit->entries.push_back(Utf8(text) + ((state & (MF_GRAYED | MF_DISABLED)) ? " (off)" : ""));
    }
    if (visit->window) visit->blocked = Ops().WindowIsBlocked(visit->window);
    for (WORD key : visit->keys) PostMessageW(popup, WM_KEYDOWN, key, 0);
    visit->seen = true;
}

MenuVisit OpenMenuAndPress(HWND control, const Window* window, std::vector<WORD> keys) {
    MenuVisit seen{{}, std::move(keys), window};
    visit = &seen;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, VisitMenu);
    RECT r;
    GetClientRect(control, &r);
    MouseTo(control, {2, r.bottom / 2});
    MouseButton(MOUSEEVENTF_RIGHTDOWN);
    MouseButton(MOUSEEVENTF_RIGHTUP);
    RunUntil([&seen] { return seen.seen && !FindWindowW(L"#32768", nullptr); }, 5);
    RunQueued();
    if (!seen.seen) KillTimer(nullptr, timer);
    visit = nullptr;
    return seen;
}

std::string ClipboardText() {
    std::string text = "(nothing)";
    if (!OpenClipboard(nullptr)) return "(clipboard not open)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Utf8(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const wchar_t* text) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    const std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    if (HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(data), text, bytes);
        GlobalUnlock(data);
        SetClipboardData(CF_UNICODETEXT, data);
    }
    CloseClipboard();
}

// The pixels a control shows on the screen, row by row.
std::vector<std::uint32_t> PixelsOf(HWND control) {
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT r;
    GetClientRect(control, &r);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = r.right;
    info.bmiHeader.biHeight = -r.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(control);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(r.right) * r.bottom);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(control, screen);
    return pixels;
}

// Unselected, the line looks as the label it was: the same pixels.
// The character set the control's font was realised with: the system's
// for the definition's DEFAULT_CHARSET.
int FontCharsetOf(HWND control) {
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const int charset = GetTextCharset(dc);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return charset;
}

// The selectable line draws its text at the label's very pixels. Letters
// outside the window font's character set (Cyrillic in "MS Sans Serif" of
// a Western system's set, as the tests' prefix has it) are drawn from the
// system's substitutes, which the EDIT and the STATIC pick each in their
// own way (Wine 10 differs there, Wine 8 does not), so the Russian line is
// compared where the font is realised in the Cyrillic set; the line in
// Latin letters always.
TEST_F(SelectableLineTest, TheLineLooksAsALabel) {
    const struct {
        const char* line;
        bool cyrillic;
    } cases[] = {{"2 $ = 6 rub.", false}, {"2 $ = 6 руб.", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Ops().LabelSetSelectable(w.controls[ProgramWindow::Label3], true);
        SetLine(c.line);
        if (c.cyrillic && FontCharsetOf(Line()) != RUSSIAN_CHARSET) continue;
        const std::vector<std::uint32_t> asEdit = PixelsOf(Line());
        Ops().LabelSetSelectable(w.controls[ProgramWindow::Label3], false);
        RunQueued();
        const std::vector<std::uint32_t> asLabel = PixelsOf(Line());
        ASSERT_FALSE(asLabel.empty());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < asLabel.size() && i < asEdit.size(); ++i) differing += asLabel[i] != asEdit[i];
        EXPECT_EQ(asEdit.size(), asLabel.size());
        EXPECT_EQ(differing, 0u) << "pixels differ between the EDIT and the STATIC";
        EXPECT_NE(std::count(asLabel.begin(), asLabel.end(), asLabel.front()),
                  static_cast<std::ptrdiff_t>(asLabel.size()))
            << "the label shows its text";
    }
}

// Its context menu, as the Debian label's: Copy while something is
// selected, and Select All; the focus stays where it was.
TEST_F(SelectableLineTest, ItsContextMenuCopiesAndSelectsAll) {
    const struct {
        const char* what;
        bool selectedFirst;
        std::vector<WORD> keys;
        std::vector<std::string> entries;
        std::string clipboard, selection;
    } cases[] = {
        {"Copy with the line selected", true, {VK_DOWN, VK_RETURN},
         {"&Копировать", "-", "Выделить &всё"}, "2 $ = 6 руб.", "2 $ = 6 руб."},
        {"Select All with nothing selected", false, {VK_UP, VK_RETURN},
         {"&Копировать (off)", "-", "Выделить &всё"}, "(before)", "2 $ = 6 руб."},
        {"closed with Esc", false, {VK_ESCAPE}, {"&Копировать (off)", "-", "Выделить &всё"}, "(before)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetClipboardText(L"(before)");
        Drag(LineWidth() / 2, LineWidth() / 2);
        if (c.selectedFirst) Drag(0, LineWidth() + 10);
        const MenuVisit menu = OpenMenuAndPress(Line(), w.window, c.keys);
        EXPECT_EQ(menu.entries, c.entries);
        EXPECT_TRUE(menu.blocked) << "the window counts as blocked while the menu is open";
        EXPECT_FALSE(Ops().WindowIsBlocked(w.window));
        EXPECT_EQ(ClipboardText(), c.clipboard);
        EXPECT_EQ(SelectionOf(Line()), c.selection);
        EXPECT_EQ(GetFocus(), w.HandleOf(ProgramWindow::Button1));
    }
}

// Its accessible name is the line, and each new line is announced, as the
// label's was.
TEST_F(SelectableLineTest, TheLineIsNamedByItsTextAndEachNewOneAnnounced) {
    std::vector<std::pair<DWORD, HWND>> heard;
    heardEvents = &heard;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr, HearEvent,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    auto announced = [&] {
        for (const auto& [event, hwnd] : heard)
            if (event == EVENT_OBJECT_LIVEREGIONCHANGED && hwnd == Line()) return true;
        return false;
    };
    SetLine("3 $ = 187,5 руб.");
    EXPECT_TRUE(RunUntil(announced, 5));
    long role = 0;
    EXPECT_EQ(AccessibleName(Line(), &role), "3 $ = 187,5 руб.");
    EXPECT_EQ(role, ROLE_SYSTEM_STATICTEXT) << "a label's text, as the Debian label's";
    // The fields keep the names of their labels.
    EXPECT_EQ(AccessibleName(w.HandleOf(ProgramWindow::Edit1)), "Курс");
    EXPECT_EQ(AccessibleName(w.HandleOf(ProgramWindow::Edit2)), "Цена");
    heard.clear();
    SetLine("3 $ = 187,5 руб.");
    RunQueued();
    EXPECT_FALSE(announced()) << "an unchanged line is not announced again";
    UnhookWinEvent(hook);
    heardEvents = nullptr;
}

}  // namespace
}  // namespace components::platform::win32::testing
