// The engine's object storage: slots in aligned chunks, a lane for root objects and one for
// children, freed slots reused first, and every slot given back by objects, pools and scene loads.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object_storage.h"
#include "engine/core/sanitizers.h"

#if defined(PONDREL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

using engine::Engine;
using engine::GameObject;
using engine::ObjectStorage;
using Lane = engine::ObjectStorage::Lane;

namespace {

// A multiple of the alignment, so slots can lie back to back and stay aligned; the tests expect
// neighbours exactly this far apart.
constexpr std::size_t kSlot = 320;
constexpr std::size_t kAlign = 64;

std::uintptr_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}
std::uintptr_t chunkOf(const void* p) {
    // Addresses in one chunk give the same quotient only because chunks start at multiples of
    // kChunkBytes.
    return address(p) / ObjectStorage::kChunkBytes;
}

/// Gives back every slot it holds when the test ends, as objects do before their engine goes.
struct Slots {
    std::vector<void*> held;
    // Locals are destroyed in reverse order, so a Slots has to be declared after its storage for
    // this to run while the storage still exists.
    ~Slots() {
        for (void* p : held) ObjectStorage::release(p);
    }
    void* take(ObjectStorage& storage, Lane lane) {
        held.push_back(storage.allocate(kSlot, lane));
        return held.back();
    }
    void giveBack(void* p) {
        // Forgets the pointer first, otherwise the destructor would release the same slot a second
        // time.
        std::erase(held, p);
        ObjectStorage::release(p);
    }
};

TEST(ObjectStorage, HandsOutAlignedSlotsInAddressOrderAndTheLastGivenBackFirst) {
    ObjectStorage storage(kSlot, kAlign);
    Slots slots;
    void* a = slots.take(storage, Lane::Root);
    void* b = slots.take(storage, Lane::Root);
    void* c = slots.take(storage, Lane::Root);
    for (void* p : {a, b, c}) EXPECT_EQ(address(p) % kAlign, 0u);
    EXPECT_EQ(address(b) - address(a), kSlot);
    EXPECT_EQ(address(c) - address(b), kSlot);
    EXPECT_EQ(storage.slotsInUse(), 3u);

    // Freed slots form a stack: a goes back, then b, so b is handed out first and a after it. With
    // the stack empty, the next slot is the unused one right behind c.
    slots.giveBack(a);
    slots.giveBack(b);
    EXPECT_EQ(storage.slotsInUse(), 1u);
    EXPECT_EQ(slots.take(storage, Lane::Root), b);
    EXPECT_EQ(slots.take(storage, Lane::Root), a);
    EXPECT_EQ(address(slots.take(storage, Lane::Root)) - address(c), kSlot);
    EXPECT_EQ(storage.slotsInUse(), 4u);
    EXPECT_EQ(storage.chunkCount(), 1u);
}

TEST(ObjectStorage, RootsAndChildrenFillChunksOfTheirOwn) {
    ObjectStorage storage(kSlot, kAlign);
    Slots slots;
    std::set<std::uintptr_t> rootChunks, childChunks;
    for (int i = 0; i < 10; ++i) {
        void* root = slots.take(storage, Lane::Root);
        void* child = slots.take(storage, Lane::Child);
        EXPECT_EQ(ObjectStorage::laneOf(root), Lane::Root);
        EXPECT_EQ(ObjectStorage::laneOf(child), Lane::Child);
        // Ten slots per lane fit easily in a chunk, so one chunk number is expected for each lane,
        // and the two must differ.
        rootChunks.insert(chunkOf(root));
        childChunks.insert(chunkOf(child));
    }
    // Made in turns, the roots still lie one slot apart.
    EXPECT_EQ(address(slots.held[2]) - address(slots.held[0]), kSlot);
    EXPECT_EQ(rootChunks.size(), 1u);
    EXPECT_EQ(childChunks.size(), 1u);
    EXPECT_NE(*rootChunks.begin(), *childChunks.begin());
    // A slot given back goes to its own lane's list.
    void* child = slots.held[1];
    slots.giveBack(child);
    // The child's slot is free at this point, yet a request for a root must pass it over; the
    // child request after it gets it back.
    EXPECT_NE(slots.take(storage, Lane::Root), child);
    EXPECT_EQ(slots.take(storage, Lane::Child), child);
}

