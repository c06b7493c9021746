#pragma once
// Turns a RenderFrame into packed instance arrays and a list of draws: one draw per mesh kind,
// one for all shadows, one for all particles, and UI draws split only where the texture changes.
// Shared by the GL and the null renderer so both report the same figures.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/render/render_frame.h"

namespace engine::render_detail {

inline constexpr int kMeshInstanceFloats = 20;   // model matrix, tint
inline constexpr int kShadowInstanceFloats = 4;  // position, radius
inline constexpr int kCubeTriangles = 12;

enum class UiMode : int { Solid = 0, Rgba = 1, Alpha = 2 };

struct UiInstance {
    float rect[4];
    float uv[4];
    float color[4];
    float clip[4];    // width < 0: no clip
    float params[4];  // corner radius, mode
};

struct MeshDraw {
    std::uint32_t slot;
    std::size_t firstInstance;
    std::size_t instanceCount;
};

struct UiDraw {
    std::optional<std::uint32_t> textureSlot;
    std::size_t firstInstance;
    std::size_t instanceCount;
};

struct MeshInfo {
    std::int64_t triangles = 0;
};

struct TextureInfo {
    bool alpha = false;
};

struct FramePlan {
    std::vector<float> meshInstances;
    std::vector<MeshDraw> meshDraws;
    std::vector<float> shadowInstances;
    std::vector<float> particleInstances;
    std::vector<UiInstance> uiInstances;
    std::vector<UiDraw> uiDraws;
    std::int64_t triangles = 0;
    /// Working space of the mesh grouping, kept for its capacity.
    std::vector<std::pair<std::uint32_t, const MeshBatch*>> batchSlots;
    std::vector<std::uint32_t> slotOrder;

    int drawCalls() const;
};

struct PlanLookups {
    std::function<std::optional<std::uint32_t>(const MeshHandle&)> meshSlot;
    std::function<MeshInfo(std::uint32_t)> meshInfo;
    std::function<std::optional<std::uint32_t>(const TextureHandle&)> textureSlot;
    std::function<TextureInfo(std::uint32_t)> textureInfo;
};

/// Rebuilds `plan` for `frame`, keeping its buffers' capacity from frame to frame.
void buildPlan(const RenderFrame& frame, const PlanLookups& lookups, FramePlan& plan);

}  // namespace engine::render_detail
