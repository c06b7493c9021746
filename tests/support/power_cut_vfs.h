#pragma once
// A SQLite file layer for tests that simulates a power cut: it passes every call to the
// default layer, remembers what each file held at its last sync, and from a chosen write
// point on fails every write. restore() then puts each file back as a disk would hold it
// after losing power: what was synced, plus (when asked) a random part of the writes that
// were not. Installed as SQLite's default layer while it lives; one at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class PowerCutVfs {
  public:
    PowerCutVfs();
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    /// Writes, truncations and syncs so far (the write points), counted from 1.
    int writePoints() const { return writePoints_; }
    /// The power goes at write point `point`: that call and every later write, truncation
    /// or sync fails with an I/O error (reads too). nullopt: never.
    void cutAt(std::optional<int> point) { cutAt_ = point; }
    bool cut() const { return cut_; }

    /// After every connection through this layer is closed: rewrites each file as it would
    /// be found after the cut (what was synced; with `keepSomeUnsynced`, also a random part
    /// of the later writes, chosen by `seed`), removes the shared-memory index files, and
    /// starts counting again with the power on.
    void restore(bool keepSomeUnsynced, std::uint32_t seed);

    /// One pending change to a file since its last sync: a write, or a truncation
    /// (`truncateTo` set).
    struct Change {
        std::int64_t offset = 0;
        std::string bytes;
        std::optional<std::int64_t> truncateTo;
    };
    /// What a file named by SQLite holds on disk for sure, and what may still be lost.
    struct FileState {
        std::optional<std::string> durable;  ///< nullopt: the file does not exist for sure
        std::vector<Change> pending;
    };

    // Called by the file layer (public for the C callbacks).
    bool beginWritePoint();
    FileState& state(const std::string& path) { return files_[path]; }
    void forget(const std::string& path) { files_.erase(path); }

  private:
    struct Registration;
    std::unique_ptr<Registration> registration_;
    std::map<std::string, FileState> files_;
    int writePoints_ = 0;
    std::optional<int> cutAt_;
    bool cut_ = false;
};

}  // namespace test_support
