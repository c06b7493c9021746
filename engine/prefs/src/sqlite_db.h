#pragma once
// Thin owning wrappers over a SQLite connection and its prepared statements.

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace engine::detail {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

/// A failed SQLite call: the result code and the connection's message.
struct SqliteFailure {
    int code;
    std::string message;
};

/// Prepares `sql` once; throws SqliteFailure.
StmtHandle prepare(sqlite3* db, std::string_view sql);
/// Runs statements without results; throws SqliteFailure.
void exec(sqlite3* db, const char* sql);
/// Runs `sql` and returns the first column of its first row as text ("" when no row).
std::string queryText(sqlite3* db, const char* sql);

/// Resets and unbinds a statement when the scope ends, so it is ready for the next use.
class StmtUse {
  public:
    explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StmtUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_;
};

/// True for result codes that mean the file is not a usable database.
inline bool isCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace engine::detail
