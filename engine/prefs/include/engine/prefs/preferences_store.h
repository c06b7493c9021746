#pragma once
/// The key-value preferences store: int and string values under string keys, kept in one
/// SQLite database file. Every write is committed at once (it survives the process being
/// killed); save() also makes it durable against power loss. Main thread only; another
/// process may use the same file at the same time (it waits up to a few seconds for a lock).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A store that cannot be created, opened or written; the message names the path.
class PrefsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class PrefType { Int, String };

/// One stored value, as listed by PreferencesStore::entries().
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;         ///< meaningful when type is Int
    std::string stringValue;  ///< meaningful when type is String
};

/// A store file moved out of the way as damaged, with the time it was moved.
struct MovedAsideStore {
    std::filesystem::path file;
    std::string movedAt;  ///< "YYYY-mm-dd HH:MM:SS", local time
};

/// What open() found and did about a damaged store (all zero when the store was sound).
struct StoreRecovery {
    bool damaged = false;          ///< the file was moved aside and a fresh store made
    std::size_t keptFromFile = 0;  ///< values read from the damaged file
    std::size_t fromBackup = 0;    ///< values only the backup copy still held
    bool someLost = false;         ///< values known or likely to be lost (after the backup too)
};

/// What the player has not been told yet about a store (see PreferencesStore::takeNotices).
struct StoreNotices {
    bool restored = false;           ///< open() found the store damaged and refilled a fresh one
    bool someLost = false;           ///< ... and values are known or likely to be lost
    std::uint64_t failedWrites = 0;  ///< writes refused since the last call
};

class PreferencesStore {
  public:
    /// Size limits of one stored key and one string value; longer ones are refused with a
    /// PrefsError naming the limit.
    static constexpr std::size_t kMaxKeyBytes = 1024;
    static constexpr std::size_t kMaxValueBytes = 1024 * 1024;

    /// Opens the store at `path`, creating the file and its parent directories if missing.
    /// Its integrity and table layout are checked before anything is changed. A file that is
    /// not a database, fails its integrity check or is not a store of this game is renamed
    /// "<path>.corrupt-<YYYYmmdd-HHMMSS>" (kept, never deleted) and a fresh store is made
    /// holding the values that could still be read from it; one warning says how many were
    /// kept and lost. A store that passes its check is first copied whole (SQLite's online
    /// backup, checked and synced) to "<path>.backup"; a damaged one is refilled from that copy
    /// and then from what the damaged file still holds (its values win, being newer). Throws
    /// PrefsError when the directory or file cannot be created or written.
    static std::unique_ptr<PreferencesStore> open(const std::filesystem::path& path);
    /// Opens an existing store for reading only; no file is created or changed (its journal
    /// index included). Returns nullptr when nothing is at `path`. Throws PrefsError when
    /// something else than a readable store of this game is there (a directory included).
    /// Writes on such a store throw PrefsError.
    static std::unique_ptr<PreferencesStore> openReadOnly(const std::filesystem::path& path);
    /// The files moved aside from `path` as damaged, oldest first.
    static std::vector<MovedAsideStore> movedAside(const std::filesystem::path& path);

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    /// Typed reads: a key that is missing or holds the other type gives the default (reads
    /// never store anything).
    int getInt(std::string_view key, int defaultValue) const;
    std::optional<int> findInt(std::string_view key) const;
    std::string getString(std::string_view key, std::string defaultValue) const;
    /// The string under `key`, or "" when there is none.
    std::string getString(std::string_view key) const;
    std::optional<std::string> findString(std::string_view key) const;
    /// Whether `key` holds a value of either type.
    bool hasKey(std::string_view key) const;

    /// Writes replace whatever the key held, of either type, and are committed at once.
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    /// Removes `key`; nothing happens when it is missing.
    void deleteKey(std::string_view key);
    /// Makes every write so far durable on disk now (checkpoint and sync). Inside a
    /// transaction it waits for the transaction's own sync at its end.
    void save();

    /// Runs `writes` and commits the setInt/setString/deleteKey calls it makes as one
    /// transaction, synced to disk before this returns (a power cut after it keeps them all;
    /// one before it keeps none). When `writes` throws, none of its writes are kept and the
    /// exception goes on. A call inside another one joins it: its writes are undone alone
    /// when it throws, and become durable with the outer one.
    void transaction(const std::function<void()>& writes);
    /// Whether a transaction() is running.
    bool inTransaction() const;
    /// Changes at every write made through this store (set, delete, a transaction's start and
    /// end, kept or undone), whether or not SQLite took it. A value read while it stays the
    /// same is still what this process last stored.
    std::uint64_t revision() const;

    /// Every stored value, sorted by key (byte order).
    std::vector<PrefEntry> entries() const;

    const std::filesystem::path& path() const;
    bool readOnly() const;
    /// What open() recovered from a damaged store.
    const StoreRecovery& recovery() const;
    /// Writes (and commits) that SQLite refused so far, such as on a full or read-only disk:
    /// a player-facing notice watches it.
    std::uint64_t failedWrites() const;
    /// Hands over, once each, the damage open() found and the writes refused since the last
    /// call, for a notice to the player.
    StoreNotices takeNotices();
    /// The backup copy of the store at `path`.
    static std::filesystem::path backupPath(const std::filesystem::path& path);

  private:
    struct Impl;
    explicit PreferencesStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
