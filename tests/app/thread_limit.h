#pragma once
// A process that can start no more threads, as under a limit of processes
// that has been reached: the system's thread creation fails with EAGAIN.
// Unlike RLIMIT_NPROC this holds for root as well.

namespace test {

// From now on, for good, this thread and the threads and processes it
// starts can create no thread (a seccomp filter: clone with CLONE_THREAD
// and clone3 answer EAGAIN; a plain fork still works). For a death test's
// child: when the filter cannot be set, the process ends with exit code 2
// and the reason on standard error.
void ForbidNewThreads();

}  // namespace test
