#include "engine/prefs/preferences_store.h"

#include <cstring>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "sqlite_db.h"

namespace engine {
namespace {

using detail::DbHandle;
using detail::SqliteFailure;
using detail::StmtHandle;
using detail::StmtUse;

// A second process holding the write lock makes us wait this long before a write fails.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kIntType = "int";
constexpr const char* kStringType = "string";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'string')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + text + "\"".
std::string inQuotes(const std::filesystem::path& path) {
    std::string out = path.string();
    out.insert(out.begin(), '"');
    out.push_back('"');
    return out;
}

/// The file could be opened but is not a usable store: move it aside and start again.
struct CorruptStore {
    std::string reason;
};

DbHandle openConnection(const std::filesystem::path& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        const std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw PrefsError("cannot open preferences store " + inQuotes(path) + ": " + message);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

// Settings, integrity check, schema and a write lock taken once, so that an unwritable
// store fails here and not at the first write.
void prepareWritable(sqlite3* db, const std::filesystem::path& path) {
    try {
        const std::string mode = detail::queryText(db, "PRAGMA journal_mode=WAL");
        if (mode != "wal") {
            throw PrefsError("cannot use preferences store " + inQuotes(path) +
                             ": write-ahead journal unavailable (journal mode \"" + mode + "\")");
        }
        detail::exec(db, "PRAGMA synchronous=NORMAL");
        const std::string check = detail::queryText(db, "PRAGMA integrity_check");
        if (check != "ok") throw CorruptStore{"integrity check: " + check};
        detail::exec(db, kCreateTable);
        detail::exec(db, "BEGIN IMMEDIATE; COMMIT;");
    } catch (const SqliteFailure& failure) {
        if (detail::isCorruption(failure.code)) throw CorruptStore{failure.message};
        throw PrefsError("cannot write preferences store " + inQuotes(path) + ": " +
                         failure.message);
    }
}

std::string timestampNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Renames the store (and its journal files, kept beside it under the new name) out of the
// way; returns the new name of the main file.
std::filesystem::path moveAside(const std::filesystem::path& path) {
    const std::string base = path.string() + ".corrupt-" + timestampNow();
    std::filesystem::path target = base;
    for (int n = 2; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = path.string() + suffix;
        std::error_code ec;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, target.string() + suffix, ec);
        if (ec) {
            throw PrefsError("cannot move corrupt preferences store " + inQuotes(from) + " to " +
                             inQuotes(target.string() + suffix) + ": " + ec.message());
        }
    }
    return target;
}

// An in-memory, read-only copy of the database file.
DbHandle openSnapshot(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PrefsError("cannot read preferences store " + inQuotes(path));
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DbHandle db = openConnection(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    if (bytes.empty()) return db;
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
    if (!image) throw PrefsError("out of memory reading preferences store " + inQuotes(path));
    std::memcpy(image, bytes.data(), bytes.size());
    // Header bytes 18 and 19 mark a write-ahead-journal database; the copy has no journal.
    constexpr std::size_t kHeaderSize = 100;
    if (bytes.size() >= kHeaderSize && image[18] == 2 && image[19] == 2) {
        image[18] = 1;
        image[19] = 1;
    }
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    const int rc =
        sqlite3_deserialize(db.get(), "main", image, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        throw PrefsError("cannot read preferences store " + inQuotes(path) + ": " +
                         sqlite3_errmsg(db.get()));
    }
    return db;
}

}  // namespace

struct PreferencesStore::Impl {
    std::filesystem::path path;
    bool readOnly = false;
    DbHandle db;
    StmtHandle select;
    StmtHandle upsert;
    StmtHandle remove;
    StmtHandle all;
    int transactionDepth = 0;

    // Runs statements of the store's own; failures become PrefsError naming `action`.
    void run(const char* sql, const std::string& action) const {
        try {
            detail::exec(db.get(), sql);
        } catch (const SqliteFailure& failure) {
            throw PrefsError("cannot " + action + " in preferences store " + inQuotes(path) + ": " +
                             failure.message);
        }
    }

    void prepareStatements() {
        try {
            select =
                detail::prepare(db.get(), "SELECT type, value FROM preferences WHERE key = ?1");
            all =
                detail::prepare(db.get(), "SELECT key, type, value FROM preferences ORDER BY key");
            if (!readOnly) {
                upsert = detail::prepare(db.get(),
                                         "INSERT INTO preferences (key, type, value) "
                                         "VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE "
                                         "SET type = excluded.type, value = excluded.value");
                remove = detail::prepare(db.get(), "DELETE FROM preferences WHERE key = ?1");
            }
        } catch (const SqliteFailure& failure) {
            throw PrefsError("cannot use preferences store " + inQuotes(path) + ": " +
                             failure.message);
        }
    }

