#pragma once
// Internal: which pairs of objects touch this step, and which of them did not touch the step
// before. Pairs are kept by object id, sorted, so their order does not depend on memory layout.

#include <cstdint>
#include <vector>

namespace engine {

struct ContactPair {
    std::uint64_t a = 0;  ///< the smaller object id
    std::uint64_t b = 0;
    const void* userA = nullptr;  ///< caller's data for a and b, valid for this step only
    const void* userB = nullptr;
    bool operator<(const ContactPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool sameObjects(const ContactPair& o) const { return a == o.a && b == o.b; }
};

class ContactTracker {
  public:
    void beginStep() { current_.clear(); }
    /// A touching pair found this step, in either order; duplicates are fine.
    void add(std::uint64_t idA, const void* userA, std::uint64_t idB, const void* userB);
    /// Appends to `began` (sorted) the pairs that touch now but did not last step, and keeps
    /// this step's set as the one to compare the next step with.
    void finishStep(std::vector<ContactPair>& began);
    /// Forgets every pair with this object, so touching it again begins a new contact.
    void forget(std::uint64_t id);
    bool touching(std::uint64_t idA, std::uint64_t idB) const;
    std::size_t size() const { return previous_.size(); }

  private:
    std::vector<ContactPair> previous_;
    std::vector<ContactPair> current_;
};

}  // namespace engine
