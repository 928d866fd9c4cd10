#pragma once
// A session bus that takes connections and never answers, or one that has
// stopped taking them and whose queue of connections is full, would hold
// start-up for ever: Qt's accessibility bridge connects to the bus on the
// main thread the first time a control changes, while the window is built,
// and Qt's platform services may connect while the application object is
// created; each waits without limit for the bus. So start-up first asks the
// bus itself, as every client begins: the authentication, then Hello. A bus
// that has not answered within the limit is not used for the rest of the
// run: the window comes up without accessibility, and one line on standard
// error says why.

#include <chrono>
#include <memory>
#include <string>
#include <pthread.h>
#include <vector>

namespace app {

inline constexpr std::chrono::seconds kSessionBusAnswerLimit{5};

enum class BusAnswer {
    Answered,   // it answered Hello
    Silent,     // it took the connection and said nothing within the limit
    Failed,     // refused, closed or not there: the bus's clients fail at once
    NotChecked  // no address of a kind checked here: left to the bus's clients
};

// The Unix sockets of a D-Bus address list ("unix:path=...;unix:abstract=...")
// in the order a client tries them, up to the first address of another
// kind; with no list, the runtime folder's "bus" socket when there is one,
// which is where a client looks then. A leading zero byte marks an
// abstract socket name.
std::vector<std::string> SessionBusSockets(const char* addressList, const char* runtimeFolder);

// Connects to the first of `sockets` that takes the connection, as a
// client does, authenticates as the user and sends Hello, waiting for each
// answer until `deadline` at most, or until `cancel` (a descriptor, when
// not -1) becomes readable.
BusAnswer AskBus(const std::vector<std::string>& sockets, std::chrono::steady_clock::time_point deadline,
                 int cancel = -1);

// Asks the session bus of the environment on a thread of its own from its
// construction, so that start-up goes on meanwhile (on a small stack: the
// check uses little, and a process short of memory may need the room);
// without a thread to spare, it asks in Settle.
class SessionBusCheck {
public:
    explicit SessionBusCheck(std::chrono::milliseconds limit = kSessionBusAnswerLimit);
    // Abandons a check still waiting.
    ~SessionBusCheck();
    SessionBusCheck(const SessionBusCheck&) = delete;
    SessionBusCheck& operator=(const SessionBusCheck&) = delete;

    // Waits for the answer, until the limit after construction at most.
    // A silent bus is then replaced, for the rest of the process, by an
    // address no client can connect to, so that they fail at once instead
    // of waiting on it, and a line on standard error says so. Call before
    // anything can connect to the session bus; returns the answer.
    BusAnswer Settle();

private:
    static void* Run(void* state);

    struct State;
    std::shared_ptr<State> state_;
    pthread_t thread_{};
    bool threadRunning_ = false;
};

}  // namespace app
