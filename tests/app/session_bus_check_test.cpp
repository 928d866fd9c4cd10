// The check of the session bus at start-up: where a client would connect,
// and what a bus that answers, one that is silent and one that is gone
// each come to, the silent one within its limit.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/program.h"
#include "app/qt/session_bus_check.h"

namespace app {
// Answers by name in the tests' messages.
void PrintTo(BusAnswer answer, std::ostream* out) {
    // Indexed by the enumerator's value, so the names must stand in the order in which BusAnswer
    // declares its own.
    static constexpr const char* kNames[] = {"Answered", "Silent", "Failed", "NotChecked"};
    *out << kNames[int(answer)];
}
}  // namespace app

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using app::BusAnswer;

struct TempFolder {
    QTemporaryDir folder{QDir::tempPath() + "/session_bus_check-XXXXXX"};
    // Initialised after `folder`, which must stay declared first. The throw ends a test that has
    // no folder before it can use an empty path.
    std::string path = folder.isValid() ? folder.path().toStdString() : throw std::runtime_error("cannot make a temporary folder");
};

// A listening Unix socket at `path` that treats each connection one way.
class FakeBus {
public:
    enum Manner {
        Silent,        // takes the connection and says nothing
        ClosesAtOnce,  // takes it and closes it
        AuthOnly,      // answers the authentication, then nothing
        FullQueue,     // takes no connection, its queue full: as a bus that has hung
        QueueEmptiesLate  // full at first, then takes them and refuses the authentication
    };

    // The socket listens before the constructor returns, so a test may connect at once without
    // waiting for the thread.
    FakeBus(std::string path, Manner manner) : path_(std::move(path)), manner_(manner) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // copy() writes no terminator: the zeroed address and the last byte, left out of the
        // count, supply it.
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool full = manner == FullQueue || manner == QueueEmptiesLate;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, full ? 0 : 8) != 0)
            throw std::runtime_error("cannot listen on " + path_);
        if (full) {
            // A queue of no length still holds one connection: this one.
            const int queued = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // Succeeds without an accept, since the kernel completes a Unix connection as soon as
            // it is queued. The next client then finds no room.
            if (::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                throw std::runtime_error("cannot queue a connection on " + path_);
            connections_.push_back(queued);
        }
        // Started last: from here on `connections_` belongs to the thread until the destructor has
        // joined it, which is why no lock guards it.
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeBus() {
        // Nobody reads the eventfd, so after this one write it stays readable and ends whichever
        // poll the thread is in or comes to next. The descriptors are closed only after the join,
        // when the thread can no longer use them.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stop_, &one, sizeof one);
        thread_.join();
        for (int fd : connections_) ::close(fd);
        ::close(listener_);
        ::close(stop_);
    }

    // How long a queue that empties late stays full.
    static constexpr std::chrono::milliseconds kFullFor{300};

private:
    // Whether to stop, waiting for it `milliseconds` at most (-1: no limit).
    bool Stopped(int milliseconds) {
        // poll gives 0 only when the time runs out. A readable eventfd (1) and an error (-1) both
        // count as a stop.
        pollfd fds[1] = {{stop_, POLLIN, 0}};
        return ::poll(fds, 1, milliseconds) != 0;
    }

    void Serve() {
        if (manner_ == FullQueue) {
            Stopped(-1);
            return;
        }
        if (manner_ == QueueEmptiesLate) {
            // Destroying the bus during these 300 ms ends the thread at once; the destructor then
            // closes the queued connection instead.
            if (Stopped(int(kFullFor.count()))) return;
            // The queued connection goes, and reads as ended once taken.
            ::close(connections_.front());
            // Forgotten here, or the destructor would close the same number a second time, when it
            // might already stand for another descriptor.
            connections_.clear();
        }
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_, POLLIN, 0}};
            // The stop is looked at before the listener, so a client still waiting in the queue
            // does not delay the end.
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            if (manner_ == ClosesAtOnce) {
                ::close(fd);
                continue;
            }
            // Kept open until the destructor: a closed connection would read as ended, and the
            // client would see a bus that is gone instead of a silent one.
            connections_.push_back(fd);
            if (manner_ == AuthOnly || manner_ == QueueEmptiesLate) {
                // Takes the client's first line byte by byte, so nothing after its line end is
                // consumed. The loop watches the client and not `stop_`: it ends with the whole
                // line or when the client closes.
                std::string line;
                char c;
                while (line.find("\r\n") == std::string::npos && ::read(fd, &c, 1) == 1) line += c;
                // The connection that filled the queue comes out first and, closed by then, gives
                // no bytes. The loop goes on to the real client behind it.
                if (line.empty()) continue;
                // OK with 32 hexadecimal digits is how a D-Bus server accepts a client, which then
                // goes on to its first call and hears nothing more. REJECTED is a refusal, yet it
                // shows that the bus is alive.
                const std::string answer = manner_ == AuthOnly ? "OK 0123456789abcdef0123456789abcdef\r\n"
                                                               : "REJECTED EXTERNAL\r\n";
                [[maybe_unused]] const ssize_t n = ::write(fd, answer.data(), answer.size());
            }
        }
    }

    std::string path_;
    Manner manner_;
    int listener_ = -1;
    // Made before the constructor's body runs, so it exists when the thread starts. Its count of 0
    // keeps it unreadable until the destructor writes.
    int stop_ = ::eventfd(0, EFD_CLOEXEC);
    std::vector<int> connections_;
    std::thread thread_;
};

