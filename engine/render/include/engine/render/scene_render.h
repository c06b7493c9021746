#pragma once
/// From scene objects to a RenderFrame, and the engine system that draws one each frame.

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

    const FrameStats& lastStats() const { return stats_; }
    const RenderFrame& lastFrame() const { return frame_; }

    void onPhase(FramePhase phase) override;

  private:
    Engine& engine_;
    Renderer& renderer_;
    SceneRenderSettings settings_;
    std::vector<Contributor> contributors_;
    RenderFrame frame_;
    FrameStats stats_;
    struct Screenshot {
        std::string path;
        std::function<void(const std::string&)> done;
    };
    std::vector<Screenshot> screenshots_;
};

}  // namespace engine
