#pragma once
/// Anything that shows a text (UI labels). Lets bindings and tools set or read a label's text
/// without knowing the UI toolkit.

#include <string>

namespace engine {

class TextTarget {
  public:
    virtual ~TextTarget() = default;
    /// The text as set, before shaping.
    virtual const std::string& text() const = 0;
    virtual void setText(std::string text) = 0;
};

}  // namespace engine
