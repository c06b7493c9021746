#include "engine/ui/icon_atlas.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/asset_source.h"

namespace engine {

namespace {

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

[[noreturn]] void unreadable(const std::string& name) {
    const char* why = stbi_failure_reason();
    throw std::runtime_error("cannot read PNG '" + name + "': " + (why ? why : "unknown error"));
}

/// The RGBA pixels (width * height * 4) of PNG bytes. Throws std::runtime_error naming `name`.
std::vector<std::uint8_t> decodePng(std::span<const std::uint8_t> bytes, const std::string& name) {
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<unsigned char, StbFree> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4));
    if (!data) unreadable(name);
    return {data.get(), data.get() + static_cast<std::size_t>(w) * h * 4};
}

}  // namespace

IconAtlas::IconAtlas(std::filesystem::path folder) : folder_(std::move(folder)) {}

int IconAtlas::densityFor(float pixels, int basePixels) {
    if (basePixels <= 0 || !(pixels > 0)) return 1;
    // A hair of tolerance: 64.2 pixels still draws sharp enough from the 64-pixel sprite.
    const int d = static_cast<int>(std::ceil(pixels / static_cast<float>(basePixels) - 0.01f));
    return std::clamp(d, 1, kDensities);
}

const IconAtlas::Page& IconAtlas::page(int density) {
    auto& slot = pages_[static_cast<std::size_t>(density - 1)];
    if (slot) return *slot;
    const std::string stem = "icons@" + std::to_string(density) + "x";
    const std::filesystem::path indexPath = folder_ / (stem + ".txt");
    std::optional<std::vector<std::uint8_t>> index = readShippedOrFile(indexPath);
    if (!index) throw std::runtime_error("cannot read icon index '" + indexPath.string() + "'");
    std::istringstream in(std::string(index->begin(), index->end()));
    Page p;
    int atlasW = 0, atlasH = 0, fileDensity = 0;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        bool ok = true;
        if (kind == "atlas") {
            ok = static_cast<bool>(fields >> fileDensity >> p.basePixels >> atlasW >> atlasH);
        } else if (kind == "icon") {
            std::string name;
            float x = 0, y = 0, w = 0, h = 0;
            ok = static_cast<bool>(fields >> name >> x >> y >> w >> h) && w > 0 && h > 0;
            if (ok) p.rects[name] = {x, y, w, h};
        } else if (!kind.empty()) {
            ok = false;
        }
        if (!ok) {
            throw std::runtime_error("icon index '" + indexPath.string() + "' line " +
                                     std::to_string(lineNo) + " is malformed");
        }
    }
    if (fileDensity != density || p.basePixels <= 0) {
        throw std::runtime_error("icon index '" + indexPath.string() + "' has no atlas line for " +
                                 std::to_string(density) + "x");
    }
    // The atlas is kept as its PNG's bytes, and its header read now: the pixels are decoded
    // for each upload and exist only while the texture is made.
    const std::filesystem::path pngPath = folder_ / (stem + ".png");
    std::optional<std::vector<std::uint8_t>> png = readShippedOrFile(pngPath);
    if (!png) throw std::runtime_error("cannot read PNG '" + pngPath.string() + "': missing");
    auto bitmap = std::make_shared<UiBitmap>();
    int channels = 0;
    if (!stbi_info_from_memory(png->data(), static_cast<int>(png->size()), &bitmap->width,
                               &bitmap->height, &channels)) {
        unreadable(pngPath.string());
    }
    bitmap->make = [bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png)),
                    name = pngPath.string()] { return decodePng(*bytes, name); };
    if (bitmap->width != atlasW || bitmap->height != atlasH) {
        throw std::runtime_error("icon atlas '" + stem + ".png' is " +
                                 std::to_string(bitmap->width) + "x" +
                                 std::to_string(bitmap->height) + ", its index says " +
                                 std::to_string(atlasW) + "x" + std::to_string(atlasH));
    }
    p.bitmap = std::move(bitmap);
    slot = std::move(p);
    return *slot;
}

int IconAtlas::basePixels() {
    return page(1).basePixels;
}

bool IconAtlas::has(std::string_view name) {
    return page(1).rects.contains(name);
}

int IconAtlas::loadedCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const auto& p) { return p.has_value(); }));
}

UiSprite IconAtlas::sprite(std::string_view name, float pixels) {
    const Page& p = page(densityFor(pixels, basePixels()));
    auto it = p.rects.find(name);
    if (it == p.rects.end()) {
        throw std::runtime_error("icon '" + std::string(name) + "' is not in the atlases in '" +
                                 folder_.string() + "'");
    }
    const ScreenRect& r = it->second;
    const auto aw = static_cast<float>(p.bitmap->width), ah = static_cast<float>(p.bitmap->height);
    UiSprite s;
    s.bitmap = p.bitmap;
    s.uv = {r.x / aw, r.y / ah, r.width / aw, r.height / ah};
    s.width = p.bitmap->width;
    s.height = p.bitmap->height;
    return s;
}

}  // namespace engine
