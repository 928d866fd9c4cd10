// TApplication over the platform's table (application.h).

#include "components/application/application.h"

#include "components/application/failure_boundary.h"
#include "components/application/failure_report.h"
#include "components/application/resources.h"

namespace components {
namespace {

using platform::Backend;

TApplication* instance = nullptr;

}  // namespace

TApplication::TApplication(int& argc, char** argv) {
    Backend().ApplicationStart(argc, argv, *this);
    instance = this;
    title_ = Backend().ApplicationName();
    // Without the icon resource (or with a damaged one) the platform's
    // standard icon.
    const std::optional<ResourceBytes> icon = FindResource("MAINICON");
    Backend().ApplicationSetIcon(icon ? *icon : ResourceBytes{});
    showCommand_ = static_cast<int>(Backend().ApplicationShowCommand());
    SetFailureBoxApplication(title_, nullptr);
}

TApplication::~TApplication() {
    DestroyForms();
    ForgetFailureBoxApplication();
    instance = nullptr;
    Backend().ApplicationEnd();
}

TApplication* TApplication::Instance() { return instance; }

void TApplication::SetTitle(std::string_view title) {
    title_ = std::string(title);
    SetFailureBoxApplication(title_, mainForm_ ? mainForm_->Handle() : nullptr);
}

void TApplication::Run() {
    terminated_ = false;
    quitPosted_ = false;
    ShowMainForm();
    // A window started minimised is not painted: nothing waits for it.
    if (!mainForm_ || ShowCommandOf(showCommand_) == platform::ShowCommand::Minimized ||
        ShowCommandOf(showCommand_) == platform::ShowCommand::MinNoActive)
        QueueDeferredWork();
    Backend().LoopRun();
}

void TApplication::DeferUntilPainted(std::function<void()> work) { deferred_.push_back(std::move(work)); }

void TApplication::RunDeferredWork() {
    deferredQueued_ = false;
    std::vector<std::function<void()>> work;
    work.swap(deferred_);
    for (auto& item : work) Guarded(item);
}

void TApplication::QueueDeferredWork() {
    if (deferredQueued_ || deferred_.empty()) return;
    deferredQueued_ = true;
    Backend().LoopPost([this] { RunDeferredWork(); });
}

// Whatever the user does reaches a handler through an input event: the
// deferred work runs before the first one is dispatched.
void TApplication::InputArriving() {
    if (!deferred_.empty()) RunDeferredWork();
}

void TApplication::Terminate() {
    if (quitPosted_) return;
    quitPosted_ = true;
    Backend().LoopPost([this] { EndLoop(); });
}

void TApplication::DestroyForms() {
    while (!forms_.empty()) {
        delete forms_.back();
        forms_.pop_back();
    }
    mainForm_ = nullptr;
    SetFailureBoxApplication(title_, nullptr);
}

void TApplication::Adopt(TForm* form) {
    forms_.push_back(form);
    if (mainForm_) return;
    mainForm_ = form;
    Backend().WindowRealize(form->Handle());
    SetFailureBoxApplication(title_, mainForm_->Handle());
    // Closing the main window in any way asks nothing and requests the
    // termination; the window is neither hidden nor freed at this point.
    form->SetOnCloseRequest([this] {
        Terminate();
        return false;
    });
    // The main window's first paint queues the deferred work behind it.
    form->SetOnFirstPaint([this] { QueueDeferredWork(); });
}

void TApplication::ShowMainForm() {
    if (!mainForm_) return;
    Backend().WindowShow(mainForm_->Handle(), ShowCommandOf(showCommand_));
}

// Maximised, minimised (active or not: SW_SHOWMINIMIZED, SW_MINIMIZE,
// SW_SHOWMINNOACTIVE, which a shortcut's "Run: Minimized" passes), or else
// the normal state.
platform::ShowCommand TApplication::ShowCommandOf(int command) {
    switch (command) {
        case kShowMaximized: return platform::ShowCommand::Maximized;
        case kShowMinimized: return platform::ShowCommand::Minimized;
        case kShowMinimize:
        case kShowMinNoActive: return platform::ShowCommand::MinNoActive;
        default: return platform::ShowCommand::Normal;
    }
}

void TApplication::EndLoop() {
    terminated_ = true;
    Backend().LoopQuit();
}

}  // namespace components
