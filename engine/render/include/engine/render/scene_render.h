#pragma once
/// From scene objects to a RenderFrame, and the engine system that draws one each frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/system_schedules.h"
#include "engine/render/render_frame.h"
#include "engine/render/renderer.h"

namespace engine {

struct SceneRenderSettings {
    int viewportWidth = 1280;
    int viewportHeight = 720;
    float floorY = 0;  ///< height of the floor that blob shadows lie on
    /// Leave out a frame that would draw what is on screen already (a window that shows its
    /// last frame until the next swap); off, every frame is drawn.
    bool skipUnchangedFrames = false;
};

/// Walks the active and persistent scenes' active objects and fills `frame`'s camera (the first
/// enabled Camera), light (the first enabled DirectionalLight), mesh batches (one per mesh, world
/// matrices from the transforms) and shadows. The UI list and particles are left as they are, for
/// their owners to fill.
void buildRenderFrame(const Engine& engine, const SceneRenderSettings& settings,
                      RenderFrame& frame);

/// Draws the scenes in the frame's Render phase. Contributors add what is not a scene object
/// (UI, particles) after the walk; the app swaps the window after the frame.
class RenderSystem : public EngineSystem {
  public:
    using Contributor = std::function<void(RenderFrame&)>;

    /// `renderer` must outlive the system.
    RenderSystem(Engine& engine, Renderer& renderer, SceneRenderSettings settings = {});
    /// Last in Render: everything else has built its part of the frame.
    static constexpr SystemSchedule kSchedule = schedules::kRender;

    void addContributor(Contributor contributor);
    void setViewport(int width, int height);
    /// Writes a PNG of the next frame drawn; `done` gets an empty string or the error.
    void requestScreenshot(std::string path, std::function<void(const std::string&)> done = {});

    /// What the last frame drawn cost.
    const FrameStats& lastStats() const { return stats_; }
    /// The frame the last Render phase built (drawn or the same as the one drawn).
    const RenderFrame& lastFrame() const { return drewLast_ ? drawn_ : frame_; }

    /// False when the last Render phase left its frame out, being the same as the one on
    /// screen; the window swaps only frames that were drawn.
    bool drewLastFrame() const { return drewLast_; }
    /// Draws the next frame even when it is the same as the last one drawn (the window was
    /// uncovered or resized, the GL context made again).
    void redrawNextFrame() { redraw_ = true; }
    std::int64_t framesDrawn() const { return framesDrawn_; }
    std::int64_t framesSkipped() const { return framesSkipped_; }

    void onPhase(FramePhase phase) override;

  private:
    Engine& engine_;
    Renderer& renderer_;
    SceneRenderSettings settings_;
    std::vector<Contributor> contributors_;
    RenderFrame frame_;  ///< built each Render phase
    RenderFrame drawn_;  ///< the last frame drawn (swapped with frame_ when one is drawn)
    bool drewLast_ = false;
    bool redraw_ = true;
    std::int64_t framesDrawn_ = 0;
    std::int64_t framesSkipped_ = 0;
    FrameStats stats_;
    struct Screenshot {
        std::string path;
        std::function<void(const std::string&)> done;
    };
    std::vector<Screenshot> screenshots_;
};

}  // namespace engine
