/*
 * Picks the folder a run keeps its data in and holds a lock on it for the object's lifetime. Only
 * a folder made here is ever deleted, which temporary_ keeps track of.
 */
#include "run_data_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/log.h"
#include "game_runtime.h"

namespace pondrel {

bool RunDataFolder::usesTemporaryFolder(const Options& options) {
    return !options.dataDir && (options.bot || options.automation || options.screenshotPath);
}

RunDataFolder::RunDataFolder(const Options& options) {
    if (usesTemporaryFolder(options)) {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pondrel-data-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            throw StartupError("cannot make a temporary data folder " + pattern + ": " +
                               std::strerror(errno));
        }
        path_ = pattern;
        temporary_ = true;
    } else {
        path_ = resolveDataDirectory(options);
    }
    try {
        lock_ = engine::DataFolderLock::acquire(path_);
    } catch (const std::exception& e) {
        // A constructor that throws gets no destructor call, so the new folder is removed here.
        if (temporary_) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
        throw StartupError(std::string("data directory: ") + e.what());
    }
}

RunDataFolder::~RunDataFolder() {
    // Left to member destruction, the lock would outlive the folder's removal.
    lock_.reset();
    if (!temporary_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (ec) {
        engine::Log::warning("cannot remove the temporary data folder \"" + path_.string() +
                             "\": " + ec.message());
    }
}

}  // namespace pondrel
