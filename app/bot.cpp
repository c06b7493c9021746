#include "bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <random>
#include <unordered_set>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/platform/simulated_ad_network.h"
#include "engine/prefs/player_prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_automation.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_over_panel_manager.h"
#include "game/gameplay/player.h"
#include "game/gameplay/score_managment.h"
#include "game/scenes/game_scene.h"
#include "game/state/constant.h"
#include "game/state/cripto.h"

namespace pondrel {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kJoyFinger = 0;
constexpr int kFireFinger = 1;
/// How far from the press point the autopilot drags, in pixels (inside the pad's rim).
constexpr float kDragReach = 80;
/// Enemies closer than this are run from; farther ones are shot at.
constexpr float kDangerDistance = 11;
// Enemies within this distance add to the escape direction, which is wider than the danger
// distance so that the path also takes the next ones into account.
constexpr float kFleeRadius = 20;
constexpr float kAimRange = 45;
/// How far off the line of fire an enemy's centre may be for a shot to hit it.
constexpr float kHitHalfWidth = 0.45f;
// At 60 frames a second this is about 0.13 s between taps, and the cooldown per target below is
// half a second.
constexpr int kFireCooldownFrames = 8;
constexpr int kTargetCooldownFrames = 30;
/// Beyond this distance from the centre the autopilot turns back inwards.
constexpr float kEdge = game::game_scene::kArenaSize * 0.5f - 8;

// An enemy whose box collider is missing or disabled counts as blown up, even though its object
// can still be found by tag.
bool exploded(engine::GameObject& enemy) {
    auto* box = enemy.getComponent<engine::BoxCollider>();
    return !box || !box->enabled();
}

// Drops the height: world x and z become the x and y of the plane that all steering and aiming is
// worked out in.
Vec2 flat(Vec3 v) {
    return {v.x, v.z};
}

/// Frames between two looks at the scene at skill 0 (a reaction of about 0.2 s).
constexpr int kSlowestReactionFrames = 12;
/// At skill 0 the bot's heading when it aims is up to this far off (radians).
constexpr float kWorstAimError = 0.5f;

class Autopilot {
  public:
    Autopilot(engine::Engine& engine, const BotOptions& options)
        : engine_(engine),
          ui_(engine.system<engine::EventSystem>()),
          input_(options.input),
          reactionFrames_(
              1 + static_cast<int>(std::lround((1 - options.skill) * kSlowestReactionFrames))),
          aimError_(static_cast<float>(1 - options.skill) * kWorstAimError),
          // The bot's own draws: the game's generator stays the game's.
          noise_(engine.random().seed() ^ 0x9e3779b97f4a7c15ull) {}

    /// Looks at the scene after a frame and queues the input for the next one. A slower bot
    /// looks only every few frames and holds its last steering meanwhile.
    void decide(BotResult& result) {
        if (frame_ % reactionFrames_ != 0) {
            if (haveWant_) steer(lastWant_);
            ++frame_;
            return;
        }
        engine::GameObject* player = engine_.find("Player");
        if (!player) return;
        Vec3 p = player->transform().position();
        Vec2 forward = flat(player->transform().forward()).normalized();

        engine::GameObject* nearest = nullptr;
        float nearestDistance = 1e9f;
        Vec2 flee{};
        for (engine::GameObject* enemy : engine_.findAllWithTag("Enemy")) {
            if (exploded(*enemy)) continue;
            Vec2 away = flat(p - enemy->transform().position());
            float d = away.length();
            if (d < nearestDistance) {
                nearestDistance = d;
                nearest = enemy;
            }
            if (d < kFleeRadius && d > 1e-4f) flee = flee + away / (d * d);
        }
        // Keep off the walls: the player walks through nothing faster than inwards.
        if (p.x > kEdge) flee.x -= (p.x - kEdge) * 0.05f;
        if (p.x < -kEdge) flee.x += (-kEdge - p.x) * 0.05f;
        if (p.z > kEdge) flee.y -= (p.z - kEdge) * 0.05f;
        if (p.z < -kEdge) flee.y += (-kEdge - p.z) * 0.05f;

        game::Player* gun = player->getComponent<game::Player>();
        bool armed = gun && gun->bulletAmmont > 0;
        Vec2 want = flee.normalized();
        if (nearest && armed && nearestDistance > kDangerDistance && nearestDistance < kAimRange) {
            want = flat(nearest->transform().position() - p).normalized();
            if (aimError_ > 0) want = rotated(want, aimError_ * (2 * unit() - 1));
        }
        // Fire at whatever stands on the line of fire, while aiming or while running.
        if (armed && frame_ >= nextFire_ && gun->gun) {
            std::erase_if(shotAt_, [this](const Shot& s) { return s.until <= frame_; });
            Vec2 muzzle = flat(gun->gun->transform().position());
            if (engine::GameObject* target = inLineOfFire(muzzle, forward)) {
                fire(result);
                shotAt_.push_back({target->id(), frame_ + kTargetCooldownFrames});
            }
        }
        if (want.length() < 0.5f) want = flat(Vec3{} - p).normalized();
        if (want.length() < 0.5f) want = {1, 0};
        steer(want);
        lastWant_ = want;
        haveWant_ = true;
        ++frame_;
    }

