#include "gamedb/djk_position_query.h"

#include "core/notation.h"
#include "gamedb/djk_texts.h"
#include "platform/codepage.h"
#include "platform/format_text.h"
#include "platform/sqlite_db.h"

namespace {

constexpr int kMaxNameBytes = 126;
// Rows kept from earlier reads; a grid shows a few dozen, so this only bounds a long scroll.
constexpr size_t kMaxCachedRows = 4096;

constexpr const char* kFilterClauses[kDjkFilterCount] = {
    "",
    " and b.vresult=1",
    " and b.vresult=2",
    " and b.vresult=3",
    " and (b.vresult=2 or b.vresult=3)",
    " and (b.vresult=1 or b.vresult=3)",
    " and (b.vresult=1 or b.vresult=2)",
};

// The listing's rowid is its order: by result, then next move and game number. It holds numbers
// only: at the start position every stored game is listed, and copying each game's names into
// the listing made the query several times slower; a row's names are read when it is shown.
constexpr const char* kCreateListing = "create temp table if not exists djklist(vresult, vnextmove, vno);";

std::string FillListingStatement(int filter, bool withName) {
    std::string sql =
        "insert into temp.djklist select b.vresult,a.vnextmove,b.vno from djkbk as a, djkii as b "
        "where a.vkeyh=? and a.vkeyl=? and a.vno = b.vno and b.vdelete=0";
    sql += kFilterClauses[filter];
    // LIKE never matches a BLOB operand, and the names are stored as BLOBs of UTF-8.
    if (withName)
        sql += " and (cast(b.vred as text) like ?3 escape '\\' or cast(b.vblack as text) like ?3 escape '\\')";
    sql += " order by b.vresult, a.vnextmove, b.vno;";
    return sql;
}

// A listed game with its names and date from the game table.
constexpr const char* kRowColumns =
    "select l.vresult,i.vred,i.vblack,i.vdate,l.vnextmove,l.vno from temp.djklist as l, djkii as i "
    "where i.rowid = (select rowid from djkii where vno = l.vno limit 1)";

// The longest prefix of at most kMaxNameBytes bytes that does not split a GBK character.
std::string CutName(const std::string& gbk) {
    size_t end = 0;
    while (end < gbk.size()) {
        const size_t width = static_cast<unsigned char>(gbk[end]) >= 0x81 && end + 1 < gbk.size() ? 2 : 1;
        if (end + width > kMaxNameBytes) break;
        end += width;
    }
    return gbk.substr(0, end);
}

std::string GbkName(const std::vector<unsigned char>& utf8) {
    const std::string text(utf8.begin(), utf8.end());
    return CutName(platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk,
                                          text.substr(0, text.find('\0')), "?"));
}

double Percent(int part, int whole) {
    return whole > 0 ? static_cast<float>(part) * 100 / static_cast<float>(whole) : 0.0;
}

}  // namespace

std::string DjkNamePattern(const std::string& gbkName) {
    const std::string utf8 = platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbkName, "?");
    std::string pattern = "%";
    for (const char c : utf8) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

std::string DjkDateText(double oleDate) {
    // Days from 1970-01-01 back to a civil date.
    long z = static_cast<long>(oleDate) - 25569 + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2);
    return platform::FormatText("%04ld-%02ld-%02ld", year, month, day);
}

bool CDjkPositionQuery::Rebuild(SqliteDb& db, const CChessGame& game, int filter, const std::string& gbkName) {
    if (filter < 0 || filter >= kDjkFilterCount) filter = 0;
    try {
        db.exec(kCreateListing);
        db.exec("delete from temp.djklist;");
        SqliteStatement fill = db.prepare(FillListingStatement(filter, !gbkName.empty()));
        fill.bind(1, std::int64_t{static_cast<std::int32_t>(game.m_key >> 32)});
        fill.bind(2, std::int64_t{static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF)});
        if (!gbkName.empty()) fill.bind(3, DjkNamePattern(gbkName));
        fill.execDML();
    } catch (const SqliteError&) {
        return false;
    }
    m_hasListing = true;
    m_selectedMove = 0;
    m_rows.clear();
    Count(db);
    m_hasMoveStats = ReadMoveStats(db, game);
    return true;
}

bool CDjkPositionQuery::SelectMove(SqliteDb& db, int selection) {
    if (!m_hasMoveStats || !m_hasListing) return false;
    m_selectedMove =
        selection >= 1 && selection <= static_cast<int>(m_moveStats.size()) ? m_moveStats[selection - 1].wMove : 0;
    m_rows.clear();
    Count(db);
    return true;
}

void CDjkPositionQuery::Clear() {
    m_counts.total = 0;
    m_rows.clear();
}

