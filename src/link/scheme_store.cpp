#include "link/scheme_store.h"

#include <algorithm>
#include <cstdio>

#include "base/config_databases.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "link/link_options.h"
#include "link/link_state.h"
#include "platform/codepage.h"

namespace {

const char* TableName(SchemeTable table) { return table == SchemeTable::Conn ? "conn" : "connex"; }

// Names and titles are stored as UTF-8 bytes with one zero byte after them, as BLOB values.
std::vector<unsigned char> StoredText(const std::string& gbk) {
    const std::string utf8 = platform::GbkToUtf8(gbk).value_or(
        platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?"));
    std::vector<unsigned char> bytes(utf8.begin(), utf8.end());
    bytes.push_back(0);
    return bytes;
}

std::string ReadText(const SqliteQuery& row, int column) {
    const std::vector<unsigned char> bytes = row.getBlobField(column);
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    const std::string utf8(bytes.begin(), end);
    return platform::Utf8ToGbk(utf8).value_or(
        platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, utf8, "?"));
}

// Conn's columns after the pitch: the sampled patch's half side and the fourteen piece codes.
void ReadConnColumns(const SqliteQuery& row, ConnScheme& scheme) {
    scheme.vr = row.getIntField(8);
    for (int i = 0; i < 14; ++i) scheme.codes[i] = static_cast<std::uint32_t>(row.getIntField(9 + i));
}

// Connex's columns after the pitch: the vertical pitch, the patch's half side, the input and board
// type codes and the piece pictures.
void ReadConnexColumns(const SqliteQuery& row, ConnScheme& scheme) {
    scheme.vh = row.getIntField(8);
    scheme.vr = row.getIntField(9);
    scheme.vmt = row.getIntField(10);
    scheme.vbt = row.getIntField(11);
    // A picture block shorter than the fourteen pictures (or none) means the scheme has none.
    const int column = row.fieldIndex("vpic");
    const std::vector<unsigned char> pictures = column < 0 ? std::vector<unsigned char>{} : row.getBlobField(column);
    if (pictures.size() >= PieceTemplateSet::kBytes) {
        std::copy_n(pictures.begin(), PieceTemplateSet::kBytes, scheme.templates.bytes.begin());
        scheme.hasTemplates = true;
    }
}

// Both tables begin alike: the names, the board's origin (in the window and in the top-level
// window's client area) and the pitch between points.
ConnScheme ReadRow(SchemeTable table, const SqliteQuery& row) {
    ConnScheme scheme;
    scheme.vname = ReadText(row, 1);
    scheme.vtitle = ReadText(row, 2);
    scheme.vx = row.getIntField(3);
    scheme.vy = row.getIntField(4);
    scheme.vfx = row.getIntField(5);
    scheme.vfy = row.getIntField(6);
    scheme.vw = row.getIntField(7);
    if (table == SchemeTable::Conn) {
        ReadConnColumns(row, scheme);
    } else {
        ReadConnexColumns(row, scheme);
    }
    return scheme;
}

// The 32 bits of a piece code as the unsigned number the table holds.
std::int64_t StoredCode(std::uint32_t code) { return static_cast<std::int64_t>(code); }

void BindNames(SqliteStatement& statement, const std::string& name, const std::string& title) {
    const auto storedName = StoredText(name);
    const auto storedTitle = StoredText(title);
    statement.bindBlob(1, storedName.data(), static_cast<int>(storedName.size()));
    statement.bindBlob(2, storedTitle.data(), static_cast<int>(storedTitle.size()));
}

// Binds every column after the names, from parameter 3 on, in the table's column order.
int BindFields(SqliteStatement& statement, SchemeTable table, const ConnScheme& scheme) {
    int p = 3;
    for (int value : {scheme.vx, scheme.vy, scheme.vfx, scheme.vfy, scheme.vw})
        statement.bind(p++, std::int64_t{value});
    if (table == SchemeTable::Conn) {
        statement.bind(p++, std::int64_t{scheme.vr});
        for (std::uint32_t code : scheme.codes) statement.bind(p++, StoredCode(code));
        return p;
    }
    for (int value : {scheme.vh, scheme.vr, scheme.vmt, scheme.vbt}) statement.bind(p++, std::int64_t{value});
    statement.bindBlob(p++, scheme.templates.bytes.data(), static_cast<int>(scheme.templates.bytes.size()));
    return p;
}

// Runs a write that must change exactly one row.
template <class Bind>
bool WriteOneRow(SqliteDb& db, const std::string& sql, Bind bind) {
    if (!db.isOpen()) return false;
    try {
        SqliteStatement statement = db.prepare(sql);
        bind(statement);
        return statement.execDML() == 1;
    } catch (const SqliteError& error) {
        std::fprintf(stderr, "link scheme: %s\n", error.what());
        return false;
    }
}

}  // namespace

