#include "engine/prefs/preferences_store.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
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

// These two strings are stored in the type column and must match the CHECK in kCreateTable, or
// writes would be refused.
constexpr const char* kIntType = "int";
constexpr const char* kStringType = "string";
// A store moved aside is named "<file>.corrupt-<YYYYmmdd-HHMMSS>".
constexpr const char* kMovedAsideInfix = ".corrupt-";

// The value column has no declared type, so integers and text keep their own storage class, which
// validEntry() relies on. Column names and order must agree with layoutProblem(), otherwise a
// store made here would be taken for a foreign file at its next opening.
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
    // Goes into the warning that open() logs after the store has been moved aside.
    std::string reason;
};

// Gives a connection with the busy timeout set, or throws PrefsError. It does not show that the
// file is a database: SQLite reads the content later, so damage surfaces at the first query.
DbHandle openConnection(const std::filesystem::path& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // SQLite can hand back a connection even when opening fails, and it still has to be closed;
    // the handle takes it over before rc is looked at.
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        const std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw PrefsError("cannot open preferences store " + inQuotes(path) + ": " + message);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    return db;
}

// Why the file's tables are not a store of this game, or "" when they are or it has none
// yet. Only reads.
std::string layoutProblem(sqlite3* db) {
    // SQLite's own objects, such as automatic indexes, are skipped. The underscore is escaped
    // because LIKE would otherwise match any character there, hiding a foreign table named
    // "sqlitefoo".
    StmtHandle objects = detail::prepare(
        db, "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    std::vector<std::string> others;
    bool hasTable = false;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(objects.get(), 1));
        const std::string what = std::string(type ? type : "?") + " \"" + (name ? name : "") + "\"";
        if (what == "table \"preferences\"") {
            hasTable = true;
        } else {
            others.push_back(what);
        }
    }
    // A loop that ends in anything but SQLITE_DONE was cut short by an error, so the list may be
    // incomplete and must not be judged.
    if (rc != SQLITE_DONE) throw SqliteFailure{rc, sqlite3_errmsg(db)};
    // One foreign object is enough to reject the file, even when a preferences table is there too.
    if (!others.empty()) return "it holds " + others.front() + ", which this game never makes";
    // A new or empty file passes, and prepareWritable() then creates the table in it.
    if (!hasTable) return "";
    StmtHandle columns = detail::prepare(db, "PRAGMA table_info(preferences)");
    std::string found;
    int primaryKey = -1;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        if (!found.empty()) found += ", ";
        found += name ? name : "";
        // In table_info, column 5 is the 1-based place in the primary key (0 when not part of it)
        // and column 0 is the column's index. For our own table this gives primaryKey = 0, the key
        // column, and found = "key, type, value".
        if (sqlite3_column_int(columns.get(), 5) == 1)
            primaryKey = sqlite3_column_int(columns.get(), 0);
    }
    if (rc != SQLITE_DONE) throw SqliteFailure{rc, sqlite3_errmsg(db)};
    if (found != "key, type, value" || primaryKey != 0) {
        return "its table \"preferences\" has columns (" + found +
               ") instead of (key, type, value) keyed by key";
    }
    return "";
}

// Integrity and layout are checked before anything is changed (the journal mode included),
// then settings, schema and a write lock taken once, so that an unwritable store fails here
// and not at the first write.
void prepareWritable(sqlite3* db, const std::filesystem::path& path) {
    try {
        const std::string check = detail::queryText(db, "PRAGMA integrity_check");
        if (check != "ok") throw CorruptStore{"integrity check: " + check};
        const std::string problem = layoutProblem(db);
        if (!problem.empty())
            throw CorruptStore{"not a preferences store of this game: " + problem};
        // SQLite answers with the mode now in force and need not raise an error when it cannot
        // switch, so the answer has to be compared.
        const std::string mode = detail::queryText(db, "PRAGMA journal_mode=WAL");
        if (mode != "wal") {
            throw PrefsError("cannot use preferences store " + inQuotes(path) +
                             ": write-ahead journal unavailable (journal mode \"" + mode + "\")");
        }
        // In this mode a commit survives the process being killed but is not synced on its own;
        // save() and transaction() add the syncing.
        detail::exec(db, "PRAGMA synchronous=NORMAL");
        detail::exec(db, kCreateTable);
        detail::exec(db, "BEGIN IMMEDIATE; COMMIT;");
    } catch (const SqliteFailure& failure) {
        // Damage leads to the file being moved aside. Other failures, such as a lock held too long
        // or missing write permission, become PrefsError, so a sound file is not renamed because
        // it was busy.
        if (detail::isCorruption(failure.code)) throw CorruptStore{failure.message};
        throw PrefsError("cannot write preferences store " + inQuotes(path) + ": " +
                         failure.message);
    }
}

