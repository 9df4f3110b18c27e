#pragma once
// A thin RAII wrapper around SQLite shared by every database user.
//
// The callers rely on one asymmetry: reading (query, scalar query, stepping to the next row)
// never raises; a failing statement simply gives an empty result (end of rows, value 0).
// Everything else (open, exec, prepared statements, transactions) raises SqliteError.
// Texts cross this layer as UTF-8 bytes; converting to and from GBK is the caller's job.
// Values reach SQL only through bound parameters.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/timings.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message);
    int code() const { return m_code; }

private:
    int m_code;
};

// The rows of one query. Positioned on its first row after construction, or at its end when
// there is no row or the statement failed; failed() tells the two ends apart for callers that
// must not take a failed read for "no rows".
class SqliteQuery {
public:
    SqliteQuery() = default;
    SqliteQuery(SqliteQuery&&) noexcept;
    SqliteQuery& operator=(SqliteQuery&&) noexcept;
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;
    ~SqliteQuery();
    // A read that could not run: at its end and failed.
    static SqliteQuery Failed();

    bool eof() const { return m_eof; }
    // True when preparing the statement or stepping to a row failed.
    bool failed() const { return m_failed; }
    // Moves to the next row; at the end sets eof, on an error finalizes the statement (eof too).
    void nextRow();
    int fieldIndex(std::string_view name) const;  // -1 when absent
    bool fieldIsNull(int column) const;
    std::string getStringField(int column) const;  // NULL reads as ""
    int getIntField(int column) const;             // NULL reads as 0
    std::int64_t getInt64Field(int column) const;
    double getDoubleField(int column) const;  // NULL reads as 0; a text as its leading number
    bool fieldIsInteger(int column) const;
    // The value when it is stored as an integer, else nothing: for rows read by the hundred
    // thousand, one look at the column where fieldIsInteger and getInt64Field take three each.
    std::optional<std::int64_t> integerField(int column) const;
    std::vector<unsigned char> getBlobField(int column) const;

private:
    friend class SqliteDb;
    friend class SqliteStatement;
    SqliteQuery(sqlite3_stmt* statement, bool eof, bool borrowed = false)
        : m_statement(statement), m_eof(eof), m_borrowed(borrowed) {}
    bool hasColumn(int column) const;
    // Lets go of the statement: a borrowed one is reset for its next use, an own one finalized.
    void release();

    sqlite3_stmt* m_statement = nullptr;
    bool m_eof = true;
    bool m_failed = false;
    bool m_borrowed = false;  // the statement belongs to a SqliteStatement
};

// A prepared statement. Parameters are numbered from 1.
class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&&) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    void bind(int parameter, std::string_view utf8Text);
    void bind(int parameter, std::int64_t value);
    void bindDouble(int parameter, double value);
    void bindBlob(int parameter, const void* data, int size);
    // Bind the bytes where they lie, without the copy SQLite makes of them otherwise (a malloc and
    // a copy a value: a tenth of a book row's insert). They must stay as they are until the
    // statement has run and let go of them (execDMLAndUnbind, reset).
    void bindInPlace(int parameter, std::string_view utf8Text);
    void bindBlobInPlace(int parameter, const void* data, int size);
    void bindNull(int parameter);
    // Runs the statement to its end and returns the number of rows it changed.
    int execDML();
    // Runs like execDML, then unbinds every parameter, also when the run raises: a statement
    // kept in the cache holds no pointer to bytes bound in place after they are gone.
    int execDMLAndUnbind();
    // Runs the statement as a read with the parameters bound so far. Like SqliteDb::query it
    // never raises; the rows must be read before the statement is bound or run again, and the
    // query must end before the statement does.
    SqliteQuery query() noexcept;
    void reset();

private:
    friend class SqliteDb;
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : m_db(db), m_statement(statement) {}
    void check(int rc) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

