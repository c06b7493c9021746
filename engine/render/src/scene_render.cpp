/*
 * Turns the live scene into a RenderFrame in the Render phase and draws it unless it matches the
 * last frame drawn. buildRenderFrame walks the objects twice, first for a camera to cull with,
 * then for meshes, shadows, camera and light. RenderSystem then lets contributors add to the frame
 * and applies the quality settings. Two frames trade places after each draw, so storage passes
 * from one build to a later one.
 */
#include "engine/render/scene_render.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/quality.h"
#include "engine/render/scene_components.h"

namespace engine {

namespace {

/// The six planes of a view-projection's frustum, pointing inwards, normalised.
struct Frustum {
    float planes[6][4];

    // A point is in view when each clip coordinate lies between -w and w, so a plane is the w row
    // plus or minus one axis row. For i = 3, axis is 1 and sign is -1: row 3 minus row 1, the
    // bound y <= w.
    explicit Frustum(const Mat4& m) {
        auto row = [&](int r, int c) { return m.m[c * 4 + r]; };
        for (int i = 0; i < 6; ++i) {
            int axis = i / 2;
            float sign = (i % 2 == 0) ? 1.0f : -1.0f;
            float len = 0;
            for (int c = 0; c < 4; ++c) {
                planes[i][c] = row(3, c) + sign * row(axis, c);
                if (c < 3) len += planes[i][c] * planes[i][c];
            }
            // Dividing by the normal's length turns a plane's value into a distance that sees()
            // can compare with a radius. A zero normal is left undivided.
            len = std::sqrt(len);
            if (len > 0) {
                for (float& v : planes[i]) v /= len;
            }
        }
    }

