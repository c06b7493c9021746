#pragma once
/// Finds font files by family name through fontconfig. A family that is not installed is an
/// error naming it, never a silent substitute (fontconfig would otherwise return its nearest
/// match, e.g. DejaVu Sans for any sans-serif request).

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

}  // namespace engine
