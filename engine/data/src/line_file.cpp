/*
 * Writes and reads gzip files of text lines through zlib. The writer holds one open gzFile, from
 * its constructor until close() or the destructor; a null handle marks it closed. The reader joins
 * decompressed chunks back into lines and reports a damaged or cut stream through `complete`,
 * keeping the lines decoded before it.
 */
#include "engine/data/line_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace engine {

struct CompressedLineWriter::Impl {
    gzFile file = nullptr;
};

CompressedLineWriter::CompressedLineWriter(const std::filesystem::path& path)
    : impl_(std::make_unique<Impl>()), path_(path) {
    impl_->file = gzopen(path.c_str(), "wb6");
    if (!impl_->file) {
        throw LineFileError("cannot write " + path.string() + ": " + std::strerror(errno));
    }
}

CompressedLineWriter::~CompressedLineWriter() {
    // A failure here goes unreported, so a caller who must know the file was finished calls
    // close() first.
    if (impl_->file) gzclose(impl_->file);
}

void CompressedLineWriter::writeLine(std::string_view line) {
    if (!impl_->file) throw LineFileError(path_.string() + " is closed");
    std::string text(line);
    text.push_back('\n');
    // The text holds at least the newline, so the zero gzwrite returns on failure cannot match its
    // size.
    if (gzwrite(impl_->file, text.data(), static_cast<unsigned>(text.size())) !=
        static_cast<int>(text.size())) {
        int code = 0;
        throw LineFileError("cannot write " + path_.string() + ": " + gzerror(impl_->file, &code));
    }
}

void CompressedLineWriter::flush() {
    if (impl_->file && gzflush(impl_->file, Z_SYNC_FLUSH) != Z_OK) {
        int code = 0;
        throw LineFileError("cannot write " + path_.string() + ": " + gzerror(impl_->file, &code));
    }
}

void CompressedLineWriter::close() {
    if (!impl_->file) return;
    int rc = gzclose(impl_->file);
    // Cleared before the throw, because gzclose frees the handle even on failure and the
    // destructor would otherwise close it again.
    impl_->file = nullptr;
    if (rc != Z_OK) throw LineFileError("cannot finish " + path_.string());
}

LineFileContent readLineFile(const std::filesystem::path& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) throw LineFileError("cannot open " + path.string() + ": " + std::strerror(errno));
    LineFileContent content;
    // Lives across reads, so a line split between two buffers is joined.
    std::string pending;
    char buffer[1 << 14];
    int n = 0;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) {
        for (int i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                content.lines.push_back(std::move(pending));
                pending.clear();
            } else {
                pending.push_back(buffer[i]);
            }
        }
    }
    int code = Z_OK;
    const char* message = gzerror(file, &code);
    // Copied now, as the message belongs to the handle that gzclose frees.
    std::string error = message ? message : "";
    gzclose(file);
    // A stream cut short (a replay of a killed game) reads up to the cut, marked incomplete.
    if (n < 0 && code != Z_BUF_ERROR && code != Z_DATA_ERROR) {
        throw LineFileError("cannot read " + path.string() + ": " + error);
    }
    // A cut stream can also end with n == 0, showing only as Z_BUF_ERROR.
    if (n < 0 || code == Z_BUF_ERROR) content.complete = false;
    // "a\nb" yields "a" and "b" but is incomplete; "a\n" yields "a" and is complete.
    if (!pending.empty()) {
        content.lines.push_back(std::move(pending));
        content.complete = false;
    }
    return content;
}

}  // namespace engine
