/*
 * Serves asset bytes by name from a folder or a zip archive. One process-wide source sits behind a
 * mutex; assets() chooses it on first use from assetsDirectory(), unless installAssetSource() has
 * already put one there. readShippedOrFile() turns a path under the assets directory into a name
 * for that source, and reads other paths from their own folder.
 */
#include "engine/data/asset_source.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/data/data_file.h"

namespace engine {

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<const AssetSource> source;
};

Installed& installed() {
    static Installed state;
    return state;
}

// Compares whole path components, so "a..b" passes while "ui/../x" is refused even though it would
// stay inside the folder.
bool safeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::filesystem::path p(name);
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FolderAssets::read(std::string_view name) const {
    if (!safeName(name)) throw AssetError("asset name '" + std::string(name) + "' is not allowed");
    std::filesystem::path file = folder_ / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string FolderAssets::describe(std::string_view name) const {
    return (folder_ / name).string();
}

const AssetSource& assets() {
    Installed& s = installed();
    std::lock_guard lock(s.mutex);
    if (!s.source) {
        std::filesystem::path where = assetsDirectory();
        std::error_code ec;
        if (std::filesystem::is_regular_file(where, ec)) {
            s.source = openZipAssets(where);
        } else {
            s.source = std::make_shared<FolderAssets>(where);
        }
    }
    return *s.source;
}

// The previous source is released here, so references from earlier assets() calls end with it:
// install before they are taken. Installing null makes the next assets() choose afresh.
void installAssetSource(std::unique_ptr<AssetSource> source) {
    Installed& s = installed();
    std::lock_guard lock(s.mutex);
    s.source = std::move(source);
}

// Purely lexical, so it also works when the assets directory is really an archive:
// "game.zip/ui/../ads.json" under "game.zip" gives "ads.json".
std::optional<std::string> assetNameOf(const std::filesystem::path& path) {
    std::filesystem::path rel =
        path.lexically_normal().lexically_relative(assetsDirectory().lexically_normal());
    if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
    return rel.generic_string();
}

std::optional<std::vector<std::uint8_t>> readShippedOrFile(const std::filesystem::path& path) {
    if (auto name = assetNameOf(path)) return assets().read(*name);
    return FolderAssets(path.parent_path()).read(path.filename().string());
}

}  // namespace engine
