#pragma once
/// The reading direction a paragraph's own characters give it, as the bidi algorithm decides
/// it: its first strong character (a letter of a right-to-left or a left-to-right script).

#include <optional>
#include <string_view>

#include "engine/text/text_style.h"

namespace engine {

/// The direction of the first strong character of `paragraph` (UTF-8), or none when it has
/// none (digits, punctuation, spaces) or is not valid UTF-8.
std::optional<TextDirection> strongDirection(std::string_view paragraph);

}  // namespace engine
