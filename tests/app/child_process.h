#pragma once
// Runs the real executable as a child process with an environment of the
// test's choosing.

#include <cstddef>
#include <string>
#include <vector>

namespace test {

struct ChildResult {
    bool exited = false;  // false: ended by a signal
    int exitCode = -1;
    std::string standardError;
};

class Child {
public:
    // Starts `path` with the test's environment less the variables in
    // `unset` and with those in `set` ("NAME=value"). The signals in
    // `blocked` are blocked in the child from its start, as a starting
    // program may leave them; sent to it, they wait until it unblocks them.
    // An `addressSpace` other than 0 limits the child's address space to
    // that many bytes, as `ulimit -v` does.
    Child(const std::string& path, const std::vector<std::string>& unset,
          const std::vector<std::string>& set, const std::vector<int>& blocked = {},
          std::size_t addressSpace = 0);
    ~Child();

    int Pid() const { return pid_; }
    // Whether the child catches `signalNumber` yet (its handler installed),
    // waiting up to about ten seconds for it.
    bool WaitUntilCatching(int signalNumber) const;
    ChildResult Wait();

private:
    int pid_ = -1;
    int errorPipe_ = -1;
    bool reaped_ = false;
};

}  // namespace test
