#pragma once
/// Things drawn on a canvas: the Graphic base (colour, pointer hits), Image (a picture or a
/// flat or rounded panel) and RectMask (clips its children to its rectangle).

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_types.h"

namespace engine {

class RectTransform;
class EventSystem;

/// What the layout pass hands a graphic to draw itself.
struct GraphicDrawContext {
    ScreenRect rect;                 ///< own rectangle in pixels
    float alpha = 1;                 ///< group opacity to multiply in
    float scale = 1;                 ///< pixels per own unit (canvas scale times local scales)
    std::optional<ScreenRect> clip;  ///< from enclosing masks
    EventSystem* system = nullptr;
    /// The object's pivot in pixels and the pixels per own unit on each axis: where a child
    /// would be placed, for a graphic that draws such parts itself.
    Vec2 pivot;
    Vec2 pixelScale{1, 1};
};

class Graphic : public Component {
  public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    /// Whether pointer hits stop at this graphic (and reach the handlers on it or its parents).
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool v) { raycastTarget_ = v; }
    /// A tint a control (button, slider) multiplies in for its pressed or disabled look.
    Color stateTint() const { return stateTint_; }
    void setStateTint(Color c) { stateTint_ = c; }
    /// colour x state tint with `alpha` multiplied into the alpha.
    Color drawColor(float alpha) const;

    void awake() override;
    /// Appends this graphic's commands to `out`.
    virtual void draw(const GraphicDrawContext& ctx, ui::DrawList& out) = 0;

  protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

  private:
    Color color_;
    Color stateTint_;
    bool raycastTarget_;
};

/// A picture for an Image: an app texture id or a UI bitmap, and the part of it to show.
struct UiSprite {
    std::uint64_t textureId = 0;
    std::shared_ptr<const UiBitmap> bitmap;
    ScreenRect uv{0, 0, 1, 1};
    /// Pixel size of the picture, for preserveAspect (0: the bitmap's size).
    int width = 0, height = 0;
    bool empty() const { return textureId == 0 && !bitmap; }
    Vec2 pixelSize() const;
};

/// A sprite, or a plain or rounded panel of its colour when it has none.
class Image : public Graphic {
  public:
    Image() : Graphic(true) {}
    const UiSprite& sprite() const { return sprite_; }
    void setSprite(UiSprite s) { sprite_ = std::move(s); }
    /// Fits the picture inside the rectangle keeping its proportions (centred).
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool v) { preserveAspect_ = v; }
    /// Corner radius in canvas units (0: square corners).
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float r) { cornerRadius_ = r; }

    void draw(const GraphicDrawContext& ctx, ui::DrawList& out) override;

  private:
    UiSprite sprite_;
    bool preserveAspect_ = false;
    float cornerRadius_ = 0;
};

/// Clips the graphics of its children (not its own) to its rectangle and stops pointer hits
/// outside it from reaching them.
class RectMask : public Component {};

/// `inner` shrunk to `aspect` (width / height) and centred.
ScreenRect fitAspect(const ScreenRect& inner, float aspect);

}  // namespace engine
