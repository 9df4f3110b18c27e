#pragma once
// The figures of a position query side by side with the plain SQL join over the tables, for the
// tests that compare what the query works out in memory with what SQLite says.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gamedb/djk_position_query.h"
#include "platform/sqlite_db.h"

class DjkRowFill;

// The figures of one query, as text so that a difference shows where it is.
struct Figures {
    std::string counts;   // total|red|draw|black
    std::string moves;    // move|win|draw|lost per line, in the selector's order
    std::string listing;  // vresult|vnextmove|vno per line, in the listing's order
    std::string chosen;   // the listing of the last next move alone
    bool operator==(const Figures&) const = default;
};

void PrintTo(const Figures& f, std::ostream* out);

std::string Join(std::initializer_list<std::int64_t> values);

// The figures of `query` rebuilt for the position (rows taken from `fill` when given).
Figures QueryFigures(CDjkPositionQuery& query, SqliteDb& db, const CChessGame& game, int filter,
                     const std::string& gbkName, DjkRowFill* fill = nullptr);

// The plain join, read through a connection of its own.
class PlainSql {
public:
    explicit PlainSql(const std::string& path);
    Figures Of(const CChessGame& game, int filter, const std::string& gbkName);

private:
    std::string Listing(const std::string& where, const CChessGame& game, const std::string& gbkName);
    SqliteQuery Run(const std::string& sql, const CChessGame& game, const std::string& gbkName);

    SqliteDb m_db;
    std::vector<std::unique_ptr<SqliteStatement>> m_statements;
};
