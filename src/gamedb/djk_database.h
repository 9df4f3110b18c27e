#pragma once
// The one handle to the configured game-database file. Everything but the builder's rewrite goes
// through it; the builder closes it first.
#include <string>

#include "platform/positioned_file.h"

#include "gamedb/djk_row_fill.h"
#include "platform/sqlite_db.h"

class CDjkDatabase {
public:
    CDjkDatabase() = default;
    ~CDjkDatabase() { Close(); }
    CDjkDatabase(const CDjkDatabase&) = delete;
    CDjkDatabase& operator=(const CDjkDatabase&) = delete;

    // Opens an existing file read-write (never creates one). A name without "/" lies in the
    // program folder. 1 when the file is open and holds the position table djkbk, else 0; a
    // valid SQLite file without it stays open (callers test IsOpen to go on). With the table, the
    // rows of the much-played positions are read ahead in the background (Fill).
    int Open(const std::string& gbkName);
    // The file a name given to Open stands for: a name without "/" lies in the program folder.
    static std::string FileOf(const std::string& gbkName);
    void Close();
    bool IsOpen() const { return m_db.isOpen(); }
    // The file at the opened name is still the one the connection reads: not removed, and not
    // replaced by another file (another copy of the program rebuilding it, a copy over it).
    bool StillOnDisk() const;
    // The name as it was passed to Open; empty while closed.
    const std::string& Path() const { return m_path; }
    // The connection for reading.
    SqliteDb& Db() { return m_db; }
    // The connection for a write: the reading ahead stops first, so that its read lock cannot
    // hold the write back.
    SqliteDb& DbToWrite();
    DjkRowFill& Fill() { return m_fill; }

private:
    std::string m_path;
    // The file as the connection opened it: the system's name and identity.
    std::string m_osPath;
    platform::FileIdentity m_identity;
    SqliteDb m_db;
    DjkRowFill m_fill;
};
