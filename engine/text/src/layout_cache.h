#pragma once
// Least-recently-used cache of laid-out texts keyed by the text and every field of its style,
// so a label whose text and style have not changed costs one hash lookup per frame.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/text/text_layout.h"
#include "engine/text/text_style.h"

namespace engine::text_internal {

class LayoutCache {
  public:
    explicit LayoutCache(size_t capacity) : capacity_(capacity) {}

    /// The cached layout or null; a hit makes the entry the most recently used.
    std::shared_ptr<const TextLayout> find(std::string_view text, const TextStyle& style);
    /// Stores a layout for the key of the last find(); evicts the least recently used entry.
    void insertForLastKey(std::shared_ptr<const TextLayout> layout);

    void clear();
    size_t size() const { return entries_.size(); }
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }

  private:
    struct Entry {
        std::string key;
        std::shared_ptr<const TextLayout> layout;
    };

    void makeKey(std::string_view text, const TextStyle& style);

    size_t capacity_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
    std::string scratch_;
    uint64_t hits_ = 0;
    uint64_t misses_ = 0;
};

}  // namespace engine::text_internal