// Gives 15 characters of local time, the fixed width that movedAside() parses back out of the file
// name.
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
    // The connection to this store must be closed first, as open() does, so that SQLite is not
    // working on files whose names change under it.
    const std::string base = path.string() + kMovedAsideInfix + timestampNow();
    std::filesystem::path target = base;
    // A second store moved within the same second gets "-2" after its timestamp, the next one
    // "-3", so an earlier one is not overwritten.
    for (int n = 2; std::filesystem::exists(target); ++n) target = base + "-" + std::to_string(n);
    // The suffix goes after the whole new name, giving "<target>-wal". SQLite looks for a journal
    // under exactly that name, which lets salvage() read it together with the file.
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
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): a database image, not a string
    std::memcpy(image, bytes.data(), bytes.size());
    // Header bytes 18 and 19 mark a write-ahead-journal database; the copy has no journal.
    constexpr std::size_t kHeaderSize = 100;
    std::size_t length = bytes.size();
    if (length >= kHeaderSize && image[18] == 2 && image[19] == 2) {
        image[18] = 1;
        image[19] = 1;
    }
    // A file cut short: SQLite refuses every read while the header counts more pages than
    // there are. The copy counts the whole pages that are left.
    if (length >= kHeaderSize) {
        std::uint32_t pageSize = (std::uint32_t{image[16]} << 8) | image[17];
        if (pageSize == 1) pageSize = 65536;
        const std::uint32_t counted = (std::uint32_t{image[28]} << 24) |
                                      (std::uint32_t{image[29]} << 16) |
                                      (std::uint32_t{image[30]} << 8) | image[31];
        if (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0 && length / pageSize >= 1 &&
            std::uint64_t{counted} * pageSize > length) {
            const auto whole = static_cast<std::uint32_t>(length / pageSize);
            image[28] = static_cast<unsigned char>(whole >> 24);
            image[29] = static_cast<unsigned char>(whole >> 16);
            image[30] = static_cast<unsigned char>(whole >> 8);
            image[31] = static_cast<unsigned char>(whole);
            length = std::size_t{whole} * pageSize;
        }
    }
    const auto size = static_cast<sqlite3_int64>(length);
    const int rc =
        sqlite3_deserialize(db.get(), "main", image, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        throw PrefsError("cannot read preferences store " + inQuotes(path) + ": " +
                         sqlite3_errmsg(db.get()));
    }
    return db;
}

// A copy of a store and its journal in a private temporary folder, so that SQLite can read
// the journal through a journal index of its own without touching the original files.
class PrivateCopy {
  public:
    // Copies the main file and, if there is one, its journal. The index is left out on purpose:
    // SQLite rebuilds it from the journal inside the private folder.
    explicit PrivateCopy(const std::filesystem::path& store) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pondrel-prefs-read-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so afterwards pattern holds the real folder
        // name. The folder is open to the current user alone.
        if (!::mkdtemp(pattern.data())) {
            throw PrefsError("cannot read preferences store " + inQuotes(store) +
                             ": no temporary folder for a private copy");
        }
        dir_ = pattern;
        file_ = dir_ / "copy.db";
        for (const char* suffix : {"", "-wal"}) {
            const std::filesystem::path from = store.string() + suffix;
            std::error_code ec;
            if (!std::filesystem::exists(from, ec)) continue;
            // The copies become "copy.db" and "copy.db-wal", keeping the name pairing by which
            // SQLite finds a journal.
            std::filesystem::copy_file(from, file_.string() + suffix, ec);
            if (ec) {
                throw PrefsError("cannot read preferences store " + inQuotes(from) + ": " +
                                 ec.message());
            }
        }
    }
    ~PrivateCopy() {
        // Errors go into ec and are dropped; a leftover temporary folder is no reason to throw
        // from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path dir_;
    std::filesystem::path file_;
};

