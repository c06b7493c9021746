#pragma once
/// A marker at the screen's edge for every enemy outside the camera's view, on the line from
/// the screen's centre towards it, so threats from behind are seen coming. Sits on a UI object
/// that covers the screen; the markers are its children, made as needed and reused.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace engine {
class Camera;
}

namespace game {

/// Where a point seen at normalised device coordinates `ndc` (-1..1 on screen) is marked on a
/// screen of `size` pixels, `margin` pixels inside the edge; nothing when it is on screen.
/// A point behind the camera (`behind`) is marked on the opposite side.
bool edgeMarkerPosition(engine::Vec2 ndc, bool behind, engine::Vec2 size, float margin,
                        engine::Vec2& out);

/// Moves a marker at `at` (pixels, on a screen of `size`) along its edge out of the corners
/// that the HUD uses: the bullet count at the top left and the score at the top centre
/// (`scale`: pixels per canvas unit).
engine::Vec2 keepClearOfHud(engine::Vec2 at, engine::Vec2 size, float scale);

/// A marker's look: a ring (this Image) with a dot of its own centred in it, drawn as a child
/// Image of `dotSize` with `dotRadius` corners would be, so a marker is one object for the
/// layout pass instead of two.
class EdgeMarkerImage : public engine::Image {
  public:
    engine::Color dotColor;
    float dotSize = 0;    ///< canvas units, each way
    float dotRadius = 0;  ///< canvas units

    void draw(const engine::GraphicDrawContext& ctx, engine::ui::DrawList& out) override;
};

class OffscreenMarkers : public engine::Behaviour {
  public:
    static constexpr int kMaxMarkers = 32;
    static constexpr float kMarkerSize = 26;
    static constexpr float kEdgeMargin = 22;

    engine::Ref<engine::Camera> camera;

    void lateUpdate() override;
    /// Markers shown this frame.
    int shown() const { return shown_; }

  private:
    engine::GameObject& marker(int index);
    std::vector<engine::Ref<engine::GameObject>> markers_;
    int shown_ = 0;
};

}  // namespace game
