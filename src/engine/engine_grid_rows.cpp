#include "engine/engine_grid_rows.h"

#include <cstdint>
#include <cstdlib>

#include "base/config_databases.h"
#include "base/db_text.h"
#include "core/ascii_case.h"
#include "engine/engine_table_rows.h"

namespace {

std::string Number(int value) { return std::to_string(value); }
int NumberOf(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

std::string ProtocolName(int protocol) {
    switch (protocol) {
        case 1:
            return "UCI";
        case 2:
            return "UCCI";
        case 3:
            return "WINBOARD";
        default:
            return "UNKNOWN";
    }
}

int ProtocolOfText(const std::string& text) {
    if (text == "UCI") return 1;
    if (text == "UCCI") return 2;
    if (text == "WINBOARD") return 3;
    return 0;
}

EngineGridRow RowOfPlayer(const CPlayer& p, bool checked) {
    EngineGridRow row;
    row.checked = checked;
    if (p.m_strName.empty()) return row;
    row.name = p.m_strName;
    row.author = p.m_strAuthor;
    row.protocol = ProtocolName(p.m_nProtocol);
    row.elo = Number(p.m_nElo);
    row.k = Number(p.m_nK);
    row.wins = Number(p.m_nWins);
    row.draws = Number(p.m_nDraws);
    row.losses = Number(p.m_nLosses);
    row.score = Number(p.m_nScore);
    row.positionCmd = p.m_strPositionCmd;
    row.path = p.m_strPath;
    return row;
}

bool PlayerOfRow(const EngineGridRow& row, CPlayer& p) {
    p.m_bLeague = row.checked ? 1 : 0;
    p.m_strName = row.name;
    p.m_strAuthor = row.author;
    // "UCI" is also the start of "UCCI": the longer names are tried first.
    if (StartsWithNoCase(row.protocol, "WINBOARD"))
        p.m_nProtocol = 3;
    else if (StartsWithNoCase(row.protocol, "UCCI"))
        p.m_nProtocol = 2;
    else if (StartsWithNoCase(row.protocol, "UCI"))
        p.m_nProtocol = 1;
    else
        p.m_nProtocol = 0;
    p.m_nElo = NumberOf(row.elo);
    p.m_nK = NumberOf(row.k);
    p.m_nWins = NumberOf(row.wins);
    p.m_nDraws = NumberOf(row.draws);
    p.m_nLosses = NumberOf(row.losses);
    p.m_nScore = NumberOf(row.score);
    p.m_strPositionCmd = row.positionCmd;
    p.m_strPath = row.path;
    return !row.name.empty() && !row.path.empty();
}

bool SaveEngineGrid(const std::string& folder, const EngineGrid& grid, const std::vector<CPlayer>& absent) {
    if (!OpenConfigDatabase(g_dbEngines, folder, "engines.db")) return false;
    try {
        SqliteTransaction transaction(g_dbEngines);
        g_dbEngines.exec("delete from engines;");
        SqliteStatement insert =
            g_dbEngines.prepare("insert into engines values (NULL,?,?,?,?,?,NULL,?,NULL,?,?,?,?,?,?,?);");
        std::int64_t number = 0;
        std::vector<std::string> written;
        for (const EngineGridRow& row : grid) {
            if (row.name.empty() || row.path.empty()) continue;
            written.push_back(row.path);
            insert.reset();
            insert.bind(1, ++number);
            insert.bind(2, GbkToDbText(row.path));
            insert.bind(3, std::int64_t{ProtocolOfText(row.protocol)});
            insert.bind(4, std::int64_t{row.checked ? 1 : 0});
            insert.bind(5, GbkToDbText(row.name));
            insert.bind(6, GbkToDbTextLossy(row.author));
            int column = 7;
            for (const std::string* n : {&row.elo, &row.k, &row.wins, &row.draws, &row.losses, &row.score})
                insert.bind(column++, std::int64_t{NumberOf(*n)});
            insert.bind(13, GbkToDbText(row.positionCmd));
            insert.execDML();
        }
        SqliteStatement absentInsert = PrepareEngineRowInsert(g_dbEngines);
        WriteAbsentEngineRows(absentInsert, number, absent, written);
        transaction.commit();
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}
