/*
 * Hands out slot numbers and tells whether a handle still refers to the occupant it was made for,
 * by comparing its stored generation with the slot's current one.
 */
#include "engine/render/handles.h"

#include "handle_table.h"

namespace engine {

bool ResourceHandle::valid() const {
    auto table = table_.lock();
    return table && table->alive(index_, generation_);
}

bool ResourceHandle::operator==(const ResourceHandle& other) const {
    // Two weak pointers that order neither way share one owner, so this still works after the
    // table has gone.
    bool sameTable = !table_.owner_before(other.table_) && !other.table_.owner_before(table_);
    return sameTable && index_ == other.index_ && generation_ == other.generation_;
}

namespace render_detail {

std::uint32_t HandleTable::allocate() {
    if (!free_.empty()) {
        std::uint32_t index = free_.back();
        free_.pop_back();
        live_[index] = true;
        return index;
    }
    generations_.push_back(1);
    live_.push_back(true);
    return static_cast<std::uint32_t>(generations_.size() - 1);
}

void HandleTable::release(std::uint32_t index) {
    if (index >= live_.size() || !live_[index]) return;
    live_[index] = false;
    // A handle made with generation 1 stops resolving here; the next occupant's handles carry 2.
    ++generations_[index];
    free_.push_back(index);
}

bool HandleTable::alive(std::uint32_t index, std::uint32_t generation) const {
    return index < live_.size() && live_[index] && generations_[index] == generation;
}

}  // namespace render_detail
}  // namespace engine