// A URI for `path` that SQLite reads without interpreting '?', '#' or '%' in it.
std::string fileUri(const std::filesystem::path& path, std::string_view query) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(path).string()) {
        // These three have a meaning in a URI: '?' starts the query, '#' a fragment and '%' an
        // escape. For example '?' is byte 0x3F and becomes "%3F", so "/saves/a?b.db" with query
        // "mode=ro" gives "file:/saves/a%3Fb.db?mode=ro".
        if (c == '?' || c == '#' || c == '%') {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

/// What could still be read from a store moved aside.
struct Salvage {
    std::vector<PrefEntry> kept;
    int lost = 0;               ///< rows read but not valid values
    bool partlyUnread = false;  ///< a damaged part stopped the reading (more may be lost)
};

// One row as a value of this store, or nothing when it is not a valid one.
std::optional<PrefEntry> validEntry(sqlite3_stmt* row) {
    // Expects the columns key, type, value in that order. The file is damaged, so the table's
    // constraints cannot be relied on and each rule is tested again. The size limits matter most:
    // an oversized entry would make setString() throw later and undo the whole recovery
    // transaction.
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return std::nullopt;
    PrefEntry entry;
    entry.key.assign(static_cast<const char*>(sqlite3_column_blob(row, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    if (entry.key.size() > PreferencesStore::kMaxKeyBytes || !type) return std::nullopt;
    if (std::string_view(type) == kIntType && sqlite3_column_type(row, 2) == SQLITE_INTEGER) {
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        // An integer such as 2147483648 does not fit an int; it counts as lost instead of being
        // cut down to a wrong value.
        if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        entry.type = PrefType::Int;
        entry.intValue = static_cast<int>(value);
        return entry;
    }
    if (std::string_view(type) == kStringType && sqlite3_column_type(row, 2) == SQLITE_TEXT &&
        static_cast<std::size_t>(sqlite3_column_bytes(row, 2)) <=
            PreferencesStore::kMaxValueBytes) {
        entry.type = PrefType::String;
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 2));
        // SQLite returns null for zero-length content, which is a valid empty string here.
        entry.stringValue.assign(text ? text : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
        return entry;
    }
    return std::nullopt;
}

// Reads the rows SQLite can still reach, from both ends of the key order: a damaged page
// stops a scan, but the rows beyond it are reached from the other side.
void salvageFrom(sqlite3* db, Salvage& out) {
    // An invalid row is kept with an empty entry, so its key is still recognised when the other
    // scan reaches it and it is counted as lost once.
    std::map<std::string, std::optional<PrefEntry>> rows;
    for (const char* order : {"ASC", "DESC"}) {
        StmtHandle scan;
        try {
            scan = detail::prepare(
                db, std::string("SELECT key, type, value FROM preferences ORDER BY key ") + order);
        } catch (const SqliteFailure&) {
            out.partlyUnread = true;  // no table of ours is readable
            return;
        }
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            const auto* key = static_cast<const char*>(sqlite3_column_blob(scan.get(), 0));
            std::string name(key ? key : "",
                             static_cast<std::size_t>(sqlite3_column_bytes(scan.get(), 0)));
            // Leaves rc at SQLITE_ROW, so the test after the loop does not take meeting the first
            // scan for damage. Say keys a to j sit around a bad page holding e and f: the
            // ascending scan gives a to d, the descending one j to g.
            if (rows.count(name)) break;  // the scans met
            rows.emplace(std::move(name), validEntry(scan.get()));
        }
        if (rc == SQLITE_DONE) break;  // read to the end: the other direction has nothing more
        if (rc != SQLITE_ROW) out.partlyUnread = true;
    }
    // The map is ordered by key, so the kept entries come out sorted.
    for (auto& [key, entry] : rows) {
        if (entry) {
            out.kept.push_back(std::move(*entry));
        } else {
            ++out.lost;
        }
    }
}

// Never lets a PrefsError out: when neither way of reading works, the result is empty and marked
// partly unread, and open() can still give the player a fresh store.
Salvage salvage(const std::filesystem::path& aside) {
    Salvage out;
    try {
        // Through the journal first (it may hold the latest values), else the file alone.
        try {
            PrivateCopy copy(aside);
            DbHandle db = openConnection(copy.file(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
            Salvage viaJournal;
            salvageFrom(db.get(), viaJournal);
            // The journal route is accepted if it found a value or read everything. If it found
            // none and was stopped by damage, its result is dropped and the main file is tried
            // alone, since the journal itself may be the damaged part.
            if (!viaJournal.kept.empty() || !viaJournal.partlyUnread) return viaJournal;
        } catch (const PrefsError&) {
        }
        DbHandle db = openSnapshot(aside);
        salvageFrom(db.get(), out);
    } catch (const PrefsError&) {
        out.partlyUnread = true;
    }
    return out;
}

// The values of a backup copy; empty when there is none or it cannot be read.
std::vector<PrefEntry> backupValues(const std::filesystem::path& backup) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(backup, ec)) return {};
    Salvage out;
    try {
        DbHandle db = openSnapshot(backup);
        salvageFrom(db.get(), out);
    } catch (const PrefsError& e) {
        Log::warning(std::string("preferences backup not read: ") + e.what());
    }
    return out.kept;
}

// Copies the open, checked store whole to "<path>.backup": SQLite's online backup into a
// temporary file, checked, synced and renamed over the last copy. A failure is logged and
// leaves the last copy as it was: the game runs on without a fresh one.
void makeBackup(sqlite3* db, const std::filesystem::path& path) {
    const std::filesystem::path backup = PreferencesStore::backupPath(path);
    const std::filesystem::path tmp = backup.string() + ".tmp";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    try {
        {
            DbHandle copy = openConnection(
                tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
            sqlite3_backup* step = sqlite3_backup_init(copy.get(), "main", db, "main");
            if (!step) throw PrefsError(sqlite3_errmsg(copy.get()));
            const int rc = sqlite3_backup_step(step, -1);
            sqlite3_backup_finish(step);
            if (rc != SQLITE_DONE) throw PrefsError(sqlite3_errstr(rc));
            // The copy keeps the source's journal mode: back to a single self-contained file.
            detail::queryText(copy.get(), "PRAGMA journal_mode=DELETE");
            const std::string check = detail::queryText(copy.get(), "PRAGMA quick_check");
            if (check != "ok") throw PrefsError("the copy fails its check: " + check);
        }
        const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!synced) throw PrefsError("cannot sync it");
        std::filesystem::rename(tmp, backup, ec);
        if (ec) throw PrefsError("cannot rename it: " + ec.message());
    } catch (const PrefsError& e) {
        std::filesystem::remove(tmp, ec);
        Log::warning("preferences store " + inQuotes(path) + ": no backup copy made in " +
                     inQuotes(backup) + ": " + e.what());
    } catch (const SqliteFailure& failure) {
        std::filesystem::remove(tmp, ec);
        Log::warning("preferences store " + inQuotes(path) + ": no backup copy made in " +
                     inQuotes(backup) + ": " + failure.message);
    }
}

}  // namespace

struct PreferencesStore::Impl {
    std::filesystem::path path;
    bool readOnly = false;
    std::unique_ptr<PrivateCopy> copy;  // outlives the connection that reads it
    DbHandle db;
    StmtHandle select;
    StmtHandle upsert;
    StmtHandle remove;
    StmtHandle all;
    int transactionDepth = 0;
    std::uint64_t revision = 0;
    StoreRecovery recovery;
    mutable std::uint64_t failedWrites = 0;
    bool recoveryTold = false;
    std::uint64_t failuresTold = 0;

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
        // Needs the table to exist already, because SQLite resolves names while preparing. On a
        // read-only store upsert and remove stay empty, so the write paths must call
        // checkWritable() before using them.
        try {
            select =
                detail::prepare(db.get(), "SELECT type, value FROM preferences WHERE key = ?1");
            all =
                detail::prepare(db.get(), "SELECT key, type, value FROM preferences ORDER BY key");
            if (!readOnly) {
                // One row per key: writing a string over an int replaces type and value together,
                // so no value of the old type is left behind.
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

    // Takes the message from the connection's most recent error, so call it right after the
    // failing SQLite call.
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
        // The key is the primary key, so there is at most one row and one step is enough.
        const int rc = sqlite3_step(use.get());
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) fail("read", key);
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
        // A value of the other type is reported as missing, which is how the typed reads fall back
        // to their default.
        if (type && (!stored || std::string_view(stored) != type)) return false;
        // The row's pointers are valid until the statement is stepped again or reset, so a
        // callback has to copy what it wants to keep.
        onRow(use.get());
        return true;
    }

    // Keys and values over the limits are refused before SQLite sees them.
    void checkSize(std::string_view key, std::optional<std::string_view> value) const {
        // Limits count bytes, not characters, and are inclusive: a key of 1024 bytes passes and
        // one of 1025 is refused. They also keep the size well inside the int that bindText()
        // converts to.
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
        // SQLITE_STATIC means SQLite keeps the pointer without copying, so the text must stay
        // alive until the statement has run. The length is given explicitly, so the view needs no
        // terminating zero.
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
        if (sqlite3_step(use.get()) != SQLITE_DONE) {
            ++failedWrites;
            fail("write", key);
        }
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
    std::optional<CorruptStore> corrupt;
    try {
        prepareWritable(impl->db.get(), path);
    } catch (const CorruptStore& found) {
        corrupt = found;
    }
    if (!corrupt) {
        makeBackup(impl->db.get(), path);
        impl->prepareStatements();
        return std::unique_ptr<PreferencesStore>(new PreferencesStore(std::move(impl)));
    }
    impl->db.reset();
    const std::filesystem::path aside = moveAside(path);
    impl->db = openConnection(path, kFlags);
    try {
        prepareWritable(impl->db.get(), path);
    } catch (const CorruptStore& again) {
        throw PrefsError("fresh preferences store " + inQuotes(path) +
                         " is unusable: " + again.reason);
    }
    impl->prepareStatements();
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(std::move(impl)));
    // The values that can still be read go into the fresh store, all at once, over those of
    // the backup copy made at the last sound start (the damaged file's are newer).
    const Salvage saved = salvage(aside);
    std::map<std::string, const PrefEntry*> merged;
    const std::vector<PrefEntry> backedUp = backupValues(backupPath(path));
    for (const PrefEntry& entry : backedUp) merged[entry.key] = &entry;
    for (const PrefEntry& entry : saved.kept) merged[entry.key] = &entry;
    store->transaction([&] {
        for (const auto& [key, entry] : merged) {
            if (entry->type == PrefType::Int) {
                store->setInt(key, entry->intValue);
            } else {
                store->setString(key, entry->stringValue);
            }
        }
    });
    StoreRecovery& recovery = store->impl_->recovery;
    recovery.damaged = true;
    recovery.keptFromFile = saved.kept.size();
    recovery.fromBackup = merged.size() - saved.kept.size();
    recovery.someLost = saved.partlyUnread || saved.lost > 0;
    // The store is sound again: the next copy is of it.
    makeBackup(store->impl_->db.get(), path);
    std::string lost = std::to_string(saved.lost) + " lost";
    if (saved.partlyUnread) {
        lost = (saved.lost == 0 ? std::string("an unknown number") : "at least " + lost) +
               " lost: part of the file could not be read";
    }
    Log::warning("preferences store " + inQuotes(path) + " is corrupt (" + corrupt->reason +
                 "); moved it to " + inQuotes(aside) + " and started a fresh store with the " +
                 std::to_string(saved.kept.size()) + " values that could still be read (" + lost +
                 ")" +
                 (recovery.fromBackup
                      ? "; " + std::to_string(recovery.fromBackup) +
                            " more restored from the backup copy " + inQuotes(backupPath(path))
                      : std::string()));
    return store;
}

// Rebuilds the list from file names alone; the files are not opened. A folder that cannot be
// listed gives an empty or shorter result instead of an exception.
std::vector<MovedAsideStore> PreferencesStore::movedAside(const std::filesystem::path& path) {
    std::vector<MovedAsideStore> found;
    const std::string prefix = path.filename().string() + kMovedAsideInfix;
    std::error_code ec;
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : ".";
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Searching at position 0 makes this a "starts with" test. For a store "prefs.db" the
        // prefix is "prefs.db.corrupt-".
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        // YYYYmmdd-HHMMSS, maybe "-N" when several were moved in one second; not the journals.
        if (rest.size() < 15 || rest.find("-wal") != std::string::npos ||
            rest.find("-shm") != std::string::npos) {
            continue;
        }
        std::tm when{};
        // Skips names whose first 15 characters do not parse as a timestamp, such as a copy
        // somebody renamed by hand.
        if (!strptime(rest.substr(0, 15).c_str(), "%Y%m%d-%H%M%S", &when)) continue;
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &when);
        found.push_back({it->path(), text});
    }
    // Paths differ from the timestamp onwards, and its fixed width with the year first makes text
    // order the same as time order.
    std::sort(found.begin(), found.end(),
              [](const MovedAsideStore& a, const MovedAsideStore& b) { return a.file < b.file; });
    return found;
}

