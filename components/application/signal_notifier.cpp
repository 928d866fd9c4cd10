/*
 * Passes POSIX signals on to Qt's event loop through a pipe, one byte per signal. The constructor
 * opens the pipe before it installs the handlers, and the destructor restores the old handlers
 * before it closes the pipe, so the descriptor outlives the handler that writes to it. Drain runs
 * from the event loop and emits Received for each byte.
 */
#include "components/application/signal_notifier.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace components {
namespace {

volatile std::sig_atomic_t writeEnd = -1;

extern "C" void WriteSignalNumber(int signalNumber) {
    // The interrupted code may be about to read errno after a call of its own, so the write must
    // leave no trace there.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

SignalNotifier::SignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent) {
    if (writeEnd != -1) throw std::logic_error("only one SignalNotifier may exist");
    // Non-blocking at both ends: a full pipe drops the byte instead of hanging the handler, and
    // Drain's loop ends once the pipe is empty.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the signal pipe");
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalNotifier::Drain);

    struct sigaction action {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : signalNumbers) {
        struct sigaction old {};
        ::sigaction(number, &action, &old);
        previous_.emplace_back(number, old);
    }
}

SignalNotifier::~SignalNotifier() {
    for (const auto& [number, old] : previous_) ::sigaction(number, &old, nullptr);
    writeEnd = -1;
    delete notifier_;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void SignalNotifier::Drain() {
    unsigned char byte = 0;
    while (::read(pipe_[0], &byte, 1) == 1) emit Received(byte);
}

}  // namespace components
