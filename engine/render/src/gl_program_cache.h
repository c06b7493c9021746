#pragma once
// Linked GL programs kept between runs as driver binaries (glProgramBinary), so a start skips the
// GLSL compiler: its first use alone costs about 10 ms under Mesa, and phone drivers are slower.
// The file is a cache: missing, unreadable, foreign or stale entries only mean a compile.

#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::render_detail {

/// A 64-bit FNV-1a hash of the program's stage texts: the key of its cached binary.
std::uint64_t programSourceHash(const std::string& vertex, const std::string& fragment);

class GlProgramCache {
  public:
    /// Reads `file`; entries made by another driver (`driver`: vendor, renderer and version)
    /// are dropped. Needs a current GL context that can return program binaries (supported()).
    GlProgramCache(std::filesystem::path file, std::string driver);

    /// Whether the current context can save and load program binaries.
    static bool supported();

    /// A program linked from the binary cached for `name` with `sourceHash`, or 0 when there is
    /// none or the driver refuses it.
    GLuint load(const std::string& name, std::uint64_t sourceHash);
    /// Keeps the binary of `program` (linked with the retrievable hint) for the next run.
    void store(const std::string& name, std::uint64_t sourceHash, GLuint program);
    /// Writes the file when something was stored. Returns why it could not, if it could not.
    std::optional<std::string> save();

  private:
    struct Entry {
        std::string name;
        std::uint64_t hash = 0;
        std::uint32_t format = 0;
        std::vector<std::uint8_t> blob;
    };
    void read();

    std::filesystem::path file_;
    std::string driver_;
    std::vector<Entry> entries_;
    bool dirty_ = false;
};

}  // namespace engine::render_detail
