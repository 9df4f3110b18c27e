#include "gamedb/djk_row_fill.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <set>
#include <system_error>
#include <unordered_map>

#include "core/chess_game.h"
#include "core/fen.h"
#include "gamedb/djk_game_stretches.h"
#include "gamedb/djk_saved_rows.h"
#include "gamedb/djk_split_read.h"
#include "platform/sqlite_db.h"

namespace {

// A position is read ahead when at least this many games reached it: one of fewer games reads in
// well under a tenth of a second when it is first shown (on a connection that read before).
constexpr size_t kMinFilledRows = 2'048;
// All positions read ahead together, half of what the query keeps.
constexpr size_t kMaxFilledRows = 500'000;

std::pair<std::int32_t, std::int32_t> KeyOf(const CChessGame& game) {
    return {static_cast<std::int32_t>(game.m_key >> 32), static_cast<std::int32_t>(game.m_key & 0xFFFFFFFF)};
}

std::optional<std::pair<std::int32_t, std::int32_t>> StartKey() {
    static const std::optional<std::pair<std::int32_t, std::int32_t>> key =
        []() -> std::optional<std::pair<std::int32_t, std::int32_t>> {
        const auto game = std::make_unique<CChessGame>();
        if (SetPosition(START_FEN, game.get()) != 1) return std::nullopt;
        return KeyOf(*game);
    }();
    return key;
}

// The next moves played from a position by at least kMinFilledRows games, most played first.
std::vector<std::pair<MOVE, size_t>> MuchPlayedMoves(const std::vector<DjkPositionRow>& rows) {
    std::unordered_map<int, size_t> games;
    for (const DjkPositionRow& row : rows) ++games[row.vnextmove];
    std::vector<std::pair<MOVE, size_t>> moves;
    for (const auto& [move, count] : games)
        if (count >= kMinFilledRows && move > 0 && move <= 0xFFFF) moves.push_back({static_cast<MOVE>(move), count});
    std::sort(moves.begin(), moves.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return moves;
}

}  // namespace

void DjkRowFill::Start(const std::string& gbkPath, const DjkTableStamp& stamp, const std::string& savedPath) {
    Stop();
    m_stop = false;
    {
        const std::lock_guard lock(m_mutex);
        m_stamp = stamp;
        m_running = true;
        // The reader begins with the games and the start position: a query of either waits for
        // it rather than reading the same rows beside it.
        m_readingGames = true;
        m_reading = StartKey();
        m_positionsRead = 0;
    }
    try {
        m_thread = std::thread(&DjkRowFill::Run, this, gbkPath, savedPath);
    } catch (const std::system_error&) {
        Finished();  // no thread to be had: the queries read for themselves
    }
}

void DjkRowFill::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    const std::lock_guard lock(m_mutex);
    m_stamp = {};
    m_reading.reset();
    m_read.clear();
    m_saved.reset();
    m_readingGames = false;
    m_games.reset();
    m_running = false;
}

DjkSharedRows DjkRowFill::Rows(const DjkTableStamp& stamp, std::int32_t keyh, std::int32_t keyl) {
    std::unique_lock lock(m_mutex);
    if (!(stamp == m_stamp)) return nullptr;
    const Key key{keyh, keyl};
    m_changed.wait(lock, [&] { return m_reading != key; });
    if (const auto read = m_read.find(key); read != m_read.end()) return read->second;
    if (!m_saved) return nullptr;
    // Decoded once, under the lock: every query of the handle then shares the same rows.
    std::optional<std::vector<DjkPositionRow>> saved = m_saved->Rows(key);
    if (!saved) return nullptr;
    return m_read[key] = std::make_shared<const std::vector<DjkPositionRow>>(std::move(*saved));
}

DjkSharedGames DjkRowFill::Games(const DjkTableStamp& stamp) {
    std::unique_lock lock(m_mutex);
    if (!(stamp == m_stamp)) return nullptr;
    m_changed.wait(lock, [&] { return !m_readingGames; });
    if (!m_games && m_saved)
        if (std::optional<std::vector<DjkGameResult>> saved = m_saved->Games())
            m_games = std::make_shared<const std::vector<DjkGameResult>>(std::move(*saved));
    return m_games;
}

bool DjkRowFill::GivesGames(const DjkTableStamp& stamp) const {
    const std::lock_guard lock(m_mutex);
    return stamp == m_stamp && (m_readingGames || m_games || m_saved);
}

bool DjkRowFill::Running() const {
    const std::lock_guard lock(m_mutex);
    return m_running;
}

int DjkRowFill::PositionsRead() const {
    const std::lock_guard lock(m_mutex);
    return m_positionsRead;
}

void DjkRowFill::Run(const std::string& gbkPath, const std::string& savedPath) {
    // Reading ahead only saves time: whatever goes wrong here, the queries read for themselves.
    try {
        SqliteDb db;
        db.openReadOnly(gbkPath);
        SetUpDjkReader(db);
        TakeOrRead(db, gbkPath, savedPath);
    } catch (const std::exception&) {
    }
    Finished();
}

