// Bullet's memory comes from free lists kept by size class. A body entering the world makes a
// broadphase proxy and tree nodes and leaving frees them; every step rebuilds its predictive
// contact arrays. With pooled bullets that is several blocks each frame: recycling them keeps
// the frame free of heap allocations once the lists hold the game's working set.

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

// Every block starts with a header naming its class, so a free knows where it goes.
constexpr std::size_t kHeader = 16;   // keeps the payload 16-byte aligned, as malloc's is
constexpr std::size_t kMinShift = 5;  // 32 bytes, header included
constexpr std::size_t kClasses = 12;  // up to 64 KiB; larger blocks go straight to the C library
constexpr std::size_t kLarge = kClasses;
// Blocks kept waiting, in bytes: beyond it a freed block goes back to the C library.
constexpr std::size_t kMaxKept = std::size_t{16} << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex mutex;  // Bullet worlds may live on more than one thread (tests, tools)
    std::array<FreeBlock*, kClasses> heads{};
    std::size_t keptBytes = 0;
};

Lists& lists() {
    static Lists l;  // trivially destroyed: still usable by frees made while the program ends
    return l;
}

std::size_t classOf(std::size_t total) {
    std::size_t c = 0;
    while (c < kClasses && (std::size_t{1} << (kMinShift + c)) < total) ++c;
    return c;
}

void* bulletAlloc(std::size_t size) {
    const std::size_t c = classOf(size + kHeader);
    void* block = nullptr;
    if (c < kClasses) {
        Lists& l = lists();
        std::lock_guard lock(l.mutex);
        if (FreeBlock* head = l.heads[c]) {
            l.heads[c] = head->next;
            l.keptBytes -= std::size_t{1} << (kMinShift + c);
            block = head;
        }
    }
    if (!block) {
        const std::size_t bytes = c < kClasses ? std::size_t{1} << (kMinShift + c) : size + kHeader;
        block = std::malloc(bytes);  // NOLINT(cppcoreguidelines-no-malloc): Bullet's raw memory
        if (!block) return nullptr;
    }
    *static_cast<std::size_t*>(block) = c;
    return static_cast<std::byte*>(block) + kHeader;
}

void bulletFree(void* p) {
    if (!p) return;
    void* block = static_cast<std::byte*>(p) - kHeader;
    const std::size_t c = *static_cast<std::size_t*>(block);
    if (c < kLarge) {
        Lists& l = lists();
        std::lock_guard lock(l.mutex);
        const std::size_t bytes = std::size_t{1} << (kMinShift + c);
        if (l.keptBytes + bytes <= kMaxKept) {
            auto* freed = static_cast<FreeBlock*>(block);
            freed->next = l.heads[c];
            l.heads[c] = freed;
            l.keptBytes += bytes;
            return;
        }
    }
    std::free(block);  // NOLINT(cppcoreguidelines-no-malloc): Bullet's raw memory
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Installed while the program starts, before any Bullet object exists, so every block Bullet
// frees came from bulletAlloc. Under the address sanitizer Bullet keeps the C library's
// allocator, so that the sanitizer sees every block it uses and frees.
const bool kInstalled = [] {
    if (kSanitized) return false;
    lists();
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    return true;
}();

}  // namespace

/// Referenced by the physics world so that this file is always linked with it; false under the
/// address sanitizer, where Bullet keeps the C library's allocator.
bool bulletMemoryInstalled() {
    return kInstalled;
}

}  // namespace engine
