#pragma once
/// Debug lines drawn by game code for a renderer to show. A line stays for `duration` seconds of
/// game time and is shown at least once: it leaves at the end of the first frame whose Render
/// phase it saw after its time is up (duration 0: one frame). Main thread only.

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/system_schedules.h"

namespace engine {

struct DebugLine {
    Vec3 from;
    Vec3 to;
    Color color;
    float duration = 0;
    float drawnAt = 0;      ///< game clock when drawn
    bool rendered = false;  ///< a Render phase has passed since it was drawn
};

class DebugLines : public EngineSystem {
  public:
    static constexpr Color kDefaultColor{1, 1, 1, 1};
    static constexpr float kDefaultDuration = 0;

    explicit DebugLines(Engine& engine) : engine_(engine) {}
    /// After the frame is drawn and after the routines of the frame's end.
    static constexpr SystemSchedule kSchedule = schedules::kDebugLines;

    void drawLine(Vec3 from, Vec3 to, Color color = kDefaultColor,
                  float duration = kDefaultDuration);
    /// The lines to show now, oldest first.
    const std::vector<DebugLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    void onPhase(FramePhase phase) override;

  private:
    Engine& engine_;
    std::vector<DebugLine> lines_;
};

}  // namespace engine
