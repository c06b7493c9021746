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

}  // namespace pondrel_test
