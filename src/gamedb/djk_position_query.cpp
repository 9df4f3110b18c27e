#include "gamedb/djk_position_query.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/notation.h"
#include "gamedb/djk_texts.h"
#include "platform/codepage.h"
#include "platform/format_text.h"
#include "platform/sqlite_db.h"

namespace {

constexpr int kMaxNameBytes = 126;
// Rows kept from earlier reads; a grid shows a few dozen, so this only bounds a long scroll.
constexpr size_t kMaxCachedRows = 4096;

// The result filters by selector position.
bool PassesFilter(int filter, int vresult) {
    switch (filter) {
        case 1:
        case 2:
        case 3:
            return vresult == filter;
        case 4:
            return vresult == 2 || vresult == 3;
        case 5:
            return vresult == 1 || vresult == 3;
        case 6:
            return vresult == 1 || vresult == 2;
        default:
            return true;
    }
}

// A listed game's names and date; the first game of that number, as the numbers are meant to be
// unique.
constexpr const char* kRowColumns =
    "select vred, vblack, vdate from djkii where rowid = (select rowid from djkii where vno=? limit 1);";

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

// The first of the games (by number) whose number is not below vno. The rows of a position come
// mostly in rising game numbers (the order the games were stored in), so the search starts where
// the last one ended and looks ahead in growing steps, in memory it has just read: with a binary
// search over all the games for each row, the start position's query over rows in memory took
// 11-13 ms instead of 2.5-4 ms at 100,000 games.
std::vector<DjkGameResult>::const_iterator FirstGameFrom(const std::vector<DjkGameResult>& games,
                                                         std::vector<DjkGameResult>::const_iterator from,
                                                         std::int64_t vno) {
    if (from != games.begin() && std::prev(from)->vno >= vno) from = games.begin();
    // Every game before `low` has a lower number.
    auto low = from;
    std::ptrdiff_t step = 1;
    while (games.end() - low > step && (low + step)->vno < vno) {
        low += step;
        step *= 2;
    }
    const auto high = games.end() - low > step ? low + step + 1 : games.end();
    return std::lower_bound(low, high, vno,
                            [](const DjkGameResult& game, std::int64_t number) { return game.vno < number; });
}

// The listing's (result, next move) pairs and a number for each, in an open-addressed table: a
// position has a few hundred pairs at most, each looked up once for every listed game and pass,
// and std::unordered_map's look-ups (a division and a list node apiece) took as many instructions
// as the rest of the listing at the start position.
class PairNumbers {
public:
    // The pair's number, 0 when first asked for.
    size_t& operator[](std::uint64_t pair) {
        if (2 * (m_used + 1) > m_slots.size()) Grow();
        Slot& slot = SlotOf(pair);
        if (!slot.used) {
            slot = {pair, 0, true};
            ++m_used;
        }
        return slot.number;
    }
    std::vector<std::uint64_t> Pairs() const {
        std::vector<std::uint64_t> pairs;
        pairs.reserve(m_used);
        for (const Slot& slot : m_slots)
            if (slot.used) pairs.push_back(slot.pair);
        return pairs;
    }

private:
    struct Slot {
        std::uint64_t pair = 0;
        size_t number = 0;
        bool used = false;
    };
    Slot& SlotOf(std::uint64_t pair) {
        const size_t mask = m_slots.size() - 1;
        // Fibonacci hashing: the pairs differ mostly in their low bits (the move's squares).
        for (size_t i = static_cast<size_t>((pair * 0x9E3779B97F4A7C15ull) >> 40) & mask;; i = (i + 1) & mask)
            if (!m_slots[i].used || m_slots[i].pair == pair) return m_slots[i];
    }
    void Grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Slot& slot : old)
            if (slot.used) SlotOf(slot.pair) = slot;
    }

    std::vector<Slot> m_slots = std::vector<Slot>(16);
    size_t m_used = 0;
};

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
    if (oleDate < 1) return {};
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

