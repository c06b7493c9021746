/*
 * Holds a list of quality levels with one selected, and cuts a gathered frame down to that level
 * by setting its scale and samples, dropping shadows and thinning particles.
 */
#include "engine/render/quality.h"

#include <algorithm>
#include <stdexcept>

#include "engine/render/render_frame.h"

namespace engine {

std::vector<QualityLevel> defaultQualityLevels() {
    return {
        {"Low", 0.5f, 0, false, 0.35f},
        {"Medium", 1.0f, 0, true, 1.0f},
        {"High", 1.0f, 4, true, 1.0f},
    };
}

QualitySettings::QualitySettings(std::vector<QualityLevel> levels) : levels_(std::move(levels)) {
    // An empty list is refused because current_ must index an existing level.
    if (levels_.empty())
        throw std::invalid_argument("quality settings: the list of levels is empty");
    // Starts on the second level, which is Medium in the default list, or on the only one there
    // is.
    current_ = levels_.size() > 1 ? 1 : 0;
}

void QualitySettings::setQualityLevel(int index) {
    if (index < 0 || index >= levelCount()) {
        throw std::out_of_range("quality settings: no level " + std::to_string(index) + " (" +
                                std::to_string(levelCount()) + " levels)");
    }
    current_ = index;
}

void QualitySettings::applyTo(RenderFrame& frame) const {
    const QualityLevel& q = current();
    frame.resolutionScale = std::clamp(q.resolutionScale, 0.25f, 1.0f);
    frame.msaaSamples = q.msaaSamples;
    if (!q.shadows) frame.shadows.clear();
    float keep = std::clamp(q.particleDetail, 0.0f, 1.0f);
    if (keep >= 1 || frame.particles.empty()) return;
    // Keep every particle whose running share crosses a whole number: an even spread.
    std::vector<ParticleInstance> kept;
    kept.reserve(static_cast<std::size_t>(static_cast<float>(frame.particles.size()) * keep) + 1);
    float share = 0;
    for (const ParticleInstance& p : frame.particles) {
        // With keep 0.35 the share runs 0.35, 0.70, 1.05, so the third particle is the first one
        // kept and about 0.05 carries over. With keep 0 none is kept.
        share += keep;
        if (share >= 1) {
            share -= 1;
            kept.push_back(p);
        }
    }
    frame.particles.swap(kept);
}

}  // namespace engine
