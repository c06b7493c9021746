#pragma once
// The data folder of one run, locked for this process: the player's own (or --data-dir), or,
// for the modes that are not the player's game (the bot, --screenshot, the automation driver)
// without --data-dir, a fresh temporary folder removed when the run ends.

#include <filesystem>
#include <memory>

#include "engine/prefs/data_folder_lock.h"
#include "options.h"

namespace pondrel {

class RunDataFolder {
  public:
    /// Chooses the folder and locks it. Throws StartupError when another process holds it
    /// (naming the folder and the holder's process id) or when it cannot be made.
    explicit RunDataFolder(const Options& options);
    /// Releases the lock; a temporary folder is removed with everything in it.
    ~RunDataFolder();
    RunDataFolder(const RunDataFolder&) = delete;
    RunDataFolder& operator=(const RunDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool temporary() const { return temporary_; }

    /// Whether a run with these options keeps off the player's save.
    static bool usesTemporaryFolder(const Options& options);

  private:
    std::filesystem::path path_;
    bool temporary_ = false;
    std::unique_ptr<engine::DataFolderLock> lock_;
};

}  // namespace pondrel