TEST(ObjectStorage, AFullChunkIsFollowedByANewOneAndFreedChunksAreKept) {
    ObjectStorage storage(kSlot, kAlign);
    const std::size_t perChunk = storage.slotsPerChunk();
    // One alignment's worth of bytes in each chunk is not available for slots, and a remainder too
    // small for a slot is left unused.
    EXPECT_EQ(perChunk, (ObjectStorage::kChunkBytes - kAlign) / kSlot);
    Slots slots;
    // The <= takes one slot more than a chunk holds. Index perChunk - 1 is the last slot of the
    // first chunk and index perChunk the first of the second.
    for (std::size_t i = 0; i <= perChunk; ++i) slots.take(storage, Lane::Root);
    EXPECT_EQ(storage.chunkCount(), 2u);
    EXPECT_EQ(chunkOf(slots.held[perChunk - 1]), chunkOf(slots.held[0]));
    EXPECT_NE(chunkOf(slots.held[perChunk]), chunkOf(slots.held[0]));

    while (!slots.held.empty()) slots.giveBack(slots.held.back());
    EXPECT_EQ(storage.slotsInUse(), 0u);
    // Made again, the same number of objects fit in the chunks there are.
    for (std::size_t i = 0; i <= perChunk; ++i) slots.take(storage, Lane::Root);
    EXPECT_EQ(storage.chunkCount(), 2u);
    EXPECT_EQ(storage.slotsInUse(), perChunk + 1);
}

TEST(ObjectStorage, ASlotGoesBackToTheStorageThatMadeIt) {
    ObjectStorage first(kSlot, kAlign), second(kSlot, kAlign);
    Slots slots;
    void* a = slots.take(first, Lane::Root);
    void* b = slots.take(second, Lane::Root);
    slots.take(second, Lane::Child);
    // release() is given nothing but the pointer, so the owner must be found from the address. Two
    // storages with equal slot sizes would reveal a mix-up in their counts.
    slots.giveBack(a);
    EXPECT_EQ(first.slotsInUse(), 0u);
    EXPECT_EQ(second.slotsInUse(), 2u);
    slots.giveBack(b);
    EXPECT_EQ(second.slotsInUse(), 1u);
    EXPECT_EQ(slots.take(second, Lane::Root), b);
}

TEST(ObjectStorage, RefusesWhatItCannotHold) {
    struct Case {
        const char* what;
        std::size_t slot, align;
    };
    // The last case fails although slot and chunk are equally large, since part of the chunk is
    // not available for slots.
    for (const Case& c : {Case{"alignment not a power of two", 320, 48},
                          Case{"no alignment", 320, 0}, Case{"alignment past a page", 320, 8192},
                          Case{"a slot larger than a chunk", ObjectStorage::kChunkBytes, 64}}) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(ObjectStorage(c.slot, c.align), std::invalid_argument);
    }
    ObjectStorage storage(kSlot, kAlign);
    EXPECT_THROW(storage.allocate(0, Lane::Root), std::length_error);
    EXPECT_THROW(storage.allocate(kSlot + 1, Lane::Root), std::length_error);
    // A refused request must leave no trace: no slot counted and no chunk set up for it.
    EXPECT_EQ(storage.slotsInUse(), 0u);
    EXPECT_EQ(storage.chunkCount(), 0u);
}

