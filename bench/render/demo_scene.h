#pragma once
// A test arena for the renderer: a floor, rows of low-poly enemies with shadows, a particle
// burst and a few UI panels. Shared by the demo program and the benchmark.

#include <memory>
#include <vector>

#include "engine/render/particles.h"
#include "engine/render/renderer.h"

namespace demo {

engine::MeshData boxMesh(engine::Vec3 size, engine::Color color);
/// A box body with a pyramid on top: reads as a little character.
engine::MeshData characterMesh(engine::Color body, engine::Color hat);

class DemoScene {
  public:
    DemoScene(engine::Renderer& renderer, int width, int height);
    ~DemoScene();

    /// Fills `frame` with `enemies` enemies (of four kinds) around a player.
    void build(int enemies, engine::RenderFrame& frame);
    engine::ParticleSystem& particles() { return particles_; }

  private:
    engine::Renderer& renderer_;
    int width_, height_;
    engine::MeshHandle floor_;
    engine::MeshHandle player_;
    std::vector<engine::MeshHandle> enemyKinds_;
    engine::TextureHandle icon_;
    engine::TextureHandle atlas_;
    engine::ParticleSystem particles_;
};

}  // namespace demo
