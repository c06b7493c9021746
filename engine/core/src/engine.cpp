#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {
namespace {
Engine* g_current = nullptr;

std::string_view lastSegment(std::string_view path) {
    auto pos = path.rfind('/');
    return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

std::string describe(const Component& c, std::string_view step) {
    return c.typeName() + "." + std::string(step) + " on '" + c.gameObject().name() + "'";
}
}  // namespace

Engine::Engine(std::uint64_t seed) : random_(seed) {
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    activeScene_ = std::make_unique<Scene>(*this, "Untitled");
    g_current = this;
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Components hear their teardown while the systems they talk to still exist.
    for (Scene* s : {activeScene_.get(), persistent_.get()}) {
        if (!s) continue;
        for (const auto& root : s->roots()) teardown(*root);
    }
    activeScene_.reset();
    persistent_.reset();
    templates_.clear();
    for (auto* list : {&hearDeactivated_, &hearComponentDestroyed_, &hearObjectDestroyed_})
        list->clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) throw EngineError("no engine is running");
    return *g_current;
}

bool Engine::hasCurrent() {
    return g_current != nullptr;
}

// --- frame loop

void Engine::frame(double dt) {
    // While this is set, loadScene() only notes the name, so a callback can't have its own scene
    // removed under it.
    inFrame_ = true;
    clock_.advance(dt);
    runPhase(FramePhase::Input);
    runPhase(FramePhase::Physics);
    // Starts come before updates, so a component made active in the previous frame gets its start
    // and its first update in the same frame.
    runStartSteps();
    runUpdates(false);
    runPhase(FramePhase::NextFrame);
    runPhase(FramePhase::Timers);
    runPhase(FramePhase::Tweens);
    runUpdates(true);
    runPhase(FramePhase::Render);
    runPhase(FramePhase::EndOfFrame);
    finishFrame();
    clock_.endFrame();
    inFrame_ = false;
}

void Engine::stepFrames(int count) {
    for (int i = 0; i < count; ++i) frame(kFixedDelta);
}

void Engine::addPhaseHook(FramePhase phase, std::function<void()> fn) {
    hooks_.emplace_back(phase, std::move(fn));
}

void Engine::addSystemEntry(SystemEntry entry) {
    // After every system of the same or a lower order: equal orders keep their arrival.
    auto at =
        std::upper_bound(systems_.begin(), systems_.end(), entry.schedule.order,
                         [](int order, const SystemEntry& s) { return order < s.schedule.order; });
    systems_.insert(at, std::move(entry));
    // The few that hear of components and objects going away, in the same order: those calls
    // come by the hundred a frame in a fight.
    for (auto* list : {&hearDeactivated_, &hearComponentDestroyed_, &hearObjectDestroyed_})
        list->clear();
    for (const SystemEntry& s : systems_) {
        if (s.hooks & kHearsDeactivated) hearDeactivated_.push_back(s.system.get());
        if (s.hooks & kHearsComponentDestroyed) hearComponentDestroyed_.push_back(s.system.get());
        if (s.hooks & kHearsObjectDestroyed) hearObjectDestroyed_.push_back(s.system.get());
    }
}

void Engine::runPhase(FramePhase phase) {
    phase_ = phase;
    const std::uint32_t bit = phaseBit(phase);
    // Index loop: a system may make another one while it runs.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        if (!(systems_[i].schedule.phases & bit)) continue;
        // The system's address is taken out before the call: if onPhase() adds a system, the
        // entries may move in memory, but the system itself does not.
        EngineSystem* system = systems_[i].system.get();
        guarded("engine system", [&] { system->onPhase(phase); });
    }
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].first == phase) guarded("frame hook", [&] { hooks_[i].second(); });
    }
    phase_.reset();
}

void Engine::runStartSteps() {
    std::vector<Component*> batch = takeScratch(startScratch_);
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        c->pendingStart_ = false;
        if (c->destroyed_ || c->started_ || !c->activeNotified_) continue;
        c->started_ = true;
        guardedLazy([&] { return describe(*c, "start"); }, [c] { c->start(); });
    }
    giveScratch(startScratch_, batch);
}

