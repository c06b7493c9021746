#pragma once
// The replays of the player's last games, kept in the data folder for a bug report: each
// window game records itself there, the oldest go when more than kKeptReplays are kept, and
// each stops recording past kMaxReplayBytes.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pondrel {

inline constexpr std::size_t kKeptReplays = 5;
/// A replay that grows past this (some hours of play) ends there: it still plays back to
/// that point. Five of them bound the folder.
inline constexpr std::uintmax_t kMaxReplayBytes = 4u << 20;

struct KeptReplay {
    std::filesystem::path file;
    std::uintmax_t bytes = 0;
};

/// <data>/replays
std::filesystem::path keptReplaysFolder(const std::filesystem::path& dataDir);
/// The kept replays, newest first (by name: they are named by the time they started).
std::vector<KeptReplay> listKeptReplays(const std::filesystem::path& dataDir);
/// Makes room for one more (removes the oldest beyond kKeptReplays - 1) and returns the path
/// the next game records to, named by `stamp` (UTC, "20260131-221500") and its seed. Throws
/// std::filesystem::filesystem_error when the folder cannot be made.
std::filesystem::path nextKeptReplay(const std::filesystem::path& dataDir, const std::string& stamp,
                                     std::uint64_t seed);
/// The current time in UTC as "YYYYMMDD-HHMMSS".
std::string utcStamp();

}  // namespace pondrel
