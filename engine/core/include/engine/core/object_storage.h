#pragma once
/// Where the scene objects of one Engine live: equal slots in chunks of 64 KiB that the engine
/// owns, so that a pass over thousands of objects (the crowd's chase, the physics reading the
/// crowd's poses) walks a few dense pages rather than objects scattered over the heap. Root
/// objects and children fill chunks of their own: a crowd of roots with a child each lies at one
/// slot per member. A freed slot goes on its lane's free list and is the next one handed out.
/// Main thread only, as the objects are.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class ObjectStorage {
  public:
    /// Which chunks a slot comes from: an object made at the root of a scene, or under a parent.
    enum class Lane : std::uint8_t { Root, Child };
    static constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

    /// Slots of `slotBytes`, each aligned to `slotAlign` (a power of two up to 4,096).
    ObjectStorage(std::size_t slotBytes, std::size_t slotAlign);
    /// Frees the chunks: every slot must have been given back by then.
    ~ObjectStorage();
    ObjectStorage(const ObjectStorage&) = delete;
    ObjectStorage& operator=(const ObjectStorage&) = delete;

    /// Storage for one object of `bytes` (the slot size) in `lane`; throws std::bad_alloc when
    /// no chunk can be had, std::length_error for another size.
    void* allocate(std::size_t bytes, Lane lane);
    /// Gives back a slot of any ObjectStorage: its chunk names the storage it belongs to.
    static void release(void* slot) noexcept;

    std::size_t slotBytes() const { return slotBytes_; }
    std::size_t slotsPerChunk() const { return slotsPerChunk_; }
    /// Slots handed out and not given back.
    std::size_t slotsInUse() const { return inUse_; }
    std::size_t chunkCount() const { return chunks_.size(); }
    /// The lane of the chunk a slot handed out by some storage lies in.
    static Lane laneOf(const void* slot);

  private:
    struct Chunk;
    struct ChunkFree {
        void operator()(Chunk* chunk) const noexcept;
    };
    struct LaneState {
        void* free = nullptr;       ///< the last slot given back; each holds the next
        Chunk* filling = nullptr;   ///< the newest chunk, handed out in address order
        std::size_t nextFresh = 0;  ///< its first slot never handed out
    };

    void give(void* slot) noexcept;
    static Chunk& chunkOf(const void* slot);
    std::byte* slotAt(Chunk& chunk, std::size_t index) const;

    std::size_t slotBytes_;
    std::size_t firstSlot_;  ///< offset of slot 0 from the chunk's start, past its header
    std::size_t slotsPerChunk_;
    std::size_t inUse_ = 0;
    LaneState lanes_[2];
    std::vector<std::unique_ptr<Chunk, ChunkFree>> chunks_;
};

}  // namespace engine
