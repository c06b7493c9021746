/*
 * Checks the camera's matrices by projecting known world points, and the PNG functions by writing
 * and reading small images in a temporary folder. The camera tests go through project(), which
 * applies projection times view and divides by w. The PNG tests compare pixels after a round trip
 * and require that errors name the file concerned.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/render/image.h"
#include "engine/render/render_frame.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace engine;

// Clip-space position of a world point, divided by w.
Vec3 project(const CameraView& camera, Vec3 p, float* w = nullptr) {
    // The view is applied first and then the projection. The matrix is stored by columns, so the
    // translation sits in m[12] to m[14].
    Mat4 vp = camera.projection * camera.view;
    const float* m = vp.m;
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float ww = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // The sign of w tells front from behind. Dividing by it hides that, so a caller who needs it
    // gets w separately.
    if (w) *w = ww;
    return {x / ww, y / ww, z / ww};
}

TEST(CameraView, CameraLooksAlongItsLocalForward) {
    Vec3 eye{0, 10, -10};
    Vec3 target{2, 0, 3};
    CameraView camera =
        CameraView::perspective(eye, Quat::lookRotation(target - eye), 60, 0.1f, 100, 1280, 720);
    float w = 0;
    Vec3 centre = project(camera, target, &w);
    EXPECT_GT(w, 0);  // in front
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    EXPECT_NEAR(centre.y, 0, 1e-4f);
    EXPECT_GT(centre.z, -1);
    EXPECT_LT(centre.z, 1);
    // The target mirrored through the eye: with the offset (2, -10, 13) this is (-2, 20, -23),
    // straight behind the camera.
    project(camera, eye - (target - eye), &w);
    EXPECT_LT(w, 0);  // behind
    Vec3 p = camera.position();
    EXPECT_NEAR(p.x, eye.x, 1e-3f);
    EXPECT_NEAR(p.y, eye.y, 1e-3f);
    EXPECT_NEAR(p.z, eye.z, 1e-3f);
    EXPECT_EQ(camera.viewportWidth, 1280);
    EXPECT_EQ(camera.viewportHeight, 720);
}

TEST(CameraView, WorldUpIsScreenUpAndAspectFollowsTheViewport) {
    CameraView wide = CameraView::perspective({0, 0, 0}, Quat::identity(), 90, 0.1f, 100, 200, 100);
    Vec3 up = project(wide, {0, 1, 5});
    EXPECT_GT(up.y, 0);
    EXPECT_NEAR(up.x, 0, 1e-5f);
    // At 90 degrees and distance 5, a point 5 up sits on the top edge; sideways the view is
    // twice as wide.
    EXPECT_NEAR(project(wide, {0, 5, 5}).y, 1, 1e-4f);
    // The half-height at distance 5 is 5, and the aspect of 200/100 doubles it to 10. The absolute
    // value leaves open which side of the screen +x falls on.
    EXPECT_NEAR(std::abs(project(wide, {10, 0, 5}).x), 1, 1e-4f);
}

class PngFiles : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-png"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(PngFiles, WrittenImageReadsBackPixelForPixel) {
    RgbaImage image{3, 2, {}};
    const std::uint8_t px[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},  {0, 0, 255, 255},
                                   {255, 255, 255, 0}, {10, 20, 30, 255}, {200, 100, 50, 255}};
    // Appends four bytes per pixel, row by row, 24 in all.
    for (const auto& p : px) image.pixels.insert(image.pixels.end(), p, p + 4);
    std::string path = (dir_ / "a.png").string();
    writePng(path, image);
    RgbaImage back = readPng(path);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    // Index 3 is left out because it is fully transparent, and its colour is not required to
    // survive. Its alpha is checked below as column 0 of row 1, which is 1 * 3 + 0 = 3.
    for (int i : {0, 1, 2, 4, 5}) {
        const std::uint8_t* got = &back.pixels[static_cast<std::size_t>(i) * 4];
        EXPECT_EQ(std::vector<int>(got, got + 4), std::vector<int>(px[i], px[i] + 4)) << i;
    }
    EXPECT_EQ(back.at(0, 1)[3], 0);  // fully transparent keeps its alpha
    // A PNG starts with its signature.
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // The signature's first byte is not a letter; "PNG" follows it.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(PngFiles, FailuresNameThePath) {
    RgbaImage image{1, 1, {0, 0, 0, 255}};
    // None of these directories exist, so the file cannot be created.
    std::string missingDir = (dir_ / "no" / "such" / "dir" / "x.png").string();
    try {
        writePng(missingDir, image);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missingDir), std::string::npos) << e.what();
    }
    // A 2x2 image needs 16 bytes and this one has 3, so it must be refused before the encoder
    // reads past the end.
    EXPECT_THROW(writePng((dir_ / "bad.png").string(), RgbaImage{2, 2, {1, 2, 3}}),
                 std::runtime_error);

    std::string notPng = (dir_ / "text.png").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // readPng opens it.
    std::ofstream(notPng) << "not an image";
    try {
        readPng(notPng);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(notPng), std::string::npos) << e.what();
    }
}

}  // namespace
