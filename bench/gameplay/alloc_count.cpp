#include "alloc_count.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/sanitizers.h"

#if defined(PONDREL_ASAN) || defined(PONDREL_TSAN)
#define PONDREL_ALLOC_HOOK 0
#endif
#ifndef PONDREL_ALLOC_HOOK
#define PONDREL_ALLOC_HOOK 1
#endif

namespace {
// Constant-initialised thread-locals of the program itself: reading them never allocates.
thread_local bool tCounting = false;
thread_local std::int64_t tAllocations = 0;

// Opt-in tracing (PONDREL_ALLOC_TRACE=1): every counted allocation's call stack is kept in a
// fixed table, without allocating, and the most frequent stacks are printed at exit. It finds
// where a frame's allocations come from.
constexpr int kTraceDepth = 12;
constexpr std::size_t kTraceSlots = 4096;
struct TraceSlot {
    std::array<void*, kTraceDepth> frames{};
    int depth = 0;
    std::int64_t count = 0;
};
std::array<TraceSlot, kTraceSlots>
    gTraces{};          // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
bool gTracing = false;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
thread_local bool tInTrace = false;

void record() {
    if (tInTrace) return;
    tInTrace = true;
    std::array<void*, kTraceDepth + 2> frames{};
    const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
    // Drop record() and the hook itself.
    const int skip = std::min(depth, 2);
    std::size_t hash = 1469598103934665603ULL;
    for (int i = skip; i < depth; ++i) {
        hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[static_cast<std::size_t>(i)])) *
               1099511628211ULL;
    }
    for (std::size_t probe = 0; probe < kTraceSlots; ++probe) {
        TraceSlot& slot = gTraces[(hash + probe) % kTraceSlots];
        const bool empty = slot.count == 0;
        if (!empty && (slot.depth != depth - skip ||
                       !std::equal(slot.frames.begin(), slot.frames.begin() + slot.depth,
                                   frames.begin() + skip))) {
            continue;
        }
        if (empty) {
            slot.depth = depth - skip;
            std::copy(frames.begin() + skip, frames.begin() + depth, slot.frames.begin());
        }
        ++slot.count;
        break;
    }
    tInTrace = false;
}

void printTraces() {
    std::array<const TraceSlot*, kTraceSlots> order{};
    std::size_t used = 0;
    for (const TraceSlot& slot : gTraces) {
        if (slot.count > 0) order[used++] = &slot;
    }
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used),
              [](const TraceSlot* a, const TraceSlot* b) { return a->count > b->count; });
    for (std::size_t i = 0; i < std::min<std::size_t>(used, 40); ++i) {
        std::array<char, 64> line{};
        const int n = std::snprintf(line.data(), line.size(), "=== %lld allocations\n",
                                    static_cast<long long>(order[i]->count));
        if (n > 0) (void)!write(STDERR_FILENO, line.data(), static_cast<std::size_t>(n));
        backtrace_symbols_fd(order[i]->frames.data(), order[i]->depth, STDERR_FILENO);
    }
}

inline void counted() {
    if (!tCounting) return;
    ++tAllocations;
    if (gTracing) record();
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
    static const bool tracing = [] {
        const char* flag = std::getenv("PONDREL_ALLOC_TRACE");
        if (flag == nullptr || std::strcmp(flag, "1") != 0) return false;
        // The first backtrace loads the unwinder, which allocates: do it before counting.
        std::array<void*, 4> warm{};
        backtrace(warm.data(), static_cast<int>(warm.size()));
        std::atexit(printTraces);
        return true;
    }();
    gTracing = tracing;
    tAllocations = 0;
    tCounting = true;
}

std::int64_t stop() {
    tCounting = false;
    return tAllocations;
}

}  // namespace bench_alloc
