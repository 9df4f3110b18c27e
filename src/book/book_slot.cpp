#include "book/book_slot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "base/program_folder.h"
#include "book/book_statements.h"
#include "platform/codepage.h"
#include "platform/timings.h"

std::string CommentFromStored(std::string utf8) {
    utf8.resize(strnlen(utf8.data(), utf8.size()));
    if (utf8.empty()) return utf8;
    return platform::ConvertLossy(platform::Encoding::Utf8, platform::Encoding::Gbk, utf8, "?");
}

namespace {

// Columns of "select *" on qvvyn, in the table's order, and the part mark that statements asking
// for a key and its mirror key add after them (0 key, 1 mirror key).
enum Column { kId, kKey, kMove, kScore, kWin, kDraw, kLost, kValid, kMemo, kIndex, kPart };

// Rows are read and written by column position, so a table named qvvyn with other columns, or
// with these in another order, would hand back wrong moves and take writes in wrong columns.
bool HasBookColumns(const SqliteDb& db) {
    static constexpr std::array<std::string_view, kPart> kNames = {"id",    "vkey",  "vmove",  "vscore", "vwin",
                                                                   "vdraw", "vlost", "vvalid", "vmemo",  "vindex"};
    SqliteQuery columns = db.query("PRAGMA table_info(qvvyn);");
    for (std::string_view expected : kNames) {
        if (columns.eof()) return false;
        const std::string name = columns.getStringField(1);
        const bool same = std::equal(name.begin(), name.end(), expected.begin(), expected.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;  // SQLite's names ignore ASCII case
        });
        if (!same) return false;
        columns.nextRow();
    }
    return columns.eof() && !columns.failed();
}

// A stored comment: UTF-8 up to its terminating zero. The column's own size bounds the read.
std::string StoredComment(const SqliteQuery& rows) { return CommentFromStored(rows.getStringField(kMemo)); }

// A comment as a BLOB: UTF-8 bytes and one terminating zero byte (an empty comment is that byte).
void BindComment(SqliteStatement& statement, int parameter, const std::string& gbk) {
    std::string blob = platform::ConvertLossy(platform::Encoding::Gbk, platform::Encoding::Utf8, gbk, "?");
    blob.push_back('\0');
    statement.bindBlob(parameter, blob.data(), static_cast<int>(blob.size()));
}

}  // namespace

CBookSlot::CBookSlot() { m_db.setBusyTimeout(platform::programTimings().database.busyTimeoutMs); }

CBookSlot::~CBookSlot() { Close(); }

void CBookSlot::Open(const std::string& name) {
    Close();
    try {
        m_szPath = name.find('/') != std::string::npos ? name : ProgramFolder() + "VYN/" + name;
    } catch (const std::runtime_error&) {
        return;  // the program folder cannot be read: no book folder to look in
    }
    try {
        // The slots are used on the window thread and the control thread, but only ever under
        // g_csBookMoves: SQLite's own lock around each call (two a bound value) is not needed.
        m_db.openForOneThread(m_szPath, /*create=*/false);
        m_db.setBusyTimeout(platform::programTimings().database.busyTimeoutMs);
        m_db.exec("PRAGMA synchronous = FULL;");
        m_db.exec("PRAGMA count_changes = 1;");
        m_db.exec("PRAGMA temp_store = 2;");
    } catch (const SqliteError&) {
        m_db.close();
        return;
    }
    if (m_db.execScalar("select count(*) from sqlite_master where type='table' and name='qvvyn';") < 1 ||
        !HasBookColumns(m_db)) {
        m_db.close();
        return;
    }
    StartCheck();
}

namespace {

std::int64_t OthersCommits(const SqliteDb& db) { return db.execScalar("PRAGMA data_version;"); }

}  // namespace

void CBookSlot::StartCheck() {
    // Read after the opening's first read: a journal left by a crash is rolled back by then, and
    // a commit of another's after this count shows at the closing.
    m_dataVersionAtOpen = OthersCommits(m_db);
    m_versionAtOpen = SettledVersion(m_db.mainFileName(), m_db.walFileName());
    const std::optional<bool> remembered = m_versionAtOpen ? RememberedVerdict(*m_versionAtOpen) : std::nullopt;
    try {
        m_check = remembered ? std::make_shared<BookCheck>(*remembered) : std::make_shared<BookCheck>(m_db);
    } catch (const SqliteError&) {
        m_check.reset();  // a book that cannot be read a second time is not written
    }
}

