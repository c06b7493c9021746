#pragma once
/// An SVG picture rasterised at the size it takes on screen, so icons stay sharp at any canvas
/// scale. Rasterisations are cached per pixel size; a few recent sizes are kept.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/ui/graphic.h"

namespace engine {

class VectorImage : public Graphic {
  public:
    VectorImage() : Graphic(true) {}

    /// The SVG document as text; `name` identifies it in error messages.
    void setSvg(std::string svg, std::string name = "inline SVG");
    /// Reads the SVG file now; throws std::runtime_error naming the path when it cannot be read.
    void loadFile(const std::string& path);
    const std::string& svg() const { return svg_; }

    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool v) { preserveAspect_ = v; }

    /// The picture rendered to fill width x height pixels (cached). Throws std::runtime_error
    /// naming the document when it is not a valid SVG or the size is not positive.
    std::shared_ptr<const UiBitmap> rasterize(int width, int height);
    /// Width / height of the document's own size (1 when it has none).
    float aspect();

    void draw(const GraphicDrawContext& ctx, ui::DrawList& out) override;

  private:
    std::string svg_;
    std::string name_ = "inline SVG";
    bool preserveAspect_ = true;
    bool failed_ = false;  ///< logged once; draws nothing until the document changes
    std::map<std::pair<int, int>, std::shared_ptr<const UiBitmap>> cache_;
    float aspect_ = 0;
};

/// Renders an SVG document to an RGBA bitmap of exactly width x height pixels, scaled to fit
/// with its proportions kept and centred. Throws std::runtime_error naming `name` on failure.
UiBitmap rasterizeSvg(const std::string& svg, int width, int height,
                      const std::string& name = "inline SVG");

}  // namespace engine