void Engine::runUpdates(bool late) {
    // Components added during the loop have not started, so they are skipped until next frame.
    std::vector<Component*>& items = late ? lateUpdaters_.items : updaters_.items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Component* c = items[i];
        // Null entries are the holes left by unregisterComponent(). Leaving holes rather than
        // shifting entries means a removal during the loop neither skips nor repeats another
        // component.
        if (!c || !c->started_ || !c->activeNotified_ || c->destroyed_) continue;
        if (late) {
            guardedLazy([&] { return describe(*c, "lateUpdate"); }, [c] { c->lateUpdate(); });
        } else {
            guardedLazy([&] { return describe(*c, "update"); }, [c] { c->update(); });
        }
    }
}

void Engine::finishFrame() {
    processDestroyQueue();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        // The request is cleared before loading, so a loadScene() made by the new scene's builder
        // or awakes is kept as a fresh request and served at the end of the next frame.
        pendingScene_.reset();
        performSceneLoad(name);
    }
    // Compacting moves entries to new places, so it waits until here, where neither update loop is
    // walking the lists.
    compact(updaters_, &Component::updateIndex_);
    compact(lateUpdaters_, &Component::lateUpdateIndex_);
}

void Engine::processDestroyQueue() {
    const double now = clock_.time();
    // One pass in order; the predicate runs once per entry, moving the due ones to the queue.
    // The time is read first: it lies in the list itself, where reading a handle reaches into
    // the object's memory, and most entries are not due (an entry whose object went waits for
    // its time and then leaves without a destroy).
    std::erase_if(delayedDestroy_, [&](const DelayedDestroy& d) {
        if (d.dueTime > now) return false;
        if (d.object) destroyQueue_.push_back(d.object);
        return true;
    });
    // Destruction may queue more (an onDestroy that destroys another object). Torn-down roots
    // stay in their scene's list, marked destroyed, until every round is done.
    std::vector<GameObject*> roots = takeScratch(rootScratch_);
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Ref<Component>> comps = takeScratch(componentScratch_);
        comps.swap(componentDestroyQueue_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            GameObject& owner = c->gameObject();
            teardownComponent(*c);
            std::erase_if(owner.components_, [c](auto& p) { return p.get() == c; });
        }
        giveScratch(componentScratch_, comps);
        std::vector<Ref<GameObject>> objs = takeScratch(objectScratch_);
        objs.swap(destroyQueue_);
        prefetchForTeardown(objs);
        for (auto& ref : objs) {
            GameObject* o = ref.get();
            if (!o) continue;
            if (o->transform().parent()) {
                destroyNow(*o);
            } else {
                teardown(*o);
                roots.push_back(o);
            }
        }
        giveScratch(objectScratch_, objs);
    }
    eraseRoots(roots);
    giveScratch(rootScratch_, roots);
}

void Engine::prefetchForTeardown(const std::vector<Ref<GameObject>>& objects) {
    // The objects of a round lie scattered on the heap, and tearing one down is mostly waiting
    // for its memory, one miss after another: the object, its lists, its components and
    // children. Asked for level by level over the whole round, each level's misses are
    // fetched side by side.
    if (objects.size() < 2) return;
    std::vector<GameObject*>& live = prefetchScratch_;
    live.clear();
    for (const auto& ref : objects) {
        if (GameObject* o = ref.get()) {
            // Its flags, and the two lists, which lie further on than one cache line.
            __builtin_prefetch(o);
            __builtin_prefetch(&o->components_);
            __builtin_prefetch(&o->transform_.children_);
            live.push_back(o);
        }
    }
    for (GameObject* o : live) {
        __builtin_prefetch(o->components_.data());
        __builtin_prefetch(o->transform_.children_.data());
    }
    for (GameObject* o : live) {
        for (const auto& c : o->components_) __builtin_prefetch(c.get());
        for (const auto& child : o->transform_.children_) __builtin_prefetch(child.get());
    }
    live.clear();
}

void Engine::eraseRoots(std::vector<GameObject*>& torn) {
    if (torn.empty()) return;
    // A callback during the teardowns may have put one under a parent: it leaves that list.
    std::erase_if(torn, [this](GameObject* o) {
        if (!o->transform().parent()) return false;
        eraseObject(*o);
        return true;
    });
    // Each root knows its place, so leaving costs nothing of the roots that stay. They go in
    // scene order, active scene first, which is the order they reach their pools in.
    auto rank = [this](const GameObject* o) {
        return std::pair(o->scene_ != activeScene_.get(), o->rootSlot_);
    };
    std::sort(torn.begin(), torn.end(),
              [&](const GameObject* a, const GameObject* b) { return rank(a) < rank(b); });
    for (GameObject* o : torn) {
        if (Scene* scene = o->scene_) retire(scene->takeRoot(*o));
    }
}