// Chooses between the live files, a private copy and a memory image by which journal files lie
// beside the store, then checks the layout before preparing statements. Unlike open(), it reports
// a damaged store with PrefsError and does not attempt a repair.
std::unique_ptr<PreferencesStore> PreferencesStore::openReadOnly(
    const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Tested before ec, because a missing file can set ec too, and that case is an answer and not
    // an error.
    if (status.type() == std::filesystem::file_type::not_found) return nullptr;
    if (ec)
        throw PrefsError("cannot read preferences store " + inQuotes(path) + ": " + ec.message());
    if (status.type() != std::filesystem::file_type::regular) {
        throw PrefsError("cannot read preferences store " + inQuotes(path) +
                         ": it is not a regular file");
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->readOnly = true;
    // No file of the store is changed, the journal index included:
    // - no journal beside it: no process has the store open and the file holds every value;
    //   read a copy in memory (opening the file itself would create journal files);
    // - a journal and its index: a writer may be running; read through both, with the index
    //   opened read-only so that not even SQLite's read marks are written;
    // - a journal without an index (left by a crash): read a private copy of both.
    const bool journal = std::filesystem::exists(path.string() + "-wal", ec);
    const bool index = std::filesystem::exists(path.string() + "-shm", ec);
    if (journal && index) {
        // The URI flag is needed for the query parameters to be understood; without it the whole
        // string would be taken as a file name.
        impl->db = openConnection(fileUri(path, "mode=ro&readonly_shm=1"),
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI);
    } else if (journal) {
        // Kept in impl, as the connection goes on reading from the temporary folder for as long as
        // the store is open.
        impl->copy = std::make_unique<PrivateCopy>(path);
        impl->db = openConnection(impl->copy->file(), SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    } else {
        impl->db = openSnapshot(path);
    }
    try {
        const std::string problem = layoutProblem(impl->db.get());
        if (!problem.empty()) {
            throw PrefsError("cannot read preferences store " + inQuotes(path) +
                             ": not a preferences store of this game: " + problem);
        }
        // A store that has never been written has no table yet: it reads as empty.
        if (detail::queryText(impl->db.get(),
                              "SELECT name FROM sqlite_schema WHERE name = 'preferences'")
                .empty()) {
            // A temporary table belongs to the connection and not to the file, so nothing is
            // written to the store. It lets the ordinary SELECT statements be prepared and find no
            // rows.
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
    // Column 1 is the value here, since the select statement returns type and value without the
    // key.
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
        // Built from pointer and length, so zero bytes inside the text survive. A stored empty
        // string gives an engaged optional holding "", which stays distinct from a missing key.
        result.emplace(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 1)));
    });
    return result;
}