// A real session bus of dbus-daemon's, ended with the test.
class DaemonBus {
public:
    DaemonBus() {
        // With --fork the started process exits once the daemon runs in the background, so pclose
        // does not wait for the bus to end. The reads below expect the address on the first line
        // and the process number on the second; if the program is absent there is no line, and the
        // address stays empty for the tests to notice.
        FILE* out = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!out) return;
        char line[1024];
        if (std::fgets(line, sizeof line, out)) address_ = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, out)) pid_ = std::atoi(line);
        ::pclose(out);
    }
    ~DaemonBus() {
        // The check matters: kill with 0 would signal the test's own process group.
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    const std::string& Address() const { return address_; }
    // dbus-daemon is a dependency of the tests (package dbus): without it
    // the check of a bus that answers would go untried.
    static constexpr const char* kNotStarted =
        "dbus-daemon --session did not start; it comes with package dbus, which tools/install-deps.sh installs";

private:
    std::string address_;
    int pid_ = 0;
};

struct SocketsCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* what;
    const char* addressList;
    std::vector<std::string> expected;
};

class SessionBusSockets : public ::testing::TestWithParam<SocketsCase> {};

TEST_P(SessionBusSockets, AreTheUnixSocketsAClientTriesInOrder) {
    EXPECT_EQ(app::SessionBusSockets(GetParam().addressList, "/run/user/1000"), GetParam().expected);
}

using namespace std::string_literals;

// The list is read from the left and ends at the first transport that is not a Unix socket: with
// tcp second, /tmp/c is kept, and with tcp first nothing is. An empty entry between two semicolons
// is passed over, and %20 becomes a space. An abstract name begins with a zero byte, which only
// the `s` literal keeps in the expected string.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SessionBusSockets,
    ::testing::Values(
        SocketsCase{"Path", "unix:path=/run/user/1000/bus", {"/run/user/1000/bus"}},
        SocketsCase{"AbstractWithGuid", "unix:abstract=/tmp/dbus-Xy,guid=0123", {"\0/tmp/dbus-Xy"s}},
        SocketsCase{"EscapedAndSeveral", "unix:path=/tmp/a%20b;;unix:path=/tmp/c", {"/tmp/a b", "/tmp/c"}},
        SocketsCase{"RuntimeFolder", "unix:runtime=yes", {"/run/user/1000/bus"}},
        SocketsCase{"UpToAnotherTransport", "unix:path=/tmp/c;tcp:host=localhost,port=4", {"/tmp/c"}},
        SocketsCase{"AnotherTransportFirst", "tcp:host=localhost,port=4;unix:path=/tmp/c", {}},
        SocketsCase{"ListeningOnly", "unix:tmpdir=/tmp", {}},
        SocketsCase{"NotAnAddress", "/run/user/1000/bus", {}}),
    [](const ::testing::TestParamInfo<SocketsCase>& info) { return std::string(info.param.what); });

// A null address and an empty one both lead to the runtime folder, but its socket is listed only
// if it exists: the same folder gives nothing before the FakeBus is made and one path after.
TEST(SessionBusSocketsWithoutAnAddress, AreTheRuntimeFoldersBusWhenThereIsOne) {
    TempFolder runtime;
    EXPECT_EQ(app::SessionBusSockets(nullptr, runtime.path.c_str()), std::vector<std::string>{});
    EXPECT_EQ(app::SessionBusSockets("", nullptr), std::vector<std::string>{});
    FakeBus bus(runtime.path + "/bus", FakeBus::Silent);
    EXPECT_EQ(app::SessionBusSockets("", runtime.path.c_str()), std::vector<std::string>{runtime.path + "/bus"});
}

