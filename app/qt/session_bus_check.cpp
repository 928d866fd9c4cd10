#include "app/qt/session_bus_check.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "text/ascii.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// What clients are given in place of a silent bus: a transport that does
// not exist, which they refuse at once.
constexpr const char* kNoBus = "disabled:";

// The check's thread runs a few calls deep, with buffers of a few hundred
// bytes; sanitizers want more.
constexpr std::size_t kCheckStack = 256 * 1024;

std::string RuntimeBus(const char* runtimeFolder) {
    if (!runtimeFolder || !*runtimeFolder) return {};
    return std::string(runtimeFolder) + "/bus";
}

bool IsSocket(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The socket of one "unix:" address, or nothing when it names none.
std::string UnixSocket(std::string_view keys, const char* runtimeFolder) {
    while (!keys.empty()) {
        const std::size_t comma = keys.find(',');
        const std::string_view pair = keys.substr(0, comma);
        keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = pair.substr(0, equals);
        const std::string value = ascii::PercentDecodedKeepingBroken(pair.substr(equals + 1));
        if (key == "path") return value;
        if (key == "abstract") return std::string(1, '\0') + value;
        if (key == "runtime" && value == "yes") return RuntimeBus(runtimeFolder);
    }
    return {};
}

int Remaining(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(left) + 1;
}

// How a wait on the bus ended; any other outcome is the bus's answer.
enum class Wait { Ready, TimedOut, Cancelled, Failed };

BusAnswer AnswerFor(Wait wait) {
    switch (wait) {
        case Wait::TimedOut:
            return BusAnswer::Silent;
        case Wait::Cancelled:
            return BusAnswer::NotChecked;
        default:
            return BusAnswer::Failed;
    }
}

// Waits for `events` on `fd` until the deadline or the cancel.
Wait WaitFor(int fd, short events, Clock::time_point deadline, int cancel) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {cancel, POLLIN, 0}};
        const int n = ::poll(fds, cancel >= 0 ? 2 : 1, Remaining(deadline));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Wait::Failed;
        if (cancel >= 0 && fds[1].revents) return Wait::Cancelled;
        // A hang-up or an error shows in the read or write that follows.
        if (fds[0].revents) return Wait::Ready;
        if (Clock::now() >= deadline) return Wait::TimedOut;
    }
}

class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

Wait Send(int fd, std::string_view data, Clock::time_point deadline, int cancel) {
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const Wait w = WaitFor(fd, POLLOUT, deadline, cancel); w != Wait::Ready) return w;
            continue;
        }
        return Wait::Failed;
    }
    return Wait::Ready;
}

// Reads what has come, waiting for it; Failed once the bus has closed.
Wait Receive(int fd, std::string& into, Clock::time_point deadline, int cancel) {
    for (;;) {
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, std::size_t(n));
            return Wait::Ready;
        }
        if (n == 0) return Wait::Failed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Wait::Failed;
        if (const Wait w = WaitFor(fd, POLLIN, deadline, cancel); w != Wait::Ready) return w;
    }
}

void AppendUint32(std::string& to, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) to += char((value >> (8 * i)) & 0xFF);
}

// The method call every client sends first, to be given its name on the
// bus: little-endian, serial 1, no body.
std::string HelloMessage() {
    std::string fields;
    auto field = [&fields](char code, char type, std::string_view value) {
        while (fields.size() % 8) fields += '\0';
        fields += code;
        fields += '\1';
        fields += type;
        fields += '\0';
        AppendUint32(fields, std::uint32_t(value.size()));
        fields.append(value);
        fields += '\0';
    };
    field(1, 'o', "/org/freedesktop/DBus");  // path
    field(6, 's', "org.freedesktop.DBus");   // destination
    field(2, 's', "org.freedesktop.DBus");   // interface
    field(3, 's', "Hello");                  // member
    std::string message = {'l', 1, 0, 1};    // method call, no flags, version 1
    AppendUint32(message, 0);                // body length
    AppendUint32(message, 1);                // serial
    AppendUint32(message, std::uint32_t(fields.size()));
    message += fields;
    while (message.size() % 8) message += '\0';
    return message;
}

// The authentication as the owner of the process, then Hello.
BusAnswer Converse(int fd, Clock::time_point deadline, int cancel) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string auth(1, '\0');
    auth += "AUTH EXTERNAL ";
    for (const char c : std::to_string(::getuid())) {
        auth += kHex[(unsigned char)c >> 4];
        auth += kHex[c & 0xF];
    }
    auth += "\r\n";
    if (const Wait w = Send(fd, auth, deadline, cancel); w != Wait::Ready) return AnswerFor(w);
    std::string reply;
    while (reply.find("\r\n") == std::string::npos) {
        if (reply.size() > 4096) return BusAnswer::Failed;
        if (const Wait w = Receive(fd, reply, deadline, cancel); w != Wait::Ready) return AnswerFor(w);
    }
    // Refused: its clients are refused as quickly.
    if (reply.rfind("OK ", 0) != 0) return BusAnswer::Answered;
    if (const Wait w = Send(fd, "BEGIN\r\n" + HelloMessage(), deadline, cancel); w != Wait::Ready)
        return AnswerFor(w);
    std::string answer;
    if (const Wait w = Receive(fd, answer, deadline, cancel); w != Wait::Ready) return AnswerFor(w);
    return BusAnswer::Answered;
}

// How long a connection refused for a full queue waits before it is tried
// again: a blocking client's connect waits for room in the queue without
// any limit, and the kernel tells a non-blocking one nothing of it.
constexpr std::chrono::milliseconds kFullQueueRetry{20};

