#include "bot.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_automation.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/player.h"
#include "game/gameplay/score_managment.h"
#include "game/scenes/game_scene.h"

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
constexpr float kFleeRadius = 20;
constexpr float kAimRange = 45;
/// How far off the line of fire an enemy's centre may be for a shot to hit it.
constexpr float kHitHalfWidth = 0.45f;
constexpr int kFireCooldownFrames = 8;
constexpr int kTargetCooldownFrames = 30;
/// Beyond this distance from the centre the autopilot turns back inwards.
constexpr float kEdge = game::game_scene::kArenaSize * 0.5f - 8;

bool exploded(engine::GameObject& enemy) {
    auto* box = enemy.getComponent<engine::BoxCollider>();
    return !box || !box->enabled();
}

Vec2 flat(Vec3 v) {
    return {v.x, v.z};
}

class Autopilot {
  public:
    explicit Autopilot(engine::Engine& engine)
        : engine_(engine), ui_(engine.system<engine::EventSystem>()) {}

    /// Looks at the scene after a frame and queues the input for the next one.
    void decide(BotResult& result) {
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
        ++frame_;
    }

  private:
    struct Shot {
        std::uint64_t enemy;
        std::int64_t until;
    };

    /// The nearest live enemy ahead whose body the bullet's line passes through.
    engine::GameObject* inLineOfFire(Vec2 from, Vec2 forward) {
        engine::GameObject* best = nullptr;
        float bestAlong = kAimRange;
        for (engine::GameObject* enemy : engine_.findAllWithTag("Enemy")) {
            if (exploded(*enemy) || recentlyShot(*enemy)) continue;
            Vec2 rel = flat(enemy->transform().position()) - from;
            float along = rel.x * forward.x + rel.y * forward.y;
            float lateral = std::abs(rel.x * forward.y - rel.y * forward.x);
            if (along > 0 && along < bestAlong && lateral < kHitHalfWidth) {
                best = enemy;
                bestAlong = along;
            }
        }
        return best;
    }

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
            ui_.pushPointer({engine::PointerPhase::Down, kJoyFinger, pressAt_.x, pressAt_.y});
            pressed_ = true;
        }
        Vec2 to = pressAt_ + direction * kDragReach;
        ui_.pushPointer({engine::PointerPhase::Drag, kJoyFinger, to.x, to.y});
    }

    void fire(BotResult& result) {
        engine::GameObject* button = engine_.find("FireButton");
        if (!button) return;
        auto rect = engine::describeUiObject(*button).screenRect;
        if (!rect) return;
        Vec2 c = rect->center();
        ui_.pushPointer({engine::PointerPhase::Down, kFireFinger, c.x, c.y});
        ui_.pushPointer({engine::PointerPhase::Up, kFireFinger, c.x, c.y});
        ++result.bulletsFired;
        nextFire_ = frame_ + kFireCooldownFrames;
    }

    engine::Engine& engine_;
    engine::EventSystem& ui_;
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
            if (seen_.insert(enemy->id()).second) newWave = true;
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

bool isOver(engine::Engine& engine) {
    engine::GameObject* controller = engine.find("GameController");
    auto* c = controller ? controller->getComponent<game::GameController>() : nullptr;
    return !c || !c->enabled();
}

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
    return j;
}

BotResult runBot(engine::Engine& engine, const BotOptions& options) {
    auto wallStart = std::chrono::steady_clock::now();
    BotResult result;
    result.seed = engine.random().seed();
    engine.loadScene("Game");
    engine.system<engine::EventSystem>().setBuildDrawListEachFrame(false);
    double gameStart = engine.clock().time();
    Autopilot pilot(engine);
    Tally tally;
    auto frame = [&] {
        engine.stepFrames(1);
        ++result.frames;
        tally.afterFrame(engine, result);
    };
    frame();
    while (engine.clock().time() - gameStart < options.seconds) {
        pilot.decide(result);
        frame();
        if (isOver(engine)) {
            result.gameOver = true;
            break;
        }
    }
    if (engine::GameObject* c = engine.find("GameController")) {
        if (auto* s = c->getComponent<game::ScoreManagment>()) result.score = s->score;
    }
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
