#include "components/platform/qt/qt_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QWindow>
#include <optional>

#include "components/application/failure_report.h"
#include "components/platform/qt/signal_notifier.h"
#include "components/platform/qt/client_scroll_area.h"
#include "components/platform/qt/qt_backend.h"

namespace components::platform::qt {

QtWindow::QtWindow(WindowSink& sink) : QWidget(nullptr, Qt::Window), sink_(sink), area_(new ClientScrollArea(this)) {
    SubstituteFreeFonts();
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // A control that receives the focus outside the visible part of the
    // client area, in whatever way, is scrolled into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->parentWidget() == &Client()) area_->ScrollInView(*now);
    });
}

QWidget& QtWindow::Client() const { return *area_->Content(); }

// The frame's size is the outer size the window opens with, whatever frame
// the window manager draws: once the frame is known, the client area is
// made that size less the frame (FitOuterSize). So the place is decided
// before the window system has a window for it and before any frame is
// known, with no estimate of the frame: the window asks for its frame's
// top-left corner to be put there, and the window manager keeps that
// corner where it is when the client area is resized.
void QtWindow::Place(QPoint place, QSize outerSize) {
    move(place);
    if (outerSize.isEmpty()) return;
    openSize_ = outerSize;
    resize(openSize_);
    outerSizePending_ = true;
}

void QtWindow::Painting() {
    if (painted_) return;
    painted_ = true;
    sink_.FirstPainted();
}

bool QtWindow::focusNextPrevChild(bool next) {
    sink_.FocusNext(next);
    return true;
}

bool QtWindow::event(QEvent* event) {
    const bool result = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            FitOuterSize();
            break;
        default:
            break;
    }
    return result;
}

void QtWindow::FitOuterSize() {
    if (!outerSizePending_ || !windowHandle() || !isVisible()) return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;
    outerSizePending_ = false;
    resize(openSize_.width() - frame.left() - frame.right(), openSize_.height() - frame.top() - frame.bottom());
}

void QtWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    area_->setGeometry(rect());
}

// Closing the window in any way (the program, the window manager's close,
// Alt+F4) asks the layer, which may keep it open.
void QtWindow::closeEvent(QCloseEvent* event) {
    if (sink_.CloseRequested()) event->accept();
    else event->ignore();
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

QtApplication::QtApplication(int& argc, char** argv, ApplicationSink& sink)
    : QApplication(argc, argv), sink_(sink) {
    // The program ends only through its main window or the session's end.
    setQuitOnLastWindowClosed(false);
    sessionEnd_ = new SignalNotifier(this);
    connect(sessionEnd_, &SignalNotifier::Received, this, [this] { sink_.SessionEnding(); });
}

QtApplication::~QtApplication() { delete sessionEnd_; }

void QtApplication::RunLoop() {
    // From here the loop takes the session's end; before, and after it, the
    // session's end ends the process at once.
    sessionEnd_->Deliver(true);
    exec();
    sessionEnd_->Deliver(false);
}

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    // Whatever the user does reaches a handler through an input event: the
    // layer hears of each one before it is dispatched.
    if (IsInput(event->type())) sink_.InputArriving();
    std::optional<PaintInProgress> painting;
    if (event->type() == QEvent::Paint) {
        painting.emplace();
        if (receiver->isWidgetType())
            if (auto* window = dynamic_cast<QtWindow*>(static_cast<QWidget*>(receiver)->window())) window->Painting();
    }
    // The last net (failure_boundary.h).
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentFailure();
        return false;
    }
}

bool QtApplication::event(QEvent* event) {
    // Qt's own quit would first try to close every window; here a quit
    // comes from the session manager and ends the program at once.
    if (event->type() == QEvent::Quit) {
        sink_.SessionEnding();
        return true;
    }
    return QApplication::event(event);
}

}  // namespace components::platform::qt
