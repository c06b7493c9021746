/*
 * Turns hex text into bytes and back, two digits per byte with the high half first; output is
 * lower case, so expected texts must be too.
 */
#pragma once
// Hex text <-> bytes for writing test vectors.

#include <string>
#include <string_view>

#include "engine/crypto/crypto.h"

namespace crypto_test {

// Pass hex digits alone, without spaces: characters are not validated. "3d" gives 3 * 16 + 13 =
// 61. An unpaired last character is ignored, and empty text gives no bytes.
inline engine::Bytes fromHex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return c - 'A' + 10;
    };
    engine::Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
    }
    return out;
}

inline std::string toHex(const engine::Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace crypto_test
