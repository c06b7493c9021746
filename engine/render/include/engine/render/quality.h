#pragma once
/// Graphics quality levels: how finely the 3D scene is drawn (resolution scale, anti-aliasing,
/// shadows, particle detail). The list is fixed when the system is made; a level is chosen by
/// its index and applies from the next frame drawn. The simulation never reads it, so every
/// level plays the same game. An engine system (engine.system<QualitySettings>() makes it with the
/// default levels on first use); main thread only.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"

namespace engine {

struct RenderFrame;

struct QualityLevel {
    std::string name;
    /// Fraction of the window's pixels the 3D scene is drawn at (0.25..1); the UI is always
    /// drawn at the full size.
    float resolutionScale = 1;
    /// Multisampling of the 3D scene: 0 (none), 2 or 4 samples.
    int msaaSamples = 0;
    /// Soft shadows under the characters.
    bool shadows = true;
    /// Fraction of the particles drawn (0..1), evenly spread over the bursts.
    float particleDetail = 1;
};

/// Low, Medium and High: a half-size scene without shadows and with a third of the particles;
/// the full-size scene; the full-size scene with 4x multisampling.
std::vector<QualityLevel> defaultQualityLevels();

class QualitySettings : public EngineSystem {
  public:
    /// No frame work of its own: the render system reads it when it draws.
    static constexpr SystemSchedule kSchedule = schedules::kService;
    /// Starts at level 1 (the middle of the default list), or 0 for a one-level list. Throws
    /// std::invalid_argument for an empty list.
    explicit QualitySettings(std::vector<QualityLevel> levels = defaultQualityLevels());

    const std::vector<QualityLevel>& levels() const { return levels_; }
    int levelCount() const { return static_cast<int>(levels_.size()); }
    int qualityLevel() const { return current_; }
    const QualityLevel& current() const { return levels_[static_cast<std::size_t>(current_)]; }
    /// Makes the level at `index` the one in use, at once. An index outside the list throws
    /// std::out_of_range naming it and changes nothing.
    void setQualityLevel(int index);

    /// Puts the current level into a frame about to be drawn: its scale and samples, and the
    /// shadows and particles it keeps.
    void applyTo(RenderFrame& frame) const;

  private:
    std::vector<QualityLevel> levels_;
    int current_ = 0;
};

}  // namespace engine
