/*
 * Finds a paragraph's reading direction from its first strongly directional character, so leading
 * digits, spaces and punctuation are passed over.
 */
#include "engine/text/text_direction.h"

#include <fribidi.h>

#include <stdexcept>
#include <vector>

#include "utf8.h"

namespace engine {

std::optional<TextDirection> strongDirection(std::string_view paragraph) {
    std::vector<text_internal::DecodedChar> chars;
    try {
        text_internal::decodeUtf8(paragraph, chars);
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // the layout reports the malformed text itself
    }
    for (const text_internal::DecodedChar& c : chars) {
        const FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(c.cp));
        if (FRIBIDI_IS_STRONG(type)) {
            return FRIBIDI_IS_RTL(type) ? TextDirection::RightToLeft : TextDirection::LeftToRight;
        }
    }
    // Empty text ends here, and so does text of only weak or neutral characters, such as "123".
    return std::nullopt;
}

}  // namespace engine