// The answer and how long it took to come.
std::pair<BusAnswer, Clock::duration> Ask(const std::vector<std::string>& sockets,
                                         std::chrono::milliseconds limit) {
    // The deadline is counted from the same moment as the duration, so a wait that lasts to the
    // deadline can never measure shorter than the limit.
    const Clock::time_point start = Clock::now();
    const BusAnswer answer = app::AskBus(sockets, start + limit);
    return {answer, Clock::now() - start};
}

const char* Described(FakeBus::Manner manner) {
    switch (manner) {
        case FakeBus::Silent:
            return "silent";
        case FakeBus::AuthOnly:
            return "silent after the authentication";
        case FakeBus::FullQueue:
            return "its queue full";
        default:
            return "another";
    }
}

TEST(AskBus, ABusThatSaysNothingIsSilentOnceTheLimitHasPassed) {
    TempFolder folder;
    for (FakeBus::Manner manner : {FakeBus::Silent, FakeBus::AuthOnly, FakeBus::FullQueue}) {
        SCOPED_TRACE(Described(manner));
        FakeBus bus(folder.path + "/bus", manner);
        const auto [answer, took] = Ask({folder.path + "/bus"}, 300ms);
        EXPECT_EQ(answer, BusAnswer::Silent);
        // The lower bound is exact, as an earlier answer would mean the bus was given up too soon.
        // The upper one is loose, so that a slow machine does not fail the test.
        EXPECT_GE(took, 300ms);
        EXPECT_LT(took, 30s) << "the wait ends";
        // Closing a Unix socket leaves its file behind, and the next turn's bind would fail on it.
        std::filesystem::remove(folder.path + "/bus");
    }
}

TEST(AskBus, ABusThatIsGoneOrClosesFailsAtOnce) {
    TempFolder folder;
    EXPECT_EQ(Ask({folder.path + "/none"}, 20s).first, BusAnswer::Failed);
    FakeBus bus(folder.path + "/bus", FakeBus::ClosesAtOnce);
    // The limit is twice the time allowed below, so a check that waited for it before failing
    // would be caught.
    const auto [answer, took] = Ask({folder.path + "/bus"}, 20s);
    EXPECT_EQ(answer, BusAnswer::Failed);
    EXPECT_LT(took, 10s) << "no waiting for the limit";
}

// A client waits for room in a full queue; once the bus takes connections
// again, what it says is its answer.
TEST(AskBus, ABusWhoseQueueEmptiesWithinTheLimitIsAsked) {
    TempFolder folder;
    FakeBus bus(folder.path + "/bus", FakeBus::QueueEmptiesLate);
    const auto [answer, took] = Ask({folder.path + "/bus"}, 20s);
    // The fake bus refuses the authentication, and even that counts as an answer: what is asked is
    // whether the bus responds, not whether it lets the client in.
    EXPECT_EQ(answer, BusAnswer::Answered);
    EXPECT_LT(took, 10s);
}

TEST(AskBus, NoSocketToAskIsNotChecked) { EXPECT_EQ(Ask({}, 1s).first, BusAnswer::NotChecked); }

TEST(AskBus, ARealBusAnswersHelloAndTheFirstSocketThatTakesTheConnectionIsAsked) {
    DaemonBus daemon;
    ASSERT_FALSE(daemon.Address().empty()) << DaemonBus::kNotStarted;
    std::vector<std::string> sockets = app::SessionBusSockets(daemon.Address().c_str(), nullptr);
    ASSERT_FALSE(sockets.empty()) << daemon.Address();
    TempFolder folder;
    // Nothing listens at this path. Alone it would give Failed, as in the test above; with a
    // working socket after it, it must only be skipped.
    sockets.insert(sockets.begin(), folder.path + "/gone");
    const auto [answer, took] = Ask(sockets, 20s);
    EXPECT_EQ(answer, BusAnswer::Answered);
    EXPECT_LT(took, 10s);
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) previous_ = qgetenv(name);
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedVariable() {
        if (previous_) qputenv(name_, *previous_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was not set at all, which differs from set to nothing: the
    // destructor then removes it again.
    std::optional<QByteArray> previous_;
};

TEST(SessionBusCheck, ASilentBusIsReplacedByNoneAndOneLineSaysWhy) {
    TempFolder folder;
    for (FakeBus::Manner manner : {FakeBus::Silent, FakeBus::FullQueue}) {
        SCOPED_TRACE(Described(manner));
        FakeBus bus(folder.path + "/bus", manner);
        const std::string address = "unix:path=" + folder.path + "/bus";
        // Objects go in reverse order: the check first, then the variable is restored, and the bus
        // ends last, so the check never outlives the bus it asks.
        ScopedVariable variable("DBUS_SESSION_BUS_ADDRESS", address);
        app::SessionBusCheck check(400ms);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(check.Settle(), BusAnswer::Silent);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "The session bus " + address + " did not answer within 400 ms: accessibility is off for this run.\n");
        const QByteArray replaced = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        // The replacement's text is left open: it only has to name no socket that a client would
        // try, which AskBus then reports as NotChecked.
        EXPECT_TRUE(app::SessionBusSockets(replaced.constData(), nullptr).empty()) << replaced.constData();
        EXPECT_EQ(app::AskBus(app::SessionBusSockets(replaced.constData(), nullptr), Clock::now() + 1s),
                  BusAnswer::NotChecked);
        std::filesystem::remove(folder.path + "/bus");
    }
}

