// The floor under BM_PhysicsStepOnly: the same arena's work written as a flat-array program with
// no engine and no Bullet. N boxes chase the player, 100 bullets sweep against them and the
// walls, and the boxes near the player are tested against its capsule; positions live in plain
// arrays and a uniform grid over the floor, rebuilt every step, finds what is near. As in
// BM_PhysicsStepOnly only the step is timed: moving the boxes and re-firing spent bullets is not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kBullets = 100;
constexpr float kBoxHalf = 0.5f;
constexpr float kBoxY = 0.5f;
constexpr float kBulletRadius = 0.1f * 0.8f;  ///< the swept sphere, as the engine sweeps it
constexpr float kPlayerRadius = 0.5f;
constexpr float kPlayerHalfHeight = 1.0f;  ///< the capsule's axis from -0.5 to 0.5, caps added
constexpr float kTouch = 0.01f;
constexpr float kEnemySpeed = 3;
constexpr float kBulletSpeed = 80;
constexpr float kStep = 1.0f / 60;

class FlatArena {
  public:
    explicit FlatArena(int boxes) : random_(42) {
        half_ = std::sqrt(static_cast<float>(boxes)) * 2 + 5;
        for (int i = 0; i < boxes; ++i) {
            x_.push_back(range(-half_ + 2, half_ - 2));
            z_.push_back(range(-half_ + 2, half_ - 2));
        }
        bullets_.resize(kBullets);
        for (Bullet& b : bullets_) fire(b);
        for (int i = 0; i < 30; ++i) {
            moveActors();
            step();
        }
    }

    /// Every box walks a step towards the player (at the origin); one that reached it starts
    /// again somewhere in the arena, so the crowd keeps its spread. Bullets that hit something
    /// or left the arena are fired again.
    void moveActors() {
        const float stride = kEnemySpeed * kStep;
        const float stop = kPlayerRadius + kBoxHalf;
        for (std::size_t i = 0; i < x_.size(); ++i) {
            const float d = std::sqrt(x_[i] * x_[i] + z_[i] * z_[i]);
            if (d <= stop) {
                x_[i] = range(-half_ + 2, half_ - 2);
                z_[i] = range(-half_ + 2, half_ - 2);
                continue;
            }
            const float k = std::min(stride, d - stop) / d;
            x_[i] -= x_[i] * k;
            z_[i] -= z_[i] * k;
        }
        for (Bullet& b : bullets_) {
            if (b.hit || std::fabs(b.x) > half_ || std::fabs(b.z) > half_) fire(b);
        }
    }

    /// One step: the grid, the bullets' sweeps, the player's overlaps.
    void step() {
        rebuildGrid();
        for (Bullet& b : bullets_) sweep(b);
        touching_ = 0;
        const float reach = kPlayerRadius + kTouch;
        forEachNear(-reach, -reach, reach, reach,
                    [this](std::size_t i) { touching_ += capsuleTouches(x_[i], z_[i]) ? 1 : 0; });
    }

    std::int64_t hits() const { return hits_; }
    int touching() const { return touching_; }
    std::size_t cells() const { return cellStart_.size() - 1; }

  private:
    struct Bullet {
        float x = 0, z = 0, vx = 0, vz = 0;
        bool hit = false;
    };

