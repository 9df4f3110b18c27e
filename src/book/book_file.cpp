#include "book/book_file.h"

#include "platform/sqlite_db.h"

bool CreateBookFile(const std::string& path) {
    try {
        SqliteDb db;
        db.open(path, /*create=*/true);
        db.exec("PRAGMA page_size = 4096;");
        db.exec("PRAGMA default_cache_size = 8000;");
        db.exec("PRAGMA count_changes = 0;");
        db.exec("PRAGMA journal_mode = WAL;");
        db.exec("PRAGMA synchronous = 0;");
        db.exec(
            "create table qvvyn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vkey] INTEGER, [vmove] INTEGER, "
            "[vscore] INTEGER, [vwin] INTEGER, [vdraw] INTEGER, [vlost] INTEGER, [vvalid] INTEGER, [vmemo] BLOB, "
            "[vindex] INTEGER);");
        db.exec("create index idxkey on qvvyn(vkey);");
        db.exec("create index idxmv on qvvyn(vmove);");
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}