void DjkRowFill::TakeOrRead(SqliteDb& db, const std::string& gbkPath, const std::string& savedPath) {
    const std::optional<DjkFileStamp> file = DjkFileStamp::Read(db, gbkPath);
    if (file && !savedPath.empty() && TakeSaved(savedPath, *file)) return;
    const bool settled = file && file->SettledAt(std::chrono::system_clock::now());
    // The stamp again after the read: the same stamp means no commit fell between the reads.
    if (!ReadAhead(db) || !settled || savedPath.empty() || DjkFileStamp::Read(db, gbkPath) != file) return;
    // Without saved rows only this thread changes the rows read, so it reads them here without
    // the lock; a failed save costs the next opening a read, nothing else.
    if (m_games) SaveDjkReadAhead(savedPath, *file, *m_games, m_read);
}

bool DjkRowFill::TakeSaved(const std::string& savedPath, const DjkFileStamp& file) {
    std::optional<DjkSavedRows> saved = DjkSavedRows::Load(savedPath, file);
    if (!saved) return false;
    const std::lock_guard lock(m_mutex);
    m_positionsRead = static_cast<int>(saved->PositionCount());
    m_saved = std::move(saved);
    m_readingGames = false;
    m_reading.reset();
    m_changed.notify_all();
    return true;
}

bool DjkRowFill::ReadAhead(SqliteDb& db) {
    std::deque<std::unique_ptr<CChessGame>> positions;
    positions.push_back(std::make_unique<CChessGame>());
    if (SetPosition(START_FEN, positions.front().get()) != 1) return false;
    std::set<Key> planned = {KeyOf(*positions.front())};
    size_t budget = kMaxFilledRows;
    DjkSplitRead split(db, DjkSplitRead::ReaderCount());
    bool start = true;
    while (!positions.empty() && !m_stop) {
        const std::unique_ptr<CChessGame> game = std::move(positions.front());
        positions.pop_front();
        const Key key = KeyOf(*game);
        Reading(key);
        std::optional<std::vector<DjkPositionRow>> rows =
            start ? ReadStartAndGames(db, split, key) : split.Read(db, key.first, key.second, m_stop);
        start = false;
        if (!rows) return false;
        budget -= std::min(budget, rows->size());
        const std::vector<std::pair<MOVE, size_t>> moves = MuchPlayedMoves(*rows);
        Read(key, std::make_shared<const std::vector<DjkPositionRow>>(std::move(*rows)));
        for (const auto& [move, games] : moves) {
            // A stored move that is not legal here (a damaged row) leads nowhere worth reading.
            if (games > budget || game->m_nPly + 1 >= MAX_PLIES || !game->IsPseudoLegal(move) ||
                game->ExposesKing(move))
                continue;
            auto next = std::make_unique<CChessGame>(*game);
            next->MakeMove(move);
            if (!planned.insert(KeyOf(*next)).second) continue;
            budget -= games;
            positions.push_back(std::move(next));
        }
    }
    return !m_stop;
}

std::optional<std::vector<DjkPositionRow>> DjkRowFill::ReadStartAndGames(SqliteDb& db, DjkSplitRead& split, Key start) {
    // Every query needs the games, whatever its position: they are read by the start position's
    // readers, in stretches beside its rows.
    DjkGameStretches stretches(db, "", static_cast<size_t>(split.Readers() + 1) * DjkGameStretches::kPerReader);
    if (std::optional<std::vector<DjkPositionRow>> rows =
            split.Rows(db, start.first, start.second, m_stop, stretches.Reads())) {
        std::optional<std::vector<DjkGameResult>> games = stretches.Games();
        if (games)
            SetGames(std::move(*games));
        else
            ReadGames(db);
        return rows;
    }
    // Else on a connection and thread of their own beside the rows: under load they took 36-40 ms
    // of the first query's wait before the start position was begun. The future waits for them.
    SqliteDb gamesDb;
    std::future<void> games;
    try {
        gamesDb.openReadOnlyBeside(db);
        SetUpDjkReader(gamesDb);
        games = std::async(std::launch::async, [this, &gamesDb] { ReadGames(gamesDb); });
    } catch (const std::exception&) {
        ReadGames(db);
    }
    return ReadDjkPositionRows(db, start.first, start.second, m_stop);
}

void DjkRowFill::Reading(std::optional<Key> key) {
    const std::lock_guard lock(m_mutex);
    m_reading = key;
    m_changed.notify_all();
}

void DjkRowFill::Read(Key key, DjkSharedRows rows) {
    const std::lock_guard lock(m_mutex);
    m_read[key] = std::move(rows);
    ++m_positionsRead;
    m_reading.reset();
    m_changed.notify_all();
}

void DjkRowFill::ReadGames(SqliteDb& db) {
    std::optional<std::vector<DjkGameResult>> games;
    try {
        games = ReadDjkGames(db, "", m_stop);
    } catch (const SqliteError&) {
    }
    SetGames(std::move(games));
}

void DjkRowFill::SetGames(std::optional<std::vector<DjkGameResult>> games) {
    DjkSharedGames shared = games ? std::make_shared<const std::vector<DjkGameResult>>(std::move(*games)) : nullptr;
    const std::lock_guard lock(m_mutex);
    m_games = std::move(shared);
    m_readingGames = false;
    m_changed.notify_all();
}

void DjkRowFill::Finished() {
    const std::lock_guard lock(m_mutex);
    m_reading.reset();
    m_readingGames = false;
    m_running = false;
    m_changed.notify_all();
}
