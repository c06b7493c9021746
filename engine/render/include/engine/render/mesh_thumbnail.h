#pragma once
/// A small picture of a mesh drawn on the CPU (no GL needed, so headless runs make the same
/// picture): seen from a three-quarter view, lit by one light with its vertex colours, fitted
/// into a square with a margin, on a transparent background, edges smoothed by 2x2
/// supersampling. For list buttons (a skin's picture) made once when a scene loads.

#include <memory>

#include "engine/render/mesh_data.h"
#include "engine/ui/draw_list.h"

namespace engine {

struct ThumbnailView {
    int size = 128;        ///< pixels, width and height
    float yawDeg = 30;     ///< turn of the model about its up axis
    float pitchDeg = 12;   ///< how far the eye looks down at it
    float margin = 0.08f;  ///< share of the side left clear around the model
};

/// The picture; an empty mesh gives a fully transparent one.
std::shared_ptr<const UiBitmap> renderThumbnail(const MeshData& mesh, ThumbnailView view = {});

}  // namespace engine
