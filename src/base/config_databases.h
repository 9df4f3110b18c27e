#pragma once
// The four configuration databases in the program folder and their tables.

#include "platform/sqlite_db.h"

#include <string>

extern SqliteDb g_dbConnect;  // "connect.db": link schemes (conn, connex)
extern SqliteDb g_dbEngines;  // "engines.db": the engine list (engines)
extern SqliteDb g_dbVyns;     // "vyns.db": the book list (vyns)
extern SqliteDb g_dbAccount;  // "account.db": online platform log-ins (account)

// Opens every database that has no connection yet (a failed open is tried again next time)
// and creates every missing table. Never raises and shows nothing: a file that cannot be
// used leaves its object closed, and its users find it so. Safe to run any number of times.
// The folder is the program folder with its trailing '/'.
void OpenConfigDatabases(const std::string& folder);

// Closes the four connections (at exit, and between tests that use other folders).
void CloseConfigDatabases();

// Opens one database file of the program folder when it has no connection; false on failure.
bool OpenConfigDatabase(SqliteDb& db, const std::string& folder, const char* fileName);
