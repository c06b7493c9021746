#pragma once
/// How a text is to be set: size, wrap width, alignment, spacing. A value type; two equal styles
/// give the same layout, which is what the layout cache relies on.

#include <string>

namespace engine {

/// Horizontal placement of each line inside the layout box. Start and End follow the paragraph's
/// direction (Start is the right edge for a Persian paragraph); Justify stretches every wrapped
/// line but the last of its paragraph to the full width and sets the last one at Start.
enum class TextAlign { Start, End, Left, Center, Right, Justify };

/// Resolved direction of a paragraph or a line.
enum class TextDirection { LeftToRight, RightToLeft };

struct TextStyle {
    /// Pixel size of the em square (FreeType char size at 72 dpi).
    float fontSize = 24.0f;
    /// Wrap width in pixels; 0 lays every paragraph out on one line.
    float maxWidth = 0.0f;
    TextAlign alignment = TextAlign::Start;
    /// Multiplier of the font's natural line advance (1 = as designed); must be positive.
    float lineSpacing = 1.0f;
    /// Uses the bold faces where the font set has them, the regular ones otherwise.
    bool bold = false;
    /// BCP 47 language tag given to the shaper (Persian forms of digits and letters by default).
    std::string language = "fa";

    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
