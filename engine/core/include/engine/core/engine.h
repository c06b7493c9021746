#pragma once
/// The engine: scenes and their objects, the frame loop, clocks, random numbers, templates and
/// the systems (routines, physics, UI, audio, rendering) that plug into the frame.
///
/// Order within a frame: Input -> Physics (systems) -> scene-start steps -> per-frame steps ->
/// NextFrame (routines) -> Timers -> Tweens -> after-update steps -> Render -> EndOfFrame
/// (routines) -> deferred destruction and scene loads. One main thread; nothing is locked.

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_index.h"
#include "engine/core/object_storage.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

enum class FramePhase { Input, Physics, NextFrame, Timers, Tweens, Render, EndOfFrame };

constexpr std::uint32_t phaseBit(FramePhase p) {
    return 1u << static_cast<std::uint32_t>(p);
}

/// Where a system runs: the phases it takes part in and its place among the systems of each
/// phase (lower runs first). Systems run in this order whatever the order they were made in.
struct SystemSchedule {
    std::uint32_t phases = 0;  ///< phaseBit(...) | ...; 0 for a service with no frame work
    int order = 0;
};

/// A part of the engine that runs at fixed points of the frame and hears about components going
/// away, so it can drop what it holds for them. Each system class states its place in the
/// frame as `static constexpr SystemSchedule kSchedule`, taken from the one table of every
/// system's place, engine/core/system_schedules.h.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void onPhase(FramePhase phase) { (void)phase; }
    /// The component stopped being active (disabled, its object deactivated, or destroyed).
    virtual void onComponentDeactivated(Component& c) { (void)c; }
    /// The component is about to be freed.
    virtual void onComponentDestroyed(Component& c) { (void)c; }
    /// The object is about to be freed.
    virtual void onObjectDestroyed(GameObject& o) { (void)o; }
};

/// Which of the component and object callbacks a system class overrides: the engine calls
/// only those, since most systems hear about none and components go away by the hundred.
enum SystemHooks : std::uint8_t {
    kHearsDeactivated = 1,
    kHearsComponentDestroyed = 2,
    kHearsObjectDestroyed = 4,
};

template <class T>
constexpr std::uint8_t systemHooksOf() {
    using Base = EngineSystem;
    constexpr bool deactivated =
        !std::is_same_v<decltype(&T::onComponentDeactivated), void (Base::*)(Component&)>;
    constexpr bool componentDestroyed =
        !std::is_same_v<decltype(&T::onComponentDestroyed), void (Base::*)(Component&)>;
    constexpr bool objectDestroyed =
        !std::is_same_v<decltype(&T::onObjectDestroyed), void (Base::*)(GameObject&)>;
    return static_cast<std::uint8_t>((deactivated ? kHearsDeactivated : 0) |
                                     (componentDestroyed ? kHearsComponentDestroyed : 0) |
                                     (objectDestroyed ? kHearsObjectDestroyed : 0));
}

template <class T>
concept ScheduledSystem = std::derived_from<T, EngineSystem> && requires {
    { T::kSchedule } -> std::convertible_to<SystemSchedule>;
};

/// Whether the instances of a template are made anew each time or come from a pool: a pooled
/// instance that is destroyed waits, torn down, for the next instantiation of its template,
/// which builds it again in the same storage (same objects, same components, each one made
/// afresh from the template's values) instead of allocating it. Its components hear the same
/// steps in the same order as a new instance's; handles to its earlier life stay empty.
/// A pooled template's builder must make the same objects and components every time.
enum class Pooling { None, Pooled };

/// A scene name, template path or object that does not exist.
class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// A registered template: its builder and, when pooled, its destroyed instances waiting.
struct TemplateEntry {
    TemplateBuilder builder;
    Pooling pooling = Pooling::None;
    std::vector<std::unique_ptr<GameObject>> spares;
};

class Engine {
  public:
    /// `seed` seeds the engine's one random generator.
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process, for services reached without an object (routines, static
    /// helpers). Set by the constructor; throws EngineError when none exists.
    static Engine& current();
    static bool hasCurrent();

    // --- clocks and random
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }

    // --- frame loop
    /// Runs one frame of `dt` seconds of unscaled time.
    void frame(double dt);
    /// Runs `count` frames of 1/60 s.
    void stepFrames(int count);
    static constexpr double kFixedDelta = 1.0 / 60.0;
    /// Which phase the frame is in (for systems that schedule work relative to it).
    std::optional<FramePhase> currentPhase() const { return phase_; }
    bool inFrame() const { return inFrame_; }
    /// Destruction waits (inside a frame, an instantiation batch or an awake): what is destroyed
    /// now is torn down and freed when the frame, batch or awake ends, so no object's memory goes
    /// before then.
    bool destructionDeferred() const { return deferDestroy(); }

