#pragma once
// Turns a text and a style into a TextLayout: paragraphs, line breaking to the width, one
// shaping pass per line, alignment and vertical placement.

#include <string_view>

#include "engine/text/text_layout.h"
#include "engine/text/text_style.h"
#include "font_set.h"

namespace engine::text_internal {

/// Throws std::invalid_argument for invalid UTF-8 or an unusable style.
TextLayout buildLayout(FontSet& fonts, std::string_view text, const TextStyle& style);

}  // namespace engine::text_internal
