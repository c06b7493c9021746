#pragma once
// Slot bookkeeping behind MeshHandle and TextureHandle: a slot's generation changes when it is
// released, so old handles stop resolving; the table's lifetime is the renderer's.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/handles.h"

namespace engine::render_detail {

class HandleTable {
  public:
    std::uint32_t allocate();
    void release(std::uint32_t index);
    bool alive(std::uint32_t index, std::uint32_t generation) const;
    std::uint32_t generation(std::uint32_t index) const { return generations_[index]; }
    std::size_t capacity() const { return generations_.size(); }
    /// Whether the slot is allocated now.
    bool live(std::uint32_t index) const { return index < live_.size() && live_[index]; }

  private:
    std::vector<std::uint32_t> generations_;
    std::vector<bool> live_;
    std::vector<std::uint32_t> free_;
};

struct HandleAccess {
    template <class H>
    static H make(const std::shared_ptr<const HandleTable>& table, std::uint32_t index) {
        H h;
        h.table_ = table;
        h.index_ = index;
        h.generation_ = table->generation(index);
        return h;
    }

    /// The slot of `handle` when it belongs to `table` and is still live.
    static std::optional<std::uint32_t> resolve(const ResourceHandle& handle,
                                                const HandleTable& table) {
        auto owner = handle.table_.lock();
        if (owner.get() != &table || !table.alive(handle.index_, handle.generation_)) {
            return std::nullopt;
        }
        return handle.index_;
    }
};

}  // namespace engine::render_detail
