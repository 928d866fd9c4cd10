#pragma once
// The end of the session reaches the program as SIGTERM or SIGHUP. Their
// handlers are installed first thing in main, before the application
// object or anything else exists, together with the pipe they write to.
// Until an event loop takes them, such a signal ends the process at once
// with exit code 0, as the end of a session does, however far start-up has
// got (even while it waits inside Qt for a bus that never answers). While
// a loop takes them, the handler only writes the signal's number into the
// pipe (which is async-signal-safe) and a SignalNotifier, watching the
// pipe's reading end, turns it into a Qt signal delivered by that loop.

#include <QObject>

class QSocketNotifier;

namespace components {

// Installs the handlers of SIGTERM and SIGHUP and their pipe, once, and
// unblocks both signals should the starting program have blocked them.
// False when no pipe can be had (no descriptors left): the application
// object then reports it as a start-up failure.
bool InstallSessionEndHandlers() noexcept;

class SignalNotifier : public QObject {
    Q_OBJECT
public:
    // Installs the handlers if main has not. Only one notifier may exist
    // at a time.
    explicit SignalNotifier(QObject* parent = nullptr);
    ~SignalNotifier() override;

    // While on, the session's end is delivered as Received by the event
    // loop; while off (the default) it ends the process at once.
    void Deliver(bool on);

signals:
    void Received(int signalNumber);

private:
    void Drain();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace components
