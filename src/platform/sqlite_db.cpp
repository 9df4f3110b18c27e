#include "platform/sqlite_db.h"

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/file_names.h"

SqliteError::SqliteError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}

namespace {

SqliteError errorOf(sqlite3* db, int rc, const std::string& what) {
    std::string message = what;
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return SqliteError(rc, message);
}

}  // namespace

// ---- SqliteQuery ----

SqliteQuery::SqliteQuery(SqliteQuery&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)),
      m_eof(std::exchange(other.m_eof, true)),
      m_failed(std::exchange(other.m_failed, false)),
      m_borrowed(other.m_borrowed) {}

SqliteQuery& SqliteQuery::operator=(SqliteQuery&& other) noexcept {
    if (this != &other) {
        release();
        m_statement = std::exchange(other.m_statement, nullptr);
        m_eof = std::exchange(other.m_eof, true);
        m_failed = std::exchange(other.m_failed, false);
        m_borrowed = other.m_borrowed;
    }
    return *this;
}

SqliteQuery::~SqliteQuery() { release(); }

SqliteQuery SqliteQuery::Failed() {
    SqliteQuery failed;
    failed.m_failed = true;
    return failed;
}

void SqliteQuery::release() {
    if (m_borrowed)
        sqlite3_reset(m_statement);
    else
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

void SqliteQuery::nextRow() {
    if (!m_statement) {
        m_eof = true;
        return;
    }
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return;
    m_eof = true;
    if (rc != SQLITE_DONE) {
        m_failed = true;
        release();
    }
}

bool SqliteQuery::hasColumn(int column) const {
    return m_statement && !m_eof && column >= 0 && column < sqlite3_column_count(m_statement);
}

int SqliteQuery::fieldIndex(std::string_view name) const {
    if (!m_statement) return -1;
    int count = sqlite3_column_count(m_statement);
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(m_statement, i);
        if (columnName && name == columnName) return i;
    }
    return -1;
}

