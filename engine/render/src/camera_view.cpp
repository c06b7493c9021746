#include "engine/render/render_frame.h"

namespace engine {

CameraView CameraView::perspective(Vec3 position, Quat rotation, float fovYDeg, float nearZ,
                                   float farZ, int viewportWidth, int viewportHeight) {
    CameraView camera;
    Vec3 forward = rotation.rotate({0, 0, 1});
    Vec3 up = rotation.rotate({0, 1, 0});
    camera.view = Mat4::lookAt(position, position + forward, up);
    float aspect = viewportHeight > 0
                       ? static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight)
                       : 1.0f;
    camera.projection = Mat4::perspective(fovYDeg, aspect, nearZ, farZ);
    camera.viewportWidth = viewportWidth;
    camera.viewportHeight = viewportHeight;
    return camera;
}

Vec3 CameraView::position() const {
    return view.inverse().transformPoint({0, 0, 0});
}

}  // namespace engine