// --- scenes

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    sceneBuilders_[name] = std::move(builder);
}

void Engine::loadScene(const std::string& name) {
    // Checked at the time of the call, so an unknown name throws to the caller rather than at the
    // end of the frame.
    if (!hasScene(name)) throw EngineError("unknown scene '" + name + "'");
    if (inFrame_) {
        // One request is kept; a second loadScene() in the same frame replaces the first.
        pendingScene_ = name;
    } else {
        performSceneLoad(name);
    }
}

const std::string& Engine::activeSceneName() const {
    return activeScene_ ? activeScene_->name() : noScene_;
}

void Engine::performSceneLoad(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) throw EngineError("unknown scene '" + name + "'");
    if (activeScene_) {
        for (const auto& root : activeScene_->roots()) teardown(*root);
        activeScene_.reset();
    }
    // What a pool keeps was made for the scene that is going; the next one starts with none.
    for (auto& [path, entry] : templates_) entry.spares.clear();
    activeScene_ = std::make_unique<Scene>(*this, name);
    Log::info("scene loaded: " + name);
    beginBatch();
    guarded("building scene '" + name + "'", [&] { it->second(*this); });
    endBatch();
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent()) {
        Log::warning("dontDestroyOnLoad: '" + object.name() +
                     "' is not a root object; only root objects survive scene loads");
        return;
    }
    Scene* from = object.scene_;
    if (!from || from == persistent_.get()) return;
    std::unique_ptr<GameObject> moved = from->takeRoot(object);
    if (moved) persistent_->addRoot(std::move(moved));
}

// --- objects

GameObject& Engine::createObject(std::string name, Transform* parent) {
    if (parent && parent->owner_.refilling_) {
        // A pooled instance built again: its children come back in the order they were made.
        GameObject& p = parent->owner_;
        if (p.refillChild_ < parent->children_.size()) {
            GameObject& child = *parent->children_[p.refillChild_++];
            reviveObject(child, name);
            return child;
        }
        refillFailed_ = true;
        p.refilling_ = false;
    }
    // In this engine's storage, where the lane keeps root objects (a crowd's members) together.
    const auto lane = parent ? ObjectStorage::Lane::Child : ObjectStorage::Lane::Root;
    std::unique_ptr<GameObject> obj(new (objects_, lane) GameObject(*this, std::move(name)));
    GameObject& ref = *obj;
    nameIndex_.add(ref.name(), ref);
    if (parent) {
        obj->transform_.parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        activeScene_->addRoot(std::move(obj));
    }
    return ref;
}

void Engine::registerTemplate(const std::string& path, TemplateBuilder builder, Pooling pooling) {
    TemplateEntry& entry = templates_[path];
    entry.builder = std::move(builder);
    entry.pooling = pooling;
    // Instances still out keep pointing here; those waiting were made by the old builder.
    entry.spares.clear();
}

std::size_t Engine::pooledCount(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? 0 : it->second.spares.size();
}

GameObject& Engine::instantiate(std::string_view path, Vec3 position, Quat rotation,
                                Transform* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end())
        throw EngineError("no object template at '" + std::string(path) + "'");
    TemplateEntry& entry = it->second;
    beginBatch();
    GameObject* root = nullptr;
    if (entry.pooling == Pooling::Pooled) {
        root = refill(entry, lastSegment(path), position, rotation, parent);
    }
    if (!root) {
        root = &createObject(std::string(lastSegment(path)), parent);
        if (entry.pooling == Pooling::Pooled) root->pool_ = &entry;
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
        guardedLazy([&] { return "building template '" + std::string(path) + "'"; },
                    [&] { entry.builder(*root); });
    }
    endBatch();
    return *root;
}

GameObject* Engine::refill(TemplateEntry& entry, std::string_view name, Vec3 position,
                           Quat rotation, Transform* parent) {
    if (entry.spares.empty()) return nullptr;
    std::unique_ptr<GameObject> taken = std::move(entry.spares.back());
    entry.spares.pop_back();
    GameObject& root = *taken;
    reviveObject(root, name);
    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(std::move(taken));
    } else {
        activeScene_->addRoot(std::move(taken));
    }
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    // A template built inside a builder has a pass of its own.
    const bool outerFailed = std::exchange(refillFailed_, false);
    guardedLazy([&] { return "building template '" + std::string(name) + "'"; },
                [&] { entry.builder(root); });
    const bool matched = finishRefill(root) && !refillFailed_;
    refillFailed_ = outerFailed;
    if (matched) return &root;
    // Not the tree the builder makes now: it goes, and a new instance is built in its place.
    Log::warning("template instance '" + std::string(name) +
                 "' did not match its builder; built anew");
    root.pool_ = nullptr;
    destroyNow(root);
    return nullptr;
}

