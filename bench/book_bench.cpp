// Targets: at least 2,000 games per second added to a new book (with the synchronous setting an
// opened book runs with), as a collection goes in (a transaction per few thousand games), for the
// real games and for generated games of random legal play (10,000, 40 to 160 plies each: mostly
// positions no other game reached, so nearly every move is a new row); and under 200
// microseconds per lookup with 8 open books.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "book/book_add_batch.h"
#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_slot.h"
#include "core/chess_game.h"
#include "generated_games.h"
#include "recorded_line.h"

namespace {

constexpr const char* kGamesPath = QORVEL_DATA_DIR "/pgn/iccs-1125-games.pgn";

// The real games as the lines that adding them reads.
const std::vector<RecordedLine>& Games() {
    static const auto lines = ReadRecordedLines(kGamesPath);
    return lines;
}

std::filesystem::path ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorvel-book-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Random legal play from the start position; QORVEL_BOOK_GAMES sets their number (10,000 by
// default; fewer for a run under callgrind).
const std::vector<RecordedLine>& GeneratedGames() {
    static const auto lines = [] {
        const char* count = std::getenv("QORVEL_BOOK_GAMES");
        const std::uint64_t games = count ? std::strtoull(count, nullptr, 10) : 10000;
        std::vector<RecordedLine> made;
        for (std::uint64_t seed = 1; seed <= games; ++seed)
            made.push_back(RecordedLine::Of(*PlayGame(RandomGameSpec(seed))));
        return made;
    }();
    return lines;
}

// Every game's red moves, then its black moves, into a new book, as the insert command writes
// a game with both sides chosen.
void AddGames(benchmark::State& state, const std::vector<RecordedLine>& games) {
    const std::filesystem::path folder = ScratchFolder();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = (folder / ("book" + std::to_string(round++) + ".vyn")).string();
        CreateBookFile(path);
        CBookSlot slot;
        slot.Open(path);
        state.ResumeTiming();
        BookAddBatch batch(slot);
        for (const RecordedLine& game : games) {
            const int result = 1 + game.lastPly % 3;
            batch.AddGame(game.View(), 1, 1, game.lastPly - 1, AddGameOptions{}, result);
            batch.AddGame(game.View(), 0, 1, game.lastPly - 1, AddGameOptions{}, result);
        }
        if (!batch.Finish()) state.SkipWithError("the games were not added");
    }
    state.counters["games/s"] = benchmark::Counter(
        static_cast<double>(games.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("goal: games/s >= 2000");
    std::filesystem::remove_all(folder);
}
void BM_AddGames(benchmark::State& state) { AddGames(state, Games()); }
BENCHMARK(BM_AddGames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
void BM_AddGeneratedGames(benchmark::State& state) { AddGames(state, GeneratedGames()); }
BENCHMARK(BM_AddGeneratedGames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Reported as the time per iteration (one lookup), in microseconds.
// Eight books, each built from every eighth game, all serving both sides; the choice never
// accepts a row (an unreachable score), so every lookup reads all eight books under both keys.
void LookupEightBooks(benchmark::State& state, bool anyChoice) {
    const auto& games = Games();
    const std::filesystem::path folder = ScratchFolder();
    std::vector<CBookSlot> slots(kBookSlots);
    for (int b = 0; b < 8; ++b) {
        const std::string path = (folder / ("book" + std::to_string(b) + ".vyn")).string();
        CreateBookFile(path);
        CBookSlot& slot = slots[static_cast<size_t>(b)];
        slot.Open(path);
        for (size_t g = static_cast<size_t>(b); g < games.size(); g += 8) {
            slot.AddGame(games[g].View(), 1, 1, 40, AddGameOptions{}, 1);
            slot.AddGame(games[g].View(), 0, 1, 40, AddGameOptions{}, 3);
        }
        slot.m_nSide = 3;
        slot.m_bInUse = 1;
    }
    // Positions of the opening: the first 12 plies of 20 games.
    std::vector<std::unique_ptr<CChessGame>> positions;
    auto reader = std::make_unique<CChessGame>();
    ReadPgnCollection(kGamesPath, *reader, [&](CChessGame& read) {
        for (int ply = 1; positions.size() < 240 && ply <= 12 && ply < read.m_nLastPly; ++ply) {
            auto game = std::make_unique<CChessGame>();
            *game = read;
            while (game->m_nPly > ply) game->UndoMove();
            while (game->m_nPly < ply) game->MakeMove(static_cast<MOVE>(game->m_history[game->m_nPly] & 0xFFFF));
            if (!anyChoice) game->m_bookSet.MoveScore = 1000000;
            positions.push_back(std::move(game));
        }
    });
    size_t next = 0;
    for (auto _ : state) {
        CChessGame& game = *positions[next++ % positions.size()];
        benchmark::DoNotOptimize(GetBookMoves(game, slots));
    }
    std::filesystem::remove_all(folder);
}
void BM_LookupEightBooks(benchmark::State& state) { LookupEightBooks(state, false); }
BENCHMARK(BM_LookupEightBooks)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The usual case: the first book that holds rows for the position offers a move.
void BM_LookupFirstBookChooses(benchmark::State& state) { LookupEightBooks(state, true); }
BENCHMARK(BM_LookupFirstBookChooses)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same positions without any open book: the cost of the move list alone.
void BM_LookupNoBooks(benchmark::State& state) {
    std::vector<CBookSlot> slots(kBookSlots);
    // The first game, six moves in.
    auto game = std::make_unique<CChessGame>(), reader = std::make_unique<CChessGame>();
    bool first = true;
    ReadPgnCollection(kGamesPath, *reader, [&](CChessGame& read) {
        if (!std::exchange(first, false)) return;
        *game = read;
        while (game->m_nPly > 7) game->UndoMove();
    });
    for (auto _ : state) benchmark::DoNotOptimize(GetBookMoves(*game, slots));
}
BENCHMARK(BM_LookupNoBooks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
