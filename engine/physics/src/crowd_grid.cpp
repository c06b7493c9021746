#include "crowd_grid.h"

#include <cmath>

#include "engine/core/transform.h"
#include "physics_world.h"

namespace engine::detail {
namespace {

// World half-size of a box of local half-size `h` turned by `r`: |R| h.
Vec3 turnedHalf(Quat r, Vec3 h) {
    const float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
    const float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
    const float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
    const float m00 = 1 - 2 * (yy + zz), m01 = 2 * (xy - wz), m02 = 2 * (xz + wy);
    const float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
    const float m20 = 2 * (xz - wy), m21 = 2 * (yz + wx), m22 = 1 - 2 * (xx + yy);
    return {std::fabs(m00) * h.x + std::fabs(m01) * h.y + std::fabs(m02) * h.z,
            std::fabs(m10) * h.x + std::fabs(m11) * h.y + std::fabs(m12) * h.z,
            std::fabs(m20) * h.x + std::fabs(m21) * h.y + std::fabs(m22) * h.z};
}

// A cell holds about one member when they are spread evenly, and is never narrower than the
// widest member, so that a query looks at a few cells. The cell count stays within a few times
// the member count however the members spread.
constexpr float kMembersPerCell = 1.0f;
constexpr std::size_t kMaxCellsPerMember = 4;

// How many members ahead the sync asks for a Transform: far enough for the line to arrive while
// the members between are read, near enough that it is still in the cache then.
constexpr std::size_t kSyncAhead = 8;

}  // namespace

void CrowdGrid::add(PhysicsBody& record, Transform& transform, std::uint64_t version,
                    Vec3 localHalf, Vec3 offset, std::uint16_t group, std::uint16_t mask,
                    Vec3 position, Quat rotation) {
    records_.push_back(&record);
    transforms_.push_back(&transform);
    seen_.push_back(version);
    position_.push_back(position);
    rotation_.push_back(rotation);
    scale_.push_back(transform.lossyScale());
    offset_.push_back(offset);
    const float margin = gContactBreakingThreshold;
    localHalf_.push_back(localHalf + Vec3{margin, margin, margin});
    center_.emplace_back();
    half_.emplace_back();
    group_.push_back(group);
    mask_.push_back(mask);
    cellOf_.push_back(0);
    place(records_.size() - 1);
}

void CrowdGrid::removeAt(std::size_t i) {
    const std::size_t last = records_.size() - 1;
    if (i != last) {
        records_[i] = records_[last];
        transforms_[i] = transforms_[last];
        seen_[i] = seen_[last];
        position_[i] = position_[last];
        rotation_[i] = rotation_[last];
        scale_[i] = scale_[last];
        offset_[i] = offset_[last];
        localHalf_[i] = localHalf_[last];
        center_[i] = center_[last];
        half_[i] = half_[last];
        group_[i] = group_[last];
        mask_[i] = mask_[last];
    }
    records_.pop_back();
    transforms_.pop_back();
    seen_.pop_back();
    position_.pop_back();
    rotation_.pop_back();
    scale_.pop_back();
    offset_.pop_back();
    localHalf_.pop_back();
    center_.pop_back();
    half_.pop_back();
    group_.pop_back();
    mask_.pop_back();
    cellOf_.pop_back();
}

inline void CrowdGrid::place(std::size_t i) {
    const Quat r = rotation_[i];
    center_[i] = position_[i] + r.rotate(offset_[i]);
    half_[i] = r == Quat{} ? localHalf_[i] : turnedHalf(r, localHalf_[i]);
}

std::size_t CrowdGrid::sync(std::vector<PhysicsBody*>& rescaled) {
    std::size_t read = 0;
    const std::size_t n = records_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Each member's Transform is a cache line of its own (its version, parent and pose):
        // the ones a few places ahead are fetched early.
        if (i + kSyncAhead < n) __builtin_prefetch(transforms_[i + kSyncAhead]);
        const Transform& t = *transforms_[i];
        const std::uint64_t version = t.worldVersion();
        if (version == seen_[i]) continue;
        seen_[i] = version;
        ++read;
        const Vec3 p = t.position();
        const Quat r = t.rotation();
        if (!(p == position_[i]) || !(r == rotation_[i])) {
            position_[i] = p;
            rotation_[i] = r;
            place(i);
        }
        if (!(t.lossyScale() == scale_[i])) rescaled.push_back(records_[i]);
    }
    return read;
}

void CrowdGrid::rebuild() {
    const std::size_t n = records_.size();
    groups_ = masks_ = 0;
    if (n == 0) {
        columns_ = rows_ = 0;
        cellStart_.clear();
        items_.clear();
        return;
    }
    float minX = center_[0].x, maxX = minX, minZ = center_[0].z, maxZ = minZ;
    float padX = 0, padZ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 c = center_[i];
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minZ = std::min(minZ, c.z);
        maxZ = std::max(maxZ, c.z);
        padX = std::max(padX, half_[i].x);
        padZ = std::max(padZ, half_[i].z);
        groups_ = static_cast<std::uint16_t>(groups_ | group_[i]);
        masks_ = static_cast<std::uint16_t>(masks_ | mask_[i]);
    }
    const float width = maxX - minX, depth = maxZ - minZ;
    float cell = std::max({2 * padX, 2 * padZ, 1e-3f,
                           std::sqrt(width * depth * kMembersPerCell / static_cast<float>(n))});
    auto countAlong = [&cell](float extent) { return static_cast<std::size_t>(extent / cell) + 1; };
    while (countAlong(width) * countAlong(depth) > kMaxCellsPerMember * n + 16) cell *= 1.5f;
    columns_ = static_cast<int>(countAlong(width));
    rows_ = static_cast<int>(countAlong(depth));
    originX_ = minX;
    originZ_ = minZ;
    inverseCell_ = 1 / cell;
    padX_ = padX;
    padZ_ = padZ;

    // A counting sort by cell: members keep their order within a cell.
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 c = center_[i];
        const auto x = std::min(static_cast<std::size_t>((c.x - minX) * inverseCell_),
                                static_cast<std::size_t>(columns_ - 1));
        const auto z = std::min(static_cast<std::size_t>((c.z - minZ) * inverseCell_),
                                static_cast<std::size_t>(rows_ - 1));
        const auto at = static_cast<std::uint32_t>(z * static_cast<std::size_t>(columns_) + x);
        cellOf_[i] = at;
        ++cellStart_[at + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
    items_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // cellStart_[c] is the next free place of cell c while filling; shifted back after.
        items_[cellStart_[cellOf_[i]]++] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t c = cells; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

btCollisionObject& CrowdGrid::placed(std::size_t i) const {
    btCollisionObject& o = *records_[i]->outsideObject;
    o.setWorldTransform(btTransform(toBt(rotation_[i]), toBt(center_[i])));
    return o;
}

}  // namespace engine::detail
