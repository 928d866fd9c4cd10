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

// glibc gives a new thread's first allocation a heap of its own, reserving
// 64 MiB of address space for it (1 MiB on a 32-bit system) whenever that
// much is free: with a limit on the address space, a thread started after a
// check (the session bus's, Qt's, GIO's) would take the room checked for,
// and the room a check finds would depend on which threads had allocated
// by then. Where the address space is limited, every thread shares the one
// heap instead, from the start of the process.
void ShareHeapsWhereTheAddressSpaceIsLimited() noexcept;

}  // namespace components