// Connects as a client of the bus does. A bus whose queue of connections
// not yet taken is full holds a client's connect until it takes one,
// which a bus that has hung never does: it is as silent as a bus that
// takes the connection and never answers.
Wait Connect(int fd, const sockaddr_un& address, socklen_t length, Clock::time_point deadline, int cancel) {
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return Wait::Ready;
        if (errno == EINTR) continue;
        if (errno == EINPROGRESS) {
            if (const Wait w = WaitFor(fd, POLLOUT, deadline, cancel); w != Wait::Ready) return w;
            int error = 0;
            socklen_t size = sizeof error;
            const bool connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
            return connected ? Wait::Ready : Wait::Failed;
        }
        if (errno != EAGAIN) return Wait::Failed;
        // Only the cancel can end this wait early: the socket itself tells
        // nothing until it is connected.
        const auto pause = std::min(kFullQueueRetry, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
        if (pause <= std::chrono::milliseconds::zero()) return Wait::TimedOut;
        pollfd fds[1] = {{cancel, POLLIN, 0}};
        const int n = ::poll(fds, cancel >= 0 ? 1 : 0, int(pause.count()));
        if (n > 0) return Wait::Cancelled;
    }
}

std::string Description(const char* addressList, const std::vector<std::string>& sockets) {
    if (addressList && *addressList) return addressList;
    return "unix:path=" + (sockets.empty() ? std::string() : sockets.front());
}

}  // namespace

std::vector<std::string> SessionBusSockets(const char* addressList, const char* runtimeFolder) {
    std::vector<std::string> sockets;
    if (!addressList || !*addressList) {
        const std::string bus = RuntimeBus(runtimeFolder);
        if (!bus.empty() && IsSocket(bus)) sockets.push_back(bus);
        return sockets;
    }
    std::string_view list(addressList);
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        const std::string_view address = list.substr(0, semicolon);
        list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
        if (address.empty()) continue;
        const std::size_t colon = address.find(':');
        if (colon == std::string_view::npos) return {};  // not an address list: clients refuse it
        if (address.substr(0, colon) != "unix") break;
        std::string socket = UnixSocket(address.substr(colon + 1), runtimeFolder);
        if (socket.empty()) break;
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

BusAnswer AskBus(const std::vector<std::string>& sockets, Clock::time_point deadline, int cancel) {
    if (sockets.empty()) return BusAnswer::NotChecked;
    for (const std::string& name : sockets) {
        Socket socket;
        if (socket.Fd() < 0) return BusAnswer::Failed;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= sizeof address.sun_path) continue;
        std::memcpy(address.sun_path, name.data(), name.size());
        const bool abstract = name.front() == '\0';
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + name.size() + (abstract ? 0 : 1));
        const Wait connected = Connect(socket.Fd(), address, length, deadline, cancel);
        // Not there, or refused: a client tries the next address.
        if (connected == Wait::Failed) continue;
        if (connected != Wait::Ready) return AnswerFor(connected);
        return Converse(socket.Fd(), deadline, cancel);
    }
    return BusAnswer::Failed;
}

struct SessionBusCheck::State {
    std::vector<std::string> sockets;
    std::string address;
    std::chrono::milliseconds limit{};
    Clock::time_point deadline;
    std::atomic<BusAnswer> answer{BusAnswer::NotChecked};
    int cancel = -1;
    bool settled = false;

    ~State() {
        if (cancel >= 0) ::close(cancel);
    }
};

SessionBusCheck::SessionBusCheck(std::chrono::milliseconds limit) : state_(std::make_shared<State>()) {
    State& state = *state_;
    state.limit = limit;
    state.deadline = Clock::now() + limit;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    state.sockets = SessionBusSockets(address, std::getenv("XDG_RUNTIME_DIR"));
    if (state.sockets.empty()) return;
    state.address = Description(address, state.sockets);
    state.cancel = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    ::pthread_attr_setstacksize(&attributes, kCheckStack);
    auto* shared = new std::shared_ptr<State>(state_);
    threadRunning_ = ::pthread_create(&thread_, &attributes, &SessionBusCheck::Run, shared) == 0;
    // Without a thread to spare, Settle asks.
    if (!threadRunning_) delete shared;
    ::pthread_attr_destroy(&attributes);
}

void* SessionBusCheck::Run(void* shared) {
    const std::unique_ptr<std::shared_ptr<State>> state(static_cast<std::shared_ptr<State>*>(shared));
    (*state)->answer = AskBus((*state)->sockets, (*state)->deadline, (*state)->cancel);
    return nullptr;
}

SessionBusCheck::~SessionBusCheck() {
    if (!threadRunning_) return;
    if (state_->cancel >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(state_->cancel, &one, sizeof one);
    }
    ::pthread_join(thread_, nullptr);
}

BusAnswer SessionBusCheck::Settle() {
    State& state = *state_;
    if (state.settled) return state.answer;
    state.settled = true;
    if (threadRunning_) {
        ::pthread_join(thread_, nullptr);
        threadRunning_ = false;
    } else if (!state.sockets.empty()) state.answer = AskBus(state.sockets, state.deadline, -1);
    const BusAnswer answer = state.answer;
    if (answer != BusAnswer::Silent) return answer;
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray(kNoBus));
    const auto milliseconds = state.limit.count();
    const std::string limit = milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                                       : std::to_string(milliseconds) + " ms";
    std::fprintf(stderr, "The session bus %s did not answer within %s: accessibility is off for this run.\n",
                 state.address.c_str(), limit.c_str());
    return answer;
}

}  // namespace app
