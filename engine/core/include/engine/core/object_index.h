#pragma once
/// Live objects grouped by a string key (the engine keeps one index by tag, one by name). An
/// object remembers its place in its list, so leaving costs the same among ten objects or ten
/// thousand. A list in joining order (the tags': the order is seen) keeps a null hole where one
/// left, and the holes are closed once they are a quarter of the list; a list whose order
/// nothing sees (the names': find asks only whether one or several are there) fills the place
/// with its last object, so leaving touches one other object, not every one of a closing.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

class ObjectIndex {
  public:
    /// The object's field that holds its place in this index's list.
    using Slot = std::size_t GameObject::*;
    /// The place of an object that is in no list of this index.
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

    enum class Order { Joined, Any };

    explicit ObjectIndex(Slot slot, Order order = Order::Joined) : slot_(slot), order_(order) {}

    /// Appends the object to the list of `key`.
    void add(std::string_view key, GameObject& object);
    /// Takes the object out of the list of `key`; one not listed there is left alone.
    void remove(std::string_view key, GameObject& object);
    bool listed(const GameObject& object) const { return object.*slot_ != kNotListed; }
    /// The list of `key` (with null holes when in joining order), or null when no object was
    /// ever listed under it.
    const std::vector<GameObject*>* list(std::string_view key) const;

  private:
    struct List {
        std::vector<GameObject*> items;
        std::size_t holes = 0;
    };
    // Hashed with lookups by string_view: a name is looked up each time an object is made or
    // destroyed, among hundreds of names.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    Slot slot_;
    Order order_;
    std::unordered_map<std::string, List, KeyHash, std::equal_to<>> lists_;
};

}  // namespace engine
