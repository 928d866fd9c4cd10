#include "child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test {
namespace {

// The signals caught by `pid`, from /proc (the SigCgt mask).
unsigned long long CaughtSignals(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    return 0;
}

}  // namespace

Child::Child(const std::string& path, const std::vector<std::string>& unset,
             const std::vector<std::string>& set, const std::vector<int>& blocked, std::size_t addressSpace) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    // Closed by a successful exec: until then the child is still a copy of
    // this process, with this process's signal handlers.
    int execFds[2];
    if (::pipe2(execFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    // Blocked before the fork, so that no signal sent right after it can
    // reach the child before they are.
    sigset_t block, previous;
    sigemptyset(&block);
    for (int number : blocked) sigaddset(&block, number);
    ::sigprocmask(SIG_BLOCK, &block, &previous);
    pid_ = ::fork();
    if (pid_ != 0) ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::close(execFds[0]);
        for (const std::string& name : unset) ::unsetenv(name.c_str());
        for (const std::string& entry : set) ::putenv(const_cast<char*>(entry.c_str()));
        if (addressSpace != 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = addressSpace;
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    errorPipe_ = fds[0];
    // Wait for the exec, so that what the caller sees of the child (the
    // signals it catches, for one) is the new program's.
    ::close(execFds[1]);
    char byte;
    while (::read(execFds[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(execFds[0]);
}

Child::~Child() {
    if (!reaped_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (errorPipe_ >= 0) ::close(errorPipe_);
}

bool Child::WaitUntilCatching(int signalNumber) const {
    const unsigned long long bit = 1ull << (signalNumber - 1);
    for (int i = 0; i < 1000; ++i) {
        if (CaughtSignals(pid_) & bit) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

ChildResult Child::Wait() {
    ChildResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errorPipe_, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.standardError.append(buffer, std::size_t(n));
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
}

}  // namespace test
