// The bytes the program holds on the heap right now, as the crater benchmark
// reads them for a piece's memory, and how many blocks it has taken so far,
// the allocator's work a cut costs: LiveHeap.cpp replaces the global operator
// new and delete of the benchmark's executable (and only there) by ones that
// count the usable size of every block taken and given back. Blocks taken by
// malloc itself are not seen; the standard containers go through new.
// Counting starts when the memory table asks for it: until then a block costs
// what the allocator alone costs, so the timed tables (and the reference they
// are measured against) pay nothing for it.
#pragma once

#include <cstddef>

// From now on every block taken and given back is counted; blocks taken
// before must not be given back while readings are taken.
void startCountingHeap();

std::size_t liveHeapBytes();
std::size_t heapBlocksTaken();
