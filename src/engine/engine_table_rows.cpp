#include "engine/engine_table_rows.h"

#include "base/db_text.h"

#include <algorithm>

SqliteStatement PrepareEngineRowInsert(SqliteDb& db) {
    return db.prepare("insert into engines values (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
}

void WriteEngineRow(SqliteStatement& insert, std::int64_t number, const CPlayer& p) {
    insert.reset();
    insert.bind(1, number);
    insert.bind(2, GbkToDbText(p.m_strPath));
    insert.bind(3, std::int64_t{p.m_nProtocol});
    insert.bind(4, std::int64_t{p.m_bLeague});
    insert.bind(5, GbkToDbText(p.m_strName));
    insert.bind(6, GbkToDbTextLossy(p.m_strCopyright));
    insert.bind(7, GbkToDbTextLossy(p.m_strAuthor));
    insert.bind(8, GbkToDbText(p.m_strUser));
    insert.bind(9, std::int64_t{p.m_nElo});
    insert.bind(10, std::int64_t{p.m_nK});
    insert.bind(11, std::int64_t{p.m_nWins});
    insert.bind(12, std::int64_t{p.m_nDraws});
    insert.bind(13, std::int64_t{p.m_nLosses});
    insert.bind(14, std::int64_t{p.m_nScore});
    insert.bind(15, GbkToDbText(p.m_strPositionCmd));
    insert.execDML();
}

void WriteAbsentEngineRows(SqliteStatement& insert, std::int64_t written, const std::vector<CPlayer>& absent,
                           const std::vector<std::string>& writtenPaths) {
    for (const CPlayer& p : absent)
        if (std::find(writtenPaths.begin(), writtenPaths.end(), p.m_strPath) == writtenPaths.end())
            WriteEngineRow(insert, ++written, p);
}
