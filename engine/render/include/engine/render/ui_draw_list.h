#pragma once
/// Screen-space UI drawing for one frame: an ordered list of quads and glyph runs, drawn after the
/// 3D scene in list order. Positions are window pixels with the origin at the bottom-left, y up.

#include <optional>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/handles.h"

namespace engine {

/// A rectangle in pixels (x, y is the bottom-left corner) or in normalised texture space.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const UiRect&) const = default;
};

/// A solid or textured quad. With a corner radius the quad is a rounded panel, shaped in the
/// shader, so no panel image is needed.
struct UiQuad {
    UiRect rect;
    Color color;                 ///< fill colour, or tint of the texture; alpha blends
    TextureHandle texture;       ///< invalid handle: solid fill
    UiRect uv{0, 0, 1, 1};       ///< part of the texture, origin at the image's top-left
    float cornerRadius = 0;      ///< pixels; clamped to half the shorter side
    std::optional<UiRect> clip;  ///< pixels outside this rectangle are not drawn
    bool operator==(const UiQuad&) const = default;
};

/// One glyph of a run: where it goes on screen and where it sits in the atlas page.
struct GlyphQuad {
    UiRect rect;
    UiRect uv;  ///< origin at the atlas page's top-left
    bool operator==(const GlyphQuad&) const = default;
};

/// Glyphs from one single-channel atlas page, in one colour.
struct GlyphRun {
    TextureHandle atlas;  ///< uploaded with Renderer::uploadAlphaTexture
    Color color;
    std::vector<GlyphQuad> glyphs;
    std::optional<UiRect> clip;
    bool operator==(const GlyphRun&) const = default;
};

using UiCommand = std::variant<UiQuad, GlyphRun>;

/// The list keeps its storage between frames: clear() sets the glyph vectors of its runs
/// aside and startGlyphRun() hands them out again, so a frame like the last allocates nothing.
class UiDrawList {
  public:
    UiDrawList() = default;
    /// A copy holds the same commands and none of the storage set aside.
    UiDrawList(const UiDrawList& other) : commands_(other.commands_) {}
    UiDrawList& operator=(const UiDrawList& other) {
        commands_ = other.commands_;
        return *this;
    }
    UiDrawList(UiDrawList&&) noexcept = default;
    UiDrawList& operator=(UiDrawList&&) noexcept = default;

    void addQuad(UiQuad quad) { commands_.emplace_back(std::move(quad)); }
    void addGlyphRun(GlyphRun run) { commands_.emplace_back(std::move(run)); }
    /// Appends an empty run whose glyph vector comes from the storage set aside by clear().
    GlyphRun& startGlyphRun(TextureHandle atlas, Color color, std::optional<UiRect> clip);
    void clear();
    bool empty() const { return commands_.empty(); }
    const std::vector<UiCommand>& commands() const { return commands_; }
    bool operator==(const UiDrawList& other) const { return commands_ == other.commands_; }

  private:
    std::vector<UiCommand> commands_;
    std::vector<std::vector<GlyphQuad>> spareGlyphs_;
};

}  // namespace engine
