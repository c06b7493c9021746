/*
 * Turns the bytes of a line-based text file into trimmed, numbered lines for a callback. The text
 * is walked once: each line is split off at a line feed, checked as UTF-8, trimmed and then
 * filtered, so a bad line throws after earlier lines have already reached the callback. The lines
 * handed over are views into the caller's text, not copies.
 */
#include "line_reader.h"
#include "engine/data/asset_source.h"

#include <optional>
#include <system_error>
#include <vector>

#include "engine/data/data_file.h"
#include "engine/i18n/string_table.h"

namespace engine::i18n_detail {

std::string_view trim(std::string_view s) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string cat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out.append(p);
    return out;
}

namespace {

// Well-formed UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF).
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence's last byte sits at i + extra, so a character cut off by the end of the
        // line fails here, before any read past it.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed for each count of continuation bytes: C0 AF decodes to 0x2F,
        // below 0x80, so it is refused as overlong.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

void forEachLine(std::string_view text, const std::string& fileName,
                 const std::function<void(std::string_view, int)>& fn) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        // Counted before any skip, so blank and comment lines keep the numbers in step with the
        // file.
        ++number;
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line feed, end is npos and the rest of the text is the last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Runs ahead of the comment test, so bad bytes in a comment line throw as well.
        if (!validUtf8(line)) throw StringTableError(fileName, number, "not valid UTF-8");
        std::string_view body = trim(line);
        if (body.empty() || body.front() == '#') continue;
        fn(body, number);
    }
}

std::string readWholeFile(const std::filesystem::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = readShippedOrFile(path);
    } catch (const AssetError&) {
        throw StringTableError(path.string(), 0, "cannot be read");
    }
    if (!bytes) throw StringTableError(path.string(), 0, "file is missing");
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine::i18n_detail
