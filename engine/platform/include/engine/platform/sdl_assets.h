#pragma once
/// The assets as SDL opens files: on Android a relative name is read from the package's
/// assets folder through the asset manager (the phone build installs this source with an
/// empty base); on the desktop from the folder `base`.

#include <filesystem>
#include <memory>

#include "engine/data/asset_source.h"

namespace engine {

std::unique_ptr<AssetSource> openSdlAssets(std::filesystem::path base = {});

}  // namespace engine
