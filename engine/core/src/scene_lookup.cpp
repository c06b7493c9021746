/*
 * Remembers the results of tag and name searches, one entry per key, so that repeated lookups
 * within a frame skip the engine's search. A result found outside a frame is stamped -1 and
 * searched for again next time.
 */
#include "engine/core/scene_lookup.h"

namespace engine {

bool SceneLookup::fresh(std::int64_t frame) const {
    return engine_.inFrame() && frame == engine_.clock().frameCount();
}

std::int64_t SceneLookup::stamp() const {
    return engine_.inFrame() ? engine_.clock().frameCount() : -1;
}

GameObject* SceneLookup::tagged(std::string_view tag) {
    for (Entry& e : tagged_) {
        if (e.key != tag) continue;
        if (!fresh(e.frame)) {
            e.object = engine_.findWithTag(tag);
            e.frame = stamp();
        }
        GameObject* o = e.object.get();
        // An object lost mid-frame gives null until a later frame searches again, and a cached
        // miss also lasts the frame; the lookup by name searches again at once in both cases.
        return o && o->activeInHierarchy() && !o->isDestroyed() ? o : nullptr;
    }
    GameObject* o = engine_.findWithTag(tag);
    tagged_.push_back({std::string(tag), Ref<GameObject>(o), stamp()});
    return o;
}

GameObject* SceneLookup::named(std::string_view name) {
    for (Entry& e : named_) {
        if (e.key != name) continue;
        GameObject* o = e.object.get();
        if (!fresh(e.frame) || !o || !o->activeInHierarchy() || o->isDestroyed() ||
            o->name() != name) {
            o = engine_.find(name);
            e.object = o;
            e.frame = stamp();
        }
        return o;
    }
    GameObject* o = engine_.find(name);
    named_.push_back({std::string(name), Ref<GameObject>(o), stamp()});
    return o;
}

}  // namespace engine