    /// After a continue: the joystick was let go when the game stopped; press it again.
    void resume() { pressed_ = false; }

  private:
    struct Shot {
        std::uint64_t enemy;
        std::int64_t until;
    };

    float unit() { return std::uniform_real_distribution<float>(0, 1)(noise_); }

    static Vec2 rotated(Vec2 v, float angle) {
        float c = std::cos(angle), s = std::sin(angle);
        return {v.x * c - v.y * s, v.x * s + v.y * c};
    }

    void push(const engine::PointerEvent& e) {
        if (input_.queuePointer) {
            input_.queuePointer(e);
        } else {
            ui_.pushPointer(e);
        }
    }

    /// The nearest live enemy ahead whose body the bullet's line passes through.
    engine::GameObject* inLineOfFire(Vec2 from, Vec2 forward) {
        engine::GameObject* best = nullptr;
        float bestAlong = kAimRange;
        for (engine::GameObject* enemy : engine_.findAllWithTag("Enemy")) {
            if (exploded(*enemy) || recentlyShot(*enemy)) continue;
            Vec2 rel = flat(enemy->transform().position()) - from;
            // The dot product is the distance ahead and the cross product the distance to the
            // side, given a forward of length 1. Facing (0, 1), an enemy at (0.3, 10) is 10 ahead
            // and 0.3 aside, a hit; one at (1, 10) misses.
            float along = rel.x * forward.x + rel.y * forward.y;
            float lateral = std::abs(rel.x * forward.y - rel.y * forward.x);
            if (along > 0 && along < bestAlong && lateral < kHitHalfWidth) {
                best = enemy;
                bestAlong = along;
            }
        }
        return best;
    }

    // Keeps further shots off an enemy that a bullet may still be flying towards. Expired entries
    // are removed by decide before this is asked.
    bool recentlyShot(const engine::GameObject& enemy) const {
        for (const Shot& s : shotAt_) {
            if (s.enemy == enemy.id()) return true;
        }
        return false;
    }

    void steer(Vec2 direction) {
        engine::GameObject* pad = engine_.find("Pad");
        if (!pad) return;
        if (!pressed_) {
            Vec3 rest = pad->transform().position();
            pressAt_ = {rest.x, rest.y};
            push({engine::PointerPhase::Down, kJoyFinger, pressAt_.x, pressAt_.y});
            pressed_ = true;
        }
        Vec2 to = pressAt_ + direction * kDragReach;
        push({engine::PointerPhase::Drag, kJoyFinger, to.x, to.y});
    }

    void fire(BotResult& result) {
        engine::GameObject* button = engine_.find("FireButton");
        if (!button) return;
        auto rect = engine::describeUiObject(*button).screenRect;
        if (!rect) return;
        Vec2 c = rect->center();
        push({engine::PointerPhase::Down, kFireFinger, c.x, c.y});
        push({engine::PointerPhase::Up, kFireFinger, c.x, c.y});
        ++result.bulletsFired;
        nextFire_ = frame_ + kFireCooldownFrames;
    }

    engine::Engine& engine_;
    engine::EventSystem& ui_;
    BotInput input_;
    int reactionFrames_;
    float aimError_;
    std::mt19937_64 noise_;
    Vec2 lastWant_{};
    bool haveWant_ = false;
    bool pressed_ = false;
    Vec2 pressAt_{};
    std::int64_t frame_ = 0;
    std::int64_t nextFire_ = 0;
    std::vector<Shot> shotAt_;
};

/// Counts waves (new enemies appearing in one frame) and enemies blown up by bullets.
class Tally {
  public:
    void afterFrame(engine::Engine& engine, BotResult& result) {
        bool newWave = false;
        engine::GameObject* player = engine.find("Player");
        for (engine::GameObject* enemy : engine.findAllWithTag("Enemy")) {
            // However many enemies are new in a frame, they make one wave.
            if (seen_.insert(enemy->id()).second) newWave = true;
            // The second set makes each enemy count once, though it may stay findable for many
            // frames after exploding. Nothing is counted while there is no player.
            if (player && exploded(*enemy) && destroyed_.insert(enemy->id()).second) {
                ++result.enemiesDestroyed;
            }
        }
        if (newWave) ++result.wavesSpawned;
    }

