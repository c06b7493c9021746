#include <array>
#include <string>

#include "engine/crypto/crypto.h"

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kInvalid = -1;
constexpr int kPad = -2;

constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    for (int& entry : table) entry = kInvalid;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table[static_cast<unsigned char>('=')] = kPad;
    return table;
}
constexpr std::array<int, 256> kDecode = makeDecodeTable();

[[noreturn]] void fail(const std::string& why, std::size_t position) {
    throw CryptoError("invalid Base64: " + why + " at position " + std::to_string(position));
}

std::string describe(unsigned char c) {
    if (c >= 0x21 && c < 0x7f) return std::string("character '") + static_cast<char>(c) + "'";
    return "byte 0x" + std::string{"0123456789abcdef"[c >> 4]} + "0123456789abcdef"[c & 15];
}

}  // namespace

std::string base64Encode(const Bytes& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = data.size() - i;
    if (rest == 1) {
        const unsigned v = data[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

Bytes base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        throw CryptoError("invalid Base64: length " + std::to_string(text.size()) +
                          " is not a multiple of 4");
    }
    // Padding may only be the last one or two characters of the text.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t dataChars = text.size() - padding;

    Bytes out;
    out.reserve(text.size() / 4 * 3);
    unsigned accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < dataChars; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int value = kDecode[c];
        if (value == kPad) fail("misplaced '='", i);
        if (value == kInvalid) fail(describe(c) + " is not in the Base64 alphabet", i);
        accumulator = (accumulator << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & 0xff));
        }
    }
    // Whatever is left over must be zero, or two texts would decode to the same bytes.
    if (bits > 0 && (accumulator & ((1u << bits) - 1)) != 0) {
        fail("non-zero unused bits in the last character", dataChars - 1);
    }
    return out;
}

}  // namespace engine
