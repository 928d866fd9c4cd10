#pragma once
// Two calls of the system's that the tests answer themselves in this
// process, and so for the network module loaded into it: the name lookup
// (getaddrinfo), for names of the tests' own, and the start of a thread,
// which a test can make fail as it fails when memory runs out. Every
// other name is looked up, and every other thread started, as usual.

#include <string>
#include <vector>

namespace official_rate_test {

// `name` resolves to `addresses` (numeric, in this order) until
// ForgetNames.
void AddName(const std::string& name, const std::vector<std::string>& addresses);
void ForgetNames();
// The names looked up (any name) since the last ForgetNames, in order.
std::vector<std::string> NamesLookedUp();

// While on, every thread start fails with EAGAIN.
void FailThreadStarts(bool fail);
// The thread starts that failed so.
int ThreadStartsFailed();

}  // namespace official_rate_test
