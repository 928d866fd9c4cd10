#pragma once
// Turns POSIX signals into a Qt signal delivered by the event loop. The
// signal handler only writes the signal number into a pipe (which is
// async-signal-safe); the reading end is watched by a QSocketNotifier.

#include <QObject>
#include <csignal>
#include <initializer_list>
#include <vector>

class QSocketNotifier;

namespace components {

class SignalNotifier : public QObject {
    Q_OBJECT
public:
    // Only one notifier may exist at a time.
    SignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~SignalNotifier() override;

signals:
    void Received(int signalNumber);

private:
    void Drain();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    std::vector<std::pair<int, struct sigaction>> previous_;
};

}  // namespace components