bool PreferencesStore::hasKey(std::string_view key) const {
    return impl_->lookup(key, nullptr, [](sqlite3_stmt*) {});
}

void PreferencesStore::setInt(std::string_view key, int value) {
    ++impl_->revision;
    impl_->write(key, kIntType, std::nullopt,
                 [value](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 3, value); });
}

void PreferencesStore::setString(std::string_view key, std::string_view value) {
    ++impl_->revision;
    impl_->write(key, kStringType, value,
                 [&](sqlite3_stmt* stmt) { impl_->bindText(stmt, 3, value, key); });
}

void PreferencesStore::deleteKey(std::string_view key) {
    ++impl_->revision;
    impl_->checkWritable(key);
    if (key.size() > kMaxKeyBytes) return;  // never stored
    StmtUse use(impl_->remove.get());
    impl_->bindText(use.get(), 1, key, key);
    if (sqlite3_step(use.get()) != SQLITE_DONE) {
        ++impl_->failedWrites;
        impl_->fail("delete", key);
    }
}

void PreferencesStore::save() {
    // On a read-only store there is nothing to save, so unlike the write methods this returns
    // quietly. SQLite also cannot checkpoint while this connection is in the middle of a write
    // transaction.
    if (impl_->readOnly || impl_->transactionDepth > 0) return;
    // A full checkpoint syncs the journal and then the database file.
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_FULL,
                                             nullptr, nullptr);
    // Being kept waiting is a warning and not an error, because the data is already committed and
    // only its durability against power loss is delayed.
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
    // A commit or an undo changes what is stored, however this returns.
    struct Revise {
        std::uint64_t& revision;
        explicit Revise(std::uint64_t& r) : revision(r) { ++revision; }
        ~Revise() { ++revision; }
        Revise(const Revise&) = delete;
        Revise& operator=(const Revise&) = delete;
    } revise(impl.revision);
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
                // A failed COMMIT may have rolled the transaction back already.
                if (!sqlite3_get_autocommit(impl.db.get())) {
                    impl.run("ROLLBACK", "roll back a transaction");
                }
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
        ++impl.failedWrites;
        undo();
        throw;
    }
    --impl.transactionDepth;
    impl.run("PRAGMA synchronous=NORMAL", "end a transaction");
}

