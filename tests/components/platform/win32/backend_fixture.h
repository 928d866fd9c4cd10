#pragma once
// What the Win32 backend's tests share: the application started through
// the platform's table, sinks that record what the backend tells, a window
// laid out as the program's (labels created before the controls they name,
// as its definition creates them), and running the event loop until what
// is queued has been handled.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "components/platform/platform.h"

namespace components::platform::win32::testing {

inline const Operations& Ops() { return Backend(); }

struct RecordingApplicationSink : ApplicationSink {
    int sessionEndings = 0;
    int inputs = 0;
    void SessionEnding() override {
        ++sessionEndings;
        Ops().LoopQuit();
    }
    void InputArriving() override { ++inputs; }
};

struct RecordingWindowSink : WindowSink {
    bool allowClose = true;
    int closeRequests = 0, firstPaints = 0, activations = 0, settingsChanges = 0;
    std::vector<bool> focusNext;
    std::vector<int> densities;
    std::function<void()> onActivated;
    std::function<void(int)> onDensity;
    bool CloseRequested() override {
        ++closeRequests;
        return allowClose;
    }
    void FirstPainted() override { ++firstPaints; }
    void Activated() override {
        ++activations;
        if (onActivated) onActivated();
    }
    void ClientResized(Size) override {}
    void FocusNext(bool forward) override { focusNext.push_back(forward); }
    void SettingsChanged() override { ++settingsChanges; }
    void DensityChanged(int pixelsPerInch) override {
        densities.push_back(pixelsPerInch);
        if (onDensity) onDensity(pixelsPerInch);
    }
};

struct RecordingControlSink : ControlSink {
    int clicks = 0, focusLeft = 0, edits = 0, paints = 0, fontChanges = 0;
    std::vector<FocusReason> focusEntered;
    std::vector<Key> keys;
    std::function<bool(Key, Modifiers)> takeKey = [](Key, Modifiers) { return false; };
    std::function<void(Canvas&, Rect)> paint;
    void Clicked() override { ++clicks; }
    void FocusEntered(FocusReason reason) override { focusEntered.push_back(reason); }
    void FocusLeft() override { ++focusLeft; }
    bool KeyPressed(Key key, Modifiers held) override {
        keys.push_back(key);
        return takeKey(key, held);
    }
    void Paint(Canvas& canvas, Rect clip) override {
        ++paints;
        if (paint) paint(canvas, clip);
    }
    void TextEdited() override { ++edits; }
    void FontChanged() override { ++fontChanges; }
};

// Handles everything queued now (and what that queues in turn before the
// loop gets to the end of the queue), then returns.
inline void RunQueued() {
    Ops().LoopPost([] { Ops().LoopQuit(); });
    Ops().LoopRun();
}

// Runs the event loop until `done` holds, at most `seconds`.
inline bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        Timer* tick = Ops().TimerStart(10, [] { Ops().LoopQuit(); });
        Ops().LoopRun();
        Ops().TimerStop(tick);
    }
    return true;
}

// The mouse as the user moves it: real input (SendInput) at points of a
// window's client area.
inline void MouseTo(HWND window, POINT client) {
    ClientToScreen(window, &client);
    SetCursorPos(client.x, client.y);
    // A move of no distance: the pointer's move reaches the window under it.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(INPUT));
}

inline void MouseButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(INPUT));
}

// No input waits in the thread's queue: what was sent has been handled.
inline bool InputHandled() { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; }

// The application object of one test.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        int argc = 0;
        Ops().ApplicationStart(argc, nullptr, application);
    }
    void TearDown() override { Ops().ApplicationEnd(); }

    RecordingApplicationSink application;
};

// A window laid out as the program's: Label1 "Курс" and Label2 "Цена"
// created first, then the result line, the picture, the two fields and the
// two buttons; the labels name the fields, the tab order is Edit1, Edit2,
// Button1, Button2.
class ProgramWindow {
public:
    enum Index { Label1, Label2, Label3, Image1, Edit1, Edit2, Button1, Button2, Count };

    ProgramWindow() {
        window = Ops().WindowNew(windowSink);
        Ops().WindowSetTitle(window, "Рублемер");
        Ops().WindowSetColor(window, 0xC0DCC0);
        font = Ops().FontNew(FontSpec{});
        Ops().WindowSetFont(window, font, 0x000000);
        const struct {
            ControlKind kind;
            Rect bounds;
            const char* text;
        } layout[Count] = {
            {ControlKind::Label, {32, 40, 24, 13}, "Курс"},       {ControlKind::Label, {32, 80, 26, 13}, "Цена"},
            {ControlKind::Label, {80, 200, 6, 13}, "="},          {ControlKind::Image, {232, 24, 113, 89}, ""},
            {ControlKind::Edit, {64, 40, 121, 21}, ""},           {ControlKind::Edit, {64, 80, 121, 21}, ""},
            {ControlKind::Button, {24, 136, 97, 33}, "Пересчет"}, {ControlKind::Button, {152, 136, 97, 33}, "Завершить"},
        };
        for (int i = 0; i < Count; ++i) {
            controls[i] = Ops().ControlNew(window, layout[i].kind, sinks[i]);
            Ops().ControlSetBounds(controls[i], layout[i].bounds);
            if (*layout[i].text) Ops().ControlSetText(controls[i], layout[i].text);
        }
        Ops().LabelSetTarget(controls[Label1], controls[Edit1]);
        Ops().LabelSetTarget(controls[Label2], controls[Edit2]);
        Control* order[] = {controls[Edit1], controls[Edit2], controls[Button1], controls[Button2]};
        Ops().WindowSetTabOrder(window, std::span<Control* const>(order));
        Ops().WindowPlace(window, {414, 161}, {427, 317});
    }
    ~ProgramWindow() {
        for (int i = Count - 1; i >= 0; --i) Ops().ControlFree(controls[i]);
        Ops().WindowFree(window);
        Ops().FontFree(font);
    }
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // The window shown and active, the focus on `focused`.
    void ShowWithFocusOn(Index focused) {
        Ops().ControlSetFocus(controls[focused], FocusReason::Program);
        Ops().WindowShow(window, ShowCommand::Normal);
        SetForegroundWindow(Handle());
        RunUntil([this, focused] { return GetFocus() == HandleOf(focused); });
    }

    HWND Handle() const;
    HWND HandleOf(Index i) const;

    RecordingWindowSink windowSink;
    RecordingControlSink sinks[Count];
    Window* window = nullptr;
    Control* controls[Count] = {};
    Font* font = nullptr;
};

}  // namespace components::platform::win32::testing
