/*
 * Answers the component layer's platform calls from one shared FakePlatform object, turning many
 * of them into text lines in Calls. Backend() and Table() hand out the same static table, so an
 * operation a test replaces is the one used by the next call through it. Posted work waits in a
 * queue until LoopRun or RunPosted takes it from the front. Windows, controls and fonts are heap
 * objects that live from their New call to the matching Free call. Reset puts state and table back
 * but keeps the windows that are still alive.
 */
#include "tests/support/fake_platform.h"

#include <algorithm>

namespace components::platform {
namespace {

using test::FakePlatform;

FakePlatform& F() { return FakePlatform::Get(); }

void Record(std::string line) { F().Calls.push_back(std::move(line)); }

// A null window is written as "none", as for an error box without an owner.
std::string Id(const Window* w) { return w ? std::to_string(w->Id) : "none"; }
// A rectangle at left 10, top 20, 300 wide and 40 high reads "10,20 300x40".
std::string Text(Rect r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) + "x" +
           std::to_string(r.Height);
}
std::string Text(Point p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }
std::string Text(Size s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }
std::string Text(ShowCommand c) {
    switch (c) {
        case ShowCommand::Normal: return "normal";
        case ShowCommand::Minimized: return "minimized";
        case ShowCommand::Maximized: return "maximized";
        case ShowCommand::MinNoActive: return "minnoactive";
        case ShowCommand::Default: return "default";
    }
    return "?";
}
std::string Text(FocusReason r) {
    switch (r) {
        case FocusReason::Tab: return "tab";
        case FocusReason::Backtab: return "backtab";
        case FocusReason::Shortcut: return "shortcut";
        case FocusReason::Program: return "program";
        case FocusReason::Mouse: return "mouse";
        case FocusReason::Activation: return "activation";
    }
    return "?";
}

Operations Defaults() {
    // Value-initialised, so an entry not assigned below is empty rather than indeterminate.
    Operations o{};
    o.ApplicationStart = [](int&, char**, ApplicationSink& sink) {
        // Only the address is kept, so the sink has to outlive the time up to ApplicationEnd.
        F().Application = &sink;
        Record("ApplicationStart");
    };
    o.ApplicationEnd = [] {
        F().Application = nullptr;
        Record("ApplicationEnd");
    };
    o.ApplicationSetIcon = [](std::span<const unsigned char> ico) {
        Record("ApplicationSetIcon " + std::to_string(ico.size()));
    };
    o.ApplicationShowCommand = [] { return F().StartedWith; };
    o.LoopRun = [] {
        Record("LoopRun");
        F().LoopRunning = true;
        // Cleared on entry, so a LoopQuit from before the loop started does not end it.
        F().QuitAsked = false;
        // Where a real loop would wait for events, this one returns once the queue is empty. The
        // quit flag is looked at between items: if the second of three calls LoopQuit, it still
        // finishes, and the third stays in Posted.
        while (!F().QuitAsked && !F().Posted.empty()) {
            // Moved out and popped before it runs, because the work may itself post more and
            // change the queue.
            std::function<void()> work = std::move(F().Posted.front());
            F().Posted.pop_front();
            work();
        }
        F().LoopRunning = false;
        // The two endings read differently, so a test can tell a loop that was asked to quit from
        // one that ran out of work.
        Record(F().QuitAsked ? "LoopRun ended" : "LoopRun ran dry");
    };
    o.LoopQuit = [] {
        Record("LoopQuit");
        F().QuitAsked = true;
    };
    o.LoopPost = [](std::function<void()> work) { F().Posted.push_back(std::move(work)); };
    // No timer fires here: the callback is dropped and the handle is null, which TimerStop accepts
    // because it ignores its argument.
    o.TimerStart = [](int, std::function<void()>) -> Timer* { return nullptr; };
    o.TimerStop = [](Timer*) {};
    o.ScreenPixelsPerInch = [] { return 96; };
    o.ScreenBitsPerPixel = [] { return 24; };
    o.ScreenAvailableArea = [](Point p) {
        Record("ScreenAvailableArea " + Text(p));
        return F().AvailableArea;
    };
    o.FontNew = [](const FontSpec& wanted) { return new Font{wanted}; };
    o.FontFree = [](Font* font) { delete font; };
    o.FontLineHeight = [](const Font*) { return 13; };
    // Six pixels for each byte, not each character: "abc" is 18x13, and a letter of two bytes in
    // UTF-8 counts as 12 wide.
    o.FontTextExtent = [](const Font*, std::string_view text, TextFormat) {
        return Size{int(text.size()) * 6, 13};
    };
    o.WindowNew = [](WindowSink& sink) {
        auto* w = new Window;
        // Windows and controls draw on the same counter. After window 1 and two controls, the next
        // window is 4, so the ids in expected lines depend on what was created before.
        w->Id = F().NextId++;
        w->Sink = &sink;
        F().Windows.push_back(w);
        Record("WindowNew " + Id(w));
        return w;
    };
    o.WindowFree = [](Window* w) {
        Record("WindowFree " + Id(w));
        // Taken off the list before the delete, so Windows holds no dangling pointer. ControlFree
        // reads the control's Parent, so a window's controls must be freed before the window.
        std::erase(F().Windows, w);
        delete w;
    };
    o.WindowSetTitle = [](Window* w, std::string_view title) {
        Record("WindowSetTitle " + Id(w) + " " + std::string(title));
    };
    o.WindowSetColor = [](Window* w, Rgb) { Record("WindowSetColor " + Id(w)); };
    o.WindowSetFont = [](Window* w, const Font* font, Rgb) {
        // The font is dereferenced for its name and height, so it must not be null.
        Record("WindowSetFont " + Id(w) + " " + font->Wanted.Name + " " + std::to_string(font->Wanted.PixelHeight));
    };
    o.WindowPlace = [](Window* w, Point at, Size size) {
        Record("WindowPlace " + Id(w) + " " + Text(at) + " " + Text(size));
    };
    o.WindowFrameMargins = [](const Window*) { return Margins{}; };
    o.WindowClientSize = [](const Window*) { return Size{}; };
    o.WindowShow = [](Window* w, ShowCommand command) {
        w->Visible = true;
        Record("WindowShow " + Id(w) + " " + Text(command));
    };
    o.WindowHide = [](Window* w) {
        w->Visible = false;
        Record("WindowHide " + Id(w));
    };
    // Closes as the user would: the sink decides.
    o.WindowClose = [](Window* w) {
        Record("WindowClose " + Id(w));
        // The window is still visible while the sink decides. A refusal leaves it so; consent
        // hides it without a WindowHide line, and the object lives on until WindowFree.
        if (w->Sink->CloseRequested()) w->Visible = false;
    };
    o.WindowIsVisible = [](const Window* w) { return w->Visible; };
    // Visible counts as active, so several shown windows are all active at once.
    o.WindowIsActive = [](const Window* w) { return w->Visible; };
    o.WindowSetScrollRange = [](Window* w, Size range) { Record("WindowSetScrollRange " + Id(w) + " " + Text(range)); };
    o.WindowScrollIntoView = [](Window* w, Rect r) { Record("WindowScrollIntoView " + Id(w) + " " + Text(r)); };
    o.WindowSetTabOrder = [](Window* w, std::span<Control* const> order) {
        std::string line = "WindowSetTabOrder " + Id(w);
        // Controls appear by name, as in "WindowSetTabOrder 1 Edit1 Edit2", so ControlSetName has
        // to come first for the line to be readable.
        for (const Control* c : order) line += " " + c->Name;
        Record(line);
    };
    o.ControlNew = [](Window* w, ControlKind kind, ControlSink& sink) {
        auto* c = new Control;
        c->Id = F().NextId++;
        c->Kind = kind;
        c->Sink = &sink;
        c->Parent = w;
        return c;
    };
    o.ControlFree = [](Control* c) {
        // Keeps WindowFocusedControl from returning a control that has been freed.
        if (c->Parent && c->Parent->Focus == c) c->Parent->Focus = nullptr;
        delete c;
    };
    o.ControlSetBounds = [](Control* c, Rect bounds) { c->Bounds = bounds; };
    o.ControlBounds = [](const Control* c) { return c->Bounds; };
    o.ControlSetMaxSize = [](Control*, Size) {};
    o.ControlSetVisible = [](Control* c, bool visible) { c->Visible = visible; };
    o.ControlSetEnabled = [](Control* c, bool enabled) { c->Enabled = enabled; };
    o.ControlIsVisible = [](const Control* c) { return c->Visible; };
    o.ControlIsEnabled = [](const Control* c) { return c->Enabled; };
    o.ControlSetFont = [](Control*, const Font*) {};
    o.ControlSetText = [](Control* c, std::string_view text) { c->Text = std::string(text); };
    o.ControlText = [](const Control* c) { return c->Text; };
    o.ControlRepaint = [](Control*) {};
    o.ControlSetFocus = [](Control* c, FocusReason reason) {
        Record("ControlSetFocus " + c->Name + " " + Text(reason));
        if (!c->Parent) return;
        Control* was = c->Parent->Focus;
        // The new focus is stored before either sink is told, so a handler that asks
        // ControlHasFocus already sees the new state. The old control hears that it lost the focus
        // first, then the new one that it got it. Focusing the same control again adds a line to
        // Calls but notifies nobody.
        c->Parent->Focus = c;
        if (was && was != c) was->Sink->FocusLeft();
        if (was != c) c->Sink->FocusEntered(reason);
    };
    // A hidden window's control does not have the focus, but the window remembers it, and the
    // answer turns true again when the window is shown.
    o.ControlHasFocus = [](const Control* c) { return c->Parent && c->Parent->Focus == c && c->Parent->Visible; };
    o.EditSelectAll = [](Control*) {};
    o.EditAddMenuEntry = [](Control*, std::string_view, std::string_view, std::function<void()>) {};
    o.ButtonSetDefault = [](Control*, bool) {};
    o.LabelSetTarget = [](Control*, Control*) {};
    o.LabelSetSelectable = [](Control*, bool) {};
    o.ControlSetDescription = [](Control*, std::string_view) {};
    o.CanvasFill = [](Canvas&, Rect, Rgb) {};
    o.CanvasText = [](Canvas&, Rect, std::string_view, const Font*, Rgb, bool, TextFormat) {};
    o.CanvasPixels = [](Canvas&, const PixelView&, Rect, Rect) {};
    o.SystemColorOf = [](SystemColor) -> Rgb { return 0; };
    o.ErrorBoxShow = [](std::string_view text, std::string_view caption, Window* owner) {
        Record("ErrorBoxShow " + Id(owner) + " [" + std::string(caption) + "] " + std::string(text));
        // Runs after the line is recorded and before the call returns, so whatever the hook causes
        // is listed after the box. Without a hook the box closes at once.
        if (F().WhileBoxOpen) F().WhileBoxOpen();
    };
    o.RegionDecimalSeparator = []() -> std::optional<std::string> { return "."; };
    o.RegionWatch = [](std::function<void()>) {};
    o.ControlSetName = [](Control* c, std::string_view name) { c->Name = std::string(name); };
    o.ControlTextExtent = [](const Control*, std::string_view text, TextFormat) {
        return Size{int(text.size()) * 6, 13};
    };
    o.ControlLineHeight = [](const Control*) { return 13; };
    // Goes straight to the sink without looking at Enabled or Visible.
    o.ButtonClick = [](Control* c) { c->Sink->Clicked(); };
    o.WindowAddKey = [](Window*, Key, std::function<void()>) {};
    o.WindowIsBlocked = [](const Window*) { return false; };
    o.EditSetMenuEntriesEnabled = [](Control*, bool) {};
    o.ControlSetHint = [](Control*, std::string_view) {};
    o.ApplicationName = [] { return F().ProgramName; };
    o.ToolkitApplicationExists = [] { return F().ToolkitApplication; };
    o.WindowSetName = [](Window* w, std::string_view name) { w->Name = std::string(name); };
    o.WindowRealize = [](Window* w) {
        w->Realized = true;
        Record("WindowRealize " + Id(w));
    };
    o.WindowFocusedControl = [](const Window* w) { return w->Focus; };
    return o;
}

// Built on first use. Reset assigns new contents to this same object, so references obtained
// earlier stay valid.
Operations& Current() {
    static Operations table = Defaults();
    return table;
}

}  // namespace

