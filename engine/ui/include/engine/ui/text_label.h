#pragma once
/// Text on a canvas, shaped and broken into lines by the text engine at the label's on-screen
/// pixel size. The layout and its glyph quads are kept until the text, style or rectangle size
/// changes, so an unchanged label only moves its quads each frame.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/text_target.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_style.h"
#include "engine/ui/graphic.h"

namespace engine {

class TextEngine;

enum class TextVerticalAlign { Top, Middle, Bottom };

/// Which digits a label draws its numbers in.
enum class LabelDigits {
    Interface,  ///< the interface language's digits (Persian digits under Persian)
    AsWritten,  ///< the digits of the text as set (codes, versions, addresses)
};

class TextLabel : public Graphic, public TextTarget {
  public:
    TextLabel() : Graphic(false) {}

    const std::string& text() const override { return text_; }
    void setText(std::string text) override;

    /// Font size in canvas units.
    float fontSize() const { return fontSize_; }
    void setFontSize(float s) { fontSize_ = s; }
    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign a) { alignment_ = a; }
    void setVerticalAlignment(TextVerticalAlign a) { verticalAlign_ = a; }
    /// Wraps lines at the rectangle's width (otherwise each paragraph is one line).
    bool wrap() const { return wrap_; }
    void setWrap(bool w) { wrap_ = w; }
    bool bold() const { return bold_; }
    void setBold(bool b) { bold_ = b; }
    float lineSpacing() const { return lineSpacing_; }
    /// An outline drawn around each glyph (so a label reads over any background): its colour
    /// (alpha 0: none) and its width in canvas units.
    void setOutline(Color color, float width) {
        outlineColor_ = color;
        outlineWidth_ = width;
    }
    LabelDigits digits() const { return digits_; }
    void setDigits(LabelDigits d) { digits_ = d; }
    /// The text as drawn, before shaping: text() with its digits in the label's digits. The
    /// text itself stays as set.
    std::string shownText() const;

    /// The layout last drawn (null before the first draw or for an empty text).
    std::shared_ptr<const TextLayout> layout() const { return layout_; }
    /// Times the label was shaped (a cache miss of its own), for tests and profiling.
    int layoutCount() const { return layoutCount_; }

    void draw(const GraphicDrawContext& ctx, ui::DrawList& out) override;

  protected:
    /// The text handed to the shaper (RtlTextLabel marks it right to left).
    virtual std::string shapedText() const { return text_; }

  private:
    void relayout(TextEngine& engine, const GraphicDrawContext& ctx);

    std::string text_;
    float fontSize_ = 28;
    TextAlign alignment_ = TextAlign::Start;
    TextVerticalAlign verticalAlign_ = TextVerticalAlign::Middle;
    bool wrap_ = true;
    bool bold_ = false;
    float lineSpacing_ = 1;
    LabelDigits digits_ = LabelDigits::Interface;
    Color outlineColor_{0, 0, 0, 0};
    float outlineWidth_ = 0;

    // Cache of the last layout and its quads relative to the rectangle's top-left.
    std::shared_ptr<const TextLayout> layout_;
    TextStyle cachedStyle_;
    std::string cachedText_;
    char32_t cachedZero_ = U'0';
    float cachedWidth_ = -1, cachedHeight_ = -1;
    std::uint64_t cachedGlyphs_ = 0;  ///< the text engine's glyph generation placed with
    struct PlacedGlyph {
        int page;
        ui::GlyphQuad quad;  ///< rect.x, rect.y: offset of the bottom-left from the rect's top-left
    };
    std::vector<PlacedGlyph> placed_;
    int layoutCount_ = 0;
};

/// A label for Persian and English text alike: each paragraph reads in the direction of its first
/// strong character, and one with none (digits only) right to left. text() is the text as set.
class RtlTextLabel : public TextLabel {
  protected:
    std::string shapedText() const override;
};

}  // namespace engine
