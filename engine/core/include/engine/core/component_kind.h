#pragma once
/// "Is this component a T?" for a system that hears of every component going away: a
/// dynamic_cast that fails compares type names as strings, so each concrete class is cast once
/// and remembered by its type_info.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"

namespace engine {

template <class T>
class ComponentKind {
  public:
    /// The component as a T, or null when it is not one.
    T* as(Component& c) {
        const std::type_info* type = &typeid(c);
        Entry* e = place(type);
        if (!e->type) e = remember(type, dynamic_cast<T*>(&c) != nullptr);
        return e->isT ? static_cast<T*>(&c) : nullptr;
    }

  private:
    // Keyed by address: a class whose type_info is repeated in two libraries gets two entries,
    // each answered by its own cast. An open-addressed table of a few dozen classes answers in
    // a probe or two, where a node-based map pays a division and a pointer chase per question.
    struct Entry {
        const std::type_info* type = nullptr;
        bool isT = false;
    };
    static std::size_t hashOf(const std::type_info* type) {
        return static_cast<std::size_t>(
            (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 32);
    }
    /// The entry of `type`, or the empty one where it would go.
    Entry* place(const std::type_info* type) {
        if (table_.empty()) table_.resize(16);
        const std::size_t mask = table_.size() - 1;
        for (std::size_t i = hashOf(type) & mask;; i = (i + 1) & mask) {
            Entry& e = table_[i];
            if (e.type == type || !e.type) return &e;
        }
    }
    Entry* remember(const std::type_info* type, bool isT) {
        if ((count_ + 1) * 2 > table_.size()) {
            std::vector<Entry> old = std::move(table_);
            table_.assign(old.size() * 2, Entry{});
            for (const Entry& e : old) {
                if (e.type) *place(e.type) = e;
            }
        }
        Entry* e = place(type);
        *e = {type, isT};
        ++count_;
        return e;
    }

    std::vector<Entry> table_;  ///< a power of two in size, at most half full
    std::size_t count_ = 0;
};

}  // namespace engine
