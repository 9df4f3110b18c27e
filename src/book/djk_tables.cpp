#include "book/djk_tables.h"

#include <algorithm>
#include <cstdio>

#include "core/chess_game.h"
#include "core/records/record.h"
#include "platform/codepage.h"

namespace {

constexpr int kFenBytes = 64;
constexpr int kMoveEntries = 2048;
constexpr const char* kRecordWithoutDate = "1900-01-01";

// The game database's readers take these as they are; each is run once on a new file.
constexpr const char* kNewFileStatements[] = {
    "PRAGMA case_sensitive_like = 1;",
    "PRAGMA temp_store = 2;",
    "PRAGMA page_size = 4096;",
    "PRAGMA default_cache_size = 8000;",
    "PRAGMA count_changes = 0;",
    "PRAGMA synchronous = OFF;",
    "create table djkii([vno] INTEGER, [vred] BLOB, [vblack] BLOB, [vecco] INTEGER, [vdate] DOUBLE, "
    "[vdelete] INTEGER, [vresult] INTEGER, [vver] INTEGER, [vsize] INTEGER, [vunknown] INTEGER);",
    "create table djkis([vno] INTEGER, [vfen] BLOB, [vstep] BLOB);",
    "create table djkbk([vkeyh] INTEGER, [vkeyl] INTEGER, [vno] INTEGER, [vstep] INTEGER, [vnextmove] INTEGER);",
};

// A new file gets its indexes from its finished rows, in the commit's transaction: keeping four
// indexes of random keys up to date row by row cost 8.0 s of CPU for 10,000 games, against 6.0 s
// for writing the rows and then making the indexes.
constexpr const char* kNewFileIndexes[] = {
    "create index idxii1 on djkii(vno);",     "create index idxii2 on djkii(vdelete);",
    "create index idxii3 on djkii(vresult);", "create index idxis on djkis(vno);",
    "create index idxbk1 on djkbk(vkeyh);",   "create index idxbk2 on djkbk(vkeyl);",
    "create index idxbk3 on djkbk(vno);",     "create index idxbk4 on djkbk(vnextmove);",
};

// Days from 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(long y, long m, long d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The OLE automation date covers the years 100 to 9999.
std::optional<double> OleDate(int year, int month, int day) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
}

std::string Utf8Name(const std::string& gbk) {
    return platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?");
}

