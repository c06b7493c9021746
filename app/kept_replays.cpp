/*
 * Keeps a small rolling set of replay files in the data folder. nextKeptReplay() makes the folder,
 * lists its replays, deletes the oldest and returns a path, leaving the file itself to the caller.
 * A fixed-width UTC stamp follows the common prefix, so name order is time order, which the
 * deletion relies on.
 */
#include "kept_replays.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace pondrel {

namespace {
constexpr const char* kPrefix = "game-";
constexpr const char* kSuffix = ".replay";

bool isKeptReplay(const std::filesystem::path& p) {
    std::string name = p.filename().string();
    return name.rfind(kPrefix, 0) == 0 && name.size() > std::string(kSuffix).size() &&
           name.compare(name.size() - 7, 7, kSuffix) == 0;
}
}  // namespace

std::filesystem::path keptReplaysFolder(const std::filesystem::path& dataDir) {
    return dataDir / "replays";
}

std::vector<KeptReplay> listKeptReplays(const std::filesystem::path& dataDir) {
    std::vector<KeptReplay> out;
    std::error_code ec;
    // With the error code a missing folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(keptReplaysFolder(dataDir), ec)) {
        if (!entry.is_regular_file(ec) || !isKeptReplay(entry.path())) continue;
        out.push_back({entry.path(), entry.file_size(ec)});
    }
    std::sort(out.begin(), out.end(), [](const KeptReplay& a, const KeptReplay& b) {
        return a.file.filename() > b.file.filename();
    });
    return out;
}

std::filesystem::path nextKeptReplay(const std::filesystem::path& dataDir, const std::string& stamp,
                                     std::uint64_t seed) {
    std::filesystem::create_directories(keptReplaysFolder(dataDir));
    std::vector<KeptReplay> kept = listKeptReplays(dataDir);
    // The list is newest first: with a limit of 5, indices 0 to 3 stay and 4 onwards go, leaving
    // room for the new one. Failed removals are ignored.
    for (std::size_t i = kKeptReplays - 1; i < kept.size(); ++i) {
        std::error_code ec;
        std::filesystem::remove(kept[i].file, ec);
    }
    std::filesystem::path file =
        keptReplaysFolder(dataDir) / (kPrefix + stamp + "-" + std::to_string(seed) + kSuffix);
    return file;
}

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace pondrel
