/*
 * Loads whole assets into memory through SDL's file layer. Each read resolves the name against the
 * base folder, then opens, measures, reads and closes within one call, so nothing is held between
 * calls but the base path. A name that cannot be opened gives nullopt, while a file that opens but
 * cannot be measured or read in full throws AssetError.
 */
#include "engine/platform/sdl_assets.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace engine {

namespace {

class SdlAssets final : public AssetSource {
  public:
    explicit SdlAssets(std::filesystem::path base) : base_(std::move(base)) {}

    std::optional<std::vector<std::uint8_t>> read(std::string_view name) const override {
        std::string path = where(name);
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) return std::nullopt;  // SDL cannot tell a missing file from an unreadable one
        Sint64 size = SDL_RWsize(rw);
        if (size < 0) {
            SDL_RWclose(rw);
            throw AssetError(path + ": size unknown (" + SDL_GetError() + ")");
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        // A file of zero bytes skips the read and comes back as an empty vector, which callers can
        // tell from nullopt.
        std::size_t got = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
        SDL_RWclose(rw);
        if (got != bytes.size()) throw AssetError(path + ": cannot be read in full");
        return bytes;
    }

    std::string describe(std::string_view name) const override { return where(name); }

  private:
    std::string where(std::string_view name) const {
        // With an empty base the name goes to SDL unchanged, and SDL decides where a relative name
        // is looked up.
        return base_.empty() ? std::string(name) : (base_ / name).string();
    }

    std::filesystem::path base_;
};

}  // namespace

std::unique_ptr<AssetSource> openSdlAssets(std::filesystem::path base) {
    return std::make_unique<SdlAssets>(std::move(base));
}

}  // namespace engine