SchemeTable TableFor(const ConnScheme& scheme) {
    return scheme.vbt == 418 || scheme.vbt == 419 || scheme.vbt == 901 ? SchemeTable::Connex : SchemeTable::Conn;
}

std::string SchemeItemText(const std::string& name, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return name + "@@" + digits;
}

std::optional<std::vector<SchemeListEntry>> ListSchemes(const SqliteDb& db) {
    if (!db.isOpen()) return std::nullopt;
    std::vector<SchemeListEntry> list;
    for (SchemeTable table : {SchemeTable::Conn, SchemeTable::Connex}) {
        SqliteQuery rows = db.query(std::string("select id, vname from ") + TableName(table) + " order by id");
        for (; !rows.eof(); rows.nextRow()) list.push_back({{table, rows.getIntField(0)}, ReadText(rows, 1)});
        if (rows.failed()) return std::nullopt;
    }
    return list;
}

std::optional<ConnScheme> LoadScheme(SqliteDb& db, SchemeId id) {
    if (!db.isOpen()) return std::nullopt;
    try {
        SqliteStatement statement = db.prepare(std::string("select * from ") + TableName(id.table) + " where id=?");
        statement.bind(1, std::int64_t{id.id});
        SqliteQuery row = statement.query();
        if (row.eof()) return std::nullopt;
        return ReadRow(id.table, row);
    } catch (const SqliteError&) {
        return std::nullopt;
    }
}

std::optional<SchemeId> InsertScheme(SqliteDb& db, const ConnScheme& scheme) {
    const SchemeTable table = TableFor(scheme);
    const std::string sql = table == SchemeTable::Conn
                                ? "insert into conn values (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);"
                                : "insert into connex values (NULL,?,?,?,?,?,?,?,?,?,?,?,?);";
    const bool done = WriteOneRow(db, sql, [&](SqliteStatement& statement) {
        BindNames(statement, scheme.vname, scheme.vtitle);
        BindFields(statement, table, scheme);
    });
    if (!done) return std::nullopt;
    return SchemeId{table, static_cast<int>(db.lastRowId())};
}

bool UpdateScheme(SqliteDb& db, SchemeId id, const ConnScheme& scheme) {
    const std::string sql =
        id.table == SchemeTable::Conn
            ? "update conn set vname=?,vtitle=?,vx=?,vy=?,vfx=?,vfy=?,vw=?,vr=?,vrk=?,vra=?,vrb=?,vrn=?,vrr=?,vrc=?,"
              "vrp=?,vbk=?,vba=?,vbb=?,vbn=?,vbr=?,vbc=?,vbp=? where id=?;"
            : "update connex set vname=?,vtitle=?,vx=?,vy=?,vfx=?,vfy=?,vw=?,vh=?,vr=?,vmt=?,vbt=?,vpic=? where id=?;";
    return WriteOneRow(db, sql, [&](SqliteStatement& statement) {
        BindNames(statement, scheme.vname, scheme.vtitle);
        const int next = BindFields(statement, id.table, scheme);
        statement.bind(next, std::int64_t{id.id});
    });
}

bool RenameScheme(SqliteDb& db, SchemeId id, const std::string& name, const std::string& title) {
    return WriteOneRow(db, std::string("update ") + TableName(id.table) + " set vname=?,vtitle=? where id=?;",
                       [&](SqliteStatement& statement) {
                           BindNames(statement, name, title);
                           statement.bind(3, std::int64_t{id.id});
                       });
}

bool DeleteScheme(SqliteDb& db, SchemeId id) {
    return WriteOneRow(db, std::string("delete from ") + TableName(id.table) + " where id = ?;",
                       [&](SqliteStatement& statement) { statement.bind(1, std::int64_t{id.id}); });
}

SchemeChoice ChooseScheme(const SqliteDb& db, int index) {
    SchemeChoice choice;
    if (!db.isOpen()) return choice;
    for (SchemeTable table : {SchemeTable::Conn, SchemeTable::Connex}) {
        SqliteQuery rows = db.query(std::string("select * from ") + TableName(table) + " order by id");
        for (; !rows.eof(); rows.nextRow()) {
            if (choice.count++ == index) choice.scheme = ReadRow(table, rows);
        }
    }
    return choice;
}

void OnLinkSchemeChosen(SqliteDb& db, const SettingFile& settings, int index) {
    OpenConfigDatabase(db, ProgramFolder(), "connect.db");
    const SchemeChoice choice = ChooseScheme(db, index);
    if (choice.scheme) {
        g_connScheme.Set(*choice.scheme);
        settings.WriteSettingInt(kLinkSection, "ChooseIndex", index);
    }
    g_nSchemeCount = choice.count;
}
