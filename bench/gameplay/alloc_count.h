#pragma once
// Counts the heap allocations (malloc, calloc, realloc, the aligned forms, and so operator new)
// made by the calling thread between start() and stop(). The program replaces the C library's
// allocation functions to see them; under a sanitizer, which replaces them itself, nothing is
// counted and available() is false.

#include <cstdint>

namespace bench_alloc {

bool available();
void start();
/// Allocations since start() on this thread.
std::int64_t stop();

}  // namespace bench_alloc
