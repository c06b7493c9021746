/*
 * Serialises a text and its style into a byte-string key, finds layouts by it and keeps the
 * recency list in step with the index. find() leaves its key in scratch_ and insertForLastKey()
 * files the new layout under it, so no other find() may come between the two. The index views the
 * keys held in the list's nodes, which splicing moves without invalidating views or iterators.
 */
#include "layout_cache.h"

#include <cstring>

namespace engine::text_internal {
namespace {

template <typename T>
void appendBytes(std::string& s, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    s.append(bytes, sizeof(T));
}

}  // namespace

// Fixed-size style fields first, then the language with its length, then the text, so no two
// different keys can run together.
void LayoutCache::makeKey(std::string_view text, const TextStyle& style) {
    scratch_.clear();
    appendBytes(scratch_, style.fontSize);
    appendBytes(scratch_, style.maxWidth);
    appendBytes(scratch_, style.lineSpacing);
    appendBytes(scratch_, static_cast<uint8_t>(style.alignment));
    appendBytes(scratch_, static_cast<uint8_t>(style.bold));
    // Without the length, language "en" with text "x" and language "e" with text "nx" would both
    // end in "enx".
    appendBytes(scratch_, static_cast<uint32_t>(style.language.size()));
    scratch_.append(style.language);
    scratch_.append(text);
}

std::shared_ptr<const TextLayout> LayoutCache::find(std::string_view text, const TextStyle& style) {
    makeKey(text, style);
    auto it = index_.find(scratch_);
    if (it == index_.end()) {
        ++misses_;
        return nullptr;
    }
    ++hits_;
    if (it->second != entries_.begin()) {
        entries_.splice(entries_.begin(), entries_, it->second);
    }
    return it->second->layout;
}

void LayoutCache::insertForLastKey(std::shared_ptr<const TextLayout> layout) {
    if (capacity_ == 0) return;
    auto existing = index_.find(scratch_);
    if (existing != index_.end()) {
        existing->second->layout = std::move(layout);
        entries_.splice(entries_.begin(), entries_, existing->second);
        return;
    }
    while (entries_.size() >= capacity_) {
        // The index entry must go first: its key views the string that pop_back() destroys.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    entries_.push_front(Entry{scratch_, std::move(layout)});
    index_.emplace(entries_.front().key, entries_.begin());
}

void LayoutCache::clear() {
    index_.clear();
    entries_.clear();
}

}  // namespace engine::text_internal
