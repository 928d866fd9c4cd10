/*
 * Replaces the global operator new and delete of the whole executable with forms over malloc and
 * posix_memalign that give up while a shared counter is above zero. FailingAllocation objects
 * raise and lower that counter; two helpers read it on each allocation and report failure as
 * nullptr, which the throwing forms turn into std::bad_alloc. Freeing does not look at the
 * counter, so memory taken earlier can still be released while allocation fails.
 */
#include "failing_allocation.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// A count and not a flag, so that lifetimes may nest: with two objects alive it is 2, and
// allocation works again only once both are gone.
std::atomic<int> failing{0};

void* Allocate(std::size_t size) noexcept {
    if (failing.load(std::memory_order_relaxed) > 0) return nullptr;
    // malloc(0) may return nullptr, which the callers would take for a failure.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    if (failing.load(std::memory_order_relaxed) > 0) return nullptr;
    // posix_memalign refuses an alignment below the size of a pointer: 4 becomes 8 on a 64-bit
    // system.
    const std::size_t align = std::max(std::size_t(alignment), sizeof(void*));
    void* p = nullptr;
    return ::posix_memalign(&p, align, size ? size : 1) == 0 ? p : nullptr;
}

void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace test {

FailingAllocation::FailingAllocation() { failing.fetch_add(1); }
FailingAllocation::~FailingAllocation() { failing.fetch_sub(1); }

}  // namespace test

// Every form, so that none of them comes from elsewhere (a sanitizer's
// runtime has its own) and frees what another allocated.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
// One call serves all the forms below: free takes memory from both malloc and posix_memalign,
// needs neither size nor alignment, and ignores null.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