    // --- systems
    /// The system of type T, made on first use: from the engine when T takes one, else by
    /// default. A system that needs settings is made first with installSystem; asking for one
    /// that was never installed and cannot be made alone throws EngineError.
    template <ScheduledSystem T>
    T& system() {
        if (T* found = findSystem<T>()) return *found;
        if constexpr (std::is_constructible_v<T, Engine&>) {
            return installSystem<T>(*this);
        } else if constexpr (std::is_default_constructible_v<T>) {
            return installSystem<T>();
        } else {
            throw EngineError("engine system " + readableTypeName(typeid(T)) + " is not installed");
        }
    }
    /// The system of type T when it has been made; null otherwise (for parts that do without).
    template <ScheduledSystem T>
    T* findSystem() const {
        for (const SystemEntry& s : systems_) {
            if (*s.type == typeid(T)) return static_cast<T*>(s.system.get());
        }
        return nullptr;
    }
    /// Makes the system of type T from `args`; throws EngineError when one is there already.
    template <ScheduledSystem T, class... Args>
    T& installSystem(Args&&... args) {
        if (findSystem<T>()) {
            throw EngineError("engine system " + readableTypeName(typeid(T)) +
                              " is installed twice");
        }
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *made;
        addSystemEntry(
            {&typeid(T), SystemSchedule(T::kSchedule), systemHooksOf<T>(), std::move(made)});
        return ref;
    }
    /// Runs `fn` at `phase` every frame (for glue that needs no class).
    void addPhaseHook(FramePhase phase, std::function<void()> fn);