bool PreferencesStore::inTransaction() const {
    return impl_->transactionDepth > 0;
}

std::uint64_t PreferencesStore::revision() const {
    return impl_->revision;
}

std::vector<PrefEntry> PreferencesStore::entries() const {
    std::vector<PrefEntry> result;
    StmtUse use(impl_->all.get());
    int rc = SQLITE_OK;
    // Rows arrive already sorted, as the prepared statement orders by key and SQLite compares text
    // byte by byte by default.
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
            // Reached for a type other than "string", which under the table's CHECK means "int".
            entry.type = PrefType::Int;
            entry.intValue = sqlite3_column_int(row, 2);
        }
        result.push_back(std::move(entry));
    }
    // An error in the middle of the scan throws, so a caller does not mistake a partial list for
    // the whole store.
    if (rc != SQLITE_DONE) impl_->fail("list", "*");
    return result;
}

const std::filesystem::path& PreferencesStore::path() const {
    return impl_->path;
}

bool PreferencesStore::readOnly() const {
    return impl_->readOnly;
}

const StoreRecovery& PreferencesStore::recovery() const {
    return impl_->recovery;
}

std::uint64_t PreferencesStore::failedWrites() const {
    return impl_->failedWrites;
}

StoreNotices PreferencesStore::takeNotices() {
    Impl& impl = *impl_;
    StoreNotices notices;
    if (impl.recovery.damaged && !impl.recoveryTold) {
        notices.restored = true;
        notices.someLost = impl.recovery.someLost;
        impl.recoveryTold = true;
    }
    notices.failedWrites = impl.failedWrites - impl.failuresTold;
    impl.failuresTold = impl.failedWrites;
    return notices;
}

std::filesystem::path PreferencesStore::backupPath(const std::filesystem::path& path) {
    return path.string() + ".backup";
}

}  // namespace engine
