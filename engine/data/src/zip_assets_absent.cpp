#include "engine/data/asset_source.h"

namespace engine {

// The package build leaves libzip out (it would bring OpenSSL and bzip2 into the package):
// a phone reads its assets through SDL, never from a zip file of its own.
std::unique_ptr<AssetSource> openZipAssets(const std::filesystem::path& archive) {
    throw AssetError(archive.string() +
                     ": this build reads no zip archives (the package build leaves libzip out)");
}

}  // namespace engine
