#pragma once
// A platform of the tests' own for the component layer's neutral classes:
// the table of operations (components/platform/platform.h) filled with
// functions that record what the layer asks of its platform, as one line
// of text each, and keep just enough state to answer its questions
// (visibility, focus, bounds, texts, posted work). A test program links it
// instead of a real backend; a test changes FakePlatform::Get() to set the
// scene, or replaces one operation through Table().

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "components/platform/platform.h"

namespace components::platform {

struct Window {
    int Id = 0;
    WindowSink* Sink = nullptr;
    std::string Name;
    bool Visible = false;
    bool Realized = false;
    // The control holding the window's focus.
    Control* Focus = nullptr;
};

struct Control {
    int Id = 0;
    ControlKind Kind = ControlKind::Label;
    ControlSink* Sink = nullptr;
    Window* Parent = nullptr;
    std::string Name;
    std::string Text;
    Rect Bounds;
    bool Visible = true;
    bool Enabled = true;
};

struct Font {
    FontSpec Wanted;
};

}  // namespace components::platform

namespace test {

class FakePlatform {
public:
    static FakePlatform& Get();
    // The table the layer calls, which a test may change.
    static components::platform::Operations& Table();
    // Forgets what was recorded and posted, and sets every answer and the
    // table back to their defaults.
    void Reset();

    // What the layer asked, one line each ("WindowSetTitle 1 Рублемер").
    std::vector<std::string> Calls;
    // Only the calls whose line starts with one of the names given.
    std::vector<std::string> CallsOf(std::initializer_list<std::string_view> names) const;
    // The lines joined by "\n", to compare as one text.
    static std::string Joined(const std::vector<std::string>& lines);

    // Answers.
    // Whether the platform has an application object of its own (as Qt has).
    bool ToolkitApplication = true;
    std::string ProgramName = "fake-program";
    components::platform::Rect AvailableArea{0, 0, 1024, 768};
    components::platform::ShowCommand StartedWith = components::platform::ShowCommand::Default;
    // What ErrorBoxShow does besides recording (a test may make it throw).
    std::function<void()> WhileBoxOpen;

    // The event loop: LoopRun runs the posted work in order until LoopQuit.
    std::deque<std::function<void()>> Posted;
    bool LoopRunning = false;
    bool QuitAsked = false;
    // Runs what is posted now (and what that posts), outside a loop.
    void RunPosted();

    components::platform::ApplicationSink* Application = nullptr;
    std::vector<components::platform::Window*> Windows;
    int NextId = 1;
};

}  // namespace test
