/*
 * Asks glibc and the kernel about address space, and changes a lasting setting only where a limit
 * on it is in force.
 */
#include "components/platform/qt/memory_room.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/mman.h>
#include <unistd.h>

namespace components {

std::size_t ThreadStackRoom() noexcept {
    // These values, 8 MiB and one page, stand when glibc cannot report its defaults.
    std::size_t stack = 8 * kMebibyte;
    std::size_t guard = std::size_t(::sysconf(_SC_PAGESIZE));
    pthread_attr_t defaults;
    if (::pthread_getattr_default_np(&defaults) == 0) {
        ::pthread_attr_getstacksize(&defaults, &stack);
        ::pthread_attr_getguardsize(&defaults, &guard);
        ::pthread_attr_destroy(&defaults);
    }
    return stack + guard;
}

bool RoomToSpare(std::size_t bytes) noexcept {
    // An inaccessible, unreserved mapping still counts against RLIMIT_AS, so it tests the limit
    // without using memory.
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

void ShareHeapsWhereTheAddressSpaceIsLimited() noexcept {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) ::mallopt(M_ARENA_MAX, 1);
}

}  // namespace components
