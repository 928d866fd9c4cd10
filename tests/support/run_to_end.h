#pragma once
// Runs another program to its end from a test, with fork and exec alone.
// QProcess would do, but Qt 6.4 starts processes with clone(CLONE_PIDFD),
// which user-mode emulators such as Debian 12's qemu-user refuse, and the
// tests also run as arm64 programs under qemu-aarch64.

#include <string>
#include <vector>

namespace test {

struct ProgramRun {
    bool finished = false;  // false: no process, or it did not end in time (and was killed)
    int exitCode = -1;      // 127: it could not be started; a death by signal is the negative signal
    std::string standardError;
};

// Starts `program` (looked up on PATH when it has no slash) with `arguments`
// and this process's environment, and waits up to `seconds` for its end.
ProgramRun RunToEnd(const std::string& program, const std::vector<std::string>& arguments, int seconds = 30);

}  // namespace test
