#pragma once
/// Every file the game ships (settings, string tables, fonts, icon atlases, shop and other-apps
/// data) is read through one asset source: the assets folder on the desktop, the package's
/// assets on a phone (SDL's RWops over Android's asset manager), a zip archive as a package
/// holds them in tests. Names are relative, with '/' between folders ("strings/fa.strings").
/// The source is chosen once at start, before any asset is read; reads may come from any
/// thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// An asset that is missing or cannot be read; the message names it and its source.
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    /// The asset's bytes, or nullopt when the source has no such asset. Throws AssetError
    /// when it is there but cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> read(std::string_view name) const = 0;
    /// Where the asset is (or would be), for messages: a path, or "archive.zip:name".
    virtual std::string describe(std::string_view name) const = 0;
};

/// Assets as files under a folder.
class FolderAssets final : public AssetSource {
  public:
    explicit FolderAssets(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::vector<std::uint8_t>> read(std::string_view name) const override;
    std::string describe(std::string_view name) const override;

  private:
    std::filesystem::path folder_;
};

/// Assets inside a zip archive (the layout of a phone package's assets folder). Throws
/// AssetError naming the file when it is not a readable zip archive.
std::unique_ptr<AssetSource> openZipAssets(const std::filesystem::path& archive);

/// The process's asset source: the one installed, else assetsDirectory(): a folder, or a zip
/// archive when PONDREL_ASSETS names one (PONDREL_ASSETS=assets.zip pondrel ...).
const AssetSource& assets();
/// Replaces the asset source (at start, or a test's scope); null goes back to the folder.
void installAssetSource(std::unique_ptr<AssetSource> source);

/// The asset name of a path inside the assets folder (assetsDirectory()/strings/fa.strings is
/// "strings/fa.strings"), or nullopt for a path elsewhere. Code that takes a folder or a file
/// (so tests can point it elsewhere) reads shipped ones through the asset source this way.
std::optional<std::string> assetNameOf(const std::filesystem::path& path);
/// A shipped file through the asset source, any other file from the disk; nullopt when it is
/// missing. Throws AssetError when it is there but cannot be read.
std::optional<std::vector<std::uint8_t>> readShippedOrFile(const std::filesystem::path& path);

}  // namespace engine