class SqliteDb {
public:
    SqliteDb() = default;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    // Opens the file at the program's GBK path read-write, creating it when `create` is set (a
    // missing file fails otherwise). On failure, a name that is no GBK text or empty included,
    // the object stays without a connection and SqliteError is raised.
    void open(const std::string& gbkPath, bool create = true);
    // Opens like open a connection that one thread at a time uses (the calling thread alone, or
    // threads taking turns under a lock of the caller's): SQLite then locks nothing around each
    // call. A builder run makes hundreds of calls a game (values bound one by one); the game
    // database of 100,000 games took 26 s of CPU with the locks and 19-23 s without.
    void openForOneThread(const std::string& gbkPath, bool create = true);
    // Opens an existing file for reading only (another thread's reader beside a writing
    // connection); a write through it raises. Fails like open.
    void openReadOnly(const std::string& gbkPath);
    // Opens the main database file of the open connection `other` for reading only, under the
    // name SQLite itself uses for it, for use by one thread at a time, through the VFS of that
    // name (null: the default). Fails like open.
    void openReadOnlyBeside(const SqliteDb& other, const char* vfs = nullptr);
    // Opens a new private database of this connection alone, kept in a temporary file that
    // SQLite removes when the connection closes: only its page cache stays in memory.
    void openPrivateTemporary();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    void setBusyTimeout(int milliseconds);
    // Makes each statement of this connection fail once *stop is set, within a few thousand steps
    // of SQLite's machine (a long read ended from another thread); null lets them run again.
    void stopWhen(const std::atomic<bool>* stop);

    // Runs one or more statements; raises on failure.
    void exec(const std::string& sql);
    // First column of the first row as an integer; 0 when the statement fails or gives no row.
    int execScalar(const std::string& sql) const noexcept;
    // Never raises: a failing statement gives a query that is already at its end.
    SqliteQuery query(const std::string& sql) const noexcept;
    SqliteStatement prepare(const std::string& sql);
    // The statement of this text, prepared on first use and kept until the connection closes:
    // statements run again and again with other parameters skip parsing. Returned reset, with
    // the parameters of its last use still bound.
    SqliteStatement& cachedStatement(const std::string& sql);
    bool tableExists(const std::string& table) const noexcept;

    std::int64_t lastRowId() const;
    // A transaction begun by "begin" is open (its reads may see changes not yet committed).
    bool inTransaction() const;
    // Rows inserted, changed or deleted through this connection since it opened.
    std::int64_t totalChanges() const;
    // A number of this process given to each connection as it opens: whoever keeps what it read
    // through a connection tells a reopened one (perhaps another file) from the one it read.
    std::uint64_t serial() const { return m_serial; }
    std::string lastError() const;
    // Bytes of the main database file as they lie on disk, read through SQLite's own handle of
    // it: opening the file a second time and closing it would drop every POSIX lock this process
    // holds on it, the connection's included. Nothing when they cannot all be read. Inside a read
    // transaction no other connection changes them meanwhile.
    std::optional<std::string> readMainFileBytes(std::int64_t offset, int count) const;
    // The operating system's names SQLite uses for the main database file (symbolic links
    // followed) and for its write-ahead log beside it; empty while closed.
    std::string mainFileName() const;
    std::string walFileName() const;
    // Whether the main file's name no longer leads to the file that was opened: deleted, or
    // replaced by another file. Writes would still go to the old file and its log, and be lost.
    bool mainFileMoved() const;
    sqlite3* handle() const { return m_db; }

private:
    void openWithFlags(const std::string& gbkPath, int flags);
    void adopt(sqlite3* db, int rc, const std::string& what);

    sqlite3* m_db = nullptr;
    int m_busyTimeoutMs = platform::programTimings().database.busyTimeoutMs;
    std::uint64_t m_serial = 0;
    std::unordered_map<std::string, SqliteStatement> m_cache;
};

// Groups writes: "begin" on construction, "commit" on commit(), rollback when it goes out of
// scope without a commit (an exception on the way, for example).
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb& db);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();
    void commit();

private:
    SqliteDb& m_db;
    bool m_done = false;
};

// A nestable group of writes: on its own it is a transaction like the one above; inside an open
// transaction it undoes only its own writes when it goes out of scope without release(), and
// what it wrote goes to the file with the outer transaction's commit.
class SqliteSavepoint {
public:
    SqliteSavepoint(SqliteDb& db, const char* name);
    SqliteSavepoint(const SqliteSavepoint&) = delete;
    SqliteSavepoint& operator=(const SqliteSavepoint&) = delete;
    ~SqliteSavepoint();
    void release();

private:
    SqliteDb& m_db;
    std::string m_name;
    bool m_done = false;
};
