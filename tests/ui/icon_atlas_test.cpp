// The icon atlases built with the game: which density a size takes, what a sprite holds, and
// the errors of a missing icon or a damaged index.

#include "engine/ui/icon_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/data_file.h"
#include "tests/support/temp_folder.h"

namespace engine::testing {
namespace {

std::filesystem::path builtIcons() {
    return assetsDirectory() / "icons";
}

TEST(IconAtlas, DensityIsTheSmallestThatIsLargeEnough) {
    struct Case {
        float pixels;
        int density;
    };
    for (const Case& c :
         {Case{1, 1}, Case{48, 1}, Case{64, 1}, Case{64.3f, 1}, Case{65, 2}, Case{128, 2},
          Case{150, 3}, Case{256, 4}, Case{900, 4}, Case{0, 1}, Case{-5, 1}}) {
        EXPECT_EQ(IconAtlas::densityFor(c.pixels, 64), c.density) << c.pixels;
    }
}

TEST(IconAtlas, SpritesCoverTheirIconAtEachDensityAndReadOnlyWhatIsNeeded) {
    IconAtlas atlas(builtIcons());
    EXPECT_EQ(atlas.loadedCount(), 0);
    EXPECT_EQ(atlas.basePixels(), 64);
    EXPECT_TRUE(atlas.has("heart"));
    EXPECT_FALSE(atlas.has("heart.svg"));
    for (int d = 1; d <= IconAtlas::kDensities; ++d) {
        const UiSprite s = atlas.sprite("heart", static_cast<float>(64 * d));
        ASSERT_TRUE(s.bitmap);
        EXPECT_NEAR(s.uv.width * static_cast<float>(s.bitmap->width), 64.0f * d, 1e-3f);
        EXPECT_GE(s.uv.x, 0.0f);
        EXPECT_LE(s.uv.x + s.uv.width, 1.0f);
        // The heart's middle is opaque, its corner transparent. The atlas keeps its PNG, not its
        // pixels: they are decoded for each upload.
        EXPECT_TRUE(s.bitmap->pixels.empty()) << d;
        const std::vector<std::uint8_t> pixels = s.bitmap->readPixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(s.bitmap->width) * s.bitmap->height * 4);
        auto alpha = [&](int x, int y) {
            return pixels[(static_cast<std::size_t>(y) * s.bitmap->width + x) * 4 + 3];
        };
        const int cx = static_cast<int>((s.uv.x + s.uv.width * 0.5f) * s.bitmap->width);
        const int cy = static_cast<int>((s.uv.y + s.uv.height * 0.5f) * s.bitmap->height);
        EXPECT_EQ(alpha(cx, cy), 255) << d;
        const int ox = static_cast<int>(s.uv.x * s.bitmap->width);
        const int oy = static_cast<int>(s.uv.y * s.bitmap->height);
        EXPECT_EQ(alpha(ox, oy), 0) << d;
        EXPECT_EQ(atlas.loadedCount(), d);
    }
    EXPECT_EQ(atlas.sprite("heart", 64).bitmap, atlas.sprite("star", 10).bitmap);
}

class IconAtlasErrors : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = pondrel_test::makeTempFolder("pondrel-icons");
        std::filesystem::copy_file(builtIcons() / "icons@1x.png", dir_ / "icons@1x.png");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void writeIndex(const std::string& text) { std::ofstream(dir_ / "icons@1x.txt") << text; }
    std::string error(const std::string& icon) {
        try {
            IconAtlas(dir_).sprite(icon, 32);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
    std::filesystem::path dir_;
};

TEST_F(IconAtlasErrors, NameTheIconOrTheFileAndWhatIsWrong) {
    struct Case {
        std::string index;  // empty: no index file at all
        std::string icon;
        std::string expected;
    };
    std::string header;
    std::getline(std::ifstream(builtIcons() / "icons@1x.txt"), header);
    header += "\n";
    for (const Case& c : {
             Case{"", "coin", "icons@1x.txt"},
             Case{header + "icon coin 2 2 64 64\n", "gem", "icon 'gem'"},
             Case{header + "icon coin 2 2 sixty 64\n", "coin", "line 2 is malformed"},
             Case{"icon coin 2 2 64 64\n", "coin", "no atlas line"},
             Case{"atlas 1 64 100 100\nicon coin 2 2 64 64\n", "coin", "its index says 100x100"},
         }) {
        std::filesystem::remove(dir_ / "icons@1x.txt");
        if (!c.index.empty()) writeIndex(c.index);
        const std::string what = error(c.icon);
        EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
    // An unreadable picture names itself.
    std::ofstream(dir_ / "icons@1x.png") << "not a png";
    writeIndex(header + "icon coin 2 2 64 64\n");
    EXPECT_NE(error("coin").find("icons@1x.png"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