    float range(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random_);
    }

    void fire(Bullet& b) {
        const float a = range(0, 6.2831853f);
        b.x = range(-half_ + 1, half_ - 1);
        b.z = range(-half_ + 1, half_ - 1);
        b.vx = std::cos(a) * kBulletSpeed;
        b.vz = std::sin(a) * kBulletSpeed;
        b.hit = false;
    }

    // Boxes by the cell of their centre, a cell about one box's share of the floor.
    void rebuildGrid() {
        const std::size_t n = x_.size();
        float minX = x_[0], maxX = minX, minZ = z_[0], maxZ = minZ;
        for (std::size_t i = 1; i < n; ++i) {
            minX = std::min(minX, x_[i]);
            maxX = std::max(maxX, x_[i]);
            minZ = std::min(minZ, z_[i]);
            maxZ = std::max(maxZ, z_[i]);
        }
        const float cell = std::max(
            2 * kBoxHalf, std::sqrt((maxX - minX) * (maxZ - minZ) / static_cast<float>(n)));
        inverseCell_ = 1 / cell;
        originX_ = minX;
        originZ_ = minZ;
        columns_ = static_cast<int>((maxX - minX) * inverseCell_) + 1;
        rows_ = static_cast<int>((maxZ - minZ) * inverseCell_) + 1;
        const auto cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
        cellStart_.assign(cells + 1, 0);
        cellOf_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto cx = static_cast<std::size_t>((x_[i] - minX) * inverseCell_);
            const auto cz = static_cast<std::size_t>((z_[i] - minZ) * inverseCell_);
            cellOf_[i] = static_cast<std::uint32_t>(cz * static_cast<std::size_t>(columns_) + cx);
            ++cellStart_[cellOf_[i] + 1];
        }
        for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
        items_.resize(n);
        fill_.assign(cellStart_.begin(), cellStart_.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            items_[fill_[cellOf_[i]]++] = static_cast<std::uint32_t>(i);
    }

    // Boxes whose bounds overlap the floor rectangle.
    template <class F>
    void forEachNear(float x0, float z0, float x1, float z1, F&& f) const {
        auto column = [this](float x) {
            return std::clamp(static_cast<int>((x - originX_) * inverseCell_), 0, columns_ - 1);
        };
        auto row = [this](float z) {
            return std::clamp(static_cast<int>((z - originZ_) * inverseCell_), 0, rows_ - 1);
        };
        const int c0 = column(x0 - kBoxHalf), c1 = column(x1 + kBoxHalf);
        for (int r = row(z0 - kBoxHalf), r1 = row(z1 + kBoxHalf); r <= r1; ++r) {
            const auto first = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
            for (std::uint32_t k = cellStart_[first + static_cast<std::size_t>(c0)],
                               end = cellStart_[first + static_cast<std::size_t>(c1) + 1];
                 k < end; ++k) {
                const std::size_t i = items_[k];
                if (x_[i] - kBoxHalf <= x1 && x_[i] + kBoxHalf >= x0 && z_[i] - kBoxHalf <= z1 &&
                    z_[i] + kBoxHalf >= z0)
                    f(i);
            }
        }
    }

    // The first time along the move (0..1) at which a sphere meets the box grown by its radius
    // (a slab test), or more than 1 for none.
    static float entry(float x, float z, float dx, float dz, float bx, float bz) {
        const float h = kBoxHalf + kBulletRadius;
        float lo = 0, hi = 1;
        const float from[2] = {x - bx, z - bz}, move[2] = {dx, dz};
        for (int a = 0; a < 2; ++a) {
            if (std::fabs(move[a]) < 1e-9f) {
                if (std::fabs(from[a]) > h) return 2;
                continue;
            }
            float t0 = (-h - from[a]) / move[a], t1 = (h - from[a]) / move[a];
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, t0);
            hi = std::min(hi, t1);
            if (lo > hi) return 2;
        }
        return lo;
    }

    // A bullet flies at the boxes' height: it stops at the first box or wall along its move.
    void sweep(Bullet& b) {
        const float dx = b.vx * kStep, dz = b.vz * kStep;
        float nearest = 1;
        bool hit = false;
        forEachNear(std::min(b.x, b.x + dx) - kBulletRadius,
                    std::min(b.z, b.z + dz) - kBulletRadius,
                    std::max(b.x, b.x + dx) + kBulletRadius,
                    std::max(b.z, b.z + dz) + kBulletRadius, [&](std::size_t i) {
                        const float t = entry(b.x, b.z, dx, dz, x_[i], z_[i]);
                        if (t <= 1) {
                            nearest = std::min(nearest, t);
                            hit = true;
                        }
                    });
        const float wall = half_ - 0.1f - kBulletRadius;
        for (const auto& [p, d] : {std::pair{b.x, dx}, std::pair{b.z, dz}}) {
            if (std::fabs(p + d) > wall && std::fabs(d) > 1e-9f) {
                const float t = ((d > 0 ? wall : -wall) - p) / d;
                if (t >= 0 && t < nearest) {
                    nearest = t;
                    hit = true;
                }
            }
        }
        if (hit) {
            ++hits_;
            b.hit = true;
        }
        b.x += dx * nearest;
        b.z += dz * nearest;
    }

    // The player's upright capsule at the origin against a box on the floor: the distance
    // between its axis and the box, in the floor plane and in height.
    static bool capsuleTouches(float bx, float bz) {
        const float ox = std::max(std::fabs(bx) - kBoxHalf, 0.0f);
        const float oz = std::max(std::fabs(bz) - kBoxHalf, 0.0f);
        const float axisTop = kPlayerHalfHeight - kPlayerRadius;
        const float boxLow = kBoxY - kBoxHalf, boxHigh = kBoxY + kBoxHalf;
        const float oy = std::max({boxLow - axisTop, -axisTop - boxHigh, 0.0f});
        return ox * ox + oy * oy + oz * oz <= (kPlayerRadius + kTouch) * (kPlayerRadius + kTouch);
    }

    std::mt19937 random_;
    float half_ = 0;
    std::vector<float> x_, z_;  ///< box centres (all at the same height)
    std::vector<Bullet> bullets_;
    std::vector<std::uint32_t> cellOf_, cellStart_, items_, fill_;
    float originX_ = 0, originZ_ = 0, inverseCell_ = 1;
    int columns_ = 0, rows_ = 0;
    std::int64_t hits_ = 0;
    int touching_ = 0;
};

void BM_CrowdLimit(benchmark::State& state) {
    FlatArena arena(static_cast<int>(state.range(0)));
    const std::int64_t before = arena.hits();
    for (auto _ : state) {
        state.PauseTiming();
        arena.moveActors();
        state.ResumeTiming();
        arena.step();
    }
    state.counters["hitsPerStep"] =
        static_cast<double>(arena.hits() - before) / static_cast<double>(state.iterations());
    state.counters["touching"] = arena.touching();
    state.counters["cells"] = static_cast<double>(arena.cells());
}
BENCHMARK(BM_CrowdLimit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
