#pragma once
/// Finds font files by family name: first among the fonts shipped in the game's assets (the
/// file "<family without spaces>-Regular.ttf" or "-Bold.ttf"), then, on a desktop without them,
/// through fontconfig. A family found nowhere is an error naming it, never a silent substitute
/// (fontconfig would otherwise return its nearest match, e.g. DejaVu Sans for any sans-serif).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class FontNotFound : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Path of the installed face of `family` with the given weight. Throws FontNotFound (whose
/// message names the family and what fontconfig offered instead) when it is missing.
std::string findFontFile(std::string_view family, bool bold = false);

/// The shipped file of `family` in `folder` ("Noto Sans Arabic UI", bold: folder /
/// "NotoSansArabicUI-Bold.ttf") when it exists, else findFontFile's answer.
std::string findFontFile(std::string_view family, bool bold, const std::filesystem::path& folder);

/// The folder the game ships its fonts in: assetsDirectory()/fonts.
std::filesystem::path shippedFontFolder();

}  // namespace engine
