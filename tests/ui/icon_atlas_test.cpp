// The icon atlases built with the game: which density a size takes, what a sprite holds, and
// the errors of a missing icon or a damaged index.

#include "engine/ui/icon_atlas.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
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

// The size is divided by the base of 64 and goes up to the next density: 150 / 64 is 2.34, so 3. A
// hair over is tolerated, as 64.3 still takes 1 while 65 takes 2. The result is held within 1 to
// 4: 900 gives 4, and 0 and -5 give 1.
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
    // Construction loads no atlas; the count at the end of the loop below rises by one with each
    // density asked for.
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
        // Pixels are four bytes in row order, alpha last: in a bitmap 10 wide, pixel (2, 1) is
        // number 12 and its alpha is byte 51.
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
    // Sizes 64 and 10 both take density 1, so two different icons must come from one shared
    // bitmap.
    EXPECT_EQ(atlas.sprite("heart", 64).bitmap, atlas.sprite("star", 10).bitmap);
}

TEST(IconAtlas, PngRowsAreTheWholeDecodeStripByStrip) {
    // Each atlas decoded a strip at a time (several strip heights, one that does not divide the
    // height) is stb_image's whole decode, and the strips come top to bottom.
    for (int d = 1; d <= IconAtlas::kDensities; ++d) {
        const std::filesystem::path path = builtIcons() / ("icons@" + std::to_string(d) + "x.png");
        std::ifstream file(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
        int w = 0, h = 0, channels = 0;
        // The 4 asks stb_image for RGBA whatever channels the file has, so a row is w * 4 bytes.
        // The deleter also frees the pixels when the assertion below leaves the test early.
        std::unique_ptr<unsigned char, decltype(&stbi_image_free)> whole(
            stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4),
            &stbi_image_free);
        ASSERT_TRUE(whole) << path;
        const std::size_t stride = static_cast<std::size_t>(w) * 4;
        // With 7, the last strip is shorter when rows are left over, as 100 rows would end with 2;
        // h lets the whole picture come at once.
        for (int strip : {1, 7, 32, h}) {
            std::vector<std::uint8_t> rows;
            int next = 0;
            decodePngRows(
                png, path.string(),
                [&](int firstRow, std::span<const std::uint8_t> part) {
                    // next counts the rows received so far, so a strip that skipped or repeated
                    // rows would not start there.
                    EXPECT_EQ(firstRow, next);
                    EXPECT_EQ(part.size() % stride, 0u);
                    EXPECT_LE(part.size(), stride * static_cast<std::size_t>(strip));
                    next += static_cast<int>(part.size() / stride);
                    rows.insert(rows.end(), part.begin(), part.end());
                },
                strip);
            EXPECT_EQ(next, h) << d << "x in strips of " << strip;
            EXPECT_TRUE(std::equal(rows.begin(), rows.end(), whole.get(),
                                   whole.get() + stride * static_cast<std::size_t>(h)))
                << d << "x in strips of " << strip;
        }
    }
}

TEST(IconAtlas, DamagedPngDataIsAnErrorNamingTheFile) {
    std::ifstream file(builtIcons() / "icons@1x.png", std::ios::binary);
    std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    const auto ignore = [](int, std::span<const std::uint8_t>) {};
    struct Case {
        std::size_t keep;  // bytes of the file kept
        bool scramble;     // the image data overwritten
    };
    for (const Case& c : {Case{png.size() / 2, false}, Case{png.size(), true}}) {
        std::vector<std::uint8_t> bad(png.begin(),
                                      png.begin() + static_cast<std::ptrdiff_t>(c.keep));
        // The first 100 bytes are kept, which covers the PNG signature and header chunk (33
        // bytes), so decoding gets as far as the image data. The file must be longer than 200
        // bytes, or the two iterators would cross.
        if (c.scramble) std::fill(bad.begin() + 100, bad.end() - 100, std::uint8_t{0xA5});
        try {
            decodePngRows(bad, "bad.png", ignore);
            ADD_FAILURE() << "no error for " << c.keep << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("bad.png"), std::string::npos) << e.what();
        }
    }
}

class IconAtlasErrors : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = pondrel_test::makeTempFolder("pondrel-icons");
        std::filesystem::copy_file(builtIcons() / "icons@1x.png", dir_ / "icons@1x.png");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // an atlas reads it.
    void writeIndex(const std::string& text) { std::ofstream(dir_ / "icons@1x.txt") << text; }
    // Builds a new atlas per call, so that a changed index is read. Size 32 takes density 1, the
    // one density whose picture is in the folder. An empty result means nothing was thrown, which
    // then fails the caller's search for the expected words.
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
    // The first line of the built index matches the copied picture, so cases that start with it
    // get past the atlas line and fail on what follows. getline drops the line end, which is put
    // back.
    std::getline(std::ifstream(builtIcons() / "icons@1x.txt"), header);
    header += "\n";
    for (const Case& c : {
             Case{"", "coin", "icons@1x.txt"},
             Case{header + "icon coin 2 2 64 64\n", "gem", "icon 'gem'"},
             Case{header + "icon coin 2 2 sixty 64\n", "coin", "line 2 is malformed"},
             Case{"icon coin 2 2 64 64\n", "coin", "no atlas line"},
             Case{"atlas 1 64 100 100\nicon coin 2 2 64 64\n", "coin", "its index says 100x100"},
         }) {
        // Removing a file that does not exist is not an error here, so the first case can run
        // without an index.
        std::filesystem::remove(dir_ / "icons@1x.txt");
        if (!c.index.empty()) writeIndex(c.index);
        const std::string what = error(c.icon);
        EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
    // An unreadable picture names itself.
    std::ofstream(dir_ / "icons@1x.png") << "not a png";
    // The index is a good one, so the failure has to come from the picture. This stands last
    // because the picture stays overwritten.
    writeIndex(header + "icon coin 2 2 64 64\n");
    EXPECT_NE(error("coin").find("icons@1x.png"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
