/*
 * Turns failed SQLite calls into SqliteFailure exceptions; queryText steps a statement from
 * prepare, while exec hands its SQL straight to sqlite3_exec.
 */
#include "sqlite_db.h"

namespace engine::detail {

StmtHandle prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) throw SqliteFailure{rc, sqlite3_errmsg(db)};
    return StmtHandle(stmt);
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // Copy the text before sqlite3_free releases it; without one, use the generic wording for
        // rc.
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteFailure{rc, message};
    }
}

std::string queryText(sqlite3* db, const char* sql) {
    StmtHandle stmt = prepare(db, sql);
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt.get(), 0);
        // SQL NULL arrives as a null pointer and reads as "", like no row. The returned string is
        // built before stmt is finalized, which frees text.
        return text ? reinterpret_cast<const char*>(text) : "";
    }
    if (rc != SQLITE_DONE) throw SqliteFailure{rc, sqlite3_errmsg(db)};
    return "";
}

}  // namespace engine::detail
