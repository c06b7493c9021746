/*
 * Files objects under string keys, with each object holding its own place in its list, so removal
 * needs no search. Removal must be given the key used for adding.
 */
#include "engine/core/object_index.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void ObjectIndex::add(std::string_view key, GameObject& object) {
    auto it = lists_.find(key);
    if (it == lists_.end()) it = lists_.emplace(std::string(key), List{}).first;
    object.*slot_ = it->second.items.size();
    it->second.items.push_back(&object);
}

void ObjectIndex::remove(std::string_view key, GameObject& object) {
    const std::size_t slot = object.*slot_;
    if (slot == kNotListed) return;
    auto it = lists_.find(key);
    if (it == lists_.end()) return;
    List& list = it->second;
    if (slot >= list.items.size() || list.items[slot] != &object) return;
    object.*slot_ = kNotListed;
    // Without an order to keep, the last object fills the gap and takes over its slot number.
    if (order_ == Order::Any) {
        GameObject* last = list.items.back();
        list.items.pop_back();
        if (last != &object) {
            list.items[slot] = last;
            last->*slot_ = slot;
        }
        return;
    }
    // A null keeps the order and everyone else's slot valid, so readers of the list must expect
    // nulls.
    list.items[slot] = nullptr;
    ++list.holes;
    // With 65 holes, a list of 259 is compacted and one of 260 is not.
    if (list.holes > 64 && list.holes * 4 > list.items.size()) {
        std::erase(list.items, nullptr);
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->*slot_ = i;
        list.holes = 0;
    }
}

const std::vector<GameObject*>* ObjectIndex::list(std::string_view key) const {
    auto it = lists_.find(key);
    return it == lists_.end() ? nullptr : &it->second.items;
}

}  // namespace engine
