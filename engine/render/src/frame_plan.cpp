/*
 * Flattens one frame into packed arrays and the draw records that index into them, without
 * touching the graphics API. buildPlan empties the plan, then four passes each fill their own
 * arrays from the frame and add to one shared triangle count. Handles become slots through the
 * caller's lookups, and a batch, textured quad or glyph run whose handle finds no slot is left
 * out. UI commands keep their list order, since later ones are drawn over earlier ones, while mesh
 * batches are regrouped by slot.
 */
#include "frame_plan.h"

#include <algorithm>
#include <cstring>

namespace engine::render_detail {
namespace {

// Writes 16 matrix floats and 4 tint floats, which must stay equal to kMeshInstanceFloats:
// instance counts and offsets are found by dividing array sizes by it.
void appendInstance(std::vector<float>& out, const Mat4& model, const Color& tint) {
    out.insert(out.end(), model.m, model.m + 16);
    out.insert(out.end(), {tint.r, tint.g, tint.b, tint.a});
}

void planMeshes(const RenderFrame& frame, const PlanLookups& lookups, FramePlan& plan) {
    // Group batches by mesh slot, keeping the order in which each mesh first appears. A frame
    // has a few batches: the groups are found by walking them again, in buffers the plan keeps.
    plan.batchSlots.clear();
    plan.slotOrder.clear();
    for (const MeshBatch& batch : frame.meshes) {
        if (batch.instances.empty()) continue;
        auto slot = lookups.meshSlot(batch.mesh);
        if (!slot) continue;
        // The pointer reaches into frame.meshes, so it holds only while the frame stays alive and
        // unchanged; the next plan clears these pairs before filling them again.
        plan.batchSlots.push_back({*slot, &batch});
        if (std::find(plan.slotOrder.begin(), plan.slotOrder.end(), *slot) ==
            plan.slotOrder.end()) {
            plan.slotOrder.push_back(*slot);
        }
    }
    // Batches of slot 7 with 2 instances, slot 4 with 1 and slot 7 with 3 give two draws: slot 7
    // from instance 0 with 5, then slot 4 from instance 5 with 1.
    for (std::uint32_t slot : plan.slotOrder) {
        std::size_t first = plan.meshInstances.size() / kMeshInstanceFloats;
        for (const auto& [batchSlot, batch] : plan.batchSlots) {
            if (batchSlot != slot) continue;
            for (const MeshInstance& instance : batch->instances) {
                appendInstance(plan.meshInstances, instance.model, instance.tint);
            }
        }
        std::size_t count = plan.meshInstances.size() / kMeshInstanceFloats - first;
        plan.meshDraws.push_back({slot, first, count});
        plan.triangles += lookups.meshInfo(slot).triangles * static_cast<std::int64_t>(count);
    }
}

void planShadows(const RenderFrame& frame, FramePlan& plan) {
    // As much room as the frame keeps: shadows coming into view never grow the list.
    plan.shadowInstances.reserve(frame.shadows.capacity() * kShadowInstanceFloats);
    for (const BlobShadow& s : frame.shadows) {
        if (s.radius <= 0) continue;
        plan.shadowInstances.insert(plan.shadowInstances.end(),
                                    {s.position.x, s.position.y, s.position.z, s.radius});
    }
    plan.triangles +=
        static_cast<std::int64_t>(plan.shadowInstances.size() / kShadowInstanceFloats) * 2;
}

void planParticles(const RenderFrame& frame, FramePlan& plan) {
    for (const ParticleInstance& p : frame.particles) {
        if (p.size <= 0) continue;
        Mat4 model;
        // Scales the cube evenly by the particle's size and moves it into place; the entries not
        // set here keep the values of a default Mat4.
        model.m[0] = model.m[5] = model.m[10] = p.size;
        model.m[12] = p.position.x;
        model.m[13] = p.position.y;
        model.m[14] = p.position.z;
        appendInstance(plan.particleInstances, model, p.color);
    }
    plan.triangles +=
        static_cast<std::int64_t>(plan.particleInstances.size() / kMeshInstanceFloats) *
        kCubeTriangles;
}

void setRect(float* out, const UiRect& r) {
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
}

UiInstance makeUiInstance(const UiRect& rect, const UiRect& uv, const Color& color,
                          const std::optional<UiRect>& clip, float radius, UiMode mode) {
    // Zeroing the whole struct gives the unused params and an absent clip's other fields defined
    // values.
    UiInstance inst{};
    setRect(inst.rect, rect);
    setRect(inst.uv, uv);
    inst.color[0] = color.r;
    inst.color[1] = color.g;
    inst.color[2] = color.b;
    inst.color[3] = color.a;
    if (clip) {
        setRect(inst.clip, *clip);
    } else {
        // Only a negative width means no clip, so a clip of zero width still counts as one.
        inst.clip[2] = -1;
    }
    // A 100 by 40 panel asking for radius 30 gets 20. The outer max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    float maxRadius = std::max(0.0f, std::min(rect.width, rect.height) * 0.5f);
    inst.params[0] = std::clamp(radius, 0.0f, maxRadius);
    inst.params[1] = static_cast<float>(mode);
    return inst;
}

// Adds instances to the current UI draw, starting a new draw when a texture differs from the
// one the current draw is bound to. Solid quads fit any draw.
class UiBatcher {
  public:
    explicit UiBatcher(FramePlan& plan) : plan_(plan) {}