    [[noreturn]] void fail(const std::string& action, std::string_view key) const {
        throw PrefsError("cannot " + action + " key \"" + std::string(key) +
                         "\" in preferences store " + inQuotes(path) + ": " +
                         sqlite3_errmsg(db.get()));
    }

    void checkWritable(std::string_view key) const {
        if (readOnly) {
            throw PrefsError("cannot write key \"" + std::string(key) + "\": preferences store " +
                             inQuotes(path) + " is open read-only");
        }
    }

    // Runs `onRow(stmt)` when the key holds a value of type `type` (nullptr: any type).
    template <typename OnRow>
    bool lookup(std::string_view key, const char* type, OnRow&& onRow) const {
        // A key over the limit can never have been stored.
        if (key.size() > PreferencesStore::kMaxKeyBytes) return false;
        StmtUse use(select.get());
        bindText(use.get(), 1, key, key);
        const int rc = sqlite3_step(use.get());
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) fail("read", key);
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
        if (type && (!stored || std::string_view(stored) != type)) return false;
        onRow(use.get());
        return true;
    }

    // Keys and values over the limits are refused before SQLite sees them.
    void checkSize(std::string_view key, std::optional<std::string_view> value) const {
        if (key.size() > PreferencesStore::kMaxKeyBytes) {
            throw PrefsError("cannot write a key of " + std::to_string(key.size()) +
                             " bytes in preferences store " + inQuotes(path) +
                             ": keys are limited to " +
                             std::to_string(PreferencesStore::kMaxKeyBytes) + " bytes");
        }
        if (value && value->size() > PreferencesStore::kMaxValueBytes) {
            throw PrefsError("cannot write key \"" + std::string(key) + "\" in preferences store " +
                             inQuotes(path) + ": its value of " + std::to_string(value->size()) +
                             " bytes is over the limit of " +
                             std::to_string(PreferencesStore::kMaxValueBytes) + " bytes");
        }
    }

    void bindText(sqlite3_stmt* stmt, int index, std::string_view text,
                  std::string_view key) const {
        if (sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC) != SQLITE_OK) {
            fail("bind", key);
        }
    }

    void write(std::string_view key, const char* type, std::optional<std::string_view> text,
               auto bindValue) {
        checkWritable(key);
        checkSize(key, text);
        StmtUse use(upsert.get());
        bindText(use.get(), 1, key, key);
        bindText(use.get(), 2, type, key);
        bindValue(use.get());
        if (sqlite3_step(use.get()) != SQLITE_DONE) fail("write", key);
    }
};

PreferencesStore::PreferencesStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferencesStore::~PreferencesStore() = default;

std::unique_ptr<PreferencesStore> PreferencesStore::open(const std::filesystem::path& path) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            throw PrefsError("cannot create preferences directory " + inQuotes(path.parent_path()) +
                             ": " + ec.message());
        }
    }
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    impl->db = openConnection(path, kFlags);
    try {
        prepareWritable(impl->db.get(), path);
    } catch (const CorruptStore& corrupt) {
        impl->db.reset();
        const std::filesystem::path aside = moveAside(path);
        Log::warning("preferences store " + inQuotes(path) + " is corrupt (" + corrupt.reason +
                     "); moved it to " + inQuotes(aside) + " and started a fresh store");
        impl->db = openConnection(path, kFlags);
        try {
            prepareWritable(impl->db.get(), path);
        } catch (const CorruptStore& again) {
            throw PrefsError("fresh preferences store " + inQuotes(path) +
                             " is unusable: " + again.reason);
        }
    }
    impl->prepareStatements();
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(std::move(impl)));
}

std::unique_ptr<PreferencesStore> PreferencesStore::openReadOnly(
    const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->readOnly = true;
    // With no journal beside it, no process has the store open and the file holds every
    // value: read a copy in memory, since opening the file itself would create journal files.
    // While a journal exists, read through it to see what a running writer committed.
    if (std::filesystem::exists(path.string() + "-wal", ec)) {
        impl->db = openConnection(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    } else {
        impl->db = openSnapshot(path);
    }
    try {
        // A store that has never been written has no table yet: it reads as empty.
        if (detail::queryText(impl->db.get(),
                              "SELECT name FROM sqlite_schema WHERE name = 'preferences'")
                .empty()) {
            detail::exec(impl->db.get(),
                         "CREATE TEMP TABLE preferences (key TEXT PRIMARY KEY, "
                         "type TEXT, value) WITHOUT ROWID");
        }
    } catch (const SqliteFailure& failure) {
        throw PrefsError("cannot read preferences store " + inQuotes(path) + ": " +
                         failure.message);
    }
    impl->prepareStatements();
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(std::move(impl)));
}

int PreferencesStore::getInt(std::string_view key, int defaultValue) const {
    return findInt(key).value_or(defaultValue);
}

std::optional<int> PreferencesStore::findInt(std::string_view key) const {
    std::optional<int> result;
    impl_->lookup(key, kIntType, [&](sqlite3_stmt* row) { result = sqlite3_column_int(row, 1); });
    return result;
}

