#pragma once
// TApplication: the one application object of the process. It holds the
// title, the main window, the terminated flag and the start-up show
// command, runs Qt's event loop and is the last net for failures that
// escape an event handler.

#ifdef RUBLEMER_PLATFORM_WIN32
#include "components/application/application_neutral.h"
#else

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

#include "components/platform/platform.h"

namespace components {

class SignalNotifier;

// Show commands of the starting program.
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowMinNoActive = 7;
inline constexpr int kShowDefault = 10;

class TApplication : public QApplication {
    Q_OBJECT
public:
    // Sets the application icon ("MAINICON") and starts listening for the
    // end of the session.
    TApplication(int& argc, char** argv);
    // Exit processing: frees the forms first, then the application.
    ~TApplication() override;

    // The application object, or nullptr when there is none of this kind.
    static TApplication* Instance();

    // Runs the platform's initialisation hook; none is installed.
    void Initialize() {}

    const QString& Title() const { return title_; }
    void SetTitle(const QString& title);

    // The first form created with CreateForm; nullptr until then.
    QWidget* MainForm() const { return mainForm_; }
    bool Terminated() const { return terminated_; }

    // The show command passed by the starting program: kShowDefault on
    // this platform, which passes none.
    int ShowCommand() const { return showCommand_; }
    void SetShowCommand(int command) { showCommand_ = command; }

    // Creates a form of class T owned by the application. `ref` refers to
    // the new object before its construction begins and is empty again if
    // construction fails; the failure then passes on. The first form
    // becomes the main window, its system window created at once, hidden.
    template <class T>
    void CreateForm(T*& ref);

    // Shows the main window by the show command and runs the event loop
    // until the terminated flag is set.
    void Run();

    // Work that the main window's first paint need not wait for: it runs
    // once, in the order given, right after that paint, and in any case
    // before the application dispatches the first input event (mouse, key,
    // wheel, touch, tablet, input method), so that nothing the user does
    // can reach a handler with it undone. Without a main window to paint,
    // or with one shown minimised, it runs as soon as the loop runs.
    void DeferUntilPainted(std::function<void()> work);

    // Posts the quit: the loop still handles what is queued before it.
    void Terminate();

    // Exit processing: frees every form the application owns, newest first.
    void DestroyForms();

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Adopt(QWidget* form);
    void ShowMainForm();
    // Takes the quit: sets the terminated flag and ends the event loop,
    // nested loops included. The end of the session (log-off, shut-down,
    // SIGTERM, SIGHUP) comes here at once, without the posted quit.
    void EndLoop();
    // Runs the deferred work now, if any is left.
    void RunDeferredWork();
    void QueueDeferredWork();

    QString title_;
    QPointer<QWidget> mainForm_;
    // The main window as the failure box knows it.
    platform::Window* mainWindow_ = nullptr;
    std::vector<QPointer<QWidget>> forms_;
    bool terminated_ = false;
    bool quitPosted_ = false;
    int showCommand_ = kShowDefault;
    SignalNotifier* sessionEnd_ = nullptr;
    std::vector<std::function<void()>> deferred_;
    bool deferredQueued_ = false;
};

template <class T>
void TApplication::CreateForm(T*& ref) {
    static_assert(std::is_base_of_v<QWidget, T>, "a form is a widget");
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

#endif  // RUBLEMER_PLATFORM_WIN32