    // Solid, texture 3, solid, texture 5 become two draws: the first opens without a texture,
    // takes on 3 and holds three quads, and the second starts at instance 3. Going back to an
    // earlier texture opens another draw, because merging would break the drawing order.
    void add(const UiInstance& instance, std::optional<std::uint32_t> texture) {
        bool needNew = plan_.uiDraws.empty();
        if (!needNew && texture) {
            UiDraw& current = plan_.uiDraws.back();
            if (!current.textureSlot) {
                current.textureSlot = texture;
            } else if (*current.textureSlot != *texture) {
                needNew = true;
            }
        }
        if (needNew) plan_.uiDraws.push_back({texture, plan_.uiInstances.size(), 0});
        plan_.uiInstances.push_back(instance);
        ++plan_.uiDraws.back().instanceCount;
        plan_.triangles += 2;
    }

  private:
    FramePlan& plan_;
};

void planUi(const RenderFrame& frame, const PlanLookups& lookups, FramePlan& plan) {
    UiBatcher batcher(plan);
    for (const UiCommand& command : frame.ui.commands()) {
        if (const auto* quad = std::get_if<UiQuad>(&command)) {
            if (quad->rect.width <= 0 || quad->rect.height <= 0) continue;
            // Stays empty for a handle that was never issued, which is how a solid quad reaches
            // the batcher.
            std::optional<std::uint32_t> slot;
            UiMode mode = UiMode::Solid;
            if (quad->texture.issued()) {
                slot = lookups.textureSlot(quad->texture);
                if (!slot) continue;  // released or foreign texture: draw nothing
                mode = lookups.textureInfo(*slot).alpha ? UiMode::Alpha : UiMode::Rgba;
            }
            batcher.add(makeUiInstance(quad->rect, quad->uv, quad->color, quad->clip,
                                       quad->cornerRadius, mode),
                        slot);
        } else {
            const auto& run = std::get<GlyphRun>(command);
            auto slot = lookups.textureSlot(run.atlas);
            if (!slot) continue;
            for (const GlyphQuad& g : run.glyphs) {
                if (g.rect.width <= 0 || g.rect.height <= 0) continue;
                batcher.add(makeUiInstance(g.rect, g.uv, run.color, run.clip, 0, UiMode::Alpha),
                            slot);
            }
        }
    }
}

}  // namespace

int FramePlan::drawCalls() const {
    return static_cast<int>(meshDraws.size()) + (shadowInstances.empty() ? 0 : 1) +
           (particleInstances.empty() ? 0 : 1) + static_cast<int>(uiDraws.size());
}

void buildPlan(const RenderFrame& frame, const PlanLookups& lookups, FramePlan& plan) {
    plan.meshInstances.clear();
    // As much room as the frame's batches keep: instances coming into view never grow it.
    std::size_t room = 0;
    for (const MeshBatch& batch : frame.meshes) room += batch.instances.capacity();
    plan.meshInstances.reserve(room * kMeshInstanceFloats);
    plan.meshDraws.clear();
    plan.shadowInstances.clear();
    plan.particleInstances.clear();
    plan.uiInstances.clear();
    plan.uiDraws.clear();
    plan.triangles = 0;
    planMeshes(frame, lookups, plan);
    planShadows(frame, plan);
    planParticles(frame, plan);
    planUi(frame, lookups, plan);
}

}  // namespace engine::render_detail