TEST(ObjectStorage, AFreedSlotCannotBeReadUnderTheAddressSanitizer) {
#if defined(PONDREL_ASAN)
    ObjectStorage storage(kSlot, kAlign);
    Slots slots;
    void* a = slots.take(storage, Lane::Root);
    void* b = slots.take(storage, Lane::Root);
    // The region check returns the first poisoned byte, or null if there is none; the address
    // check returns nonzero for a poisoned byte.
    EXPECT_EQ(__asan_region_is_poisoned(a, kSlot), nullptr);
    slots.giveBack(a);
    EXPECT_NE(__asan_address_is_poisoned(static_cast<char*>(a) + 16), 0);
    EXPECT_NE(__asan_address_is_poisoned(a), 0);
    // Slots not handed out yet are poisoned too; the one in use is not.
    EXPECT_NE(__asan_address_is_poisoned(static_cast<char*>(b) + kSlot), 0);
    EXPECT_EQ(__asan_region_is_poisoned(b, kSlot), nullptr);
    // Handing the slot out again must lift the poison from all of it, or the new object's first
    // write would be reported.
    EXPECT_EQ(slots.take(storage, Lane::Root), a);
    EXPECT_EQ(__asan_region_is_poisoned(a, kSlot), nullptr);
#else
    GTEST_SKIP() << "built without the address sanitizer";
#endif
}

// --- the engine's objects

constexpr const char* kCrowd = "Prefabs/Member";

// Runs the storage under a real engine. The tests compare slotsInUse() with the number of objects
// counted through the engine, so a slot lost or returned twice shows as a difference.
class EngineStorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        // A pooled member (a root with a child, as an enemy is) and a scene of plain objects.
        engine_.registerTemplate(
            kCrowd,
            [this](GameObject& root) {
                root.setTag("Member");
                engine_.createObject("Body", &root.transform());
            },
            engine::Pooling::Pooled);
        // Makes 5 walls with 2 bricks each, 15 objects, and 40 members of two objects each, 80
        // more.
        engine_.registerScene("Arena", [](Engine& e) {
            for (int i = 0; i < 5; ++i) {
                GameObject& root = e.createObject("Wall" + std::to_string(i));
                e.createObject("Brick", &root.transform());
                e.createObject("Brick", &root.transform());
            }
            for (int i = 0; i < 40; ++i) e.instantiate(kCrowd, {float(i), 0, 0});
        });
        engine_.registerScene("Empty", [](Engine&) {});
    }
    void TearDown() override { engine::Log::setStderrEnabled(true); }

    std::size_t liveObjects() const {
        std::size_t n = 0;
        // Returning true keeps the walk going to the end.
        engine_.forEachObject([&n](GameObject&) {
            ++n;
            return true;
        });
        return n;
    }
    /// Objects alive plus those waiting in the pool (a root and its child each).
    std::size_t objectsHeld() const { return liveObjects() + 2 * engine_.pooledCount(kCrowd); }
    std::size_t inUse() const { return engine_.objectStorage().slotsInUse(); }
    /// Destroys every `step`-th member inside a frame.
    void destroyMembers(int step) {
        // The hook stays registered after its frame, so done, kept inside the mutable lambda,
        // stops it from destroying more members in later frames.
        engine_.addPhaseHook(engine::FramePhase::Input, [this, step, done = false]() mutable {
            if (std::exchange(done, true)) return;
            int i = 0;
            for (GameObject* o : engine_.findAllWithTag("Member")) {
                // Takes indices 0, 4, 8 and so on for a step of 4, which is 10 of 40 members.
                if (i++ % step == 0) engine_.destroy(*o);
            }
        });
        engine_.stepFrames(1);
    }

    Engine engine_{3};
};

TEST_F(EngineStorageTest, EveryObjectLivesInTheStorageWithItsTransformOnALine) {
    GameObject& a = engine_.createObject("A");
    GameObject& child = engine_.createObject("Child", &a.transform());
    GameObject& b = engine_.createObject("B");
    EXPECT_EQ(inUse(), 3u);
    EXPECT_EQ(ObjectStorage::laneOf(&a), Lane::Root);
    EXPECT_EQ(ObjectStorage::laneOf(&child), Lane::Child);
    // The child was made between the two roots, but it lives in the other lane, so a and b are
    // still neighbours.
    EXPECT_EQ(address(&b) - address(&a), engine_.objectStorage().slotBytes());
    for (GameObject* o : {&a, &child, &b}) {
        EXPECT_EQ(address(&o->transform()) % 64, 0u) << o->name();
        EXPECT_EQ(&o->transform().gameObject(), o);
    }
    // Outside a frame the object is gone, and its slot returned, by the time destroy() comes back.
    engine_.destroy(child);
    EXPECT_EQ(inUse(), 2u);
    engine_.destroy(a);
    EXPECT_EQ(inUse(), 1u);
    // The slot given back is the next one handed out.
    EXPECT_EQ(&engine_.createObject("C"), &a);
}