bool SqliteQuery::fieldIsNull(int column) const {
    return !hasColumn(column) || sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::string SqliteQuery::getStringField(int column) const {
    if (fieldIsNull(column)) return {};
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return text ? std::string(text, sqlite3_column_bytes(m_statement, column)) : std::string();
}

int SqliteQuery::getIntField(int column) const {
    return fieldIsNull(column) ? 0 : sqlite3_column_int(m_statement, column);
}

std::int64_t SqliteQuery::getInt64Field(int column) const {
    return fieldIsNull(column) ? 0 : sqlite3_column_int64(m_statement, column);
}

double SqliteQuery::getDoubleField(int column) const {
    return fieldIsNull(column) ? 0 : sqlite3_column_double(m_statement, column);
}

bool SqliteQuery::fieldIsInteger(int column) const {
    return hasColumn(column) && sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

std::optional<std::int64_t> SqliteQuery::integerField(int column) const {
    if (!hasColumn(column) || sqlite3_column_type(m_statement, column) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(m_statement, column);
}

std::vector<unsigned char> SqliteQuery::getBlobField(int column) const {
    if (fieldIsNull(column)) return {};
    auto data = static_cast<const unsigned char*>(sqlite3_column_blob(m_statement, column));
    int size = sqlite3_column_bytes(m_statement, column);
    return data ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

// ---- SqliteStatement ----

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_db = other.m_db;
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

void SqliteStatement::check(int rc) const {
    if (rc != SQLITE_OK) throw errorOf(m_db, rc, "binding a parameter");
}

void SqliteStatement::bind(int parameter, std::string_view utf8Text) {
    check(sqlite3_bind_text(m_statement, parameter, utf8Text.data(), static_cast<int>(utf8Text.size()),
                            SQLITE_TRANSIENT));
}

void SqliteStatement::bind(int parameter, std::int64_t value) {
    check(sqlite3_bind_int64(m_statement, parameter, value));
}

void SqliteStatement::bindDouble(int parameter, double value) {
    check(sqlite3_bind_double(m_statement, parameter, value));
}

void SqliteStatement::bindBlob(int parameter, const void* data, int size) {
    check(sqlite3_bind_blob(m_statement, parameter, data, size, SQLITE_TRANSIENT));
}

void SqliteStatement::bindInPlace(int parameter, std::string_view utf8Text) {
    check(sqlite3_bind_text(m_statement, parameter, utf8Text.data(), static_cast<int>(utf8Text.size()), SQLITE_STATIC));
}

void SqliteStatement::bindBlobInPlace(int parameter, const void* data, int size) {
    check(sqlite3_bind_blob(m_statement, parameter, data, size, SQLITE_STATIC));
}

void SqliteStatement::bindNull(int parameter) { check(sqlite3_bind_null(m_statement, parameter)); }

int SqliteStatement::execDML() {
    int rc;
    while ((rc = sqlite3_step(m_statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        SqliteError error = errorOf(m_db, rc, "running a statement");
        sqlite3_reset(m_statement);
        throw error;
    }
    sqlite3_reset(m_statement);
    return sqlite3_changes(m_db);
}

int SqliteStatement::execDMLAndUnbind() {
    struct Unbind {
        sqlite3_stmt* statement;
        ~Unbind() { sqlite3_clear_bindings(statement); }
    } unbind{m_statement};
    return execDML();
}

SqliteQuery SqliteStatement::query() noexcept {
    SqliteQuery rows(m_statement, false, /*borrowed=*/true);
    rows.nextRow();
    return rows;
}

void SqliteStatement::reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

// ---- SqliteDb ----

SqliteDb::~SqliteDb() { close(); }

void SqliteDb::open(const std::string& gbkPath, bool create) {
    openWithFlags(gbkPath, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
}

void SqliteDb::openForOneThread(const std::string& gbkPath, bool create) {
    openWithFlags(gbkPath, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX);
}

void SqliteDb::openReadOnly(const std::string& gbkPath) { openWithFlags(gbkPath, SQLITE_OPEN_READONLY); }

void SqliteDb::openReadOnlyBeside(const SqliteDb& other, const char* vfs) {
    const std::string name = other.mainFileName();
    close();
    if (name.empty()) throw SqliteError(SQLITE_CANTOPEN, "opening a second connection: no database file");
    sqlite3* db = nullptr;
    // Such a reader serves one thread at a time: without SQLite's lock around each call, 6% of a
    // long read less.
    const int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs);
    adopt(db, rc, "opening " + name);
}

void SqliteDb::openWithFlags(const std::string& gbkPath, int flags) {
    close();
    // SQLite takes an empty name for a private temporary database: never what a caller meant.
    const std::optional<std::filesystem::path> file = gbkPath.empty() ? std::nullopt : platform::ToOsPath(gbkPath);
    if (!file) throw SqliteError(SQLITE_CANTOPEN, "opening " + gbkPath + ": no such file name");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file->c_str(), &db, flags, nullptr);
    adopt(db, rc, "opening " + gbkPath);
}

void SqliteDb::openPrivateTemporary() {
    close();
    sqlite3* db = nullptr;
    // SQLite's name for such a database is the empty file name.
    const int rc = sqlite3_open_v2("", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    adopt(db, rc, "opening a temporary database");
}

void SqliteDb::adopt(sqlite3* db, int rc, const std::string& what) {
    if (rc != SQLITE_OK) {
        SqliteError error = errorOf(db, rc, what);
        sqlite3_close(db);
        throw error;
    }
    m_db = db;
    static std::atomic<std::uint64_t> opened{0};
    m_serial = ++opened;
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
}

void SqliteDb::stopWhen(const std::atomic<bool>* stop) {
    if (!m_db) return;
    if (!stop) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        m_db, 1000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        const_cast<std::atomic<bool>*>(stop));
}

void SqliteDb::close() {
    m_cache.clear();
    if (m_db) {
        // Statements still open keep the connection alive until they are finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_serial = 0;
    }
}

void SqliteDb::setBusyTimeout(int milliseconds) {
    m_busyTimeoutMs = milliseconds;
    if (m_db) sqlite3_busy_timeout(m_db, milliseconds);
}

void SqliteDb::exec(const std::string& sql) {
    if (!m_db) throw SqliteError(SQLITE_MISUSE, "database not open");
    char* message = nullptr;
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteError(rc, text);
    }
}

int SqliteDb::execScalar(const std::string& sql) const noexcept {
    SqliteQuery rows = query(sql);
    return rows.eof() ? 0 : rows.getIntField(0);
}

SqliteQuery SqliteDb::query(const std::string& sql) const noexcept {
    if (!m_db) return SqliteQuery::Failed();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        return SqliteQuery::Failed();
    }
    SqliteQuery rows(statement, false);
    rows.nextRow();
    return rows;
}

SqliteStatement SqliteDb::prepare(const std::string& sql) {
    if (!m_db) throw SqliteError(SQLITE_MISUSE, "database not open");
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
    if (rc != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        throw errorOf(m_db, rc == SQLITE_OK ? SQLITE_MISUSE : rc, "preparing a statement");
    }
    return SqliteStatement(m_db, statement);
}

SqliteStatement& SqliteDb::cachedStatement(const std::string& sql) {
    auto found = m_cache.find(sql);
    if (found == m_cache.end()) {
        if (!m_db) throw SqliteError(SQLITE_MISUSE, "database not open");
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK || !statement) {
            sqlite3_finalize(statement);
            throw errorOf(m_db, rc == SQLITE_OK ? SQLITE_MISUSE : rc, "preparing a statement");
        }
        found = m_cache.emplace(sql, SqliteStatement(m_db, statement)).first;
    }
    sqlite3_reset(found->second.m_statement);
    return found->second;
}

bool SqliteDb::tableExists(const std::string& table) const noexcept {
    if (!m_db) return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, "select count(*) from sqlite_master where type='table' and name=?;", -1, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    bool exists = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
    sqlite3_finalize(statement);
    return exists;
}

std::int64_t SqliteDb::lastRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

bool SqliteDb::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

std::int64_t SqliteDb::totalChanges() const { return m_db ? sqlite3_total_changes64(m_db) : 0; }

std::string SqliteDb::lastError() const { return m_db ? sqlite3_errmsg(m_db) : "database not open"; }

std::optional<std::string> SqliteDb::readMainFileBytes(std::int64_t offset, int count) const {
    sqlite3_file* file = nullptr;
    if (!m_db || count < 0 || sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(count), '\0');
    // A read past the end answers SQLITE_IOERR_SHORT_READ: not all of the bytes are there.
    if (file->pMethods->xRead(file, bytes.data(), count, offset) != SQLITE_OK) return std::nullopt;
    return bytes;
}

bool SqliteDb::mainFileMoved() const {
    int moved = 0;
    return m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

std::string SqliteDb::mainFileName() const {
    const char* name = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    return name ? name : "";
}

std::string SqliteDb::walFileName() const {
    const char* name = m_db ? sqlite3_db_filename(m_db, "main") : nullptr;
    return name && *name ? sqlite3_filename_wal(name) : "";
}

// ---- SqliteTransaction ----

SqliteTransaction::SqliteTransaction(SqliteDb& db) : m_db(db) { m_db.exec("begin transaction;"); }

SqliteTransaction::~SqliteTransaction() {
    if (m_done) return;
    try {
        m_db.exec("rollback transaction;");
    } catch (const SqliteError&) {
        // The transaction may already be gone (the connection rolled it back itself).
    }
}

void SqliteTransaction::commit() {
    m_db.exec("commit transaction;");
    m_done = true;
}

SqliteSavepoint::SqliteSavepoint(SqliteDb& db, const char* name) : m_db(db), m_name(name) {
    m_db.exec("savepoint " + m_name + ";");
}

SqliteSavepoint::~SqliteSavepoint() {
    if (m_done) return;
    try {
        // Rolling back to a savepoint leaves it open: the release ends it.
        m_db.exec("rollback to " + m_name + "; release " + m_name + ";");
    } catch (const SqliteError&) {
        // The connection may have rolled the whole transaction back itself.
    }
}

void SqliteSavepoint::release() {
    m_db.exec("release " + m_name + ";");
    m_done = true;
}
