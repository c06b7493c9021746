/*
 * Boils the engine's state down to one small value for each part, cheap to store and compare. of()
 * reads the live objects and hashes the parts separately, toJson() and fromJson() carry the result
 * through text, and differences() names the parts that disagree. The hashes depend on the order in
 * which values are added, so reordering the fields or the walk over the objects makes digests
 * recorded earlier stop matching.
 */
#include "state_digest.h"

#include <bit>
#include <cstdio>
#include <stdexcept>

#include "engine/physics/colliders.h"
#include "engine/prefs/player_prefs.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/player.h"
#include "game/gameplay/score_managment.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"

namespace pondrel {
namespace {

/// The score rises a level every this many points (the score keeper's rule).
constexpr int kPointsPerLevel = 10;

// 64-bit FNV-1a: xor in a byte, then multiply by the prime. Integers are fed low byte first by
// shifting, so the result does not depend on the machine's byte order.
class Fnv {
  public:
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xff;
            h_ *= 0x100000001b3ull;
        }
    }
    // Floats are hashed by their bits, so the comparison is exact: 0.0f and -0.0f hash differently
    // although they compare equal.
    void add(float f) { add(std::uint64_t(std::bit_cast<std::uint32_t>(f))); }
    void add(double d) { add(std::bit_cast<std::uint64_t>(d)); }
    void add(const std::string& s) {
        for (unsigned char c : s) {
            h_ ^= c;
            h_ *= 0x100000001b3ull;
        }
        // The length closes the string. Without it "ab" then "c" would feed the same bytes as "a"
        // then "bc".
        add(std::uint64_t(s.size()));
    }
    void add(engine::Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(engine::Quat q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::string hex(std::uint64_t v) {
    // Sixteen digits and the terminating zero. The padding gives the fixed width that fromHex()
    // insists on: 1 becomes "0000000000000001".
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

std::uint64_t fromHex(const engine::Json& j, const char* name) {
    const engine::Json* v = j.find(name);
    if (!v || !v->isString() || v->asString().size() != 16) {
        throw std::runtime_error(std::string("state field '") + name +
                                 "' must be 16 hexadecimal digits");
    }
    std::size_t used = 0;
    std::uint64_t out = std::stoull(v->asString(), &used, 16);
    // stoull stops quietly at the first character that is not a digit: with a 'g' in fifth place
    // used is 4, and the field is refused.
    if (used != 16) {
        throw std::runtime_error(std::string("state field '") + name +
                                 "' must be 16 hexadecimal digits");
    }
    return out;
}

int intField(const engine::Json& j, const char* name) {
    const engine::Json* v = j.find(name);
    if (!v || !v->isInteger()) {
        throw std::runtime_error(std::string("state field '") + name + "' must be an integer");
    }
    return static_cast<int>(v->asInt());
}

/// A stored balance as the wallet reads it; the stored text itself when it does not decrypt.
std::string balanceText(std::string_view key) {
    // Unbound preferences and a balance never stored both count as empty text, so a digest can be
    // taken in either case.
    if (!engine::PlayerPrefs::isBound()) return "";
    std::string stored = engine::PlayerPrefs::getString(key, "");
    if (stored.empty()) return "";
    try {
        return game::Cripto::DecryptText(stored);
    } catch (const std::exception&) {
        return stored;
    }
}

void addObject(Fnv& h, engine::GameObject& o) {
    h.add(o.transform().position());
    h.add(o.transform().rotation());
    h.add(std::uint64_t(o.activeInHierarchy()));
}

}  // namespace

StateDigest StateDigest::of(engine::Engine& engine) {
    StateDigest d;
    d.scene = engine.activeSceneName();
    // Without a "Player" object this part stays 0.
    if (engine::GameObject* player = engine.find("Player")) {
        Fnv h;
        addObject(h, *player);
        if (auto* gun = player->getComponent<game::Player>()) {
            // Going through 32 bits keeps a negative count from being sign-extended: -1 enters as
            // 0xffffffff.
            h.add(std::uint64_t(std::uint32_t(gun->bulletAmmont)));
        }
        d.player = h.value();
    }
    Fnv enemies;
    for (engine::GameObject* enemy : engine.findAllWithTag("Enemy")) {
        // A destroyed enemy adds nothing, so it hashes the same as one already gone.
        if (enemy->isDestroyed()) continue;
        addObject(enemies, *enemy);
        auto* box = enemy->getComponent<engine::BoxCollider>();
        // An enemy without a box collider counts the same as one whose collider is disabled.
        enemies.add(std::uint64_t(box && box->enabled()));
    }
    d.enemies = enemies.value();
    Fnv bullets;
    for (engine::GameObject* bullet : engine.findAllWithTag("Bullet")) {
        if (!bullet->isDestroyed()) bullets.add(bullet->transform().position());
    }
    d.bullets = bullets.value();
    Fnv objects;
    engine.forEachObject([&](engine::GameObject& o) {
        if (o.isDestroyed()) return false;
        // Only name and activity go in, so an object that merely moves leaves this part unchanged.
        objects.add(o.name());
        objects.add(std::uint64_t(o.activeInHierarchy()));
        return true;
    });
    d.objects = objects.value();
    if (engine::GameObject* c = engine.find("GameController")) {
        if (auto* s = c->getComponent<game::ScoreManagment>()) d.score = s->score;
        if (auto* g = c->getComponent<game::GameController>()) {
            Fnv level;
            // The speed is hashed by itself and folded into the enemies' hash, so a difference in
            // speed is reported as "enemies". d.enemies was copied out earlier and has to be set
            // again.
            level.add(g->enemiesSpeed);
            enemies.add(level.value());
            d.enemies = enemies.value();
        }
    }
    // Integer division: a score of 27 gives level 2, and 30 gives level 3. The score must be read
    // before this.
    d.level = d.score / kPointsPerLevel;
    Fnv wallet;
    wallet.add(balanceText(game::Constant::SharePreferences::COIN));
    wallet.add(balanceText(game::Constant::SharePreferences::Exilar));
    d.wallet = wallet.value();
    d.random = engine.random().stateDigest();
    Fnv clock;
    // The count is the clock's at this moment, so runs being compared must take their digests at
    // the same point of the frame.
    clock.add(std::uint64_t(engine.clock().frameCount()));
    clock.add(engine.clock().time());
    clock.add(engine.clock().unscaledTime());
    clock.add(engine.clock().timeScale());
    d.clock = clock.value();
    return d;
}

engine::Json StateDigest::toJson() const {
    engine::Json j = engine::Json::object();
    j.set("scene", scene);
    j.set("score", score);
    j.set("level", level);
    // Hashes travel as text because a JSON number read as a double is exact only up to 2^53.
    j.set("player", hex(player));
    j.set("enemies", hex(enemies));
    j.set("bullets", hex(bullets));
    j.set("objects", hex(objects));
    j.set("wallet", hex(wallet));
    j.set("random", hex(random));
    j.set("clock", hex(clock));
    return j;
}

StateDigest StateDigest::fromJson(const engine::Json& j) {
    // Every field is required, and the first bad one throws, so no partly filled digest is
    // returned.
    if (!j.isObject()) throw std::runtime_error("the state must be an object");
    StateDigest d;
    const engine::Json* scene = j.find("scene");
    if (!scene || !scene->isString()) throw std::runtime_error("state field 'scene' must be text");
    d.scene = scene->asString();
    d.score = intField(j, "score");
    d.level = intField(j, "level");
    d.player = fromHex(j, "player");
    d.enemies = fromHex(j, "enemies");
    d.bullets = fromHex(j, "bullets");
    d.objects = fromHex(j, "objects");
    d.wallet = fromHex(j, "wallet");
    d.random = fromHex(j, "random");
    d.clock = fromHex(j, "clock");
    return d;
}

std::vector<std::string> StateDigest::differences(const StateDigest& other) const {
    std::vector<std::string> out;
    // Scene, score and level show both values, this digest's first; a hash can only be named.
    // Scores 9 and 10 give "score 9 != 10" and "level 0 != 1". Equal digests give an empty list.
    if (scene != other.scene) out.push_back("scene " + scene + " != " + other.scene);
    if (score != other.score) {
        out.push_back("score " + std::to_string(score) + " != " + std::to_string(other.score));
    }
    if (level != other.level) {
        out.push_back("level " + std::to_string(level) + " != " + std::to_string(other.level));
    }
    if (player != other.player) out.push_back("player");
    if (enemies != other.enemies) out.push_back("enemies");
    if (bullets != other.bullets) out.push_back("bullets");
    if (objects != other.objects) out.push_back("objects");
    if (wallet != other.wallet) out.push_back("wallet");
    if (random != other.random) out.push_back("random");
    if (clock != other.clock) out.push_back("clock");
    return out;
}

}  // namespace pondrel
