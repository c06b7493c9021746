#pragma once
/// A screen-space canvas: the root of a UI hierarchy drawn over the 3D scene. Its children are
/// laid out in canvas units of a reference resolution (1280 x 720 by default) scaled to the
/// screen by
///     scale = (screenW / refW)^(1 - match) * (screenH / refH)^match
/// (a logarithmic blend of the width and height ratios; match 0.5 by default, so 1280 x 720
/// and 2560 x 1440 give 1 and 2, and 2400 x 1080 gives about 1.68). The canvas object's
/// Transform is put at the screen centre in pixels with a local scale of `scale`, so the world
/// position of every UI object is its pivot in screen pixels.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class EventSystem;
class RectTransform;

class Canvas : public Component {
  public:
    /// Canvases with a higher order are drawn later (on top) and hit first.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    /// 0 follows the width ratio, 1 the height ratio.
    void setMatchWidthOrHeight(float m) { match_ = m; }

    /// Pixels per canvas unit for the current screen.
    float scaleFactor() const;
    /// The screen size in pixels, as the UI system was told.
    Vec2 screenSize() const;
    /// The canvas's own size in canvas units (safe area / scale).
    Vec2 size() const;
    /// The pixels the canvas lays out in: the screen clear of its safe-area insets.
    Vec2 layoutArea() const;

    /// Runs layout for this canvas now (positions, layout groups, size fitters).
    void updateLayout();

    /// Puts the canvas object at the screen centre with the canvas scale.
    void placeOnScreen();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    /// The UI system this canvas belongs to (added to the engine when it has none).
    EventSystem& system() const;

  private:
    int sortOrder_ = 0;
    Vec2 referenceResolution_{1280, 720};
    float match_ = 0.5f;
};

/// A canvas covers the screen's safe area (EventSystem::safeRect), not the whole screen, so
/// every control stays clear of a display cutout; the scale rule reads the safe area's size.
///
/// The scale rule above as a function.
float canvasScaleFor(Vec2 screen, Vec2 reference, float match);

}  // namespace engine
