#include "engine/data/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

[[noreturn]] void failWrite(const std::string& what, const std::filesystem::path& file, int error) {
    throw std::runtime_error("cannot " + what + " " + file.string() + ": " + std::strerror(error));
}

}  // namespace

void writeWholeFile(const std::filesystem::path& file, std::string_view text) {
    // Written beside, flushed to the disk and checked, and only then renamed over the old file,
    // whose folder is synced too: a full disk, a kill or a power cut leaves one whole account.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) failWrite("create", tmp, errno);
    const auto fail = [&](const char* what) {
        const int error = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        failWrite(what, tmp, error);
    };
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("write");
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail("sync");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tmp.c_str());
        failWrite("close", tmp, error);
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(tmp.c_str());
        failWrite("replace", file, error);
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace engine
