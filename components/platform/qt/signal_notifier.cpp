/*
 * Turns SIGTERM and SIGHUP into the Qt signal Received: the handler writes the signal number to a
 * pipe, and a socket notifier lets the event loop read it in Drain. This holds only between
 * Deliver(true) and Deliver(false); at other times the handler ends the process at once with
 * status 0.
 */
#include "components/platform/qt/signal_notifier.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace components {
namespace {

constexpr int kSessionEndSignals[] = {SIGTERM, SIGHUP};

int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t delivering = 0;
bool notifierExists = false;

extern "C" void OnSessionEnd(int signalNumber) {
    if (!delivering) ::_exit(0);
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool InstallSessionEndHandlers() noexcept {
    if (pipeEnds[0] != -1) return true;
    // Non-blocking at both ends: a full pipe cannot stall the handler, and Drain's loop ends when
    // the pipe is empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A blocked signal mask is inherited from the parent process, so both signals are unblocked
    // explicitly.
    sigset_t unblocked;
    sigemptyset(&unblocked);
    for (int number : kSessionEndSignals) {
        ::sigaction(number, &action, nullptr);
        sigaddset(&unblocked, number);
    }
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    return true;
}

SignalNotifier::SignalNotifier(QObject* parent) : QObject(parent) {
    if (notifierExists) throw std::logic_error("only one SignalNotifier may exist");
    if (!InstallSessionEndHandlers()) throw std::runtime_error("cannot create the signal pipe");
    notifierExists = true;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalNotifier::Drain);
}

SignalNotifier::~SignalNotifier() {
    // Cleared first, so a signal from here on ends the process instead of waiting unread in the
    // pipe.
    delivering = 0;
    delete notifier_;
    notifierExists = false;
}

void SignalNotifier::Deliver(bool on) { delivering = on ? 1 : 0; }

void SignalNotifier::Drain() {
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1) emit Received(byte);
}

}  // namespace components