std::string WithDjkDate(const std::string& text, double oleDate) {
    const std::string date = DjkDateText(oleDate);
    return date.empty() ? text : text + " " + date;
}

bool CDjkPositionQuery::Rebuild(SqliteDb& db, const CChessGame& game, int filter, const std::string& gbkName,
                                DjkRowFill* fill) {
    if (filter < 0 || filter >= kDjkFilterCount) filter = 0;
    try {
        m_listing = Listing(db, game, filter, gbkName, fill);
    } catch (const SqliteError&) {
        return false;
    }
    m_hasListing = true;
    m_selectedMove = 0;
    m_selection.clear();
    m_rows.clear();
    Count();
    CountMoves(game);
    m_hasMoveStats = true;
    return true;
}

std::vector<CDjkPositionQuery::ListedGame> CDjkPositionQuery::Listing(SqliteDb& db, const CChessGame& game, int filter,
                                                                      const std::string& gbkName, DjkRowFill* fill) {
    if (!db.isOpen()) throw SqliteError(0, "no game database");
    m_tables.Sync(db);
    const std::string namePattern = gbkName.empty() ? "" : DjkNamePattern(gbkName);
    // The games are read by the readers of a much-played position's rows beside them: on one
    // thread after them they were a third of the first start query's wait.
    const std::vector<DjkPositionRow>& rows =
        m_tables.PositionRows(db, static_cast<std::int32_t>(game.m_key >> 32),
                              static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF), fill, namePattern);
    const std::vector<DjkGameResult>& games = m_tables.Games(db, namePattern, fill);
    return OrderedListing(rows, games, filter);
}

std::vector<CDjkPositionQuery::ListedGame> CDjkPositionQuery::OrderedListing(const std::vector<DjkPositionRow>& rows,
                                                                             const std::vector<DjkGameResult>& games,
                                                                             int filter) {
    const auto join = [&](const auto& take) {
        auto from = games.begin();
        for (const DjkPositionRow& row : rows) {
            from = FirstGameFrom(games, from, row.vno);
            for (auto it = from; it != games.end() && it->vno == row.vno; ++it)
                if (PassesFilter(filter, it->vresult)) take(ListedGame{it->vresult, row.vnextmove, row.vno});
        }
    };
    // The listing goes by result, next move and game number. A position has few (result, move)
    // pairs and its rows come mostly in rising game numbers, so each game goes straight into its
    // pair's run, in the rows' order, and only a run whose numbers do not rise is sorted: sorting
    // 100,000 games by comparison was 40% of the start position's query (its instructions).
    const auto pairOf = [](const ListedGame& listed) {
        // The sign bits flipped, so that the unsigned order is the numbers' order.
        return std::uint64_t{static_cast<std::uint32_t>(listed.vresult) ^ 0x80000000u} << 32 |
               (static_cast<std::uint32_t>(listed.vnextmove) ^ 0x80000000u);
    };
    PairNumbers runs;  // the run's size, then the next place in it
    join([&](const ListedGame& listed) { ++runs[pairOf(listed)]; });
    std::vector<std::uint64_t> pairs = runs.Pairs();
    std::sort(pairs.begin(), pairs.end());
    std::vector<size_t> runEnds;
    size_t end = 0;
    for (const std::uint64_t pair : pairs) {
        size_t& run = runs[pair];
        const size_t size = run;
        run = end;
        runEnds.push_back(end += size);
    }
    std::vector<ListedGame> listing(end);
    join([&](const ListedGame& listed) { listing[runs[pairOf(listed)]++] = listed; });
    const auto byNumber = [](const ListedGame& a, const ListedGame& b) { return a.vno < b.vno; };
    auto first = listing.begin();
    for (const size_t runEnd : runEnds) {
        const auto last = listing.begin() + static_cast<std::ptrdiff_t>(runEnd);
        if (!std::is_sorted(first, last, byNumber)) std::sort(first, last, byNumber);
        first = last;
    }
    return listing;
}

