// The Win32 backend's windows and controls: the system's own control
// classes, the keys the layer takes before the controls, the focus given
// back on activation, accessible names, the settings' and the session's
// messages, show commands and the scrolling client area.

#include <windows.h>
#include <oleacc.h>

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

}  // namespace
}  // namespace components::platform::win32::testing