void Engine::reviveObject(GameObject& o, std::string_view name) {
    o.id_ = nextObjectId_++;
    o.name_.assign(name);
    nameIndex_.add(o.name_, o);
    o.tag_.assign("Untagged");
    o.activeSelf_ = true;
    o.pendingDestroy_ = false;
    Transform& t = o.transform_;
    t.localPosition_ = {};
    t.localRotation_ = {};
    t.localScale_ = {1, 1, 1};
    t.changed();
    o.reviveHandles();
    o.refilling_ = true;
    o.refillChild_ = 0;
    o.refillComponent_ = 0;
}

bool Engine::finishRefill(GameObject& o) {
    bool matched = o.refillChild_ == o.transform_.children_.size() &&
                   o.refillComponent_ == o.components_.size();
    o.refilling_ = false;
    for (auto& child : o.transform_.children_) matched = finishRefill(*child) && matched;
    return matched;
}

void Engine::retire(std::unique_ptr<GameObject> object) {
    if (!object) return;
    TemplateEntry* pool = object->pool_;
    if (!pool || pool->pooling != Pooling::Pooled || shuttingDown_) return;  // deleted here
    object->scene_ = nullptr;
    object->transform_.parent_ = nullptr;
    pool->spares.push_back(std::move(object));
}

void Engine::destroy(GameObject& object, float delay) {
    if (object.pendingDestroy_) return;
    // A zero, negative or NaN delay means no delay. A delayed object isn't marked: it can still be
    // found, and a later destroy() without a delay takes it sooner.
    if (delay > 0 && !std::isnan(delay)) {
        delayedDestroy_.push_back({Ref<GameObject>(object), double(clock_.time()) + delay});
        return;
    }
    if (!deferDestroy()) {
        // The object's memory is gone when this returns, so the caller's reference must not be
        // used again.
        destroyNow(object);
        return;
    }
    object.pendingDestroy_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::destroy(Component& component) {
    if (component.destroyed_) return;
    if (!deferDestroy()) {
        GameObject& owner = component.gameObject();
        teardownComponent(component);
        std::erase_if(owner.components_, [&](auto& p) { return p.get() == &component; });
        return;
    }
    // The component isn't marked while it waits and goes on getting its steps. If it is queued
    // twice, the second entry reads empty after the first is handled.
    componentDestroyQueue_.emplace_back(component);
}

namespace {
/// Found by a name search: it and every parent active and not marked for destruction.
bool findable(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (!g.activeSelf() || g.isDestroyed()) return false;
    }
    return true;
}

GameObject* findByName(const Scene& scene, std::string_view name) {
    GameObject* found = nullptr;
    scene.forEachObject([&](GameObject& o) {
        // Returning false for an inactive object skips its whole subtree, so whatever is reached
        // has active parents. Once something is found, every later object is turned away here.
        if (found || !o.activeSelf() || o.isDestroyed()) return false;
        if (o.name() == name) found = &o;
        return !found;
    });
    return found;
}

// For "A/B/C" the head "A" must be a root's name and "B/C" is searched below it. If that root has
// no active match, the next root of the same name is tried.
GameObject* findByPath(const Scene& scene, std::string_view path) {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& root : scene.roots()) {
        if (root->isDestroyed() || root->name() != head) continue;
        GameObject* o = root.get();
        if (slash != std::string_view::npos) {
            Transform* t = root->transform().find(path.substr(slash + 1));
            o = t ? &t->gameObject() : nullptr;
        }
        if (o && o->activeInHierarchy()) return o;
    }
    return nullptr;
}
}  // namespace

