/*
 * Keeps two processes from using one data folder at the same time, by means of a non-blocking
 * flock. acquire() creates the folder, opens the lock file and takes the lock, and only then
 * replaces the file's text with its own process id. A process that loses reads that id for its
 * error message. The open descriptor carries the lock, so closing it in the destructor lets the
 * folder go.
 */
#include "engine/prefs/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

namespace engine {
namespace {

std::string quoted(const std::filesystem::path& p) {
    std::string out = p.string();
    out.insert(out.begin(), '"');
    out.push_back('"');
    return out;
}

// The process id written by the holder, when the file holds one.
std::optional<long> readHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    // An empty file is possible, as the holder may have locked it but not yet written its id.
    if (n <= 0) return std::nullopt;
    long pid = 0;
    const char* end = text + n;
    while (end > text && (end[-1] == '\n' || end[-1] == ' ')) --end;
    auto [ptr, ec] = std::from_chars(text, end, pid);
    // The whole text must be one positive number: "4711\n" gives 4711, while "47x" gives nothing.
    if (ec != std::errc() || ptr != end || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error("cannot create data folder " + quoted(folder) + ": " +
                                 ec.message());
    const std::filesystem::path file = folder / kFileName;
    // The file is not truncated on opening, as it may still hold another process's id. O_CLOEXEC
    // keeps programs started from this one from inheriting the descriptor, and the lock with it.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot open lock file " + quoted(file) + ": " +
                                 std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because reading the holder and closing the file can change errno.
        const int error = errno;
        const std::optional<long> holder = error == EWOULDBLOCK ? readHolder(fd) : std::nullopt;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            throw std::runtime_error("cannot lock data folder " + quoted(folder) + ": " +
                                     std::strerror(error));
        }
        throw DataFolderBusy("data folder " + quoted(folder) +
                                 " is in use by another pondrel process (" +
                                 (holder ? "process id " + std::to_string(*holder)
                                         : std::string("process id unknown")) +
                                 "); close it first, or give this one another --data-dir",
                             holder);
    }
    // Ours now: the file says who holds it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, since writing "123\n" over "98765\n" would leave "5\n" behind it and the id
    // could not be read.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        const int error = errno;
        ::close(fd);
        throw std::runtime_error("cannot write lock file " + quoted(file) + ": " +
                                 std::strerror(error));
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(file, fd));
}

DataFolderLock::~DataFolderLock() {
    // The process id stays in the file; the lock itself is what counts.
    ::close(fd_);
}

}  // namespace engine