TEST(SessionBusCheck, ABusThatAnswersIsKeptWithoutAWord) {
    DaemonBus daemon;
    ASSERT_FALSE(daemon.Address().empty()) << DaemonBus::kNotStarted;
    ScopedVariable variable("DBUS_SESSION_BUS_ADDRESS", daemon.Address());
    app::SessionBusCheck check;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(check.Settle(), BusAnswer::Answered);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The address must come through unchanged, unlike that of a silent bus.
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), daemon.Address());
}

TEST(SessionBusCheck, LeftUnsettledItEndsWithoutWaitingForTheLimit) {
    TempFolder folder;
    for (FakeBus::Manner manner : {FakeBus::Silent, FakeBus::FullQueue}) {
        SCOPED_TRACE(Described(manner));
        FakeBus bus(folder.path + "/bus", manner);
        ScopedVariable variable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.path + "/bus");
        // The braces below create and destroy a check without Settle. Were its destructor to wait
        // for the limit, that would take 60 s, twice what is allowed.
        const Clock::time_point start = Clock::now();
        { app::SessionBusCheck check(60s); }
        EXPECT_LT(Clock::now() - start, 30s);
        // An unsettled check leaves the environment as it was, even though the bus is silent.
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString(), "unix:path=" + folder.path + "/bus");
        std::filesystem::remove(folder.path + "/bus");
    }
}

// The session bus's address as the application object found it while it
// was created, when a test asks for it.
std::optional<std::string>* addressAtConstruction = nullptr;
// Runs inside the application object's constructor, as a Qt pre-routine. With the pointer null it
// does nothing, so application objects made outside the test are not affected.
void NoteTheBusAddress() {
    if (addressAtConstruction) *addressAtConstruction = qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString();
}

// Whatever the application object's construction connects to, the check has
// settled before it: a silent bus is no longer in the environment.
TEST(SessionBusCheck, SettlesBeforeTheApplicationObjectIsCreated) {
    TempFolder folder;
    FakeBus bus(folder.path + "/bus", FakeBus::FullQueue);
    const std::string address = "unix:path=" + folder.path + "/bus";
    ScopedVariable variable("DBUS_SESSION_BUS_ADDRESS", address);
    // Still without a value if the routine never ran, which the assertion below tells apart from
    // an address that was found empty.
    std::optional<std::string> seen;
    addressAtConstruction = &seen;
    qAddPreRoutine(&NoteTheBusAddress);
    int argc = 1;
    char name[] = "startup_tests";
    // Qt keeps references to argc and argv, so both are declared outside the block in which the
    // application lives.
    char* argv[] = {name, nullptr};
    ::testing::internal::CaptureStderr();
    {
        const auto application = app::CreateApplication(argc, argv);
        // Cleared before `seen` goes out of scope, as the routine stays registered.
        addressAtConstruction = nullptr;
    }
    const std::string standardError = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(seen) << "the application object was not created";
    EXPECT_NE(*seen, address) << "the silent bus was still to be used";
    EXPECT_TRUE(app::SessionBusSockets(seen->c_str(), nullptr).empty()) << *seen;
    // Searched for and not compared whole, since creating the application may print other lines.
    // The bus never takes a connection, so this test lasts the full 5 s.
    EXPECT_NE(standardError.find("The session bus " + address + " did not answer within 5 s"), std::string::npos)
        << standardError;
}

}  // namespace
