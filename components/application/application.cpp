#include "components/application/application.h"

#include <QEvent>
#include <QMetaObject>
#include <csignal>
#include <optional>

#include "components/application/application_icon.h"
#include "components/application/failure_boundary.h"
#include "components/application/failure_report.h"
#include "components/application/signal_notifier.h"
#include "components/platform/qt/qt_backend.h"

namespace components {

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(applicationName()) {
    // The program ends only through its main window or the session's end.
    setQuitOnLastWindowClosed(false);
    setWindowIcon(ApplicationIcon());
    sessionEnd_ = new SignalNotifier(this);
    connect(sessionEnd_, &SignalNotifier::Received, this, &TApplication::EndLoop);
    SetFailureBoxApplication(title_.toStdString(), nullptr);
}

TApplication::~TApplication() {
    DestroyForms();
    ForgetFailureBoxApplication();
}

void TApplication::SetTitle(const QString& title) {
    title_ = title;
    SetFailureBoxApplication(title_.toStdString(), mainWindow_);
}

TApplication* TApplication::Instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::Run() {
    terminated_ = false;
    quitPosted_ = false;
    ShowMainForm();
    if (!mainForm_ || showCommand_ == kShowMinNoActive) QueueDeferredWork();
    // From here the loop takes the session's end; before, and after it, the
    // session's end ends the process at once.
    sessionEnd_->Deliver(true);
    exec();
    sessionEnd_->Deliver(false);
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
    QMetaObject::invokeMethod(this, &TApplication::RunDeferredWork, Qt::QueuedConnection);
}

void TApplication::Terminate() {
    if (quitPosted_) return;
    quitPosted_ = true;
    QMetaObject::invokeMethod(this, &TApplication::EndLoop, Qt::QueuedConnection);
}

void TApplication::DestroyForms() {
    SetFailureBoxApplication(title_.toStdString(), nullptr);
    platform::qt::DetachWindow(mainWindow_);
    mainWindow_ = nullptr;
    while (!forms_.empty()) {
        delete forms_.back();
        forms_.pop_back();
    }
    mainForm_ = nullptr;
}

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool TApplication::notify(QObject* receiver, QEvent* event) {
    if (!deferred_.empty()) {
        // Whatever the user does reaches a handler through an input event:
        // the work runs before the first one is dispatched.
        if (IsInput(event->type())) RunDeferredWork();
        // A paint of the main window queues the work behind the painting
        // in progress, which sends it to the screen first.
        if (event->type() == QEvent::Paint && receiver->isWidgetType() &&
            static_cast<QWidget*>(receiver)->window() == mainForm_) {
            QueueDeferredWork();
        }
    }
    std::optional<PaintInProgress> painting;
    if (event->type() == QEvent::Paint) painting.emplace();
    // The last net (failure_boundary.h).
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentFailure();
        return false;
    }
}

bool TApplication::event(QEvent* event) {
    // Qt's own quit would first try to close every window; here a quit
    // comes from the session manager and ends the program at once.
    if (event->type() == QEvent::Quit) {
        EndLoop();
        return true;
    }
    return QApplication::event(event);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    // Closing the main window in any way asks nothing and requests the
    // termination; the window is neither hidden nor freed at this point.
    if (watched == mainForm_ && event->type() == QEvent::Close) {
        event->ignore();
        Terminate();
        return true;
    }
    return QApplication::eventFilter(watched, event);
}

void TApplication::Adopt(QWidget* form) {
    forms_.emplace_back(form);
    if (mainForm_) return;
    mainForm_ = form;
    // The failure box is owned by the main window.
    mainWindow_ = platform::qt::AttachWindow(*form, *form);
    SetFailureBoxApplication(title_.toStdString(), mainWindow_);
    form->installEventFilter(this);
    form->winId();
}

void TApplication::ShowMainForm() {
    if (!mainForm_) return;
    switch (showCommand_) {
        case kShowMaximized:
            mainForm_->showMaximized();
            break;
        case kShowMinNoActive:
            mainForm_->showMinimized();
            break;
        default:
            mainForm_->show();
    }
}

void TApplication::EndLoop() {
    terminated_ = true;
    exit(0);
}

}  // namespace components
