#include "gamedb/djk_game_stretches.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>
#include <span>

#include "gamedb/djk_file_stamp.h"
#include "gamedb/djk_page_batches.h"
#include "platform/io_ring.h"
#include "platform/sqlite_db.h"
#include "platform/sqlite_leaf_rows.h"

namespace {

// A stretch runs to its end once begun: the split read stops its readers by not handing out more.
const std::atomic<bool> kNeverStop{false};

constexpr size_t kGameFileHeaderBytes = 100;
constexpr char kGameFileMagic[] = "SQLite format 3";
// Leaf pages read per system call.
constexpr size_t kGamePagesPerRead = 64;
// The games table's columns as the builder makes them, and those a game's page is read for.
constexpr const char* kGameColumnNames[] = {"vno",     "vred",    "vblack", "vecco", "vdate",
                                            "vdelete", "vresult", "vver",   "vsize", "vunknown"};
constexpr int kGameColumnsInPages[] = {0, 5, 6};  // vno, vdelete, vresult

}  // namespace

DjkGameStretches::DjkGameStretches(SqliteDb& db, std::string namePattern, size_t count)
    : m_namePattern(std::move(namePattern)) {
    try {
        m_stretches = DjkRowidStretches(db, "djkii", static_cast<std::int64_t>(count));
    } catch (const SqliteError&) {
        m_stretches.clear();
    }
    m_games.resize(m_stretches.size());
}

std::vector<DjkSideRead> DjkGameStretches::Reads() {
    std::vector<DjkSideRead> reads;
    for (size_t i = 0; i < m_stretches.size(); ++i)
        reads.push_back([this, i](SqliteDb& db) {
            std::call_once(m_findingPages, [&] {
                try {
                    FindPages(db);
                } catch (const SqliteError&) {
                }
            });
            if (m_pages)
                if (std::optional<std::vector<DjkGameResult>> games = GamesOfPages(m_stretches[i])) {
                    m_games[i] = std::move(*games);
                    return;
                }
            std::vector<DjkGameResult> games;
            const auto [first, last] = m_stretches[i];
            try {
                if (AddDjkGamesBetween(db, m_namePattern, first, last, kNeverStop, games))
                    m_games[i] = std::move(games);
            } catch (const SqliteError&) {
                // Left unread: the caller reads the games itself.
            }
        });
    return reads;
}

void DjkGameStretches::FindPages(SqliteDb& db) {
    if (!m_namePattern.empty() || !DjkPageBatches::ReaderVfs()) return;
    // A file written in the last seconds may change again without a change of its stamp, which
    // is all that vouches for bytes read past SQLite.
    const std::optional<DjkFileStamp> stamp = DjkFileStamp::Read(db, db.mainFileName());
    if (!stamp || !stamp->SettledAt(std::chrono::system_clock::now()) || stamp->header.size() != kGameFileHeaderBytes ||
        stamp->header.compare(0, sizeof kGameFileMagic, kGameFileMagic, sizeof kGameFileMagic) != 0 ||
        !HasTheBuildersColumns(db, "djkii", kGameColumnNames))
        return;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(stamp->header[i]); };
    const int pageSize = (byte(16) << 8 | byte(17)) == 1 ? 65536 : byte(16) << 8 | byte(17);
    const int usableSize = pageSize - byte(20);
    const SqliteQuery root = db.query("select rootpage from sqlite_master where type='table' and name='djkii';");
    if (root.failed() || root.eof() || !root.fieldIsInteger(0) || root.getInt64Field(0) <= 0) return;
    const std::unique_ptr<platform::IoRing> ring =
        DjkPageBatches::RingOn(db.mainFileName(), stamp->header, kGamePagesPerRead);
    if (!ring) return;
    const auto read = [&](std::span<const std::uint32_t> numbers, std::vector<char>& bytes) {
        bytes.resize(numbers.size() * static_cast<size_t>(pageSize));
        return DjkPageBatches::ReadPages(*ring, numbers, pageSize, bytes.data());
    };
    std::optional<SqliteTableLeaves> leaves =
        SqliteTableLeaves::Walk(read, static_cast<std::uint32_t>(root.getInt64Field(0)), pageSize, usableSize);
    if (leaves) m_pages = Pages{db.mainFileName(), stamp->header, pageSize, usableSize, std::move(*leaves)};
}

std::optional<std::vector<DjkGameResult>> DjkGameStretches::GamesOfPages(
    std::pair<std::int64_t, std::int64_t> stretch) const {
    const auto [first, last] = stretch;
    const std::unique_ptr<platform::IoRing> ring =
        DjkPageBatches::RingOn(m_pages->path, m_pages->header, kGamePagesPerRead);
    if (!ring) return std::nullopt;
    const std::vector<std::uint32_t>& leaves = m_pages->leaves.Pages();
    const size_t from = m_pages->leaves.IndexOf(first);
    const size_t to = std::min(m_pages->leaves.IndexOf(last) + 1, leaves.size());
    const auto pageSize = static_cast<size_t>(m_pages->pageSize);
    std::vector<char> bytes(kGamePagesPerRead * pageSize);
    std::vector<DjkGameResult> games;
    std::array<std::optional<std::int64_t>, std::size(kGameColumnsInPages)> values;
    for (size_t batch = from; batch < to; batch += kGamePagesPerRead) {
        const std::span<const std::uint32_t> numbers(leaves.data() + batch, std::min(kGamePagesPerRead, to - batch));
        if (!DjkPageBatches::ReadPages(*ring, numbers, m_pages->pageSize, bytes.data())) return std::nullopt;
        for (size_t i = 0; i < numbers.size(); ++i) {
            const std::optional<SqliteLeafRows> page =
                SqliteLeafRows::Of(bytes.data() + i * pageSize, numbers[i], m_pages->usableSize);
            if (!page) return std::nullopt;
            for (std::uint32_t row = 0; row < page->RowCount(); ++row) {
                std::int64_t rowid = 0;
                if (page->At(row, rowid, kGameColumnsInPages, values) != SqliteLeafRows::Found::Row)
                    return std::nullopt;
                // As "where +vdelete=0" and the reads of vno and vresult take them.
                if (rowid < first || rowid > last || values[1] != 0 || !values[0]) continue;
                games.push_back({*values[0], static_cast<int>(values[2].value_or(0))});
            }
        }
    }
    return games;
}

std::optional<std::vector<DjkGameResult>> DjkGameStretches::Games() const {
    if (m_games.empty()) return std::nullopt;
    size_t count = 0;
    for (const auto& games : m_games) {
        if (!games) return std::nullopt;
        count += games->size();
    }
    std::vector<DjkGameResult> joined;
    joined.reserve(count);
    for (const auto& games : m_games) joined.insert(joined.end(), games->begin(), games->end());
    OrderDjkGames(joined);
    return joined;
}