void BindBlob(SqliteStatement& statement, int parameter, const std::string& bytes) {
    statement.bindBlob(parameter, bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

double OleDateOf(const std::string& date) {
    int year = 0, month = 0, day = 0;
    std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &day);
    if (const std::optional<double> exact = OleDate(year, month, day)) return *exact;
    if (const std::optional<double> firstOfMonth = OleDate(year, month, 1)) return *firstOfMonth;
    return 0;
}

std::string DjkFenBlob(const std::string& fen) {
    const size_t sideEnd = fen.find(' ') == std::string::npos ? fen.size() : fen.find(' ') + 2;
    if (sideEnd > kFenBytes) return fen;
    std::string blob = fen.substr(0, kFenBytes);
    blob.resize(kFenBytes, '\0');
    return blob;
}

std::string DjkMoveBlob(const CChessGame& game, int moves) {
    std::string blob(kMoveEntries * 2, '\0');
    for (int i = 1; i <= moves && i < kMoveEntries; ++i) {
        const unsigned move = game.m_history[i] & 0xFFFF;
        blob[i * 2] = static_cast<char>(move & 0xFF);
        blob[i * 2 + 1] = static_cast<char>(move >> 8);
    }
    return blob;
}

DjkGame DjkGameOf(const CChessGame& game, const CChessRecord& record, int moves) {
    DjkGame djk;
    djk.redUtf8 = Utf8Name(record.m_strRed);
    djk.blackUtf8 = Utf8Name(record.m_strBlack);
    // Records this program saved before it kept unknown dates as written hold 1900-01-01 for a
    // date they did not give (an empty or "????.??.??" tag, none at all): such a game is kept
    // undated, as one whose date cannot be read, rather than shown and exported with a date
    // nobody played it on.
    djk.date = record.m_strDate == kRecordWithoutDate ? 0 : OleDateOf(record.m_strDate);
    djk.fenBlob = DjkFenBlob(game.GetFen(1));
    djk.moveBlob = DjkMoveBlob(game, moves);
    for (int i = 1; i <= moves; ++i) {
        djk.keys.push_back(game.m_keyHistory[i - 1]);
        djk.moves.push_back(static_cast<std::uint16_t>(game.m_history[i] & 0xFFFF));
    }
    return djk;
}

bool CDjkWriter::Prepare(const std::string& gbkTarget, bool merge, std::string* error) {
    m_rows.reset();
    m_heldPositions.clear();
    m_numberBase = 0;
    m_rowsWritten = m_positionRows = 0;
    m_indexesLater = false;
    if (!m_output.Open(gbkTarget, merge, error)) return false;
    SqliteDb& db = m_output.Db();
    try {
        if (m_output.CopiedTarget()) {
            db.exec("PRAGMA synchronous = OFF;");
            SqliteQuery largest = db.query("select max(vno) from djkis;");
            if (largest.failed()) throw SqliteError(0, "the file holds no game database");
            m_numberBase = (largest.eof() ? 0 : largest.getIntField(0)) + 1;
        } else {
            for (const char* statement : kNewFileStatements) db.exec(statement);
            m_indexesLater = true;
            // A merge into a file that is not there yet numbers like a merge into an empty one.
            if (merge) m_numberBase = 1;
        }
        db.exec("begin transaction;");
        m_rows.emplace(db);
    } catch (const SqliteError& failure) {
        *error = failure.what();
        m_output.Discard();
        return false;
    }
    return true;
}

// A game's position rows go in statements of 32 rows, then of 16, 8, 4, 2 and 1 at most once each.
// A statement of its own for each row paid the statement's fixed cost 90 times a game (writing the
// rows of 10,000 games took 2.4 s of CPU that way, 1.3 s with statements of 32 and 1). With those
// two alone a game of 88 moves still sent its last 24 rows one by one: the rows of 5,000 games
// cost 1.27 G instructions that way and 1.10 G this way.
constexpr int kPositionRowsAtOnce[] = {32, 16, 8, 4, 2, 1};

// The builder holds this many position rows (20 MB) and writes them ordered by position. Written
// game by game, the rows of a position lay one or two to a table page all over the file: the start
// position of 100,000 games of random play had rows on nearly every one of the table's 65,000
// pages, and its first query read them all (a quarter of a gigabyte) before it could answer. Held and ordered,
// a position's rows of each run of games lie together, on one page for every 150 or so of them.
constexpr size_t kSortedRunRows = size_t{1} << 20;
constexpr int kPositionColumns = 5;

std::string PositionRowsInsert(int rows) {
    std::string sql = "insert into djkbk values(?,?,?,?,?)";
    for (int row = 1; row < rows; ++row) sql += ",(?,?,?,?,?)";
    return sql + ";";
}

DjkRowWriter::DjkRowWriter(SqliteDb& db)
    : m_djkii(db.prepare("insert into djkii values(?,?,?,?,?,?,?,?,?,?);")),
      m_djkis(db.prepare("insert into djkis values(?,?,?);")) {
    for (const int rows : kPositionRowsAtOnce)
        m_positionInserts.push_back({static_cast<size_t>(rows), db.prepare(PositionRowsInsert(rows))});
}

void AddDjkBkRows(int number, const DjkGame& game, std::vector<DjkBkRow>& rows) {
    for (size_t i = 0; i < game.moves.size(); ++i) {
        // The halves of the key as signed 32-bit numbers, as the pane asks for them.
        const std::uint64_t key = game.keys[i];
        rows.push_back({static_cast<std::int32_t>(key >> 32), static_cast<std::int32_t>(key & 0xFFFFFFFF), number,
                        static_cast<std::int32_t>(i), game.moves[i]});
    }
}

void DjkRowWriter::WritePositions(std::span<const DjkBkRow> rows) {
    size_t first = 0;
    for (PositionInsert& insert : m_positionInserts) {
        SqliteStatement& bk = insert.statement;
        for (; rows.size() - first >= insert.rows; first += insert.rows) {
            bk.reset();
            int parameter = 1;
            for (const DjkBkRow& row : rows.subspan(first, insert.rows)) {
                bk.bind(parameter, std::int64_t{row.keyh});
                bk.bind(parameter + 1, std::int64_t{row.keyl});
                bk.bind(parameter + 2, std::int64_t{row.vno});
                bk.bind(parameter + 3, std::int64_t{row.vstep});
                bk.bind(parameter + 4, std::int64_t{row.vnextmove});
                parameter += kPositionColumns;
            }
            bk.execDML();
        }
    }
}

void DjkRowWriter::WriteGameRow(int number, const DjkGame& game, int result) {
    SqliteStatement& ii = m_djkii;
    ii.reset();
    ii.bind(1, std::int64_t{number});
    BindBlob(ii, 2, game.redUtf8);
    BindBlob(ii, 3, game.blackUtf8);
    ii.bind(4, std::int64_t{0});
    ii.bindDouble(5, game.date);
    ii.bind(6, std::int64_t{0});
    ii.bind(7, std::int64_t{result});
    ii.bind(8, std::int64_t{11});
    ii.bind(9, std::int64_t{32});
    ii.bind(10, std::int64_t{0});
    ii.execDML();
}

void DjkRowWriter::WriteMoveList(int number, const DjkGame& game) {
    SqliteStatement& is = m_djkis;
    is.reset();
    is.bind(1, std::int64_t{number});
    BindBlob(is, 2, game.fenBlob);
    BindBlob(is, 3, game.moveBlob);
    is.execDML();
}

void DjkRowWriter::WriteGame(int number, const DjkGame& game, int result) {
    WriteGameRow(number, game, result);
    std::vector<DjkBkRow> rows;
    rows.reserve(game.moves.size());
    AddDjkBkRows(number, game, rows);
    WritePositions(rows);
    WriteMoveList(number, game);
}

void DjkRowWriter::WriteGameOnly(int number, const DjkGame& game, int result) {
    WriteGameRow(number, game, result);
    WriteMoveList(number, game);
}

void CDjkWriter::WriteGame(int number, const DjkGame& game, int result) {
    m_rows->WriteGameOnly(number, game, result);
    AddDjkBkRows(number, game, m_heldPositions);
    if (m_heldPositions.size() >= kSortedRunRows) WriteHeldPositions();
    m_positionRows += static_cast<std::int64_t>(game.moves.size());
    m_rowsWritten += 2 + static_cast<std::int64_t>(game.moves.size());
}

void CDjkWriter::WriteHeldPositions() {
    // Within a position its games stay in number order, its rows of one game in ply order: the
    // pane lists a position's games by number, and takes rows that come so without sorting them.
    std::stable_sort(m_heldPositions.begin(), m_heldPositions.end(), [](const DjkBkRow& a, const DjkBkRow& b) {
        return a.keyh != b.keyh ? a.keyh < b.keyh : a.keyl < b.keyl;
    });
    m_rows->WritePositions(m_heldPositions);
    m_heldPositions.clear();
}

void CDjkWriter::Commit() {
    WriteHeldPositions();
    m_rows.reset();
    if (m_indexesLater) MakeIndexesOfRows(m_output.Db(), kNewFileIndexes);
    m_indexesLater = false;
    m_output.Db().exec("commit transaction;");
}