const Operations& Backend() { return Current(); }

}  // namespace components::platform

namespace test {

FakePlatform& FakePlatform::Get() {
    static FakePlatform platform;
    return platform;
}

components::platform::Operations& FakePlatform::Table() { return components::platform::Current(); }

void FakePlatform::Reset() {
    // These windows still belong to the code that created them and will come back through
    // WindowFree, so they must stay on the list.
    const std::vector<components::platform::Window*> windows = Windows;
    FakePlatform fresh;
    fresh.Windows = windows;
    // Numbering goes on, so a new window never shares an id with one that survived the reset.
    fresh.NextId = NextId;
    *this = std::move(fresh);
    Table() = components::platform::Defaults();
}

// The result follows the order of Calls, not of the names. A name must be the line's whole first
// word: "WindowSet" does not find "WindowSetTitle 1 x", while "LoopRun" finds both "LoopRun" and
// "LoopRun ended".
std::vector<std::string> FakePlatform::CallsOf(std::initializer_list<std::string_view> names) const {
    std::vector<std::string> lines;
    for (const std::string& line : Calls)
        for (std::string_view name : names)
            if (line.starts_with(name) && (line.size() == name.size() || line[name.size()] == ' ')) {
                lines.push_back(line);
                // One match is enough; without this a name given twice would add the line twice.
                break;
            }
    return lines;
}

// The last line ends in "\n" too, so expected text needs it; no lines give an empty string.
std::string FakePlatform::Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Takes no notice of QuitAsked, unlike LoopRun, and ends only when the queue is empty, so work
// that keeps posting itself would run forever.
void FakePlatform::RunPosted() {
    while (!Posted.empty()) {
        std::function<void()> work = std::move(Posted.front());
        Posted.pop_front();
        work();
    }
}

}  // namespace test
