#pragma once
/// Position, rotation and scale of a scene object relative to its parent. The parent owns its
/// children; a root object is owned by its scene.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(Quat r) {
        if (r == localRotation_) return;
        localRotation_ = r;
        changed();
    }
    void setLocalScale(Vec3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        changed();
    }

    /// World values, composed through the parents (a root object's are its local ones).
    Vec3 position() const { return parent_ ? parentedPosition() : localPosition_; }
    Quat rotation() const {
        return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    }
    /// World scale, ignoring any skew that rotated parents would give.
    Vec3 lossyScale() const {
        return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
    }
    void setPosition(Vec3 world) {
        setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
    }
    void setRotation(Quat world) {
        setLocalRotation(parent_ ? (parent_->rotation().conjugate() * world).normalized() : world);
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) {
        setLocalRotation(Quat::euler(degrees.x, degrees.y, degrees.z));
    }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }

    Vec3 forward() const { return rotation().rotate({0, 0, 1}); }
    Vec3 right() const { return rotation().rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().rotate({0, 1, 0}); }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    /// Turns so forward points at the world point.
    void lookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});

    Mat4 localToWorld() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    /// Moves this object under `parent` (nullptr: to the root of its scene). With
    /// `keepWorld` the world position, rotation and scale stay as they were.
    void setParent(Transform* parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index` in order; throws std::out_of_range.
    Transform& child(int index) const;
    /// The direct child with this name, or a path "A/B" below this object; nullptr if none.
    Transform* find(std::string_view nameOrPath) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

    /// Grows whenever the world position, rotation or scale may have changed: a setter of this
    /// transform or of any parent, or a new parent. A reader keeps the value it last saw; the
    /// same value means the world pose is as it was then, so unchanged objects cost a compare.
    std::uint64_t worldVersion() const {
        std::uint64_t v = version_;
        for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
        return v;
    }

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    // The world version is the sum of the local versions up the parent chain: any setter along
    // the chain raises it, and a new parent raises this one past the old sum (see setParent).
    void changed() { ++version_; }
    Vec3 parentedPosition() const;

    GameObject& owner_;
    std::uint64_t version_ = 1;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
