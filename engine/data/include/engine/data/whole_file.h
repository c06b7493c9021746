#pragma once
/// Replacing a small file as one whole, the way a server keeps an account.

#include <filesystem>
#include <string_view>

namespace engine {

/// Replaces `file` with `text` as one whole: written to "<file>.tmp", synced, checked, renamed
/// over, and the folder synced. Throws std::runtime_error naming the file and the reason; the
/// old file is then unchanged.
void writeWholeFile(const std::filesystem::path& file, std::string_view text);

}  // namespace engine
