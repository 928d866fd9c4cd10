#pragma once
// TApplication: the one application object of the process, over the
// platform's table (components/platform/platform.h). It holds the title,
// the main window, the terminated flag and the start-up show command, runs
// the platform's event loop, and tells the failure report its title and
// main window. The platform's own last net hands a failure that escapes an
// event handler to the failure report (failure_boundary.h).

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "components/controls/form.h"
#include "components/platform/platform.h"

namespace components {

// Show commands of the starting program.
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowMinimize = 6;
inline constexpr int kShowMinNoActive = 7;
inline constexpr int kShowDefault = 10;

class TApplication : protected platform::ApplicationSink {
public:
    // Starts the platform's application (fails when it cannot), sets the
    // application icon ("MAINICON") and reads the show command the program
    // was started with.
    TApplication(int& argc, char** argv);
    // Exit processing: frees the forms first, then the application.
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The application object, or nullptr.
    static TApplication* Instance();

    // Runs the platform's initialisation hook; none is installed.
    void Initialize() {}

    const std::string& Title() const { return title_; }
    void SetTitle(std::string_view title);

    // The first form created with CreateForm; nullptr until then.
    TForm* MainForm() const { return mainForm_; }
    bool Terminated() const { return terminated_; }

    // The show command passed by the starting program, kShowDefault when
    // it passed none.
    int ShowCommand() const { return showCommand_; }
    void SetShowCommand(int command) { showCommand_ = command; }

    // Creates a form of class T owned by the application. `ref` refers to
    // the new object before its construction begins and is empty again if
    // construction fails; the failure then passes on. The first form
    // becomes the main window, its platform's window created at once,
    // hidden until Run.
    template <class T>
    void CreateForm(T*& ref);

    // Shows the main window by the show command and runs the event loop
    // until the terminated flag is set.
    void Run();

    // Work that the main window's first paint need not wait for: it runs
    // once, in the order given, right after that paint, and in any case
    // before the platform dispatches the first input event (mouse, key,
    // wheel, touch, tablet, input method), so that nothing the user does can
    // reach a handler with it undone. Without a main window to paint, or
    // with one shown minimised, it runs as soon as the loop runs.
    void DeferUntilPainted(std::function<void()> work);

    // Posts the quit: the loop still handles what is queued before it.
    void Terminate();

    // Exit processing: frees every form the application owns, newest first.
    void DestroyForms();

protected:
    void SessionEnding() override { EndLoop(); }
    void InputArriving() override;

private:
    void Adopt(TForm* form);
    void ShowMainForm();
    static platform::ShowCommand ShowCommandOf(int command);
    // Takes the quit: sets the terminated flag and ends the event loop,
    // nested loops included. The end of the session (log-off, shut-down;
    // on Debian SIGTERM, SIGHUP and the session manager's quit) comes here
    // at once, without the posted quit.
    void EndLoop();
    void RunDeferredWork();
    void QueueDeferredWork();

    std::string title_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    bool terminated_ = false;
    bool quitPosted_ = false;
    int showCommand_ = kShowDefault;
    std::vector<std::function<void()>> deferred_;
    bool deferredQueued_ = false;
};

template <class T>
void TApplication::CreateForm(T*& ref) {
    static_assert(std::is_base_of_v<TForm, T>, "a form is a TForm");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* storage = ::operator new(sizeof(T));
    ref = static_cast<T*>(storage);
    try {
        ::new (storage) T();
    } catch (...) {
        ref = nullptr;
        ::operator delete(storage);
        throw;
    }
    Adopt(ref);
}

}  // namespace components
