/*
 * Defines getaddrinfo and pthread_create in the test program itself, so that calls bound to these
 * names arrive here first, and passes on to the system's own what the tests do not answer. Tests
 * fill a table of names under a mutex; a lookup notes the name asked in the same table, then reads
 * its addresses from it. Thread starts depend on one atomic flag, and those refused are counted.
 */
#include "test_system.h"

#include <dlfcn.h>
#include <netdb.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace official_rate_test {
namespace {

struct Names {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> addresses;
    std::vector<std::string> asked;
};

// Never destroyed: a lookup's thread may outlive the test program's end.
Names& TheNames() {
    static Names* const names = new Names;
    return *names;
}

// Atomic because threads may be started from several threads at once. Neither ForgetNames nor
// FailThreadStarts sets the count back to zero.
std::atomic<bool> failThreads{false};
std::atomic<int> threadsFailed{0};

template <typename Function>
Function Next(const char* name) {
    // RTLD_NEXT searches past this program's own definition; finding that one again would make the
    // call recurse without end.
    void* symbol = dlsym(RTLD_NEXT, name);
    Function function = nullptr;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
using ThreadStart = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

}  // namespace

void AddName(const std::string& name, const std::vector<std::string>& addresses) {
    std::lock_guard<std::mutex> lock(TheNames().mutex);
    TheNames().addresses[name] = addresses;
}

void ForgetNames() {
    std::lock_guard<std::mutex> lock(TheNames().mutex);
    TheNames().addresses.clear();
    TheNames().asked.clear();
}

std::vector<std::string> NamesLookedUp() {
    std::lock_guard<std::mutex> lock(TheNames().mutex);
    return TheNames().asked;
}

void FailThreadStarts(bool fail) { failThreads = fail; }
int ThreadStartsFailed() { return threadsFailed; }

}  // namespace official_rate_test

using official_rate_test::Lookup;
using official_rate_test::Next;
using official_rate_test::ThreadStart;

// A name of the tests' own gives its addresses, each looked up as a number
// (so that freeaddrinfo frees them as its own), chained in their order.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    static const Lookup next = Next<Lookup>("getaddrinfo");
    std::vector<std::string> addresses;
    if (node) {
        official_rate_test::Names& names = official_rate_test::TheNames();
        std::lock_guard<std::mutex> lock(names.mutex);
        // Noted before the table is searched, so names the system resolves and names that fail are
        // listed too.
        names.asked.emplace_back(node);
        const auto it = names.addresses.find(node);
        if (it != names.addresses.end()) {
            // A name added with no addresses does not exist; without this line its empty list
            // would go on to the system's lookup.
            if (it->second.empty()) return EAI_NONAME;
            // Copied so that the lock is released before the system's lookup, which may block.
            addresses = it->second;
        }
    }
    if (addresses.empty()) return next(node, service, hints, result);
    addrinfo numeric{};
    numeric.ai_flags = AI_NUMERICHOST;
    numeric.ai_socktype = hints ? hints->ai_socktype : 0;
    addrinfo* first = nullptr;
    // The link to fill next; one address can give several entries, so it moves to the end of each
    // result.
    addrinfo** last = &first;
    for (const std::string& address : addresses) {
        addrinfo* found = nullptr;
        if (next(address.c_str(), service, &numeric, &found) != 0) {
            if (first) freeaddrinfo(first);
            return EAI_FAIL;
        }
        *last = found;
        while (*last) last = &(*last)->ai_next;
    }
    *result = first;
    return 0;
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*), void* argument) {
    static const ThreadStart next = Next<ThreadStart>("pthread_create");
    if (official_rate_test::failThreads) {
        ++official_rate_test::threadsFailed;
        return EAGAIN;
    }
    return next(thread, attributes, run, argument);
}
