/*
 * Reads the language list and the string table of each language in it. parseLanguageList() splits
 * each line into words and validates them, and loadLanguageFolder() uses the resulting codes to
 * find the table files. List order is kept throughout, and the first fault throws, so no partial
 * list is returned.
 */
#include "engine/i18n/language.h"

#include "engine/data/data_file.h"
#include "line_reader.h"

namespace engine {

namespace {

// Cuts the first word off `rest` and returns it, or an empty view when nothing is left. From "en
// ltr English" it returns "en" and leaves " ltr English". The views point into the caller's text,
// so results that outlive it must be copied.
std::string_view nextWord(std::string_view& rest) {
    rest = i18n_detail::trim(rest);
    std::size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

}  // namespace

std::vector<Language> parseLanguageList(std::string_view text, std::string fileName) {
    std::vector<Language> out;
    // Runs parallel to `out`: lines[i] is where out[i] was defined.
    std::vector<int> lines;
    i18n_detail::forEachLine(text, fileName, [&](std::string_view line, int number) {
        std::string_view rest = line;
        std::string_view code = nextWord(rest);
        std::string_view direction = nextWord(rest);
        std::string_view name = i18n_detail::trim(rest);
        // An empty code needs no test of its own, since the direction would then be empty too.
        if (direction.empty() || name.empty())
            throw StringTableError(fileName, number, "expected 'code direction name'");
        for (char c : code) {
            // The code becomes a file name in loadLanguageFolder(), so '/' and '.' are refused.
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
            if (!ok)
                throw StringTableError(fileName, number,
                                       i18n_detail::cat({"bad language code '", code, "'"}));
        }
        if (direction != "rtl" && direction != "ltr")
            throw StringTableError(
                fileName, number,
                i18n_detail::cat({"direction must be 'rtl' or 'ltr', not '", direction, "'"}));
        for (std::size_t i = 0; i < out.size(); ++i) {
            // The match is case-sensitive, so "en" and "EN" are two languages.
            if (out[i].code == code)
                throw StringTableError(
                    fileName, number,
                    i18n_detail::cat({"duplicate language '", code, "' (first at line ",
                                      std::to_string(lines[i]), ")"}));
        }
        out.push_back({std::string(code), std::string(name), direction == "rtl"});
        lines.push_back(number);
    });
    if (out.empty()) throw StringTableError(fileName, 0, "lists no language");
    return out;
}

std::vector<LanguageTable> loadLanguageFolder(const std::filesystem::path& folder) {
    std::filesystem::path listPath = folder / "languages.txt";
    std::vector<Language> languages =
        parseLanguageList(i18n_detail::readWholeFile(listPath), listPath.string());
    std::vector<LanguageTable> out;
    out.reserve(languages.size());
    for (Language& language : languages) {
        // Must precede the move below, which empties the language whose code names the file.
        StringTable table = StringTable::load(folder / (language.code + ".strings"));
        out.push_back({std::move(language), std::move(table)});
    }
    return out;
}

std::filesystem::path defaultStringsFolder() {
    return assetsDirectory() / "strings";
}

}  // namespace engine
