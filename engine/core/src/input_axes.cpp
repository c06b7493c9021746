/*
 * Stores axis values by name in one process-wide map shared by all callers; a name that was never
 * set reads as 0.
 */
#include "engine/core/input_axes.h"

#include <map>
#include <string>

namespace engine {
namespace {
std::map<std::string, float, std::less<>>& axes() {
    static std::map<std::string, float, std::less<>> values;
    return values;
}
}  // namespace

float InputAxes::get(std::string_view name) {
    auto it = axes().find(name);
    return it == axes().end() ? 0.0f : it->second;
}

void InputAxes::set(std::string_view name, float value) {
    auto it = axes().find(name);
    if (it == axes().end()) {
        axes().emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

void InputAxes::clear() {
    // Zeroes the values but keeps the keys, so setting a known name again builds no new string.
    for (auto& [name, value] : axes()) value = 0;
}

}  // namespace engine
