#include "djk_plain_sql.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kFilters[kDjkFilterCount] = {
    "",
    " and b.vresult=1",
    " and b.vresult=2",
    " and b.vresult=3",
    " and (b.vresult=2 or b.vresult=3)",
    " and (b.vresult=1 or b.vresult=3)",
    " and (b.vresult=1 or b.vresult=2)",
};

std::string Listed(CDjkPositionQuery& query, SqliteDb& db) {
    std::string text;
    for (int r = 0; r < query.Counts().total; ++r) {
        const std::optional<DjkGameRow> row = query.Row(db, r);
        if (!row) return text + "row " + std::to_string(r) + " missing\n";
        text += Join({row->vresult, row->vnextmove, row->vno});
    }
    return text;
}

}  // namespace

Figures QueryFigures(CDjkPositionQuery& query, SqliteDb& db, const CChessGame& game, int filter,
                     const std::string& gbkName, DjkRowFill* fill) {
    Figures figures;
    EXPECT_TRUE(query.Rebuild(db, game, filter, gbkName, fill));
    const DjkCounts& c = query.Counts();
    figures.counts = Join({c.total, c.redWin, c.draw, c.blackWin});
    for (const DjkMoveStat& stat : query.MoveStats()) {
        figures.moves += Join({stat.wMove, stat.win, stat.draw, stat.lost});
        EXPECT_EQ(stat.total, stat.win + stat.draw + stat.lost);
    }
    figures.listing = Listed(query, db);
    if (!query.MoveStats().empty()) {
        EXPECT_TRUE(query.SelectMove(static_cast<int>(query.MoveStats().size())));
        figures.chosen = Listed(query, db);
    }
    return figures;
}

void PrintTo(const Figures& f, std::ostream* out) {
    *out << "counts " << f.counts << "\nmoves\n" << f.moves << "listing\n" << f.listing << "chosen\n" << f.chosen;
}

std::string Join(std::initializer_list<std::int64_t> values) {
    std::string text;
    for (const std::int64_t value : values) text += (text.empty() ? "" : "|") + std::to_string(value);
    return text + "\n";
}

PlainSql::PlainSql(const std::string& path) { m_db.open(path, false); }

Figures PlainSql::Of(const CChessGame& game, int filter, const std::string& gbkName) {
    const std::string where =
        "from djkbk as a, djkii as b where a.vkeyh=?1 and a.vkeyl=?2 and a.vno=b.vno and "
        "b.vdelete=0" +
        std::string(kFilters[filter]) +
        (gbkName.empty() ? ""
                         : " and (cast(b.vred as text) like ?3 escape '\\' or "
                           "cast(b.vblack as text) like ?3 escape '\\')");
    Figures figures;
    SqliteQuery counts =
        Run("select count(*), sum(b.vresult=1), sum(b.vresult=2), sum(b.vresult=3) " + where + ";", game, gbkName);
    figures.counts = Join({counts.getIntField(0), counts.getIntField(1), counts.getIntField(2), counts.getIntField(3)});
    MOVE last = 0;
    for (SqliteQuery moves = Run("select a.vnextmove, sum(b.vresult=1), sum(b.vresult=2), sum(b.vresult=3) " + where +
                                     " group by a.vnextmove order by 2, 1 limit 256;",
                                 game, gbkName);
         !moves.eof(); moves.nextRow()) {
        figures.moves += Join({moves.getIntField(0), moves.getIntField(1), moves.getIntField(2), moves.getIntField(3)});
        last = static_cast<MOVE>(moves.getIntField(0));
    }
    figures.listing = Listing(where, game, gbkName);
    if (last) figures.chosen = Listing(where + " and a.vnextmove=" + std::to_string(last), game, gbkName);
    return figures;
}

std::string PlainSql::Listing(const std::string& where, const CChessGame& game, const std::string& gbkName) {
    std::string text;
    for (SqliteQuery rows =
             Run("select b.vresult, a.vnextmove, b.vno " + where + " order by b.vresult, a.vnextmove, b.vno;", game,
                 gbkName);
         !rows.eof(); rows.nextRow())
        text += Join({rows.getIntField(0), rows.getIntField(1), rows.getIntField(2)});
    return text;
}

SqliteQuery PlainSql::Run(const std::string& sql, const CChessGame& game, const std::string& gbkName) {
    m_statements.push_back(std::make_unique<SqliteStatement>(m_db.prepare(sql)));
    SqliteStatement& statement = *m_statements.back();
    statement.bind(1, std::int64_t{static_cast<std::int32_t>(game.m_key >> 32)});
    statement.bind(2, std::int64_t{static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF)});
    if (!gbkName.empty()) statement.bind(3, DjkNamePattern(gbkName));
    return statement.query();
}
