/*
 * Replaces the global new and delete operators: the allocating forms end in take, the releasing
 * ones in giveBack. While g_counting is set, these two also update the byte and block totals that
 * the readers return. The atomics are relaxed, so no update is lost between threads, but a byte
 * reading and a block reading are no joint snapshot.
 */
#include "LiveHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// The usable size, not the size asked for: what a block really holds of the
// heap, rounding and all, and what free gives back for it.
std::atomic<std::size_t> g_liveHeapBytes{0};
// Only grows: giving a block back lowers the bytes, not this, so the cost of a step is the
// difference of two readings.
std::atomic<std::size_t> g_heapBlocksTaken{0};
std::atomic<bool> g_counting{false};

// Returns null on failure, which the nothrow forms pass on. Alignment 0, from the forms without
// one, goes to malloc; only more than max_align_t needs posix_memalign. Size 0 asks for 1 byte,
// because malloc(0) may return null and would look like a failure.
void* take(std::size_t size, std::size_t alignment) {
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size ? size : 1);
    else if (posix_memalign(&p, alignment, size ? size : 1) != 0)
        p = nullptr;
    if (p && g_counting.load(std::memory_order_relaxed)) {
        g_liveHeapBytes.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
        g_heapBlocksTaken.fetch_add(1, std::memory_order_relaxed);
    }
    return p;
}

void* takeOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = take(size, alignment))
        return p;
    throw std::bad_alloc();
}

void giveBack(void* p) noexcept {
    if (!p)
        return;
    // The size has to be read before free. A block taken uncounted would subtract bytes that were
    // never added, and the unsigned total could wrap round to a huge value.
    if (g_counting.load(std::memory_order_relaxed))
        g_liveHeapBytes.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    // free accepts blocks from malloc and posix_memalign alike, so the delete forms can ignore
    // their size and alignment.
    std::free(p);
}
} // namespace

void startCountingHeap() {
    g_counting.store(true, std::memory_order_relaxed);
}

std::size_t liveHeapBytes() {
    return g_liveHeapBytes.load(std::memory_order_relaxed);
}

std::size_t heapBlocksTaken() {
    return g_heapBlocksTaken.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return takeOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return takeOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return take(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return take(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return takeOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return takeOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return take(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return take(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* p) noexcept {
    giveBack(p);
}
void operator delete[](void* p) noexcept {
    giveBack(p);
}
void operator delete(void* p, std::size_t) noexcept {
    giveBack(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    giveBack(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    giveBack(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    giveBack(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    giveBack(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    giveBack(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    giveBack(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    giveBack(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    giveBack(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    giveBack(p);
}
