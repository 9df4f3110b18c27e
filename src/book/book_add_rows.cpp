#include "book/book_add_rows.h"

#include <algorithm>
#include <array>
#include <limits>

#include "book/book_slot.h"
#include "book/book_statements.h"
#include "core/chess_types.h"
#include "platform/codepage.h"

namespace {

using book_sql::Outcome;

constexpr int kRed = 32;
constexpr int kBlack = 16;

// The rows of several keys in one statement: a statement a key cost more than its look-up. Each
// row says which key (0 for ?1, 1 for ?2 ...) it belongs to; a key without rows gives none (the
// cross join keeps the keys in the outer loop, in the order they are bound). The key is matched
// with the column's affinity, as "vkey=?" matches it; within a key the index gives the rows in
// ascending id.
constexpr int kKeysAtOnce[] = {64, 16, 4, 1};
enum ReadColumn { kReadKey, kReadId, kReadMove, kReadScore, kReadWin, kReadDraw, kReadLost, kReadValid, kReadMemo };

const std::string& ReadRowsOfKeys(int count) {
    static const auto statements = [] {
        std::vector<std::string> made;
        for (const int keys : kKeysAtOnce) {
            std::string sql = "with k(n,v) as (values";
            for (int i = 0; i < keys; ++i)
                sql += (i == 0 ? "(" : ",(") + std::to_string(i) + ",?" + std::to_string(i + 1) + ")";
            made.push_back(sql +
                           ") select k.n,q.id,q.vmove,q.vscore,q.vwin,q.vdraw,q.vlost,q.vvalid,q.vmemo from k "
                           "cross join qvvyn q on q.vkey=k.v;");
        }
        return made;
    }();
    return statements[static_cast<std::size_t>(std::find(std::begin(kKeysAtOnce), std::end(kKeysAtOnce), count) -
                                               std::begin(kKeysAtOnce))];
}

// Parameters: ?1 id, then the columns the update writes; NULL keeps the stored value.
const std::string kUpdateById =
    "update qvvyn set vscore=ifnull(?2,vscore),vwin=ifnull(?3,vwin),vdraw=ifnull(?4,vdraw),vlost=ifnull(?5,vlost),"
    "vvalid=ifnull(?6,vvalid),vmemo=ifnull(?7,vmemo) where id=?1;";
// A new row: id, key, move, score, wins, draws, losses, allowed, comment. Into a book that held
// rows before, the rows go in in the order of their keys, each with the id it was made with: in
// the order of their ids each row's key landed on a page of the key index far from the last
// one's (1,125 games into a book of 300,000 games: 1.2-1.5 s against 1.0-1.3 s). A given id costs
// a look-up in the table, though: into a book started empty, whose key index is the batch's own,
// the rows go in in id order and the id is left NULL, for SQLite to give the next one (a sixth
// fewer instructions).
constexpr const char* kNewRow = "(?,?,?,?,?,?,?,?,?,0)";
constexpr int kNewRowParameters = 9;
// New rows go in this many at a time: a statement a row would pay its fixed cost (and the
// AUTOINCREMENT bookkeeping) for each. 110 rows bind 990 values, within the 999 that SQLite
// before 3.32 allows a statement; 256 rows took only 0.7% fewer instructions than 64.
constexpr int kNewRowsAtOnce = 110;
static_assert(kNewRowsAtOnce * kNewRowParameters <= 999);
// SQLite's stored value of a key of the upper half, from the same text the statements bind.
const std::string kStoredValue = "select cast(?1 as real);";

// "or rollback": a statement of many rows that may stop part-way with the default "abort" keeps a
// statement journal of every page it changes, to undo its own rows alone (a fifth of the
// instructions of the insert); a failed write loses the batch's transaction anyway.
std::string InsertRows(int count) {
    std::string sql = "insert or rollback into qvvyn(id,vkey,vmove,vscore,vwin,vdraw,vlost,vvalid,vmemo,vindex) values";
    for (int row = 0; row < count; ++row) sql += (row == 0 ? "" : ",") + std::string(kNewRow);
    return sql + ";";
}

int MoverOfPly(const BookGameLine& game, int ply) { return ply % 2 == 1 ? game.startSide : OpponentOf(game.startSide); }

// Result codes: 1 red won, 2 draw, 3 black won, anything else no result.
Outcome OutcomeFor(int mover, int result) {
    if (result == 2) return Outcome::Draw;
    if (result == 1) return mover == kRed ? Outcome::Win : Outcome::Loss;
    if (result == 3) return mover == kBlack ? Outcome::Win : Outcome::Loss;
    return Outcome::None;
}

int ScoreDelta(Outcome outcome, const AddGameOptions& o) {
    switch (outcome) {
        case Outcome::Win:
            return o.nWinWeight;
        case Outcome::Draw:
            return o.nDrawWeight;
        case Outcome::Loss:
            return -o.nLostWeight;
        case Outcome::None:
            return 0;
    }
    return 0;
}

int NewScore(int oldScore, Outcome outcome, const AddGameOptions& o) {
    if (!o.Cumulate) return o.score;
    int score = oldScore + ScoreDelta(outcome, o);
    if (o.MScore && o.bMaxScore) {
        // The fixed cap only pins a score that has already reached it; a step may still overshoot.
        if (o.bFixScore) {
            if (oldScore >= o.nMaxScore) score = o.nMaxScore;
        } else {
            score = std::min(score, o.nMaxScore);
        }
    }
    return score;
}

// True when the position before the move of `ply` already stood before an earlier move of the range.
bool RepeatsInRange(const BookGameLine& game, int startPly, int ply) {
    for (int i = startPly; i <= ply - 2; ++i)
        if (game.keys[i] == game.keys[ply - 1]) return true;
    return false;
}

// The plies of the chosen side that the game writes, in order.
std::vector<int> PliesToAdd(const BookGameLine& game, int side, int startPly, int endPly) {
    std::vector<int> plies;
    startPly = std::max(startPly, 1);
    int ply = startPly;
    if (MoverOfPly(game, ply) != side) ++ply;
    for (; ply <= endPly && ply <= game.lastPly - 1 && (game.history[ply] & 0xFFFF) != 0; ply += 2)
        if (!RepeatsInRange(game, startPly, ply)) plies.push_back(ply);
    return plies;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A comment as stored: UTF-8 bytes and one terminating zero byte (an empty comment is that byte).
std::string MemoOfComment(const std::string& gbk) {
    // Most comments are empty or ASCII, the same bytes in both encodings.
    std::string memo =
        IsAscii(gbk) ? gbk : platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?");
    memo.push_back('\0');
    return memo;
}

// The stored comment in GBK, as CommentFromStored reads it.
std::string CommentOfMemo(const std::string& memo) {
    const std::string_view text(memo.data(), strnlen(memo.data(), memo.size()));
    return IsAscii(text) ? std::string(text) : CommentFromStored(memo);
}

constexpr BookKey kLargestInteger = static_cast<BookKey>(std::numeric_limits<std::int64_t>::max());

}  // namespace

BookAddRows::BookAddRows(SqliteDb& db, bool flippedBook) : m_db(db), m_flipped(flippedBook) {}

// A book of type 2 holds its moves with the board's rows reversed; the turn is its own inverse.
unsigned BookAddRows::StoredMove(unsigned move) const { return m_flipped ? FlipBookMoveRows(move) : move; }

void BookAddRows::AddGame(const BookGameLine& game, int red, int startPly, int endPly, const AddGameOptions& options,
                          int result) {
    const int side = red ? kRed : kBlack;
    const std::vector<int> plies = PliesToAdd(game, side, startPly, endPly);
    m_games.push_back({m_plies.size(), plies.size(), options, OutcomeFor(side, result)});
    for (const int ply : plies)
        m_plies.push_back({game.keys[ply - 1], game.mirrorKeys[ply - 1], game.history[ply] & 0xFFFF});
}

std::size_t BookAddRows::PositionsToRead() {
    if (m_plyPositions.size() != 2 * m_plies.size()) EnterPositions();
    return m_unread.size();
}

void BookAddRows::EnterPositions() {
    // Sorted, the keys of a position lie together, and the keys of the upper half that may share
    // a stored value lie side by side: no table of the keys entered is asked for each key, once a
    // ply for its position and thrice more for the neighbours of a key of the upper half (entering
    // and folding 220,000 plies of generated games took 150 ms so, a quarter of it waiting for
    // memory).
    std::vector<std::pair<BookKey, std::uint32_t>> keys;  // a key, and where its position goes
    keys.reserve(2 * m_plies.size());
    for (std::size_t p = 0; p < m_plies.size(); ++p) {
        keys.emplace_back(m_plies[p].key, static_cast<std::uint32_t>(2 * p));
        keys.emplace_back(m_plies[p].mirrorKey, static_cast<std::uint32_t>(2 * p + 1));
    }
    std::sort(keys.begin(), keys.end());
    m_positions.clear();
    m_upperKeys.clear();
    m_unread.clear();
    m_plyPositions.resize(keys.size());
    // The filter's bits of the keys a few dozen ahead are asked for early, so that the waits for
    // memory (the filter's megabytes are mostly not in cache) overlap.
    constexpr std::size_t kPrefetched = 32;
    for (std::size_t i = 0; i < keys.size();) {
        if (m_ownRowsOnly && i + kPrefetched < keys.size()) m_writtenKeys.Prefetch(keys[i + kPrefetched].first);
        const BookKey key = keys[i].first;
        std::uint32_t position = key > kLargestInteger ? FindStoredAlike(key) : kNoPosition;
        if (position == kNoPosition) {
            position = static_cast<std::uint32_t>(m_positions.size());
            m_positions.emplace_back();
            if (!m_ownRowsOnly || m_writtenKeys.MayHold(key)) m_unread.emplace_back(key, position);
        }
        if (key > kLargestInteger) m_upperKeys.emplace_back(key, position);
        for (; i < keys.size() && keys[i].first == key; ++i) m_plyPositions[keys[i].second] = position;
    }
}

void BookAddRows::ReadUnread() {
    // m_unread is in the order of the keys, the order in which the key index holds them: integers
    // below 2^63, then the REALs SQLite makes of the keys above, which keep their order.
    for (std::size_t next = 0; next < m_unread.size();) {
        const int count = *std::find_if(std::begin(kKeysAtOnce), std::end(kKeysAtOnce),
                                        [&](int n) { return static_cast<std::size_t>(n) <= m_unread.size() - next; });
        ReadRows(m_unread.data() + next, count);
        next += static_cast<std::size_t>(count);
    }
    m_unread.clear();
}

std::uint32_t BookAddRows::FindStoredAlike(BookKey key) {
    // Only close neighbours can share a stored value, and they are rare: asking SQLite for the
    // value of every key of the upper half would cost a statement each. The keys entered before
    // are smaller: those close enough are the last few.
    for (auto other = m_upperKeys.rbegin();
         other != m_upperKeys.rend() && book_sql::MayShareStoredValue(other->first, key); ++other)
        if (StoredValue(other->first) == StoredValue(key)) return other->second;
    return kNoPosition;
}

double BookAddRows::StoredValue(BookKey key) {
    SqliteStatement& statement = m_db.cachedStatement(kStoredValue);
    book_sql::BindKey(statement, 1, key);
    const SqliteQuery value = statement.query();
    if (value.failed() || value.eof()) throw SqliteError(0, "reading the stored value of a key failed");
    return value.getDoubleField(0);
}

void BookAddRows::ReadRows(const std::pair<BookKey, std::uint32_t>* keys, int count) {
    SqliteStatement& statement = m_db.cachedStatement(ReadRowsOfKeys(count));
    // The texts of keys of the upper half are bound where they lie, and unbound before they go.
    std::array<book_sql::KeyDigits, kKeysAtOnce[0]> digits;
    struct Unbind {
        SqliteStatement& statement;
        ~Unbind() { statement.reset(); }
    } unbind{statement};
    for (int i = 0; i < count; ++i)
        book_sql::BindKeyInPlace(statement, i + 1, keys[i].first, digits[static_cast<std::size_t>(i)]);
    SqliteQuery found = statement.query();
    for (; !found.eof(); found.nextRow()) {
        const auto& [key, position] = keys[found.getIntField(kReadKey)];
        m_rows.push_back(
            {found.getInt64Field(kReadId), key, StoredMove(static_cast<unsigned>(found.getIntField(kReadMove))),
             found.getIntField(kReadScore), found.getIntField(kReadWin), found.getIntField(kReadDraw),
             found.getIntField(kReadLost), found.getIntField(kReadValid), found.getStringField(kReadMemo), 0, true});
        Link(position, static_cast<std::uint32_t>(m_rows.size() - 1));
    }
    // Taking a failed read for "no rows" would store a second row for a move the book has.
    if (found.failed()) throw SqliteError(0, "reading the rows of a position failed");
}

void BookAddRows::Fold(const TakenGame& game) {
    if (m_nextId == 0 && game.plies != 0) m_nextId = book_sql::LastRowId(m_db) + 1;
    // AUTOINCREMENT fails the same way once the ids run out.
    if (std::numeric_limits<std::int64_t>::max() - m_nextId < static_cast<std::int64_t>(game.plies))
        throw SqliteError(13, "database or disk is full");
    for (std::size_t p = game.firstPly; p < game.firstPly + game.plies; ++p) AddPly(p, game.options, game.outcome);
}

void BookAddRows::AddPly(std::size_t ply, const AddGameOptions& options, Outcome outcome) {
    const unsigned move = m_plies[ply].move;
    const unsigned mirrorMove = MirrorBookMove(move);
    const BookKey key = m_plies[ply].key;
    const BookKey mirrorKey = m_plies[ply].mirrorKey;
    // Which row the move goes to: the book may hold the position under its key or its mirror key.
    const std::uint32_t position = m_plyPositions[2 * ply];
    std::uint32_t targetPosition = position;
    BookKey targetKey = key;
    unsigned targetMove = move;
    std::uint32_t target;
    if (key == mirrorKey) {
        // A symmetric position: the mirror move is the mirror-image move of the same position.
        const std::uint32_t direct = FindRow(position, move);
        const std::uint32_t mirrored = move != mirrorMove ? FindRow(position, mirrorMove) : kNoRow;
        if (direct != kNoRow && mirrored != kNoRow) return;
        target = mirrored != kNoRow ? mirrored : direct;
        if (mirrored != kNoRow) targetMove = mirrorMove;
    } else {
        const std::uint32_t mirrorPosition = m_plyPositions[2 * ply + 1];
        const bool underKey = m_positions[position].first != kNoRow;
        const bool underMirror = m_positions[mirrorPosition].first != kNoRow;
        if (underKey && underMirror) return;
        if (underMirror) {
            targetPosition = mirrorPosition;
            targetKey = mirrorKey;
            targetMove = mirrorMove;
        }
        target = FindRow(targetPosition, targetMove);
    }
    if (target != kNoRow)
        Update(targetPosition, targetMove, target, options, outcome);
    else
        Append(targetPosition, targetKey, targetMove, options, outcome);
}

void BookAddRows::Update(std::uint32_t position, unsigned move, std::uint32_t first, const AddGameOptions& options,
                         Outcome outcome) {
    const Row& stored = m_rows[first];
    const int score = NewScore(stored.score, outcome, options);
    std::string comment = options.memo;
    if (options.memo.empty())
        comment = CommentOfMemo(stored.memo);
    else if (options.AppendMemo)
        comment = CommentOfMemo(stored.memo) + ";" + options.memo;
    const std::string memo = MemoOfComment(comment);
    int count = 0;
    if (outcome == Outcome::Win) count = stored.win;
    if (outcome == Outcome::Draw) count = stored.draw;
    if (outcome == Outcome::Loss) count = stored.lost;
    if (!options.NCount) ++count;

    // The columns the update of a game's row writes (and only those: a row of another program's
    // making keeps its other columns as they are).
    std::uint8_t columns = kMemo;
    int valid = -1;
    if (!options.IgnoreScore) columns |= kScore;
    switch (outcome) {
        case Outcome::Win:
            columns |= kWin;
            valid = 1;
            break;
        case Outcome::Draw:
            columns |= kDraw;
            valid = 1;
            break;
        case Outcome::Loss:
            columns |= kLost;
            if (options.ForceValid)
                valid = 1;
            else if (score < 0 && !options.IgnoreScore)
                valid = 0;
            break;
        case Outcome::None:
            if (options.ForceValid) valid = 1;
            break;
    }
    if (valid >= 0) columns |= kValid;
    // Every row of the move under the key takes the values of the first: a book may hold several.
    for (std::uint32_t r = m_positions[position].first; r != kNoRow; r = m_rows[r].next) {
        Row& row = m_rows[r];
        if (row.move != move) continue;
        if (columns & kScore) row.score = score;
        if (columns & kWin) row.win = count;
        if (columns & kDraw) row.draw = count;
        if (columns & kLost) row.lost = count;
        if (columns & kValid) row.valid = valid;
        row.memo = memo;
        Touch(r, columns);
    }
}

void BookAddRows::Append(std::uint32_t position, BookKey key, unsigned move, const AddGameOptions& options,
                         Outcome outcome) {
    const book_sql::NewRowCounts counts = book_sql::NewGameRow(outcome, options.ForceValid);
    const auto index = static_cast<std::uint32_t>(m_rows.size());
    m_rows.push_back({m_nextId++, key, move, NewScore(0, outcome, options), counts.win, counts.draw, counts.lost,
                      counts.valid, MemoOfComment(options.memo), 0, false});
    Link(position, index);
    Touch(index, kAll);
}

void BookAddRows::Link(std::uint32_t position, std::uint32_t row) {
    Position& rows = m_positions[position];
    (rows.first == kNoRow ? rows.first : m_rows[rows.last].next) = row;
    rows.last = row;
}

std::uint32_t BookAddRows::FindRow(std::uint32_t position, unsigned move) const {
    std::uint32_t r = m_positions[position].first;
    while (r != kNoRow && m_rows[r].move != move) r = m_rows[r].next;
    return r;
}

void BookAddRows::Touch(std::uint32_t row, std::uint8_t columns) {
    if (m_rows[row].columns == 0) m_changed.push_back(row);
    m_rows[row].columns |= columns;
}

void BookAddRows::Write() {
    PositionsToRead();
    ReadUnread();
    // A ply makes one row at most: the rows do not move in memory as they grow.
    m_rows.reserve(m_rows.size() + m_plies.size());
    m_changed.reserve(m_rows.size() + m_plies.size());
    for (const TakenGame& game : m_games) Fold(game);
    WriteUpdates();
    WriteNewRows();
    ForgetRows();
}

void BookAddRows::WriteUpdates() {
    std::vector<std::uint32_t> updates;
    for (const std::uint32_t r : m_changed)
        if (m_rows[r].stored) updates.push_back(r);
    // In id order the updates walk the table's pages from first to last.
    std::sort(updates.begin(), updates.end(),
              [&](std::uint32_t a, std::uint32_t b) { return m_rows[a].id < m_rows[b].id; });
    SqliteStatement& statement = m_db.cachedStatement(kUpdateById);
    for (const std::uint32_t r : updates) {
        const Row& row = m_rows[r];
        statement.bind(1, row.id);
        int parameter = 2;
        for (const auto& [column, value] :
             {std::pair{kScore, row.score}, std::pair{kWin, row.win}, std::pair{kDraw, row.draw},
              std::pair{kLost, row.lost}, std::pair{kValid, row.valid}}) {
            if (row.columns & column)
                statement.bind(parameter, std::int64_t{value});
            else
                statement.bindNull(parameter);
            ++parameter;
        }
        statement.bindBlobInPlace(parameter, row.memo.data(), static_cast<int>(row.memo.size()));
        statement.execDMLAndUnbind();
    }
}

void BookAddRows::WriteNewRows() {
    // New rows enter m_changed as they are made, in the order of their ids.
    std::vector<std::uint32_t> rows;
    for (const std::uint32_t r : m_changed)
        if (!m_rows[r].stored) rows.push_back(r);
    const bool inKeyOrder = !m_ownRowsOnly;
    if (inKeyOrder) {
        // The key index holds its keys in this order (see ReadUnread). A book's table takes rows
        // of ids out of order about as tightly: 84,000 rows into a book of 10,000 games took 62
        // more pages of the table's 7,400.
        std::vector<std::pair<BookKey, std::uint32_t>> byKey;
        for (const std::uint32_t r : rows) byKey.emplace_back(m_rows[r].key, r);
        std::sort(byKey.begin(), byKey.end());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = byKey[i].second;
    }
    static const std::string kInsertMany = InsertRows(kNewRowsAtOnce);
    static const std::string kInsertOne = InsertRows(1);
    // The texts of keys of the upper half, and the comments, are bound where they lie.
    std::array<book_sql::KeyDigits, kNewRowsAtOnce> digits;
    auto bindRow = [&](SqliteStatement& statement, int at, const Row& row) {
        const int parameter = at * kNewRowParameters + 1;
        if (inKeyOrder)
            statement.bind(parameter, row.id);
        else
            statement.bindNull(parameter);
        book_sql::BindKeyInPlace(statement, parameter + 1, row.key, digits[static_cast<std::size_t>(at)]);
        int next = parameter + 2;
        for (const int value :
             {static_cast<int>(StoredMove(row.move)), row.score, row.win, row.draw, row.lost, row.valid})
            statement.bind(next++, std::int64_t{value});
        statement.bindBlobInPlace(next, row.memo.data(), static_cast<int>(row.memo.size()));
    };
    auto insert = [&](const std::string& sql, std::size_t first, int count) {
        SqliteStatement& statement = m_db.cachedStatement(sql);
        for (int i = 0; i < count; ++i) bindRow(statement, i, m_rows[rows[first + static_cast<std::size_t>(i)]]);
        statement.execDMLAndUnbind();
    };
    std::size_t next = 0;
    for (; rows.size() - next >= kNewRowsAtOnce; next += kNewRowsAtOnce) insert(kInsertMany, next, kNewRowsAtOnce);
    for (; next < rows.size(); ++next) insert(kInsertOne, next, 1);
    if (m_ownRowsOnly) KeepWrittenKeys(rows);
}

void BookAddRows::KeepWrittenKeys(const std::vector<std::uint32_t>& rows) {
    for (const std::uint32_t r : rows) m_writtenKeys.Insert(m_rows[r].key);
    if (!m_writtenKeys.Crowded()) return;
    try {
        m_writtenKeys.GrowFromTable(m_db);
    } catch (const SqliteError&) {
        // The crowded filter still holds every key written: more look-ups, the same rows.
    }
}

void BookAddRows::StartWithEmptyBook() { m_ownRowsOnly = true; }

void BookAddRows::ForgetRows() {
    m_games.clear();
    m_plies.clear();
    m_plyPositions.clear();
    m_unread.clear();
    m_rows.clear();
    m_positions.clear();
    m_upperKeys.clear();
    m_changed.clear();
    m_nextId = 0;
}
