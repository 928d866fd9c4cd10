/*
 * Probes the address space with a trial mapping that is never read or written.
 */
#include "components/application/memory_room.h"

#include <sys/mman.h>

namespace components {

bool RoomToSpare(std::size_t bytes) noexcept {
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // Zero bytes also ends here, since mmap refuses an empty length.
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

}  // namespace components
