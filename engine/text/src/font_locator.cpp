/*
 * Turns a family name and weight into the path of a font file. The three-argument lookup builds a
 * file name from the family, probes the given folder for it, and hands over to the fontconfig
 * lookup when no regular file is there. That lookup takes fontconfig's best match, then checks the
 * match's family, and for bold its weight, before returning its path. A match that fails a check
 * becomes FontNotFound, which FontSet::chain relies on to fall back to a regular face.
 */
#include "engine/text/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <memory>

#include "engine/data/data_file.h"

namespace engine {
namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

// Copies the first value of a property, because the pointer fontconfig hands out belongs to the
// pattern and dies with it. A missing property gives an empty string.
std::string patternString(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

}  // namespace

std::string findFontFile(std::string_view family, bool bold) {
    const std::string name(family);
    // A private configuration, so nothing global is left behind by the lookup.
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) throw FontNotFound("fontconfig could not load its configuration");

    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // The configuration's substitutions and then the defaults must be applied before FcFontMatch,
    // which expects a completed pattern.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(
        FcFontMatch(config.get(), pattern.get(), &result));
    const std::string style = bold ? "bold" : "regular";
    if (!match) {
        throw FontNotFound("font family '" + name + "' (" + style + ") not found: no fonts");
    }
    // fontconfig always offers something; accept it only when it is the family asked for.
    bool familyMatches = false;
    FcChar8* matched = nullptr;
    // A font can carry several family names, such as localised ones, so the values are compared in
    // turn, ignoring case.
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(matched), name.c_str()) == 0) {
            familyMatches = true;
            break;
        }
    }
    const std::string offered = patternString(match.get(), FC_FAMILY);
    if (!familyMatches) {
        throw FontNotFound("font family '" + name + "' (" + style +
                           ") is not installed; fontconfig offered '" + offered + "' instead");
    }
    if (bold) {
        // A family without a bold face still matches by name with a lighter one, so the weight
        // decides; demibold and heavier pass.
        int weight = 0;
        FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
        if (weight < FC_WEIGHT_DEMIBOLD) {
            throw FontNotFound("font family '" + name + "' has no bold face installed");
        }
    }
    std::string path = patternString(match.get(), FC_FILE);
    if (path.empty()) throw FontNotFound("font family '" + name + "' matched without a file");
    return path;
}

std::string findFontFile(std::string_view family, bool bold, const std::filesystem::path& folder) {
    std::string file;
    for (char c : family) {
        if (c != ' ') file += c;
    }
    file += bold ? "-Bold.ttf" : "-Regular.ttf";
    // With an error_code, a folder that cannot be read counts as having no file instead of
    // throwing.
    std::error_code ec;
    if (!folder.empty() && std::filesystem::is_regular_file(folder / file, ec)) {
        return (folder / file).string();
    }
    return findFontFile(family, bold);
}

std::filesystem::path shippedFontFolder() {
    return assetsDirectory() / "fonts";
}

}  // namespace engine
