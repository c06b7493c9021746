#include "engine/render/render_frame.h"

namespace engine {

CameraView CameraView::perspective(Vec3 position, Quat rotation, float fovYDeg, float nearZ,
                                   float farZ, int viewportWidth, int viewportHeight) {
    CameraView camera;
    // The scenes' frame has the camera's local +X on the screen's right (as on the phone platform
    // the game was made for), so the view maps local X, Y, Z to view x, y, -z: a mirror of GL's
    // usual look-at. The renderer winds front faces clockwise to match.
    Vec3 right = rotation.rotate({1, 0, 0});
    Vec3 up = rotation.rotate({0, 1, 0});
    Vec3 forward = rotation.rotate({0, 0, 1});
    Mat4 view;
    view.m[0] = right.x;
    view.m[4] = right.y;
    view.m[8] = right.z;
    view.m[1] = up.x;
    view.m[5] = up.y;
    view.m[9] = up.z;
    view.m[2] = -forward.x;
    view.m[6] = -forward.y;
    view.m[10] = -forward.z;
    view.m[12] = -dot(right, position);
    view.m[13] = -dot(up, position);
    view.m[14] = dot(forward, position);
    camera.view = view;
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
