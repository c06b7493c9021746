#pragma once
/// "Is this component a T?" for code that asks it of many components (a system hearing of
/// every component going away, GameObject::getComponent): a dynamic_cast that fails compares
/// type names as strings, so each pair of classes is cast once and the answer remembered.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"

namespace engine {

namespace detail {

/// Answers by pair of classes (the component's own, the one sought), keyed by the address of
/// their type_info: a class whose type_info is repeated in two libraries gets two entries, each
/// answered by its own cast. An open-addressed table of a few dozen pairs answers in a probe or
/// two, where a node-based map pays a division and a pointer chase per question.
class KindTable {
  public:
    /// Whether `c` is a `sought`: from the table, or from `cast(c)` the first time a pair is met.
    bool is(Component& c, const std::type_info& sought, bool (*cast)(Component&)) {
        const std::type_info* type = &typeid(c);
        Entry* e = place(type, &sought);
        if (!e->type) e = remember(type, &sought, cast(c));
        return e->isSought;
    }

  private:
    struct Entry {
        const std::type_info* type = nullptr;
        const std::type_info* sought = nullptr;
        bool isSought = false;
    };
    static std::size_t hashOf(const std::type_info* type, const std::type_info* sought) {
        const auto a = reinterpret_cast<std::uintptr_t>(type);
        const auto b = reinterpret_cast<std::uintptr_t>(sought);
        return static_cast<std::size_t>(
            ((a ^ (b * 0x2545F4914F6CDD1Dull)) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    /// The entry of the pair, or the empty one where it would go.
    Entry* place(const std::type_info* type, const std::type_info* sought) {
        if (table_.empty()) table_.resize(32);
        const std::size_t mask = table_.size() - 1;
        for (std::size_t i = hashOf(type, sought) & mask;; i = (i + 1) & mask) {
            Entry& e = table_[i];
            if (!e.type || (e.type == type && e.sought == sought)) return &e;
        }
    }
    Entry* remember(const std::type_info* type, const std::type_info* sought, bool isSought) {
        if ((count_ + 1) * 2 > table_.size()) {
            std::vector<Entry> old = std::move(table_);
            table_.assign(old.size() * 2, Entry{});
            for (const Entry& e : old) {
                if (e.type) *place(e.type, e.sought) = e;
            }
        }
        Entry* e = place(type, sought);
        *e = {type, sought, isSought};
        ++count_;
        return e;
    }

    std::vector<Entry> table_;  ///< a power of two in size, at most half full
    std::size_t count_ = 0;
};

template <class T>
bool castsTo(Component& c) {
    return dynamic_cast<T*>(&c) != nullptr;
}

}  // namespace detail

template <class T>
class ComponentKind {
  public:
    /// The component as a T, or null when it is not one.
    T* as(Component& c) {
        return table_.is(c, typeid(T), &detail::castsTo<T>) ? static_cast<T*>(&c) : nullptr;
    }

  private:
    detail::KindTable table_;
};

}  // namespace engine
