#pragma once
/// The digits a language writes numbers in, and a text with its ASCII digits shown in them.

#include <string>
#include <string_view>

namespace engine {

struct Language;

/// The digit zero of the language's numbers: U+06F0 for Persian ("fa"), U+0660 for Arabic
/// ("ar"), '0' for every other language (the rest of the digits follow it in order).
char32_t digitZeroOf(const Language& language);

/// `text` with each ASCII digit 0-9 replaced by the digit of the same value counted from
/// `zero`, and a comma between two digits by the Arabic-script thousands separator (U+066C);
/// every other byte is kept. A zero of '0' gives the text unchanged.
std::string withDigits(std::string_view text, char32_t zero);

}  // namespace engine
