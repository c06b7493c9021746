#pragma once
/// A loaded scene: a name and its root objects in order. The engine keeps the active scene and a
/// persistent one that holds the objects marked to survive scene loads.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Engine;

class Scene {
  public:
    using RootList = std::vector<std::unique_ptr<GameObject>>;

    /// The scene's root objects in order. A root that leaves empties its place, and the places
    /// are closed up in batches, so that a root leaving costs the same among ten roots or ten
    /// thousand; this range passes over the empty places. It reads the list as it is at each
    /// step: roots added during a walk are visited, and one that leaves is not.
    class Roots {
      public:
        struct End {};
        class Iterator {
          public:
            using value_type = std::unique_ptr<GameObject>;
            using reference = const std::unique_ptr<GameObject>&;
            using difference_type = std::ptrdiff_t;
            Iterator(const RootList& list, std::size_t at) : list_(&list), at_(at) { settle(); }
            reference operator*() const { return (*list_)[at_]; }
            const std::unique_ptr<GameObject>* operator->() const { return &(*list_)[at_]; }
            Iterator& operator++() {
                ++at_;
                settle();
                return *this;
            }
            bool operator==(End) const { return at_ >= list_->size(); }

          private:
            void settle() {
                while (at_ < list_->size() && !(*list_)[at_]) ++at_;
            }
            const RootList* list_;
            std::size_t at_;
        };
        explicit Roots(const RootList& list, std::size_t live) : list_(list), live_(live) {}
        Iterator begin() const { return Iterator(list_, 0); }
        End end() const { return {}; }
        std::size_t size() const { return live_; }
        bool empty() const { return live_ == 0; }

      private:
        const RootList& list_;
        std::size_t live_;
    };

    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    Roots roots() const { return Roots(roots_, roots_.size() - holes_); }
    /// Visits every object depth-first in scene order; return false from `fn` to skip children.
    void forEachObject(const std::function<bool(GameObject&)>& fn) const;

  private:
    friend class Engine;
    friend class Transform;

    /// Makes the object the scene's last root.
    void addRoot(std::unique_ptr<GameObject> object);
    /// Takes a root out of the list: its place stays empty until the list is closed up.
    std::unique_ptr<GameObject> takeRoot(GameObject& object);
    /// The root's place among the roots, empty places left out; -1 for none of this scene's.
    int rootIndex(const GameObject& object) const;
    /// Moves a root to `index` among the roots (clamped), the others keeping their order.
    void moveRoot(GameObject& object, int index);
    /// Closes up the empty places.
    void closeUp();

    Engine& engine_;
    std::string name_;
    RootList roots_;  ///< in order, with empty places where roots left
    std::size_t holes_ = 0;
};

/// Builds a scene's objects when it is loaded.
using SceneBuilder = std::function<void(Engine&)>;
/// Builds one instance of an object template under the given root object.
using TemplateBuilder = std::function<void(GameObject& root)>;

}  // namespace engine