bool CDjkPositionQuery::SelectMove(int selection) {
    if (!m_hasMoveStats || !m_hasListing) return false;
    m_selectedMove =
        selection >= 1 && selection <= static_cast<int>(m_moveStats.size()) ? m_moveStats[selection - 1].wMove : 0;
    m_selection.clear();
    if (m_selectedMove)
        for (size_t i = 0; i < m_listing.size(); ++i)
            if (m_listing[i].vnextmove == m_selectedMove) m_selection.push_back(static_cast<int>(i));
    m_rows.clear();
    Count();
    return true;
}

void CDjkPositionQuery::Clear() {
    m_counts.total = 0;
    m_rows.clear();
}

void CDjkPositionQuery::Count() {
    m_counts = {};
    const auto add = [this](const ListedGame& listed) {
        ++m_counts.total;
        m_counts.redWin += listed.vresult == 1;
        m_counts.draw += listed.vresult == 2;
        m_counts.blackWin += listed.vresult == 3;
    };
    if (m_selectedMove)
        for (const int index : m_selection) add(m_listing[index]);
    else
        for (const ListedGame& listed : m_listing) add(listed);
}

void CDjkPositionQuery::CountMoves(const CChessGame& game) {
    // The listing lies in runs of one result and next move: each run counts at once.
    std::map<int, DjkMoveStat> byMove;
    for (size_t first = 0, end = 0; first < m_listing.size(); first = end) {
        const ListedGame& listed = m_listing[first];
        end = first + 1;
        while (end < m_listing.size() && m_listing[end].vresult == listed.vresult &&
               m_listing[end].vnextmove == listed.vnextmove)
            ++end;
        const int games = static_cast<int>(end - first);
        DjkMoveStat& stat = byMove[listed.vnextmove];
        stat.win += listed.vresult == 1 ? games : 0;
        stat.draw += listed.vresult == 2 ? games : 0;
        stat.lost += listed.vresult == 3 ? games : 0;
    }
    m_moveStats.clear();
    for (auto& [move, stat] : byMove) {
        stat.wMove = static_cast<MOVE>(move);
        stat.total = stat.win + stat.draw + stat.lost;
        m_moveStats.push_back(stat);
    }
    // Fewest red wins first, as the selector has always listed them; the map gave the moves'
    // order within equal wins.
    std::stable_sort(m_moveStats.begin(), m_moveStats.end(),
                     [](const DjkMoveStat& a, const DjkMoveStat& b) { return a.win < b.win; });
    if (m_moveStats.size() > kDjkMaxMoveStats) m_moveStats.resize(kDjkMaxMoveStats);
    for (DjkMoveStat& stat : m_moveStats) stat.move = MoveToChinese(stat.wMove, game.m_board);
}

std::optional<DjkGameRow> CDjkPositionQuery::Row(SqliteDb& db, int row) {
    if (row < 0 || row >= m_counts.total) return std::nullopt;
    if (const auto cached = m_rows.find(row); cached != m_rows.end()) return cached->second;
    const ListedGame& listed = m_listing[m_selectedMove ? m_selection[row] : row];
    SqliteQuery read;
    try {
        SqliteStatement& select = db.cachedStatement(kRowColumns);
        select.bind(1, listed.vno);
        read = select.query();
    } catch (const SqliteError&) {
        return std::nullopt;
    }
    if (read.failed() || read.eof()) return std::nullopt;
    DjkGameRow game;
    game.vresult = listed.vresult;
    game.red = GbkName(read.getBlobField(0));
    game.black = GbkName(read.getBlobField(1));
    game.vdate = read.getDoubleField(2);
    game.vnextmove = listed.vnextmove;
    game.vno = static_cast<int>(listed.vno);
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
    const std::string players = fetched->red + " vs " + fetched->black;
    return platform::FormatText("%s [%.8s ]", WithDjkDate(players, fetched->vdate).c_str(), move.c_str());
}
