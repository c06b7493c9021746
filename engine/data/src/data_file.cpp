/*
 * Loads JSON settings files and looks up their fields, turning failures into DataFileError with
 * the path in front. Bytes come through readShippedOrFile(), so a path under the assets directory
 * may be served from an archive. load() hands them to fromText(), which insists on an object at
 * the root; the typed lookups go through require() and report through fail().
 */
#include "engine/data/data_file.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include <fstream>
#include <sstream>
#include "engine/data/asset_source.h"

namespace engine {

std::string readTextFile(const std::filesystem::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = readShippedOrFile(path);
    } catch (const AssetError&) {
        throw DataFileError(path.string() + ": cannot be read");
    }
    if (!bytes) throw DataFileError(path.string() + ": cannot be read");
    return std::string(bytes->begin(), bytes->end());
}

DataFile DataFile::load(const std::filesystem::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes = readShippedOrFile(path);
    } catch (const AssetError&) {
        throw DataFileError(path.string() + ": cannot be read");
    }
    if (!bytes) throw DataFileError(path.string() + ": file is missing");
    return fromText(std::string(bytes->begin(), bytes->end()), path);
}

// Touches no file: the name only labels errors and is what path() returns.
DataFile DataFile::fromText(std::string_view text, std::filesystem::path nameForErrors) {
    DataFile f;
    f.path_ = std::move(nameForErrors);
    try {
        f.root_ = Json::parse(text);
    } catch (const JsonError& e) {
        throw DataFileError(f.path_.string() + ": malformed JSON: " + e.what());
    }
    if (!f.root_.isObject()) throw DataFileError(f.path_.string() + ": expected a JSON object");
    return f;
}

void DataFile::fail(std::string_view field, std::string_view problem) const {
    throw DataFileError(path_.string() + ": field '" + std::string(field) + "' " +
                        std::string(problem));
}

// Walks one dotted part per round: "ads.appId" looks up "ads" in the root, then "appId" in what it
// found. find() gives null on a non-object, so a path leading through a string or number also
// reports "is missing", with the full dotted name. The reference points into this DataFile and
// must not outlive it.
const Json& DataFile::require(std::string_view field) const {
    const Json* node = &root_;
    std::string_view rest = field;
    while (true) {
        auto dot = rest.find('.');
        std::string_view head = rest.substr(0, dot);
        node = node->find(head);
        if (!node) fail(field, "is missing");
        if (dot == std::string_view::npos) return *node;
        rest = rest.substr(dot + 1);
    }
}

std::string DataFile::requireString(std::string_view field) const {
    const Json& v = require(field);
    if (!v.isString()) fail(field, "must be a string");
    return v.asString();
}

std::int64_t DataFile::requireInt(std::string_view field) const {
    const Json& v = require(field);
    // A whole number written as a double passes too: 3.0 reads as 3, while 3.5 fails.
    if (!v.isInteger()) fail(field, "must be an integer");
    return v.asInt();
}

std::filesystem::path assetsDirectory() {
    // An empty variable counts as unset. A set one is returned without checking that it exists,
    // and may name a zip archive, which assets() then opens.
    if (const char* env = std::getenv("PONDREL_ASSETS"); env && *env) return env;
#ifdef PONDREL_ASSETS_DIR
    if (std::filesystem::exists(PONDREL_ASSETS_DIR)) return PONDREL_ASSETS_DIR;
#endif
    return "assets";
}

}  // namespace engine
