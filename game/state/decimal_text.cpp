/*
 * Parses whole int texts and adds to a balance, throwing instead of clamping or wrapping.
 */
#include "game/state/decimal_text.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace game {

int parseDecimal(std::string_view text) {
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus, so "+5" is advanced to "5".
    if (!text.empty() && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The ptr test refuses "12a", where parsing stops after 12.
    if (text.empty() || ec != std::errc() || ptr != end) {
        throw std::invalid_argument("'" + std::string(text) + "' is not a whole number");
    }
    return value;
}

int addChecked(int balance, long long change) {
    // Widened first, so that 2147483647 + 1 is seen as out of range instead of overflowing int.
    long long v = static_cast<long long>(balance) + change;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        throw std::invalid_argument("balance " + std::to_string(balance) + " changed by " +
                                    std::to_string(change) + " is out of range");
    }
    return static_cast<int>(v);
}

}  // namespace game