GameObject* Engine::find(std::string_view nameOrPath) const {
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (!isPath) {
        // The name's own objects answer when at most one of them can be found: the walk below
        // is only for choosing among several in scene order.
        const std::vector<GameObject*>* list = nameIndex_.list(nameOrPath);
        if (!list) return nullptr;
        GameObject* only = nullptr;
        bool several = false;
        for (GameObject* o : *list) {
            if (!o || !findable(*o)) continue;
            if (only) {
                several = true;
                break;
            }
            only = o;
        }
        if (!several) return only;
    }
    for (const Scene* s : {activeScene_.get(), persistent_.get()}) {
        if (!s) continue;
        GameObject* o = isPath ? findByPath(*s, nameOrPath) : findByName(*s, nameOrPath);
        if (o) return o;
    }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    const std::vector<GameObject*>* list = tagIndex_.list(tag);
    if (!list) return nullptr;
    // The list is in the order in which objects received the tag, so the first match need not be
    // the first in scene order.
    for (GameObject* o : *list) {
        if (o && !o->isDestroyed() && o->activeInHierarchy()) return o;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    const std::vector<GameObject*>* list = tagIndex_.list(tag);
    if (!list) return out;
    for (GameObject* o : *list) {
        if (o && !o->isDestroyed() && o->activeInHierarchy()) out.push_back(o);
    }
    return out;
}

// Walks the live list, so `fn` must not tag or untag objects. findAllWithTag() returns a copy that
// can be walked while tags change.
void Engine::forEachWithTag(std::string_view tag,
                            const std::function<bool(GameObject&)>& fn) const {
    const std::vector<GameObject*>* list = tagIndex_.list(tag);
    if (!list) return;
    for (GameObject* o : *list) {
        if (o && !o->isDestroyed() && o->activeInHierarchy() && !fn(*o)) return;
    }
}

void Engine::retag(GameObject& object, const std::string& from, const std::string& to) {
    // Objects without a tag are kept out of the index, since a list of them would be long and
    // costly to keep for no use.
    if (from != "Untagged") tagIndex_.remove(from, object);
    if (to != "Untagged") tagIndex_.add(to, object);
}

void Engine::rename(GameObject& object, const std::string& from, const std::string& to) {
    // A torn-down object has left the index and stays out of it.
    if (!nameIndex_.listed(object)) return;
    nameIndex_.remove(from, object);
    nameIndex_.add(to, object);
}

void Engine::forEachObject(const std::function<bool(GameObject&)>& fn) const {
    for (const Scene* s : {activeScene_.get(), persistent_.get()}) {
        if (s) s->forEachObject(fn);
    }
}

// --- component lifecycle

void Engine::endBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ > 0) return;
    std::vector<Component*> queue = takeScratch(batchScratch_);
    queue.swap(batchQueue_);
    // An awake may destroy its own or another object of the batch: that waits until every
    // component of the batch has been visited.
    ++awakening_;
    for (Component* c : queue) {
        if (!c->destroyed_ && !c->owner_->pendingDestroy_ && c->owner_->activeInHierarchy())
            activate(*c);
    }
    --awakening_;
    giveScratch(batchScratch_, queue);
    if (!deferDestroy()) processDestroyQueue();
}

void Engine::registerComponent(Component& c) {
    auto steps = static_cast<unsigned>(c.frameSteps_);
    if (steps & unsigned(FrameSteps::Update)) {
        c.updateIndex_ = updaters_.items.size();
        updaters_.items.push_back(&c);
    }
    if (steps & unsigned(FrameSteps::LateUpdate)) {
        c.lateUpdateIndex_ = lateUpdaters_.items.size();
        lateUpdaters_.items.push_back(&c);
    }
}

void Engine::unregisterComponent(Component& c) {
    auto drop = [&c](StepList& list, std::size_t index) {
        // The slot must really hold this component before it is emptied, so one that never
        // registered for this step, or has already left, changes nothing and isn't counted as a
        // hole twice.
        if (index < list.items.size() && list.items[index] == &c) {
            list.items[index] = nullptr;
            ++list.holes;
        }
    };
    drop(updaters_, c.updateIndex_);
    drop(lateUpdaters_, c.lateUpdateIndex_);
}

void Engine::compact(StepList& list, std::size_t Component::*index) {
    // Needs more than 64 holes and more than a quarter of the list: 100 holes in 400 entries stay
    // (400 <= 400), 101 are closed. Small lists are thus not rebuilt over and over.
    if (list.holes <= 64 || list.holes * 4 <= list.items.size()) return;
    std::erase(list.items, nullptr);
    for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->*index = i;
    list.holes = 0;
}

void Engine::componentAttached(Component& c) {
    registerComponent(c);
    if (batchDepth_ > 0) {
        batchQueue_.push_back(&c);
    } else if (c.owner_->activeInHierarchy()) {
        activate(c);
    }
}

