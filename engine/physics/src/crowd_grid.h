#pragma once
// Internal to the physics module: the crowd members moved by their Transforms (the enemies of an
// arena), kept outside Bullet's world. Their poses and bounds live in flat arrays, one entry per
// member, and a uniform grid over the ground plane (x, z), rebuilt every step, finds the members
// near a box. Members never meet each other, so the only searches are those of the few other
// bodies (bullets sweeping, the player's overlap), each a handful of grid cells.

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace engine::detail {

struct PhysicsBody;

class CrowdGrid {
  public:
    std::size_t size() const { return records_.size(); }

    /// A new member at the end of the arrays. `localHalf` is the half-size of the shape's box in
    /// its own frame, `offset` the shape's centre in the object's rotated frame.
    void add(PhysicsBody& record, Transform& transform, std::uint64_t version, Vec3 localHalf,
             Vec3 offset, std::uint16_t group, std::uint16_t mask, Vec3 position, Quat rotation);
    /// Takes member `i` out, moving the last member into its place (as the record list does).
    void removeAt(std::size_t i);

    /// Reads the Transforms that changed since they were last read; returns how many. A member
    /// whose scale changed is appended to `rescaled` (its shape must be rebuilt).
    std::size_t sync(std::vector<PhysicsBody*>& rescaled);
    /// Sorts the members into the grid's cells, as they stand now.
    void rebuild();

    /// Every group any member is in, and every group any member meets (as of the last rebuild).
    std::uint16_t groups() const { return groups_; }
    std::uint16_t masks() const { return masks_; }
    std::uint16_t group(std::size_t i) const { return group_[i]; }
    std::uint16_t mask(std::size_t i) const { return mask_[i]; }
    PhysicsBody& record(std::size_t i) const { return *records_[i]; }
    /// The member's collision object, placed where the member is now.
    btCollisionObject& placed(std::size_t i) const;

    /// Calls `f(i)` for each member whose bounds (contact margin included) overlap the box
    /// `lo`..`hi`, in a fixed order for the same members and poses. Valid after rebuild().
    template <class F>
    void query(Vec3 lo, Vec3 hi, F&& f) const;
    /// The same over every member, without the grid: for a ray or box that crosses the arena.
    template <class F>
    void scan(Vec3 lo, Vec3 hi, F&& f) const;

    std::size_t cellCount() const { return cellStart_.empty() ? 0 : cellStart_.size() - 1; }

  private:
    bool overlaps(std::size_t i, Vec3 lo, Vec3 hi) const {
        const Vec3 c = center_[i], h = half_[i];
        return c.x - h.x <= hi.x && c.x + h.x >= lo.x && c.y - h.y <= hi.y && c.y + h.y >= lo.y &&
               c.z - h.z <= hi.z && c.z + h.z >= lo.z;
    }
    void place(std::size_t i);

    // One entry per member, in the order of the physics system's crowd records.
    std::vector<PhysicsBody*> records_;
    std::vector<Transform*> transforms_;
    std::vector<std::uint64_t> seen_;  ///< the Transform's world version when last read
    std::vector<Vec3> position_;       ///< the object's world pose as last read
    std::vector<Quat> rotation_;
    std::vector<Vec3> scale_;
    std::vector<Vec3> offset_;
    std::vector<Vec3> localHalf_;
    std::vector<Vec3> center_;  ///< the shape's world centre
    std::vector<Vec3> half_;    ///< world half-size of its bounds, the contact margin included
    std::vector<std::uint16_t> group_;
    std::vector<std::uint16_t> mask_;

    // The grid: members sorted by the cell of their centre (x, z); a query widens its box by the
    // largest member half-size, so a member is in one cell only.
    std::vector<std::uint32_t> cellOf_;
    std::vector<std::uint32_t> cellStart_;  ///< cells + 1 offsets into items_
    std::vector<std::uint32_t> items_;
    float originX_ = 0, originZ_ = 0, inverseCell_ = 1;
    int columns_ = 0, rows_ = 0;
    float padX_ = 0, padZ_ = 0;
    std::uint16_t groups_ = 0, masks_ = 0;
};

template <class F>
void CrowdGrid::query(Vec3 lo, Vec3 hi, F&& f) const {
    if (columns_ == 0) return;
    auto column = [this](float x) {
        return std::clamp(static_cast<int>((x - originX_) * inverseCell_), 0, columns_ - 1);
    };
    auto row = [this](float z) {
        return std::clamp(static_cast<int>((z - originZ_) * inverseCell_), 0, rows_ - 1);
    };
    const float left = (lo.x - padX_ - originX_) * inverseCell_;
    const float near = (lo.z - padZ_ - originZ_) * inverseCell_;
    if ((hi.x + padX_ - originX_) * inverseCell_ < 0 || left >= static_cast<float>(columns_) ||
        (hi.z + padZ_ - originZ_) * inverseCell_ < 0 || near >= static_cast<float>(rows_))
        return;
    const int x0 = column(lo.x - padX_), x1 = column(hi.x + padX_);
    const int z0 = row(lo.z - padZ_), z1 = row(hi.z + padZ_);
    for (int z = z0; z <= z1; ++z) {
        const std::size_t first = static_cast<std::size_t>(z) * static_cast<std::size_t>(columns_);
        const std::uint32_t begin = cellStart_[first + static_cast<std::size_t>(x0)];
        const std::uint32_t end = cellStart_[first + static_cast<std::size_t>(x1) + 1];
        for (std::uint32_t k = begin; k < end; ++k) {
            const std::size_t i = items_[k];
            if (overlaps(i, lo, hi)) f(i);
        }
    }
}

template <class F>
void CrowdGrid::scan(Vec3 lo, Vec3 hi, F&& f) const {
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (overlaps(i, lo, hi)) f(i);
    }
}

}  // namespace engine::detail
