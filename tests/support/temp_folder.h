#pragma once
// A fresh, empty folder under the system's temporary folder, for a test or a benchmark to keep
// its data in.

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pondrel_test {

/// Makes "<temporary folder>/<prefix>-XXXXXX" with a unique ending; throws std::runtime_error
/// naming the folder when it cannot.
inline std::filesystem::path makeTempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                                 std::strerror(errno));
    }
    return pattern;
}

/// A folder made by makeTempFolder for one scope, removed with all it holds when the scope ends
/// (even when a test stops early, and even where a test took away its permissions).
class TempFolder {
  public:
    explicit TempFolder(std::string_view prefix) : path_(makeTempFolder(prefix)) {}
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace pondrel_test