void CBookSlot::KeepSound(const std::string& file, const std::string& walFile, bool wrote) const {
    // Without the stamp a write of another's in the same tick of the system's clock, of the same
    // size, would leave the version this slot's own writes gave the file.
    if (wrote && !StampModified(file)) return;
    const std::optional<BookFileVersion> version = SettledVersion(file, walFile);
    if (!version || (!wrote && version != m_versionAtOpen)) return;
    RememberSound(*version);
}

void CBookSlot::Close() {
    const bool sound = m_check && m_check->Verdict() == std::optional<bool>(true);
    // Another connection's commit since the opening was not checked; a file gone or replaced
    // is no longer the one checked.
    const bool keep = sound && m_db.isOpen() && !m_db.mainFileMoved() && OthersCommits(m_db) == m_dataVersionAtOpen;
    const bool wrote = m_db.isOpen() && m_db.totalChanges() > 0;
    const std::string file = m_db.mainFileName(), walFile = m_db.walFileName();
    if (m_check) m_check->Stop();  // a waiter may still hold it
    m_check.reset();
    // The last connection to close moves the write-ahead log into the file and removes it.
    m_db.close();
    if (keep) KeepSound(file, walFile, wrote);
    m_versionAtOpen.reset();
    m_szPath.clear();
    m_nType = kOwnBook;
    m_nSide = -1;
    m_bInUse = 0;
}

bool CBookSlot::Writable() { return IsOpen() && !FileGone() && m_check && m_check->Sound(); }

// A book of type 2 holds its moves with the board's rows reversed; turning them is its own
// inverse, so the same turn maps a move to its stored form and back. Writes turn them too: a
// row written as the board has it was found by no edit and read back as another move.
unsigned CBookSlot::StoredMove(unsigned move) const { return m_nType == kFlippedBook ? FlipBookMoveRows(move) : move; }

void CBookSlot::ReadRow(const SqliteQuery& found, BookKey key, BookMove& row) const {
    SetMemo(row, StoredComment(found));
    row.nKey = key;
    row.wMove = static_cast<std::uint16_t>(found.getIntField(kMove));
    row.nScore = found.getIntField(kScore);
    row.nWin = found.getIntField(kWin);
    row.nLost = found.getIntField(kLost);
    row.nTotal = row.nWin + found.getIntField(kDraw) + row.nLost;
    row.sValid = static_cast<std::int16_t>(found.getIntField(kValid));
    row.wMove = static_cast<std::uint16_t>(StoredMove(row.wMove));
}

SqliteQuery CBookSlot::RowsOf(BookKey key, std::optional<BookKey> mirrorKey) noexcept {
    try {
        SqliteStatement& statement =
            m_db.cachedStatement(mirrorKey ? book_sql::kSelectRowsOfKeyAndMirror : book_sql::kSelectRowsOfKey);
        book_sql::BindKey(statement, 1, key);
        if (mirrorKey) book_sql::BindKey(statement, 2, *mirrorKey);
        return statement.query();
    } catch (const SqliteError&) {
        return SqliteQuery::Failed();
    }
}

int CBookSlot::QueryMoves(BookKey key, BookMove* rows) {
    if (!IsOpen()) return 0;
    int count = 0;
    for (SqliteQuery found = RowsOf(key); !found.eof() && count < kMaxBookRows; found.nextRow())
        ReadRow(found, key, rows[count++]);
    return count;
}

int CBookSlot::QueryMovesWithMirror(BookKey key, BookKey mirrorKey, BookMove* rows, int* mirrorRows) {
    *mirrorRows = 0;
    if (!IsOpen()) return 0;
    // Key rows fill rows[0..127], mirror rows rows[128..255]; the latter then move up behind the former.
    int counts[2] = {0, 0};
    for (SqliteQuery found = RowsOf(key, mirrorKey); !found.eof(); found.nextRow()) {
        const int part = found.getIntField(kPart) != 0;
        if (counts[part] == kMaxBookRows) continue;
        ReadRow(found, part ? mirrorKey : key, rows[part * kMaxBookRows + counts[part]]);
        ++counts[part];
    }
    std::copy_n(rows + kMaxBookRows, counts[1], rows + counts[0]);
    *mirrorRows = counts[1];
    return counts[0];
}

