/*
 * Parses 'key = text' files into a table that can be searched by key and remembers where each
 * entry came from. load reads the file and passes it to parse, which takes its lines from
 * forEachLine, checks each one and stores the unescaped text. The first bad line throws
 * StringTableError, so no partly filled table is returned. entries_ holds the text and line for
 * each key, while order_ keeps the keys in the order they were added; both must gain a key
 * together.
 */
#include "engine/i18n/string_table.h"

#include <filesystem>

#include "engine/data/data_file.h"
#include "line_reader.h"

namespace engine {

StringTableError::StringTableError(std::string file, int line, const std::string& problem)
    : std::runtime_error(
          i18n_detail::cat({file, line > 0 ? ":" : "",
                            line > 0 ? std::to_string(line) : std::string(), ": ", problem})),
      file_(std::move(file)),
      line_(line) {}

namespace {

bool isKeyChar(char c) {
    // Plain ASCII ranges keep the answer independent of the locale and refuse every byte of a
    // non-ASCII character.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

std::string unescape(std::string_view raw, const std::string& file, int line) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // Must come before the read of the next character, which would otherwise run past the end
        // of the view.
        if (i + 1 == raw.size()) throw StringTableError(file, line, "text ends with a lone '\\'");
        char next = raw[++i];
        switch (next) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                throw StringTableError(
                    file, line,
                    i18n_detail::cat({"unknown escape '\\", std::string_view(&next, 1),
                                      "' (use \\n, \\t or \\\\)"}));
        }
    }
    return out;
}

}  // namespace

StringTable StringTable::parse(std::string_view text, std::string fileName) {
    StringTable table;
    table.source_ = fileName;
    i18n_detail::forEachLine(text, fileName, [&](std::string_view line, int number) {
        // The first '=' splits the line, so the text may contain more: 'a = b = c' gives key 'a'
        // and text 'b = c'.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            throw StringTableError(fileName, number, "expected 'key = text', found no '='");
        std::string_view key = i18n_detail::trim(line.substr(0, eq));
        std::string_view raw = i18n_detail::trim(line.substr(eq + 1));
        if (key.empty()) throw StringTableError(fileName, number, "empty key");
        for (char c : key) {
            if (!isKeyChar(c))
                throw StringTableError(
                    fileName, number,
                    i18n_detail::cat(
                        {"bad key '", key, "': keys use letters, digits, '_', '.' and '-'"}));
        }
        // Tested before unescaping, so a text made only of an escape such as \n is accepted.
        if (raw.empty())
            throw StringTableError(fileName, number,
                                   i18n_detail::cat({"empty text for key '", key, "'"}));
        if (auto it = table.entries_.find(key); it != table.entries_.end()) {
            throw StringTableError(fileName, number,
                                   i18n_detail::cat({"duplicate key '", key, "' (first at line ",
                                                     std::to_string(it->second.line), ")"}));
        }
        // The key is a view into the parsed text, so the table stores its own copies, here and in
        // order_.
        table.entries_.emplace(std::string(key), Entry{unescape(raw, fileName, number), number});
        table.order_.emplace_back(key);
    });
    return table;
}

StringTable StringTable::load(const std::filesystem::path& path) {
    return parse(i18n_detail::readWholeFile(path), path.string());
}

// The result points into the table rather than at a copy; null means the key is absent.
const std::string* StringTable::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.text;
}

int StringTable::lineOf(std::string_view key) const {
    auto it = entries_.find(key);
    // 0 stands for an unknown key and also for one added by set, as lines in a file count from 1.
    return it == entries_.end() ? 0 : it->second.line;
}

void StringTable::set(std::string key, std::string text) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Replacing a text keeps the entry's line number and its place in order_.
        it->second.text = std::move(text);
        return;
    }
    // Copies the key, so it has to come before the move into entries_.
    order_.push_back(key);
    entries_.emplace(std::move(key), Entry{std::move(text), 0});
}

}  // namespace engine
