#include "engine/core/object_storage.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/core/sanitizers.h"

#if defined(PONDREL_ASAN)
#include <sanitizer/asan_interface.h>
#define PONDREL_POISON(at, bytes) ASAN_POISON_MEMORY_REGION(at, bytes)
#define PONDREL_UNPOISON(at, bytes) ASAN_UNPOISON_MEMORY_REGION(at, bytes)
#else
#define PONDREL_POISON(at, bytes) ((void)(at), (void)(bytes))
#define PONDREL_UNPOISON(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace engine {

// A chunk starts at an address that is a multiple of its size, so the chunk of any slot is its
// address rounded down: no slot carries a pointer of its own. The header names the storage the
// chunk belongs to and the lane its slots serve.
struct ObjectStorage::Chunk {
    ObjectStorage* owner;
    Lane lane;
};

namespace {
constexpr std::align_val_t kChunkAlign{ObjectStorage::kChunkBytes};

std::size_t roundUp(std::size_t value, std::size_t to) {
    return (value + to - 1) / to * to;
}
}  // namespace

void ObjectStorage::ChunkFree::operator()(Chunk* chunk) const noexcept {
    // Freed slots are poisoned; the memory goes back to the heap as plain memory.
    PONDREL_UNPOISON(chunk, kChunkBytes);
    std::destroy_at(chunk);
    ::operator delete(static_cast<void*>(chunk), kChunkAlign);
}

namespace {
/// The alignment, when slots of that size and alignment fit a chunk after its header.
std::size_t checkedAlign(std::size_t slotBytes, std::size_t slotAlign, std::size_t header) {
    const bool fits =
        slotAlign != 0 && (slotAlign & (slotAlign - 1)) == 0 && slotAlign <= 4096 &&
        slotBytes != 0 &&
        roundUp(header, slotAlign) + roundUp(slotBytes, slotAlign) <= ObjectStorage::kChunkBytes;
    if (!fits) {
        throw std::invalid_argument("object storage: slots of " + std::to_string(slotBytes) +
                                    " bytes aligned to " + std::to_string(slotAlign) +
                                    " do not fit its chunks");
    }
    return slotAlign;
}
}  // namespace

ObjectStorage::ObjectStorage(std::size_t slotBytes, std::size_t slotAlign)
    : slotBytes_(roundUp(slotBytes, checkedAlign(slotBytes, slotAlign, sizeof(Chunk)))),
      firstSlot_(roundUp(sizeof(Chunk), slotAlign)),
      slotsPerChunk_((kChunkBytes - firstSlot_) / slotBytes_) {}

ObjectStorage::~ObjectStorage() {
    // An object still out would be left pointing into freed memory.
    assert(inUse_ == 0 && "an object outlived the engine's object storage");
}

std::byte* ObjectStorage::slotAt(Chunk& chunk, std::size_t index) const {
    return reinterpret_cast<std::byte*>(&chunk) + firstSlot_ + index * slotBytes_;
}

ObjectStorage::Chunk& ObjectStorage::chunkOf(const void* slot) {
    // Stepped back from the slot itself, so the chunk is reached as a pointer, not as a number.
    auto* at = static_cast<std::byte*>(const_cast<void*>(slot));
    return *reinterpret_cast<Chunk*>(at - reinterpret_cast<std::uintptr_t>(slot) % kChunkBytes);
}

ObjectStorage::Lane ObjectStorage::laneOf(const void* slot) {
    return chunkOf(slot).lane;
}

void* ObjectStorage::allocate(std::size_t bytes, Lane lane) {
    if (bytes == 0 || bytes > slotBytes_) {
        throw std::length_error("object storage: an object of " + std::to_string(bytes) +
                                " bytes in slots of " + std::to_string(slotBytes_));
    }
    LaneState& state = lanes_[static_cast<std::size_t>(lane)];
    std::byte* slot = nullptr;
    if (state.free) {
        slot = static_cast<std::byte*>(state.free);
        PONDREL_UNPOISON(slot, slotBytes_);
        std::memcpy(&state.free, slot, sizeof state.free);
    } else {
        if (!state.filling || state.nextFresh == slotsPerChunk_) {
            chunks_.reserve(chunks_.size() + 1);
            void* memory = ::operator new(kChunkBytes, kChunkAlign);
            std::unique_ptr<Chunk, ChunkFree> chunk(
                std::construct_at(static_cast<Chunk*>(memory), Chunk{this, lane}));
            // Slots never handed out read as freed ones until they are.
            PONDREL_POISON(slotAt(*chunk, 0), slotsPerChunk_ * slotBytes_);
            state.filling = chunk.get();
            state.nextFresh = 0;
            chunks_.push_back(std::move(chunk));
        }
        slot = slotAt(*state.filling, state.nextFresh++);
        PONDREL_UNPOISON(slot, slotBytes_);
    }
    ++inUse_;
    return slot;
}

void ObjectStorage::release(void* slot) noexcept {
    if (!slot) return;
    chunkOf(slot).owner->give(slot);
}

void ObjectStorage::give(void* slot) noexcept {
    LaneState& state = lanes_[static_cast<std::size_t>(chunkOf(slot).lane)];
    std::memcpy(slot, &state.free, sizeof state.free);
    state.free = slot;
    --inUse_;
    // A read or write through a pointer to the object that was here is reported from now on.
    PONDREL_POISON(slot, slotBytes_);
}

}  // namespace engine
