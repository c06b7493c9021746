#pragma once
/// Data files under assets/: reading a JSON file, and typed field lookups whose errors name the
/// file and the field (a missing or malformed setting must say exactly what is wrong).

#include <filesystem>
#include <string>

#include "engine/data/json.h"

namespace engine {

class DataFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Reads the whole file as text; throws DataFileError naming the path.
std::string readTextFile(const std::filesystem::path& path);

/// A parsed JSON file and the path it came from.
class DataFile {
  public:
    /// Throws DataFileError naming the file (and line/column for a syntax error).
    static DataFile load(const std::filesystem::path& path);
    static DataFile fromText(std::string_view text, std::filesystem::path nameForErrors);

    const Json& root() const { return root_; }
    const std::filesystem::path& path() const { return path_; }

    /// Required fields of the root object; dotted names reach nested objects ("ads.appId").
    std::string requireString(std::string_view field) const;
    std::int64_t requireInt(std::string_view field) const;
    const Json& require(std::string_view field) const;
    /// Error with the file and field named, for checks the caller makes itself.
    [[noreturn]] void fail(std::string_view field, std::string_view problem) const;

  private:
    std::filesystem::path path_;
    Json root_;
};

/// The assets folder: PONDREL_ASSETS when set, else the one the build assembled (authored data
/// plus the icon atlases, subset fonts and music made at build time), else "assets" beside the
/// working directory.
std::filesystem::path assetsDirectory();

}  // namespace engine
