#pragma once
/// The UI's drawing for one frame as plain values, in draw order (canvas sort order, then
/// hierarchy order: later siblings and children on top). Positions are screen pixels, origin
/// bottom-left, y up. A renderer turns each command into its own batch: a bitmap is uploaded
/// once per bitmap (bitmaps are immutable once handed out: a new picture is a new object, so a
/// renderer may key its uploads on the shared pointer), an atlas page again whenever its
/// version changes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/glyph_atlas.h"
#include "engine/ui/ui_types.h"

namespace engine {

/// An RGBA picture held by the UI (a rasterised vector image, a loaded icon).
struct UiBitmap {
    /// Receives a picture's rows as they are made: `rows` holds whole rows from `firstRow` on
    /// (width * 4 bytes each), valid during the call.
    using RowSink = std::function<void(int firstRow, std::span<const std::uint8_t> rows)>;

    int width = 0;
    int height = 0;
    /// width * height * 4 bytes, straight (not premultiplied) alpha, top row first. Empty for a
    /// picture made again for each upload (`make`).
    std::vector<std::uint8_t> pixels;
    /// For a picture whose pixels are not kept: makes them again, top to bottom, a few rows at
    /// a time. An icon atlas is decoded from its PNG this way whenever it is uploaded (first,
    /// and after a lost context), straight into the texture, which holds it in between. Throws
    /// std::runtime_error when they cannot be made.
    std::function<void(const RowSink&)> make;

    /// The pixels, kept or made again whole.
    std::vector<std::uint8_t> readPixels() const {
        if (!pixels.empty() || !make) return pixels;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
        make([&](int firstRow, std::span<const std::uint8_t> rows) {
            std::copy(rows.begin(), rows.end(),
                      out.begin() + static_cast<std::ptrdiff_t>(firstRow) * width * 4);
        });
        return out;
    }
    /// A pixel of a picture that keeps its pixels.
    const std::uint8_t* at(int x, int y) const { return &pixels[(y * width + x) * 4]; }
};

namespace ui {

/// A solid, textured or rounded quad.
struct Quad {
    ScreenRect rect;
    Color color;  ///< fill, or tint of the texture; alpha already includes group opacity
    /// Texture given by the app (0: none) ...
    std::uint64_t textureId = 0;
    /// ... or a bitmap owned by the UI (null: none). Neither: a solid fill.
    std::shared_ptr<const UiBitmap> bitmap;
    ScreenRect uv{0, 0, 1, 1};  ///< part of the texture, origin at its top-left
    float cornerRadius = 0;     ///< pixels
    std::optional<ScreenRect> clip;
};

struct GlyphQuad {
    ScreenRect rect;
    ScreenRect uv;  ///< normalised, origin at the atlas page's top-left
};

/// Glyphs of one label that lie on one atlas page, in one colour.
struct GlyphRun {
    int atlasPage = 0;  ///< index into DrawList::atlasPages
    Color color;
    std::vector<GlyphQuad> glyphs;
    std::optional<ScreenRect> clip;
};

using Command = std::variant<Quad, GlyphRun>;

/// The list keeps its storage between frames: clear() sets the glyph vectors of its runs aside
/// and startGlyphRun() hands them out again, so a frame like the last allocates nothing.
struct DrawList {
    std::vector<Command> commands;
    /// The text engine's pages the glyph runs refer to (null when no text was drawn). Valid
    /// until the UI system's text engine changes.
    const std::vector<AtlasPage>* atlasPages = nullptr;
    /// Emptied glyph vectors of earlier frames, kept for their capacity.
    std::vector<std::vector<GlyphQuad>> spareGlyphs;

    /// Appends an empty run, its glyph vector taken from the ones set aside.
    GlyphRun& startGlyphRun(int atlasPage, Color color, std::optional<ScreenRect> clip) {
        GlyphRun run{atlasPage, color, {}, clip};
        if (!spareGlyphs.empty()) {
            run.glyphs = std::move(spareGlyphs.back());
            spareGlyphs.pop_back();
        }
        return std::get<GlyphRun>(commands.emplace_back(std::move(run)));
    }
    void clear() {
        for (Command& command : commands) {
            if (auto* run = std::get_if<GlyphRun>(&command); run && run->glyphs.capacity() > 0) {
                run->glyphs.clear();
                spareGlyphs.push_back(std::move(run->glyphs));
            }
        }
        commands.clear();
        atlasPages = nullptr;
    }
};

}  // namespace ui
}  // namespace engine
