/*
 * Tells whether two frames are equal in every field compared here, stopping at the first
 * difference, with meshes, shadows, particles and ui last.
 */
#include "engine/render/render_frame.h"

namespace engine {

bool RenderFrame::drawsSameAs(const RenderFrame& other) const {
    return camera == other.camera && light == other.light && ambient == other.ambient &&
           clearColor == other.clearColor && resolutionScale == other.resolutionScale &&
           msaaSamples == other.msaaSamples && meshes == other.meshes && shadows == other.shadows &&
           particles == other.particles && ui == other.ui;
}

}  // namespace engine
