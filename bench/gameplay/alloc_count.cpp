#include "alloc_count.h"

#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PONDREL_ALLOC_HOOK 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PONDREL_ALLOC_HOOK 0
#endif
#endif
#ifndef PONDREL_ALLOC_HOOK
#define PONDREL_ALLOC_HOOK 1
#endif

namespace {
// Constant-initialised thread-locals of the program itself: reading them never allocates.
thread_local bool tCounting = false;
thread_local std::int64_t tAllocations = 0;

inline void counted() {
    if (tCounting) ++tAllocations;
}
}  // namespace

#if PONDREL_ALLOC_HOOK
// The program's definitions win over the C library's for every library loaded with it (Bullet,
// SQLite and the C++ library included); they count and hand over to glibc's own functions.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
    counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    counted();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    counted();
    return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    counted();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    counted();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    counted();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace bench_alloc {

bool available() {
    return PONDREL_ALLOC_HOOK != 0;
}

void start() {
    tAllocations = 0;
    tCounting = true;
}

std::int64_t stop() {
    tCounting = false;
    return tAllocations;
}

}  // namespace bench_alloc