  private:
    std::unordered_set<std::uint64_t> seen_;
    std::unordered_set<std::uint64_t> destroyed_;
};

/// The last place and ammunition of the player seen: the catch deactivates it.
struct LastSeen {
    Vec3 place{};
    int bullets = 0;
};

BotSecond sample(engine::Engine& engine, const LastSeen& last) {
    BotSecond s;
    s.time = engine.clock().time();
    if (engine::GameObject* c = engine.find("GameController")) {
        if (auto* score = c->getComponent<game::ScoreManagment>()) s.score = score->score;
    }
    for (engine::GameObject* enemy : engine.findAllWithTag("Enemy")) {
        if (!enemy->isDestroyed() && !exploded(*enemy)) ++s.enemiesAlive;
    }
    for (engine::GameObject* bullet : engine.findAllWithTag("Bullet")) {
        if (!bullet->isDestroyed()) ++s.bulletsInFlight;
    }
    s.x = last.place.x;
    s.z = last.place.z;
    s.bulletsLeft = last.bullets;
    return s;
}

// A missing controller object or component counts as over too, so the loop can't run on in a scene
// that has lost it.
bool isOver(engine::Engine& engine) {
    engine::GameObject* controller = engine.find("GameController");
    auto* c = controller ? controller->getComponent<game::GameController>() : nullptr;
    return !c || !c->enabled();
}

/// A stored balance (hearts or coins), as the wallet reads it; `fallback` when missing or
/// unreadable.
int balance(std::string_view key, int fallback) {
    try {
        std::string stored = engine::PlayerPrefs::getString(key, "");
        if (stored.empty()) return fallback;
        return std::stoi(game::Cripto::DecryptText(stored));
    } catch (const std::exception&) {
        return fallback;
    }
}

/// The game-over panel's choices as a player makes them, by taps on its buttons: a stored
/// heart first, else the video worth a heart (watched to its end) and then that heart.
class GameOverChoices {
  public:
    GameOverChoices(engine::Engine& engine, const BotInput& input, std::function<void()> frame)
        : engine_(engine), input_(input), frame_(std::move(frame)) {}

    /// Returns whether the game goes on.
    bool tryContinue(BotResult& result) {
        // The panel slides in after the death is seen; a player taps once it stands still.
        wait(game::GameOverPanelManager::kShowDelaySeconds +
             game::GameOverPanelManager::kSlideSeconds + 0.3);
        if (!interactable("HeartButton")) {
            if (!interactable("VideoButton")) return false;
            tap("VideoButton");
            if (!waitFor([&] { return engine_.find("AdVideoCloseButton") != nullptr; }, 5)) {
                return false;
            }
            // The video's countdown, then its own close control.
            wait(engine::SimulatedAdSettings{}.videoSeconds + 0.3);
            tap("AdVideoCloseButton");
            if (!waitFor([&] { return interactable("HeartButton"); }, 2)) return false;
            ++result.videosWatched;
        }
        tap("HeartButton");
        if (!waitFor([&] { return !isOver(engine_); }, 2)) return false;
        ++result.continuesUsed;
        return true;
    }

  private:
    bool interactable(const char* name) {
        engine::GameObject* o = engine_.find(name);
        if (!o) return false;
        auto f = engine::describeUiObject(*o);
        return f.interactable.value_or(false) && f.screenRect.has_value();
    }

    void tap(const char* name) {
        engine::GameObject* o = engine_.find(name);
        if (!o) return;
        auto rect = engine::describeUiObject(*o).screenRect;
        if (!rect) return;
        Vec2 c = rect->center();
        for (auto phase : {engine::PointerPhase::Down, engine::PointerPhase::Up}) {
            engine::PointerEvent e{phase, kFireFinger, c.x, c.y};
            if (input_.queuePointer) {
                input_.queuePointer(e);
            } else {
                engine_.system<engine::EventSystem>().pushPointer(e);
            }
        }
        frame_();
    }

    void wait(double seconds) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds * 60)); ++i) frame_();
    }

    template <class F>
    bool waitFor(F ready, double seconds) {
        for (int i = 0; i < static_cast<int>(std::ceil(seconds * 60)); ++i) {
            if (ready()) return true;
            frame_();
        }
        return ready();
    }

    engine::Engine& engine_;
    const BotInput& input_;
    std::function<void()> frame_;
};

}  // namespace

