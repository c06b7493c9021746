#pragma once
/// Balances are stored as decimal text: parsing a stored text as an int and the checked sum of
/// a balance and a change. A text that is not a whole decimal int, or a sum outside int, throws
/// std::invalid_argument naming the value, so the operation ends before it stores anything.

#include <string>
#include <string_view>

namespace game {

int parseDecimal(std::string_view text);
/// balance + change, refused when it leaves the range of int.
int addChecked(int balance, long long change);

}  // namespace game