    // --- scenes
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return sceneBuilders_.count(name) != 0; }
    /// Loads the scene at the end of this frame (at once when called outside a frame).
    /// Throws EngineError for an unknown name.
    void loadScene(const std::string& name);
    /// The scene loaded last; null before the first load.
    Scene* activeScene() const { return activeScene_.get(); }
    Scene& persistentScene() { return *persistent_; }
    const std::string& activeSceneName() const;
    /// Marks a root object to survive scene loads; a child only logs a warning.
    void dontDestroyOnLoad(GameObject& object);

    // --- objects
    /// A new active object, at the root of the active scene or under `parent`.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Registers (or replaces) the builder of the template at `path`.
    void registerTemplate(const std::string& path, TemplateBuilder builder,
                          Pooling pooling = Pooling::None);
    bool hasTemplate(std::string_view path) const {
        return templates_.find(path) != templates_.end();
    }
    /// Builds an instance of the template named by resource path; throws EngineError when none.
    /// A pooled template's instance comes from its pool when one is waiting there.
    GameObject& instantiate(std::string_view path, Vec3 position = {}, Quat rotation = {},
                            Transform* parent = nullptr);
    /// Destroyed instances of the template waiting in its pool (0 for a template not pooled).
    std::size_t pooledCount(std::string_view path) const;
    /// Where this engine's objects live (slots in use, chunks): for tests and measurements.
    const ObjectStorage& objectStorage() const { return objects_; }
    /// Destroys the object (and its children) at the end of this frame, or `delay` seconds of
    /// game time later.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);

    /// First active object with this name (or path "A/B"), active scene first; null if none.
    GameObject* find(std::string_view nameOrPath) const;
    /// Tag lookups use an index, so they cost the number of objects with that tag. Objects come
    /// in the order they were tagged.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// The same objects in the same order, handed to `fn` until it returns false: nothing is
    /// collected, so a search that stops early costs only what it visited. `fn` must not tag
    /// or untag objects.
    void forEachWithTag(std::string_view tag, const std::function<bool(GameObject&)>& fn) const;
    /// Every object, inactive ones too, persistent scene last.
    void forEachObject(const std::function<bool(GameObject&)>& fn) const;
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        forEachObject([&](GameObject& o) {
            if (found || !o.activeInHierarchy()) return false;
            found = o.getComponent<T>();
            return !found;
        });
        return found;
    }

    /// While a batch is open, new components wait; closing it awakes and enables them in order.
    /// Scene builds and instantiation use it so an object's awake sees its whole template.
    void beginBatch() { ++batchDepth_; }
    void endBatch();

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void runPhase(FramePhase phase);
    void runStartSteps();
    void runUpdates(bool late);
    void finishFrame();
    void processDestroyQueue();
    void performSceneLoad(const std::string& name);

    struct StepList;
    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    static void compact(StepList& list, std::size_t Component::*index);
    void componentAttached(Component& c);
    void activate(Component& c);
    void deactivate(Component& c);
    void hierarchyActiveChanged(GameObject& root, bool nowActive);
    /// Every component of the object and of its active children, as handles (Ref, or FrameRef
    /// while destruction is deferred), then each one activated or deactivated in that order.
    template <class Handle>
    static void collectActive(GameObject& object, std::vector<Handle>& out);
    template <class Handle>
    void applyActive(const std::vector<Handle>& affected, bool nowActive);
    /// Working lists keep their memory from one use to the next: `takeScratch` hands out the
    /// kept one (empty), `giveScratch` keeps it again. A nested use while it is out gets a new
    /// one, so the pair is safe when a callback inside re-enters.
    template <class V>
    static V takeScratch(V& kept) {
        V out = std::move(kept);
        out.clear();
        return out;
    }
    template <class V>
    static void giveScratch(V& kept, V& used) {
        used.clear();
        if (used.capacity() > kept.capacity()) kept = std::move(used);
    }
    void destroyNow(GameObject& object);
    void teardown(GameObject& object);
    void teardownComponent(Component& c);
    void eraseObject(GameObject& object);
    /// Where a freed object goes: the pool of its template when it is a pooled instance's root,
    /// else nowhere (it is deleted).
    void retire(std::unique_ptr<GameObject> object);
    /// A waiting instance of the template built again at the given place; null when none is
    /// waiting or the builder did not make the same objects and components as before.
    GameObject* refill(TemplateEntry& entry, std::string_view name, Vec3 position, Quat rotation,
                       Transform* parent);
    /// Gives a torn-down object of a pool its next life: a new id, the name, no tag, active, the
    /// identity pose, live handles, and ready for its builder to make it again.
    void reviveObject(GameObject& object, std::string_view name);
    /// Ends the builder's pass over a refilled tree; false when it did not match the tree.
    static bool finishRefill(GameObject& object);
    /// Frees root objects already torn down, each from its own place in its scene's list.
    void eraseRoots(std::vector<GameObject*>& torn);
    /// Asks the memory system for what tearing down these objects will read.
    void prefetchForTeardown(const std::vector<Ref<GameObject>>& objects);
    void retag(GameObject& object, const std::string& from, const std::string& to);
    void rename(GameObject& object, const std::string& from, const std::string& to);

    struct SystemEntry {
        const std::type_info* type;
        SystemSchedule schedule;
        std::uint8_t hooks;  ///< SystemHooks bits
        std::unique_ptr<EngineSystem> system;
    };
    void addSystemEntry(SystemEntry entry);

    /// Every GameObject of this engine lives here. First of the members, so it goes last:
    /// after the scenes, the pools and the systems have let go of their objects.
    ObjectStorage objects_{sizeof(GameObject), alignof(GameObject)};
    Clock clock_;
    Random random_;
    std::vector<SystemEntry> systems_;  ///< sorted by schedule order, then by arrival
    /// The systems of systems_ that hear each of the component and object callbacks, in order.
    std::vector<EngineSystem*> hearDeactivated_;
    std::vector<EngineSystem*> hearComponentDestroyed_;
    std::vector<EngineSystem*> hearObjectDestroyed_;
    std::vector<std::pair<FramePhase, std::function<void()>>> hooks_;
    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders_;
    std::map<std::string, TemplateEntry, std::less<>> templates_;
    /// Set when a builder's pass over a refilled tree asked for something the tree lacks.
    bool refillFailed_ = false;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> activeScene_;
    std::optional<std::string> pendingScene_;
    std::string noScene_;

    /// Components with a per-frame (after-update) step, in creation order; destroyed ones
    /// leave a null hole until the list is compacted at the end of a frame.
    struct StepList {
        std::vector<Component*> items;
        std::size_t holes = 0;
    };
    StepList updaters_;
    StepList lateUpdaters_;
    std::vector<Component*> pendingStart_;  ///< enabled since the last start phase
    std::vector<Component*> batchQueue_;
    std::vector<Component*> startScratch_;
    std::vector<Component*> batchScratch_;
    std::vector<GameObject*> rootScratch_;
    std::vector<GameObject*> prefetchScratch_;
    std::vector<Ref<GameObject>> objectScratch_;
    std::vector<Ref<Component>> componentScratch_;
    std::vector<Ref<Component>> activeScratch_;
    std::vector<FrameRef<Component>> activeFrameScratch_;
    int batchDepth_ = 0;
    int awakening_ = 0;  ///< inside an activation or endBatch's awake loop
    /// Destruction waits for the end of the frame, of an open batch or of a batch's awakes.
    bool deferDestroy() const { return inFrame_ || batchDepth_ > 0 || awakening_ > 0; }

    struct DelayedDestroy {
        Ref<GameObject> object;
        double dueTime;
    };
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Ref<Component>> componentDestroyQueue_;

    /// Tagged objects by tag, in the order they were tagged; live objects by name, so that
    /// finding a name most objects do not carry costs no walk of the scene (in no order: find
    /// walks the scenes for their order when several are there).
    ObjectIndex tagIndex_{&GameObject::tagSlot_};
    ObjectIndex nameIndex_{&GameObject::nameSlot_, ObjectIndex::Order::Any};
    /// What getComponent has learnt of which component classes are which.
    detail::KindTable kinds_;

    std::optional<FramePhase> phase_;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
    std::uint64_t nextObjectId_ = 1;
};

}  // namespace engine
