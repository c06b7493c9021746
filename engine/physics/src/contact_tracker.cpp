/*
 * Compares the pairs touching in this step with those of the last one to find new contacts. Calls
 * go beginStep, add for each pair, then finishStep, after which touching answers from the finished
 * step.
 */
#include "contact_tracker.h"

#include <algorithm>

namespace engine {

void ContactTracker::add(std::uint64_t idA, const void* userA, std::uint64_t idB,
                         const void* userB) {
    if (idA == idB) return;
    if (idA < idB) {
        current_.push_back({idA, idB, userA, userB});
    } else {
        current_.push_back({idB, idA, userB, userA});
    }
}

void ContactTracker::finishStep(std::vector<ContactPair>& began) {
    // Sorting puts duplicates side by side, as unique needs, and lets touching use a binary search
    // later.
    std::sort(current_.begin(), current_.end());
    current_.erase(
        std::unique(current_.begin(), current_.end(),
                    [](const ContactPair& x, const ContactPair& y) { return x.sameObjects(y); }),
        current_.end());
    // Both lists are sorted: one merge walk finds the new pairs.
    auto old = previous_.begin();
    for (const ContactPair& p : current_) {
        while (old != previous_.end() && *old < p) ++old;
        if (old == previous_.end() || !old->sameObjects(p)) began.push_back(p);
    }
    previous_.swap(current_);
    current_.clear();
}

void ContactTracker::forget(std::uint64_t id) {
    // Erasing keeps the remaining pairs in order, so previous_ stays sorted.
    std::erase_if(previous_, [id](const ContactPair& p) { return p.a == id || p.b == id; });
}

bool ContactTracker::touching(std::uint64_t idA, std::uint64_t idB) const {
    ContactPair key{std::min(idA, idB), std::max(idA, idB)};
    return std::binary_search(previous_.begin(), previous_.end(), key);
}

}  // namespace engine
