#pragma once
// Shared reading of the line-based i18n files: lines with numbers, comments and blank lines
// skipped, UTF-8 checked, a leading byte-order mark and CR line ends tolerated.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::i18n_detail {

std::string_view trim(std::string_view s);

/// Joins the parts into one string (messages; avoids GCC 12's false -Wrestrict on literal +
/// string).
std::string cat(std::initializer_list<std::string_view> parts);

/// Calls `fn(line, number)` for each line that is neither blank nor a comment. Throws
/// StringTableError for a line that is not valid UTF-8.
void forEachLine(std::string_view text, const std::string& fileName,
                 const std::function<void(std::string_view, int)>& fn);

/// The file's bytes; StringTableError (line 0) when it is missing or unreadable.
std::string readWholeFile(const std::filesystem::path& path);

}  // namespace engine::i18n_detail
