#include "base/config_databases.h"

#include "base/db_text.h"

SqliteDb g_dbConnect;
SqliteDb g_dbEngines;
SqliteDb g_dbVyns;
SqliteDb g_dbAccount;

namespace {

struct TableSchema {
    const char* name;
    const char* create;
};

constexpr TableSchema kConnTables[] = {
    {"conn",
     "create table if not exists conn([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vtitle] TEXT, "
     "[vx] INTEGER, [vy] INTEGER, "
     "[vfx] INTEGER, [vfy] INTEGER, [vw] INTEGER, [vr] INTEGER, [vrk] INTEGER, [vra] INTEGER, [vrb] INTEGER, "
     "[vrn] INTEGER, [vrr] INTEGER, [vrc] INTEGER, [vrp] INTEGER, "
     "[vbk] INTEGER, [vba] INTEGER, [vbb] INTEGER, [vbn] INTEGER, [vbr] INTEGER, [vbc] INTEGER, [vbp] INTEGER);"},
    {"connex",
     "create table if not exists connex([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vtitle] TEXT, "
     "[vx] INTEGER, [vy] INTEGER, "
     "[vfx] INTEGER, [vfy] INTEGER, [vw] INTEGER, [vh] INTEGER, [vr] INTEGER, [vmt] INTEGER, [vbt] INTEGER, "
     "[vpic] BLOB);"},
};

constexpr TableSchema kEnginesTables[] = {
    {"engines",
     "create table engines([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vidx] INTEGER, [vpath] TEXT, [vprot] INTEGER, "
     "[vleag] INTEGER, "
     "[vname] TEXT, [vcopyr] TEXT, [vauthor] TEXT, [vuser] TEXT, [velo] INTEGER, [vk] INTEGER, [vwinc] INTEGER, "
     "[vdrawc] INTEGER, [vfailc] INTEGER, "
     "[vscore] INTEGER, [vconfig] TEXT);"},
};

constexpr TableSchema kVynsTables[] = {
    {"vyns",
     "create table vyns([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vidx] INTEGER, [vname] TEXT, [vpath] TEXT, "
     "[vtype] INTEGER, [vside] INTEGER, [vuse] INTEGER);"},
};

constexpr TableSchema kAccountTables[] = {
    {"account", "create table account([id] INTEGER PRIMARY KEY AUTOINCREMENT, [vname] TEXT, [vpass] TEXT);"},
};

void execIgnoringErrors(SqliteDb& db, const char* sql) {
    try {
        db.exec(sql);
    } catch (const SqliteError&) {
        // A file that is not a database, or a read-only one: its users find the tables missing.
    }
}

template <size_t N>
void prepareFile(SqliteDb& db, const std::string& folder, const char* fileName, const TableSchema (&tables)[N],
                 bool pageSettings) {
    OpenConfigDatabase(db, folder, fileName);
    for (const TableSchema& table : tables) {
        if (db.tableExists(table.name)) continue;
        if (pageSettings) {
            // The link schemes hold 16800-byte template blobs: larger pages keep them compact.
            execIgnoringErrors(db, "PRAGMA page_size = 4096;");
            execIgnoringErrors(db, "PRAGMA default_cache_size = 8000;");
        }
        execIgnoringErrors(db, table.create);
    }
}

}  // namespace

bool OpenConfigDatabase(SqliteDb& db, const std::string& folder, const char* fileName) {
    if (db.isOpen()) return true;
    try {
        db.open(folder + fileName);
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

void OpenConfigDatabases(const std::string& folder) {
    prepareFile(g_dbConnect, folder, "connect.db", kConnTables, true);
    prepareFile(g_dbEngines, folder, "engines.db", kEnginesTables, false);
    prepareFile(g_dbVyns, folder, "vyns.db", kVynsTables, false);
    prepareFile(g_dbAccount, folder, "account.db", kAccountTables, false);
}

void CloseConfigDatabases() {
    g_dbConnect.close();
    g_dbEngines.close();
    g_dbVyns.close();
    g_dbAccount.close();
}
