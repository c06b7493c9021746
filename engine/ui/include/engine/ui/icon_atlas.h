#pragma once
/// The game's icons, rasterised when the game is built into one PNG atlas per screen density
/// (1x to 4x, `icons@<d>x.png` with the index `icons@<d>x.txt`). A density's atlas is read the
/// first time a draw needs it: the one whose sprites are at least as large as the icon is on
/// screen, so icons stay sharp at any screen size. An atlas keeps its PNG's bytes, not its
/// pixels: they are decoded for each upload (UiBitmap::make), and the texture holds them.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine {

class IconAtlas {
  public:
    static constexpr int kDensities = 4;

    /// Atlases in `folder` (by default assetsDirectory()/icons); nothing is read yet.
    explicit IconAtlas(std::filesystem::path folder);

    /// The density (1 .. kDensities) to draw an icon `pixels` tall on screen with: the
    /// smallest whose sprites are at least that large, else the largest.
    static int densityFor(float pixels, int basePixels);

    /// The icon's sprite for an on-screen size of `pixels`. Throws std::runtime_error naming
    /// the icon and the atlas when the atlas cannot be read or has no such icon.
    UiSprite sprite(std::string_view name, float pixels);
    /// Whether the 1x atlas holds the icon (reads it when needed).
    bool has(std::string_view name);
    /// Pixel size of an icon at 1x (from the 1x atlas's index).
    int basePixels();
    /// Densities read so far, for tests and logs.
    int loadedCount() const;

  private:
    struct Page {
        std::shared_ptr<const UiBitmap> bitmap;
        std::map<std::string, ScreenRect, std::less<>> rects;  ///< in atlas pixels
        int basePixels = 0;
    };
    const Page& page(int density);

    std::filesystem::path folder_;
    std::array<std::optional<Page>, kDensities> pages_;
};

/// Decodes PNG bytes to RGBA rows, top to bottom, handing `sink` up to `stripRows` rows at a
/// time. An 8-bit RGBA PNG (what the icon atlases are) is inflated and unfiltered a strip at a
/// time, so its whole pixels never exist at once; any other kind is decoded whole first.
/// Throws std::runtime_error naming `name` when the bytes are not a PNG that can be read.
void decodePngRows(std::span<const std::uint8_t> png, const std::string& name,
                   const UiBitmap::RowSink& sink, int stripRows = 32);

}  // namespace engine
