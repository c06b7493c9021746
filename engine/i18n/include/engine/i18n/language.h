#pragma once
/// A display language of the game and the list of languages the string tables ship with.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/i18n/string_table.h"

namespace engine {

struct Language {
    /// Short code, also the table's file name without extension ("fa", "en").
    std::string code;
    /// The language's own name for itself ("فارسی", "English").
    std::string name;
    /// Texts run right to left (labels should shape them as such).
    bool rightToLeft = false;

    bool operator==(const Language&) const = default;
};

/// A language with its texts.
struct LanguageTable {
    Language language;
    StringTable table;
};

/// Parses a language list: one language a line, in list order, as `code direction name` where
/// direction is `rtl` or `ltr` and the name is the rest of the line. Blank lines and lines
/// starting with '#' are skipped. Errors (StringTableError) name the file and line: a missing
/// field, an unknown direction, a duplicate code, or an empty list.
std::vector<Language> parseLanguageList(std::string_view text, std::string fileName);

/// Reads `folder`/languages.txt and each language's table `folder`/CODE.strings, in list order.
std::vector<LanguageTable> loadLanguageFolder(const std::filesystem::path& folder);

/// The shipped string tables: assetsDirectory()/strings.
std::filesystem::path defaultStringsFolder();

}  // namespace engine
