#pragma once
// Room left in the process's address space. Qt and GLib do not all survive
// an allocation that fails: some paths crash, and GLib ends the process
// when it cannot start a thread. So before a step that needs memory and
// that it can do without or report plainly instead, the program asks
// whether the room is there.

#include <cstddef>

namespace components {

inline constexpr std::size_t kMebibyte = std::size_t(1) << 20;

// What a failure box needs, its text, layout and painting.
inline constexpr std::size_t kRoomForABox = 16 * kMebibyte;

// The address space one new thread takes for its stack: the default stack
// size of new threads, which glibc takes from the stack limit
// (RLIMIT_STACK), and its guard.
std::size_t ThreadStackRoom() noexcept;

// Whether `bytes` of address space can still be reserved. Reserves them
// and gives them back at once; nothing is committed, so without a limit on
// the address space this always holds.
bool RoomToSpare(std::size_t bytes) noexcept;

}  // namespace components