std::string PreferencesStore::getString(std::string_view key, std::string defaultValue) const {
    std::optional<std::string> found = findString(key);
    return found ? std::move(*found) : std::move(defaultValue);
}

std::string PreferencesStore::getString(std::string_view key) const {
    return getString(key, std::string());
}

std::optional<std::string> PreferencesStore::findString(std::string_view key) const {
    std::optional<std::string> result;
    impl_->lookup(key, kStringType, [&](sqlite3_stmt* row) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 1));
        result.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    });
    return result;
}

bool PreferencesStore::hasKey(std::string_view key) const {
    return impl_->lookup(key, nullptr, [](sqlite3_stmt*) {});
}

void PreferencesStore::setInt(std::string_view key, int value) {
    impl_->write(key, kIntType, std::nullopt,
                 [value](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 3, value); });
}

void PreferencesStore::setString(std::string_view key, std::string_view value) {
    impl_->write(key, kStringType, value,
                 [&](sqlite3_stmt* stmt) { impl_->bindText(stmt, 3, value, key); });
}

void PreferencesStore::deleteKey(std::string_view key) {
    impl_->checkWritable(key);
    if (key.size() > kMaxKeyBytes) return;  // never stored
    StmtUse use(impl_->remove.get());
    impl_->bindText(use.get(), 1, key, key);
    if (sqlite3_step(use.get()) != SQLITE_DONE) impl_->fail("delete", key);
}

void PreferencesStore::save() {
    if (impl_->readOnly || impl_->transactionDepth > 0) return;
    // A full checkpoint syncs the journal and then the database file.
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_FULL,
                                             nullptr, nullptr);
    if (rc == SQLITE_BUSY) {
        Log::warning("preferences store " + inQuotes(impl_->path) +
                     ": another process kept the save waiting; writes are committed, the "
                     "final sync happens at the next save");
    } else if (rc != SQLITE_OK) {
        throw PrefsError("cannot save preferences store " + inQuotes(impl_->path) + ": " +
                         sqlite3_errmsg(impl_->db.get()));
    }
}

void PreferencesStore::transaction(const std::function<void()>& writes) {
    Impl& impl = *impl_;
    impl.checkWritable("*");
    const int level = impl.transactionDepth;
    const std::string savepoint = "nested" + std::to_string(level);
    if (level == 0) {
        // Commits sync the journal while this is on: the transaction is on disk once
        // COMMIT returns, not merely handed to the operating system.
        impl.run("PRAGMA synchronous=FULL", "begin a transaction");
        try {
            impl.run("BEGIN IMMEDIATE", "begin a transaction");
        } catch (...) {
            impl.run("PRAGMA synchronous=NORMAL", "end a transaction");
            throw;
        }
    } else {
        impl.run(("SAVEPOINT " + savepoint).c_str(), "begin a nested transaction");
    }
    ++impl.transactionDepth;
    auto undo = [&] {
        --impl.transactionDepth;
        try {
            if (level == 0) {
                impl.run("ROLLBACK", "roll back a transaction");
                impl.run("PRAGMA synchronous=NORMAL", "end a transaction");
            } else {
                impl.run(("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint).c_str(),
                         "roll back a nested transaction");
            }
        } catch (const PrefsError& error) {
            // The first failure is the one the caller hears about.
            Log::warning(error.what());
        }
    };
    try {
        writes();
    } catch (...) {
        undo();
        throw;
    }
    if (level > 0) {
        --impl.transactionDepth;
        impl.run(("RELEASE " + savepoint).c_str(), "end a nested transaction");
        return;
    }
    try {
        impl.run("COMMIT", "commit a transaction");
    } catch (...) {
        undo();
        throw;
    }
    --impl.transactionDepth;
    impl.run("PRAGMA synchronous=NORMAL", "end a transaction");
}

bool PreferencesStore::inTransaction() const {
    return impl_->transactionDepth > 0;
}

std::vector<PrefEntry> PreferencesStore::entries() const {
    std::vector<PrefEntry> result;
    StmtUse use(impl_->all.get());
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        PrefEntry entry;
        sqlite3_stmt* row = use.get();
        const auto* key = static_cast<const char*>(sqlite3_column_blob(row, 0));
        entry.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        if (type && std::string_view(type) == kStringType) {
            entry.type = PrefType::String;
            const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 2));
            entry.stringValue.assign(text ? text : "",
                                     static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
        } else {
            entry.type = PrefType::Int;
            entry.intValue = sqlite3_column_int(row, 2);
        }
        result.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) impl_->fail("list", "*");
    return result;
}

const std::filesystem::path& PreferencesStore::path() const {
    return impl_->path;
}

bool PreferencesStore::readOnly() const {
    return impl_->readOnly;
}

}  // namespace engine
