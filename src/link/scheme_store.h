#pragma once
// Link schemes kept in "connect.db": table conn holds schemes read through per-square piece
// codes, table connex schemes that carry piece pictures. The scheme list is conn's rows in id
// order followed by connex's; a scheme is addressed by its table and row id.
#include <optional>
#include <string>
#include <vector>

#include "link/conn_scheme.h"
#include "platform/sqlite_db.h"

class SettingFile;

enum class SchemeTable { Conn, Connex };

struct SchemeId {
    SchemeTable table = SchemeTable::Conn;
    int id = 0;
    bool operator==(const SchemeId&) const = default;
};

struct SchemeListEntry {
    SchemeId id;
    std::string name;  // GBK
};

// The table a scheme belongs in: schemes with piece pictures (board types 418, 419, 901) go to
// connex, all others to conn.
SchemeTable TableFor(const ConnScheme& scheme);

// The text of a list item: the name, "@@" and the number with at least two digits.
std::string SchemeItemText(const std::string& name, int number);

// Every scheme in list order. Nothing when a table cannot be read.
std::optional<std::vector<SchemeListEntry>> ListSchemes(const SqliteDb& db);

// One scheme. Fields its table does not hold are left at their start values (no field of the
// scheme loaded before survives). Nothing when the row is missing or cannot be read.
std::optional<ConnScheme> LoadScheme(SqliteDb& db, SchemeId id);

// The writes tell whether they took effect; a failure changes nothing.
std::optional<SchemeId> InsertScheme(SqliteDb& db, const ConnScheme& scheme);
bool UpdateScheme(SqliteDb& db, SchemeId id, const ConnScheme& scheme);
bool RenameScheme(SqliteDb& db, SchemeId id, const std::string& name, const std::string& title);
bool DeleteScheme(SqliteDb& db, SchemeId id);

// The toolbar's scheme choice: the scheme at list index `index`, and how many schemes are
// listed. No scheme when the index matches no row.
struct SchemeChoice {
    std::optional<ConnScheme> scheme;
    int count = 0;
};
SchemeChoice ChooseScheme(const SqliteDb& db, int index);

// The scheme combo's choice (command ID_LINK_SCHEME_COMBO): opens "connect.db" when it is not open, makes the
// scheme at list index `index` the current one and remembers the index ([MyConnect] ChooseIndex),
// and counts the listed schemes into g_nSchemeCount. An index that matches no scheme changes
// only the count.
void OnLinkSchemeChosen(SqliteDb& db, const SettingFile& settings, int index);
