#pragma once
/// Text files of lines kept gzip-compressed (replays, logs of many small records): a writer
/// that compresses as it goes, and a reader that takes compressed and plain files alike.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LineFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Writes lines to a gzip file. Lines reach the disk on flush() and when it is closed.
class CompressedLineWriter {
  public:
    /// Creates or replaces `path`; throws LineFileError naming it.
    explicit CompressedLineWriter(const std::filesystem::path& path);
    ~CompressedLineWriter();
    CompressedLineWriter(const CompressedLineWriter&) = delete;
    CompressedLineWriter& operator=(const CompressedLineWriter&) = delete;

    /// Appends `line` and a newline; `line` must not hold one.
    void writeLine(std::string_view line);
    /// Completes the compressed stream so far, so that a reader sees every line written.
    void flush();
    /// Ends the stream; later writes throw. Throws LineFileError when the disk refused it.
    void close();
    const std::filesystem::path& path() const { return path_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path path_;
};

/// Every line of a gzip or plain text file, newlines removed. `complete` tells whether the
/// file ended cleanly (a compressed stream cut short, or a last line without its newline,
/// reads as incomplete). Throws LineFileError when the file cannot be opened or read.
struct LineFileContent {
    std::vector<std::string> lines;
    bool complete = true;
};
LineFileContent readLineFile(const std::filesystem::path& path);

}  // namespace engine
