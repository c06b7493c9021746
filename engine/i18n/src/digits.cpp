/*
 * Rewrites a text's ASCII digits in another script, with the result in UTF-8. The zero picked from
 * the language code is handed to the conversion, which adds each digit's value to it.
 */
#include "engine/i18n/digits.h"

#include "engine/i18n/language.h"

namespace engine {

char32_t digitZeroOf(const Language& language) {
    if (language.code == "fa") return U'\u06F0';
    if (language.code == "ar") return U'\u0660';
    return U'0';
}

namespace {
// Handles code points up to U+FFFF, which take at most three bytes; U+06F1 becomes DB B1.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string withDigits(std::string_view text, char32_t zero) {
    if (zero == U'0') return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    // Looks at the source, not at out, so a comma still sees ASCII neighbours; past the end it
    // gives false, so the comma ending "5," is kept.
    auto digitAt = [&](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (digitAt(i)) {
            appendUtf8(out, zero + static_cast<char32_t>(c - '0'));
        } else if (c == ',' && i > 0 && digitAt(i - 1) && digitAt(i + 1)) {
            appendUtf8(out, U'\u066C');  // the Arabic-script thousands separator
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