engine::Json BotResult::toJson() const {
    engine::Json j = engine::Json::object();
    j.set("score", score);
    j.set("wavesSpawned", wavesSpawned);
    j.set("enemiesDestroyed", enemiesDestroyed);
    j.set("bulletsFired", bulletsFired);
    j.set("frames", frames);
    j.set("gameSeconds", gameSeconds);
    j.set("wallSeconds", wallSeconds);
    j.set("gameOver", gameOver);
    j.set("seed", static_cast<std::int64_t>(seed));
    j.set("skill", skill);
    if (stats) {
        engine::Json list = engine::Json::array();
        for (const BotSecond& s : series) {
            engine::Json e = engine::Json::object();
            e.set("t", s.time);
            e.set("score", s.score);
            e.set("enemies", s.enemiesAlive);
            e.set("bulletsLeft", s.bulletsLeft);
            e.set("inFlight", s.bulletsInFlight);
            e.set("x", s.x);
            e.set("z", s.z);
            list.push(std::move(e));
        }
        j.set("series", std::move(list));
        if (gameOver) {
            j.set("caught",
                  engine::Json(engine::Json::Array{engine::Json(caughtX), engine::Json(caughtZ)}));
        }
        engine::Json all = engine::Json::array();
        for (auto [x, z] : caught) {
            all.push(engine::Json(engine::Json::Array{engine::Json(x), engine::Json(z)}));
        }
        j.set("caughtAt", std::move(all));
    }
    j.set("continuesUsed", continuesUsed);
    j.set("videosWatched", videosWatched);
    j.set("heartsEarned", heartsEarned);
    j.set("heartsSpent", heartsSpent);
    j.set("coinsEarned", coinsEarned);
    j.set("coinsSpent", coinsSpent);
    return j;
}

BotResult runBot(engine::Engine& engine, const BotOptions& options) {
    auto wallStart = std::chrono::steady_clock::now();
    BotResult result;
    result.seed = engine.random().seed();
    result.skill = options.skill;
    result.stats = options.stats;
    if (options.input.loadScene) {
        options.input.loadScene("Game");
    } else {
        engine.loadScene("Game");
    }
    engine.system<engine::EventSystem>().setBuildDrawListEachFrame(false);
    double gameStart = engine.clock().time();
    Autopilot pilot(engine, options);
    Tally tally;
    LastSeen last;
    auto frame = [&] {
        engine.stepFrames(1);
        ++result.frames;
        tally.afterFrame(engine, result);
        // The catch deactivates the player: keep the last place and ammunition seen.
        if (engine::GameObject* player = engine.find("Player")) {
            last.place = player->transform().position();
            if (auto* gun = player->getComponent<game::Player>()) last.bullets = gun->bulletAmmont;
        }
        if (options.stats && result.frames % 60 == 0) {
            result.series.push_back(sample(engine, last));
        }
    };
    const int heartsAtStart = balance(game::Constant::SharePreferences::Exilar, 0);
    const int coinsAtStart = balance(game::Constant::SharePreferences::COIN, 0);
    GameOverChoices choices(engine, options.input, frame);
    frame();
    while (engine.clock().time() - gameStart < options.seconds) {
        pilot.decide(result);
        frame();
        if (isOver(engine)) {
            result.caught.emplace_back(last.place.x, last.place.z);
            if (result.continuesUsed < options.continues && choices.tryContinue(result)) {
                pilot.resume();
                continue;
            }
            result.gameOver = true;
            break;
        }
    }
    if (options.continues > 0) {
        // What the choices cost and brought, from the stored balances.
        int hearts = balance(game::Constant::SharePreferences::Exilar, 0) - heartsAtStart;
        int coins = balance(game::Constant::SharePreferences::COIN, 0) - coinsAtStart;
        result.heartsEarned = result.videosWatched;
        result.heartsSpent = result.heartsEarned - hearts;
        result.coinsEarned = coins > 0 ? coins : 0;
        result.coinsSpent = coins < 0 ? -coins : 0;
    }
    if (engine::GameObject* c = engine.find("GameController")) {
        if (auto* s = c->getComponent<game::ScoreManagment>()) result.score = s->score;
    }
    result.caughtX = last.place.x;
    result.caughtZ = last.place.z;
    result.gameSeconds = engine.clock().time() - gameStart;
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

int runBotCommand(engine::Engine& engine, const BotOptions& options, std::ostream& out) {
    BotResult result = runBot(engine, options);
    // The seed as the unsigned number --seed accepts back (Json holds signed integers only).
    std::string text = result.toJson().dump();
    const std::string held = "\"seed\":" + std::to_string(static_cast<std::int64_t>(result.seed));
    if (const std::size_t at = text.rfind(held); at != std::string::npos) {
        text.replace(at, held.size(), "\"seed\":" + std::to_string(result.seed));
    }
    out << text << "\n";
    return 0;
}

}  // namespace pondrel