bool CDjkPositionQuery::Count(SqliteDb& db) {
    m_counts = {};
    try {
        SqliteStatement count = db.prepare(
            std::string("select count(*), sum(vresult=1), sum(vresult=2), sum(vresult=3) from temp.djklist") +
            (m_selectedMove ? " where vnextmove=?;" : ";"));
        if (m_selectedMove) count.bind(1, std::int64_t{m_selectedMove});
        SqliteQuery row = count.query();
        if (row.failed() || row.eof()) return false;
        m_counts = {row.getIntField(0), row.getIntField(1), row.getIntField(2), row.getIntField(3)};
    } catch (const SqliteError&) {
        return false;
    }
    return true;
}

bool CDjkPositionQuery::ReadMoveStats(SqliteDb& db, const CChessGame& game) {
    m_moveStats.clear();
    // Fewest red wins first, as the selector has always listed them.
    SqliteQuery rows = db.query(
        "select vnextmove, sum(vresult=1), sum(vresult=2), sum(vresult=3) from temp.djklist group by vnextmove "
        "order by 2, 1;");
    if (rows.failed()) return false;
    for (; !rows.eof() && m_moveStats.size() < kDjkMaxMoveStats; rows.nextRow()) {
        DjkMoveStat stat;
        stat.wMove = static_cast<MOVE>(rows.getIntField(0));
        stat.move = MoveToChinese(stat.wMove, game.m_board);
        stat.win = rows.getIntField(1);
        stat.draw = rows.getIntField(2);
        stat.lost = rows.getIntField(3);
        stat.total = stat.win + stat.draw + stat.lost;
        m_moveStats.push_back(stat);
    }
    return !rows.failed();
}

std::optional<DjkGameRow> CDjkPositionQuery::Row(SqliteDb& db, int row) {
    if (row < 0 || row >= m_counts.total) return std::nullopt;
    if (const auto cached = m_rows.find(row); cached != m_rows.end()) return cached->second;
    SqliteQuery read;
    try {
        if (m_selectedMove) {
            SqliteStatement& select = db.cachedStatement(std::string(kRowColumns) +
                                                         " and l.rowid = (select rowid from temp.djklist where "
                                                         "vnextmove=? order by rowid limit 1 offset ?);");
            select.bind(1, std::int64_t{m_selectedMove});
            select.bind(2, std::int64_t{row});
            read = select.query();
        } else {
            SqliteStatement& select = db.cachedStatement(std::string(kRowColumns) + " and l.rowid=?;");
            select.bind(1, std::int64_t{row} + 1);
            read = select.query();
        }
    } catch (const SqliteError&) {
        return std::nullopt;
    }
    if (read.failed() || read.eof()) return std::nullopt;
    DjkGameRow game;
    game.vresult = read.getIntField(0);
    game.red = GbkName(read.getBlobField(1));
    game.black = GbkName(read.getBlobField(2));
    game.vdate = read.fieldIsNull(3) ? 0 : std::stod(read.getStringField(3));
    game.vnextmove = read.getIntField(4);
    game.vno = read.getIntField(5);
    if (m_rows.size() >= kMaxCachedRows) m_rows.clear();
    m_rows.emplace(row, game);
    return game;
}

std::string CDjkPositionQuery::HeaderText() const {
    return platform::FormatText(kDjkCountsHeader, m_counts.redWin, m_counts.draw, m_counts.blackWin, m_counts.total);
}

std::vector<std::string> CDjkPositionQuery::SelectorLines() const {
    std::vector<std::string> lines;
    if (!m_hasMoveStats) {
        lines.push_back(platform::FormatText(kDjkAllMovesPlainLine, m_counts.redWin, m_counts.draw, m_counts.blackWin,
                                             m_counts.total));
        return lines;
    }
    if (m_counts.total <= 0) return lines;
    lines.push_back(platform::FormatText(kDjkAllMovesLine, m_counts.redWin, Percent(m_counts.redWin, m_counts.total),
                                         m_counts.draw, m_counts.blackWin, m_counts.total));
    for (const DjkMoveStat& stat : m_moveStats)
        lines.push_back(platform::FormatText(kDjkMoveLine, stat.move.c_str(), stat.win, Percent(stat.win, stat.total),
                                             stat.draw, stat.lost, stat.total));
    return lines;
}

std::string CDjkPositionQuery::CellText(SqliteDb& db, int row, int column, const CChessGame& game) {
    const std::optional<DjkGameRow> fetched = Row(db, row);
    if (!fetched) return {};
    if (column == 0) return kDjkResultNames[fetched->vresult >= 0 && fetched->vresult < 5 ? fetched->vresult : 0];
    if (column != 1) return {};
    const std::string move = MoveToChinese(static_cast<MOVE>(fetched->vnextmove), game.m_board);
    return platform::FormatText("%s vs %s %s [%.8s ]", fetched->red.c_str(), fetched->black.c_str(),
                                DjkDateText(fetched->vdate).c_str(), move.c_str());
}