void Engine::activate(Component& c) {
    if (c.destroyed_) return;
    // A destroy asked for by awake or onEnable waits until this activation is done, as it does
    // inside a frame or a batch: outside them it would free the component under its own call.
    ++awakening_;
    if (!c.awoken_) {
        c.awoken_ = true;
        guardedLazy([&] { return describe(c, "awake"); }, [&] { c.awake(); });
    }
    if (!c.destroyed_ && c.enabled_ && !c.activeNotified_ && c.owner_->activeInHierarchy()) {
        c.activeNotified_ = true;
        guardedLazy([&] { return describe(c, "onEnable"); }, [&] { c.onEnable(); });
        if (!c.started_ && !c.pendingStart_) {
            c.pendingStart_ = true;
            pendingStart_.push_back(&c);
        }
    }
    --awakening_;
    // Outside a frame or a batch the queues are empty unless this activation asked for a destroy.
    if (!deferDestroy() && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()))
        processDestroyQueue();
}

void Engine::deactivate(Component& c) {
    if (!c.activeNotified_) return;
    c.activeNotified_ = false;
    guardedLazy([&] { return describe(c, "onDisable"); }, [&] { c.onDisable(); });
    // Index loops: a system may make another one while it hears.
    for (std::size_t i = 0; i < hearDeactivated_.size(); ++i)
        hearDeactivated_[i]->onComponentDeactivated(c);
}

void Engine::hierarchyActiveChanged(GameObject& root, bool nowActive) {
    // Collect first: callbacks may change the hierarchy. While destruction is deferred no
    // component's memory can go, so frame handles serve and the walk allocates nothing (a Ref
    // would make each component's token the first time one is made).
    if (deferDestroy()) {
        std::vector<FrameRef<Component>> affected = takeScratch(activeFrameScratch_);
        collectActive(root, affected);
        applyActive(affected, nowActive);
        giveScratch(activeFrameScratch_, affected);
        return;
    }
    std::vector<Ref<Component>> affected = takeScratch(activeScratch_);
    collectActive(root, affected);
    applyActive(affected, nowActive);
    giveScratch(activeScratch_, affected);
}

template <class Handle>
void Engine::applyActive(const std::vector<Handle>& affected, bool nowActive) {
    for (const Handle& ref : affected) {
        Component* c = ref.get();
        if (!c) continue;
        if (nowActive) {
            if (c->owner_->activeInHierarchy()) activate(*c);
        } else {
            deactivate(*c);
        }
    }
}

template <class Handle>
void Engine::collectActive(GameObject& o, std::vector<Handle>& out) {
    for (auto& c : o.components_) out.emplace_back(*c);
    Transform& t = o.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.child(i).gameObject();
        if (child.activeSelf_) collectActive(child, out);
    }
}

void Engine::teardownComponent(Component& c) {
    if (c.destroyed_) return;
    deactivate(c);
    c.destroyed_ = true;
    if (c.awoken_) guardedLazy([&] { return describe(c, "onDestroy"); }, [&] { c.onDestroy(); });
    for (std::size_t i = 0; i < hearComponentDestroyed_.size(); ++i)
        hearComponentDestroyed_[i]->onComponentDestroyed(c);
    unregisterComponent(c);
    std::erase(pendingStart_, &c);
    std::erase(batchQueue_, &c);
    c.invalidateHandles();
}

void Engine::teardown(GameObject& object) {
    object.pendingDestroy_ = true;
    // Children first, then this object's components, each hearing onDisable then onDestroy.
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) teardown(t.child(i).gameObject());
    for (auto& c : object.components_) teardownComponent(*c);
    for (std::size_t i = 0; i < hearObjectDestroyed_.size(); ++i)
        hearObjectDestroyed_[i]->onObjectDestroyed(object);
    if (object.tag_ != "Untagged") retag(object, object.tag_, "Untagged");
    nameIndex_.remove(object.name_, object);
    object.invalidateHandles();
}

void Engine::destroyNow(GameObject& object) {
    teardown(object);
    eraseObject(object);
}

void Engine::eraseObject(GameObject& object) {
    Transform* parent = object.transform().parent();
    if (!parent) {
        if (object.scene_) retire(object.scene_->takeRoot(object));
        return;
    }
    auto& list = parent->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &object; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> freed = std::move(*it);
    list.erase(it);
    retire(std::move(freed));
}

}  // namespace engine
