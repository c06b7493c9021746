/*
 * Decodes UTF-8 strictly in one pass, recording each character's code point, byte offset and
 * length. The lead byte sets the length and the smallest value allowed for it, and continuation
 * bytes add six bits each. Characters decoded before an error remain in the output.
 */
#include "utf8.h"

#include <stdexcept>
#include <string>

namespace engine::text_internal {

void decodeUtf8(std::string_view text, std::vector<DecodedChar>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    auto fail = [&](size_t at) {
        throw std::invalid_argument("text is not valid UTF-8 at byte " + std::to_string(at));
    };
    while (i < n) {
        const unsigned char b = s[i];
        char32_t cp = 0;
        size_t len = 0;
        char32_t minimum = 0;
        if (b < 0x80) {
            out.push_back({b, static_cast<uint32_t>(i), 1});
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
            minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
            minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
            minimum = 0x10000;
        } else {
            fail(i);
        }
        // Checked before the loop reads the continuation bytes, so a sequence cut off at the end
        // is never read past.
        if (i + len > n) fail(i);
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) fail(i);
            // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail(i);
        out.push_back({cp, static_cast<uint32_t>(i), static_cast<uint32_t>(len)});
        i += len;
    }
}

}  // namespace engine::text_internal
