#pragma once
/// One of the game's icons (drawn from SVG sources and rasterised when the game is built), shown
/// from the density atlas that matches its size on screen, so it stays sharp at any canvas
/// scale without rasterising anything at run time.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class VectorImage : public Graphic {
  public:
    VectorImage() : Graphic(true) {}

    /// The icon by the name of its source file without ".svg" ("coin", "star").
    void setIcon(std::string name);
    const std::string& icon() const { return icon_; }

    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool v) { preserveAspect_ = v; }

    /// Draws the sprite fitted to the rectangle (square icons keep their proportions). An icon
    /// the atlases lack logs one error and draws nothing until the icon is set again.
    void draw(const GraphicDrawContext& ctx, ui::DrawList& out) override;

  private:
    std::string icon_;
    bool preserveAspect_ = true;
    bool failed_ = false;
};

}  // namespace engine
