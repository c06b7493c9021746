/*
 * Serves assets out of a zip archive through libzip. The archive is opened once, read-only, and
 * stays open for the object's lifetime; each read() finds an entry, takes its size and unpacks it
 * whole into memory under the lock. An entry that is not found gives nullopt, while one that
 * cannot be unpacked in full throws AssetError.
 */
#include <zip.h>

#include <mutex>
#include <string>

#include "engine/data/asset_source.h"

namespace engine {

namespace {

/// One open archive; libzip's handle is not safe for two readers at once, hence the lock.
class ZipAssets final : public AssetSource {
  public:
    explicit ZipAssets(const std::filesystem::path& archive) : name_(archive.string()) {
        int error = 0;
        zip_ = zip_open(name_.c_str(), ZIP_RDONLY, &error);
        if (!zip_) {
            zip_error_t why;
            zip_error_init_with_code(&why, error);
            // Copied into a string before zip_error_fini frees the text.
            std::string text = zip_error_strerror(&why);
            zip_error_fini(&why);
            throw AssetError(name_ + ": not a readable zip archive (" + text + ")");
        }
    }
    ~ZipAssets() override { zip_discard(zip_); }
    ZipAssets(const ZipAssets&) = delete;
    ZipAssets& operator=(const ZipAssets&) = delete;

    std::optional<std::vector<std::uint8_t>> read(std::string_view name) const override {
        // Held to the end, since the entry's file handle and the error text both hang on the
        // shared archive handle.
        std::lock_guard lock(mutex_);
        std::string entry(name);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, entry.c_str(), 0, &st) != 0) return std::nullopt;
        if (!(st.valid & ZIP_STAT_SIZE)) throw AssetError(describe(name) + ": size unknown");
        zip_file_t* file = zip_fopen(zip_, entry.c_str(), 0);
        if (!file) throw AssetError(describe(name) + ": " + zip_strerror(zip_));
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.size));
        // An empty entry skips the read and returns an empty vector, distinct from nullopt.
        // Otherwise the count must match: 60 bytes out of a stated 100 throws.
        zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
        zip_fclose(file);
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
            throw AssetError(describe(name) + ": damaged in the archive");
        }
        return bytes;
    }

    // Called by read() while it holds the mutex, which is not recursive, so this must not lock it.
    std::string describe(std::string_view name) const override {
        return name_ + ":" + std::string(name);
    }

  private:
    std::string name_;
    zip_t* zip_ = nullptr;
    mutable std::mutex mutex_;
};

}  // namespace

std::unique_ptr<AssetSource> openZipAssets(const std::filesystem::path& archive) {
    return std::make_unique<ZipAssets>(archive);
}

}  // namespace engine
