#pragma once
/// One process per data folder: an exclusive advisory lock (flock) on the file "pondrel.lock"
/// in the folder, held while the object lives. The operating system drops it when the process
/// ends in any way (kill -9 included), so nothing is left stuck. The holder writes its process
/// id into the file, for the message a second process shows.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

/// The folder is locked by another process; the message names the folder and its process id.
class DataFolderBusy : public std::runtime_error {
  public:
    DataFolderBusy(const std::string& message, std::optional<long> holder)
        : std::runtime_error(message), holder_(holder) {}
    /// The holder's process id, when it could be read.
    std::optional<long> holder() const { return holder_; }

  private:
    std::optional<long> holder_;
};

class DataFolderLock {
  public:
    static constexpr const char* kFileName = "pondrel.lock";

    /// Locks `folder` (created when missing). Throws DataFolderBusy when another process
    /// holds it, std::runtime_error naming the file when the lock file cannot be made.
    static std::unique_ptr<DataFolderLock> acquire(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::filesystem::path& file() const { return file_; }

  private:
    DataFolderLock(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {}
    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace engine
