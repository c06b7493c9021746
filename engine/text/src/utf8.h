#pragma once
// UTF-8 decoding for the layout code: every character with its byte offset, because the shaper,
// the face ranges and the clusters all speak in byte offsets.

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::text_internal {

struct DecodedChar {
    char32_t cp = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
};

/// Appends the characters of `text` to `out`. Throws std::invalid_argument naming the byte
/// offset of the first malformed, overlong or surrogate sequence.
void decodeUtf8(std::string_view text, std::vector<DecodedChar>& out);

}  // namespace engine::text_internal
