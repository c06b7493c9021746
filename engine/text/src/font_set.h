#pragma once
// The FreeType library and the loaded faces, with the per-character choice of face along a
// family fallback chain.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/text/text_engine.h"
#include "utf8.h"

namespace engine::text_internal {

/// Line metrics of a fallback chain at one size, in pixels (the largest of its faces).
struct ChainMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineAdvance = 0.0f;
};

class FontSet {
  public:
    /// Faces of `families`, from `folder` where it has them (see findFontFile).
    FontSet(std::vector<std::string> families, std::filesystem::path folder);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    /// Face indices in fallback order for a style; bold ones are loaded on first request and
    /// fall back to the regular face (with a warning) where a family has no bold face.
    const std::vector<uint16_t>& chain(bool bold);

    /// Sets the face's char size (26.6 pixels) unless it already has it.
    void setSize(uint16_t face, long size26_6);
    FT_Face face(uint16_t index) const { return faces_[index].face; }
    /// Index of a loaded face, or the first face when `face` is not one of ours.
    uint16_t indexOf(FT_Face face) const;

    /// Chooses a face for each character (see TextEngineOptions::families).
    void assignFaces(std::span<const DecodedChar> chars, const std::vector<uint16_t>& chain,
                     std::vector<uint16_t>& out) const;

    ChainMetrics metrics(const std::vector<uint16_t>& chain, long size26_6);

    const std::vector<FaceInfo>& infos() const { return infos_; }

  private:
    struct Face {
        FT_Face face = nullptr;
        long size26_6 = -1;
    };

    uint16_t load(const std::string& family, bool bold);

    std::vector<std::string> families_;
    std::filesystem::path folder_;
    FT_Library library_ = nullptr;
    std::vector<Face> faces_;
    /// The bytes of faces read from the assets, which FreeType reads from while they live.
    std::vector<std::vector<unsigned char>> fontBytes_;
    std::vector<FaceInfo> infos_;
    std::vector<uint16_t> regular_;
    std::vector<uint16_t> bold_;
};

}  // namespace engine::text_internal
