#pragma once
// The Qt backend's window and application objects. A window of the layer
// is a top-level QtWindow whose client area scrolls (client_scroll_area.h);
// the application object is a QtApplication, which runs the event loop,
// takes the end of the session and is the last net for failures that
// escape an event handler.

#include <QApplication>
#include <QSize>
#include <QWidget>

#include "components/platform/platform.h"

namespace components {
class SignalNotifier;
}

namespace components::platform::qt {

class ClientScrollArea;

class QtWindow : public QWidget {
public:
    explicit QtWindow(WindowSink& sink);

    ClientScrollArea& ScrollArea() const { return *area_; }
    // The widget that holds the controls.
    QWidget& Client() const;

    // Puts the frame's top-left corner at place; the frame is to be
    // outerSize, once the window manager's frame is known (an empty size
    // leaves the size alone).
    void Place(QPoint place, QSize outerSize);

    // A widget of the window is about to paint: the first time, the sink
    // is told.
    void Painting();

protected:
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Sets the client size so that the outer size, frame included, is the
    // one it opens with, once the window manager's frame is known.
    void FitOuterSize();

    WindowSink& sink_;
    ClientScrollArea* area_;
    QSize openSize_;
    bool outerSizePending_ = false;
    bool painted_ = false;
};

class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv, ApplicationSink& sink);
    ~QtApplication() override;

    // Runs the event loop; while it runs, the end of the session is
    // delivered through it.
    void RunLoop();

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    ApplicationSink& sink_;
    SignalNotifier* sessionEnd_;
};

}  // namespace components::platform::qt