TEST_F(EngineStorageTest, ObjectsPoolsAndSceneLoadsGiveEverySlotBack) {
    GameObject& keeper = engine_.createObject("Keeper");
    engine_.createObject("KeeperChild", &keeper.transform());
    engine_.dontDestroyOnLoad(keeper);
    engine_.loadScene("Arena");
    EXPECT_EQ(liveObjects(), 2u + 15u + 80u);
    EXPECT_EQ(inUse(), objectsHeld());

    destroyMembers(4);
    // The 10 pooled members are no longer live but hold 20 slots. Live objects drop from 97 to 77,
    // and 77 + 20 gives 97 again.
    EXPECT_EQ(engine_.pooledCount(kCrowd), 10u);
    EXPECT_EQ(inUse(), objectsHeld()) << "pooled members keep their slots";
    // These come out of the pool, which shrinks from 10 to 7, so no new slots are needed.
    for (int i = 0; i < 3; ++i) engine_.instantiate(kCrowd);
    EXPECT_EQ(engine_.pooledCount(kCrowd), 7u);
    EXPECT_EQ(inUse(), objectsHeld());

    const std::size_t chunks = engine_.objectStorage().chunkCount();
    for (int load = 0; load < 3; ++load) {
        engine_.loadScene("Empty");
        // A scene load also empties the pool; members left there would hold their slots into the
        // next scene.
        EXPECT_EQ(engine_.pooledCount(kCrowd), 0u);
        EXPECT_EQ(inUse(), 2u) << "only the objects kept across loads";
        engine_.loadScene("Arena");
        EXPECT_EQ(inUse(), objectsHeld());
    }
    EXPECT_EQ(engine_.objectStorage().chunkCount(), chunks) << "later loads reuse the slots";

    // Destroying the keeper takes its child with it, so no slot remains in use.
    engine_.destroy(keeper);
    engine_.loadScene("Empty");
    EXPECT_EQ(inUse(), 0u);
}

TEST_F(EngineStorageTest, AnEngineWithObjectsAndPoolsEndsWithNothingLeftOut) {
    // The storage checks (in debug builds) that every slot is back when it goes, after the
    // scenes, the pools and the systems: an engine torn down full must not trip it.
    auto other = std::make_unique<Engine>(9);
    // The callback reaches the engine through the local pointer other, so it must not run once
    // that has been reset.
    other->registerTemplate(
        kCrowd, [&](GameObject& root) { other->createObject("Body", &root.transform()); },
        engine::Pooling::Pooled);
    for (int i = 0; i < 300; ++i) other->instantiate(kCrowd);
    GameObject& kept = other->createObject("Kept");
    other->dontDestroyOnLoad(kept);
    // The pool is empty here, so this makes a 301st member and then sends it to the pool. With two
    // slots for each member and one for Kept, 603 are in use.
    other->destroy(other->instantiate(kCrowd));
    EXPECT_EQ(other->pooledCount(kCrowd), 1u);
    EXPECT_EQ(other->objectStorage().slotsInUse(), 2u * 301u + 1u);
    // Makes sure the teardown below covers a lane that spans more than one chunk.
    EXPECT_GE(other->objectStorage().chunkCount(), 3u);
    // Destroys the engine here, while live members, a pooled one and a kept object still hold
    // slots.
    other.reset();
    // The fixture's engine has a storage of its own, which the other engine must not have touched.
    EXPECT_EQ(inUse(), 0u);
}

}  // namespace