bool CBookSlot::FindRow(BookKey key, unsigned move, StoredRow* row) {
    SqliteStatement& statement = m_db.cachedStatement(book_sql::kSelectRow);
    book_sql::BindKey(statement, 1, key);
    statement.bind(2, std::int64_t{StoredMove(move)});
    SqliteQuery found = statement.query();
    // Taking a failed read for "no row" would store a second row for a move the book has.
    if (found.failed()) throw SqliteError(0, "reading a row of the book failed");
    if (found.eof()) return false;
    if (row) {
        row->score = found.getIntField(kScore);
        row->win = found.getIntField(kWin);
        row->draw = found.getIntField(kDraw);
        row->lost = found.getIntField(kLost);
        row->commentGbk = StoredComment(found);
    }
    return true;
}

// In a symmetric position the mirror pair is the mirror-image move, another move.
bool CBookSlot::FindMoveRow(BookKey key, unsigned move, BookKey mirrorKey, unsigned mirrorMove) {
    return FindRow(key, move) || (key != mirrorKey && FindRow(mirrorKey, mirrorMove));
}

bool CBookSlot::HoldsMove(BookKey key, unsigned move, BookKey mirrorKey, unsigned mirrorMove) {
    if (!IsOpen()) return false;
    try {
        return FindMoveRow(key, move, mirrorKey, mirrorMove);
    } catch (const SqliteError&) {
        return false;
    }
}

void CBookSlot::WriteRow(const std::string& sql, BookKey key, unsigned move, std::initializer_list<int> values,
                         const std::string& gbkComment) {
    SqliteStatement& statement = m_db.cachedStatement(sql);
    book_sql::BindKey(statement, 1, key);
    statement.bind(2, std::int64_t{StoredMove(move)});
    int parameter = 3;
    for (int value : values) statement.bind(parameter++, std::int64_t{value});
    BindComment(statement, parameter, gbkComment);
    statement.execDML();
}

bool CBookSlot::InsertMove(BookKey key, const BookMove& row, BookKey mirrorKey, unsigned mirrorMove) {
    if (!Writable()) return false;
    try {
        SqliteTransaction transaction(m_db);
        // A move stored under either key is already in the book: the lookup shows that row and an
        // update reaches it, so a second row would only hide behind the first.
        if (!FindMoveRow(key, row.wMove, mirrorKey, mirrorMove))
            WriteRow(book_sql::kInsertRow, key, row.wMove, {row.nScore, row.nWin, DrawsOf(row), row.nLost, row.sValid},
                     std::string(MemoOf(row)));
        transaction.commit();
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

bool CBookSlot::UpdateMove(BookKey key, const BookMove& row, BookKey mirrorKey, unsigned mirrorMove) {
    if (!Writable()) return false;
    try {
        SqliteTransaction transaction(m_db);
        StoredRow stored;
        BookKey targetKey = key;
        unsigned targetMove = row.wMove;
        bool found = FindRow(key, row.wMove, &stored);
        if (!found && !(key == mirrorKey && row.wMove == mirrorMove)) {
            found = FindRow(mirrorKey, mirrorMove, &stored);
            targetKey = mirrorKey;
            targetMove = mirrorMove;
        }
        if (found) {
            // A row holds only the first 64 bytes of a longer comment; rewriting it unchanged must
            // not cut the stored comment down to them.
            std::string comment(MemoOf(row));
            if (comment.size() == kMemoBytes && stored.commentGbk.size() > comment.size() &&
                stored.commentGbk.compare(0, comment.size(), comment) == 0)
                comment = stored.commentGbk;
            WriteRow(book_sql::kUpdateRow, targetKey, targetMove,
                     {row.nScore, row.nWin, DrawsOf(row), row.nLost, row.sValid}, comment);
        }
        transaction.commit();
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

bool CBookSlot::DeleteMove(BookKey key, unsigned move, BookKey mirrorKey, unsigned mirrorMove) {
    if (!Writable()) return false;
    try {
        SqliteTransaction transaction(m_db);
        DeleteRow(key, move);
        // In a symmetric position the mirror pair names the mirror-image move, a different move.
        if (mirrorKey != key) DeleteRow(mirrorKey, mirrorMove);
        transaction.commit();
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

void CBookSlot::DeleteRow(BookKey key, unsigned move) {
    SqliteStatement& statement = m_db.cachedStatement(book_sql::kDeleteRow);
    book_sql::BindKey(statement, 1, key);
    statement.bind(2, std::int64_t{StoredMove(move)});
    statement.execDML();
}

bool CBookSlot::PurgeInvalidMoves() {
    if (!Writable()) return false;
    try {
        SqliteTransaction transaction(m_db);
        m_db.exec("delete from qvvyn where vvalid=0;");
        transaction.commit();
        m_db.exec("vacuum;");
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}
