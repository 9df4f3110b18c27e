#pragma once
// The one handle to the configured game-database file. Everything but the builder's rewrite goes
// through it; the builder closes it first.
#include <string>

#include "platform/sqlite_db.h"

class CDjkDatabase {
public:
    CDjkDatabase() = default;
    ~CDjkDatabase() { Close(); }
    CDjkDatabase(const CDjkDatabase&) = delete;
    CDjkDatabase& operator=(const CDjkDatabase&) = delete;

    // Opens an existing file read-write (never creates one). A name without "/" lies in the
    // program folder. 1 when the file is open and holds the position table djkbk, else 0; a
    // valid SQLite file without it stays open (callers test IsOpen to go on).
    int Open(const std::string& gbkName);
    void Close();
    bool IsOpen() const { return m_db.isOpen(); }
    // The name as it was passed to Open; empty while closed.
    const std::string& Path() const { return m_path; }
    SqliteDb& Db() { return m_db; }

private:
    std::string m_path;
    SqliteDb m_db;
};