    // Rejects a sphere only when it lies wholly behind one plane, so one near a corner may pass
    // although it is outside.
    bool sees(Vec3 centre, float radius) const {
        for (const auto& p : planes) {
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        }
        return true;
    }
};

// Signs are dropped so that a mirrored object keeps a positive radius: (1, -3, 2) gives 3.
float largestScale(Vec3 s) {
    return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

/// The batch of `mesh` among the first `used` batches, else one made the `used`-th: the one
/// that held that mesh in an earlier frame if there is one, else any later batch or a new one.
/// Batches keep their instance vectors from frame to frame, so a frame like the last one
/// allocates nothing; the order stays the order in which meshes are first met this frame.
MeshBatch& batchFor(std::vector<MeshBatch>& batches, std::size_t& used, const MeshHandle& mesh) {
    for (std::size_t i = 0; i < used; ++i) {
        if (batches[i].mesh == mesh) return batches[i];
    }
    if (used == batches.size()) {
        batches.push_back({mesh, {}});
    } else {
        // The swap leaves the first `used` batches in place. Without a match, the batch already at
        // `used` is taken over and its storage serves the new mesh.
        for (std::size_t i = used; i < batches.size(); ++i) {
            if (batches[i].mesh == mesh) {
                std::swap(batches[i], batches[used]);
                break;
            }
        }
        MeshBatch& batch = batches[used];
        batch.mesh = mesh;
        batch.instances.clear();
        // Here met still holds the count of the earlier build; it is reset only after sizing the
        // vector.
        batch.instances.reserve(batch.met);
        batch.met = 0;
    }
    return batches[used++];
}

}  // namespace

void buildRenderFrame(const Engine& engine, const SceneRenderSettings& settings,
                      RenderFrame& frame) {
    frame.shadows.clear();
    // Room for a shadow under every instance met last frame, in view or not.
    std::size_t metBefore = 0;
    // Summed before the walk, since batchFor resets met on a batch it reuses.
    for (const MeshBatch& batch : frame.meshes) metBefore += batch.met;
    frame.shadows.reserve(metBefore);
    std::size_t batchesUsed = 0;
    // The camera comes first so that instances out of its view are left out as they are met.
    // The walks hand std::function a closure of one reference, small enough to be kept inline.
    std::optional<Frustum> frustum;
    auto findCamera = [&](GameObject& object) {
        if (frustum || !object.activeInHierarchy() || object.isDestroyed()) return false;
        if (auto* cam = object.getComponent<Camera>(); cam && cam->enabled()) {
            const Transform& t = object.transform();
            CameraView view = CameraView::perspective(
                t.position(), t.rotation(), cam->fieldOfView(), cam->nearClip(), cam->farClip(),
                settings.viewportWidth, settings.viewportHeight);
            frustum.emplace(view.projection * view.view);
        }
        return !frustum;
    };
    engine.forEachObject([&findCamera](GameObject& o) { return findCamera(o); });
    const Camera* camera = nullptr;
    const DirectionalLight* light = nullptr;
    auto collect = [&](GameObject& object) {
        if (!object.activeInHierarchy() || object.isDestroyed()) return false;
        for (const auto& component : object.components()) {
            if (!component->enabled()) continue;
            if (auto* mesh = dynamic_cast<const MeshRenderer*>(component.get())) {
                if (!mesh->mesh().valid()) continue;
                MeshBatch* batch = &batchFor(frame.meshes, batchesUsed, mesh->mesh());
                // Counted before the view test, so the room reserved next time also covers
                // instances that come back into view.
                ++batch->met;
                const Transform& t = object.transform();
                // Without a frustum nothing is culled. An instance out of view adds no shadow
                // either.
                if (frustum && !frustum->sees(t.position(), mesh->boundingRadius() *
                                                                largestScale(t.lossyScale()))) {
                    continue;
                }
                batch->instances.push_back({t.localToWorld(), mesh->tint()});
                if (mesh->shadowRadius() > 0) {
                    Vec3 p = t.position();
                    Vec3 s = t.lossyScale();
                    // The shadow lies flat on the floor, so the y scale does not count: scale (2,
                    // 5, 1) with shadow radius 0.5 gives 1.
                    float scale = std::max(std::abs(s.x), std::abs(s.z));
                    frame.shadows.push_back(
                        {{p.x, settings.floorY, p.z}, mesh->shadowRadius() * scale});
                }
            } else if (auto* cam = dynamic_cast<const Camera*>(component.get())) {
                if (!camera) camera = cam;
            } else if (auto* sun = dynamic_cast<const DirectionalLight*>(component.get())) {
                if (!light) light = sun;
            }
        }
        return true;
    };
    engine.forEachObject([&collect](GameObject& o) { return collect(o); });
    // Drops batches whose mesh was not met; one whose instances were all culled stays, with an
    // empty list.
    frame.meshes.resize(batchesUsed);
    if (camera) {
        const Transform& t = camera->gameObject().transform();
        frame.camera = CameraView::perspective(t.position(), t.rotation(), camera->fieldOfView(),
                                               camera->nearClip(), camera->farClip(),
                                               settings.viewportWidth, settings.viewportHeight);
        frame.clearColor = camera->clearColor();
    } else {
        frame.camera.viewportWidth = settings.viewportWidth;
        frame.camera.viewportHeight = settings.viewportHeight;
    }
    if (light) {
        frame.light.direction = light->gameObject().transform().forward();
        frame.light.color = light->color();
        frame.ambient = light->ambient();
    }
}

RenderSystem::RenderSystem(Engine& engine, Renderer& renderer, SceneRenderSettings settings)
    : engine_(engine), renderer_(renderer), settings_(settings) {}

void RenderSystem::addContributor(Contributor contributor) {
    contributors_.push_back(std::move(contributor));
}

void RenderSystem::setViewport(int width, int height) {
    settings_.viewportWidth = width;
    settings_.viewportHeight = height;
}

void RenderSystem::requestScreenshot(std::string path,
                                     std::function<void(const std::string&)> done) {
    screenshots_.push_back({std::move(path), std::move(done)});
}

void RenderSystem::onPhase(FramePhase phase) {
    if (phase != FramePhase::Render) return;
    buildRenderFrame(engine_, settings_, frame_);
    // buildRenderFrame does not touch these three, so they are reset here before contributors add
    // to them again.
    frame_.particles.clear();
    frame_.ui.clear();
    frame_.texturesChanged = false;
    for (const Contributor& contribute : contributors_) {
        // A contributor that throws does not stop the others, but what it had already added stays
        // in the frame.
        try {
            contribute(frame_);
        } catch (const std::exception& e) {
            Log::error(std::string("render: a frame contributor failed: ") + e.what());
        }
    }
    // Runs after the contributors so that it sees their additions too.
    if (auto* quality = engine_.findSystem<QualitySettings>()) quality->applyTo(frame_);
    // A texture can get new pixels under the same handle, so texturesChanged forces a draw even
    // when the frames compare equal.
    const bool unchanged = settings_.skipUnchangedFrames && !redraw_ && screenshots_.empty() &&
                           !frame_.texturesChanged && frame_.drawsSameAs(drawn_);
    drewLast_ = !unchanged;
    // A skipped frame is not swapped in, so drawn_ stays the last frame drawn.
    if (unchanged) {
        ++framesSkipped_;
        return;
    }
    redraw_ = false;
    ++framesDrawn_;
    stats_ = renderer_.render(frame_);
    // The frame drawn is kept to compare the next one with; the older one's storage is reused.
    std::swap(frame_, drawn_);
    if (screenshots_.empty()) return;
    std::vector<Screenshot> pending;
    // Emptied before the callbacks run, so a screenshot requested from one waits for the next
    // Render phase instead of changing the list being walked.
    pending.swap(screenshots_);
    RgbaImage image = renderer_.readPixels();
    for (const Screenshot& shot : pending) {
        std::string error;
        try {
            writePng(shot.path, image);
        } catch (const std::exception& e) {
            error = e.what();
            Log::error("render: screenshot failed: " + error);
        }
        // The string is empty on success, otherwise it holds the failure's message.
        if (shot.done) shot.done(error);
    }
}

}  // namespace engine
