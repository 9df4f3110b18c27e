// Reading speed of PGN collections: every game read into one reused game object, every move
// checked against the movement rules and given its Chinese notation on the way. Prints games
// per second ("games/s") and bytes per second. Goal: 100,000 games per second or more on one
// core for the 10,000 games. A file of over 100,000 games is read from the disk as the bulk readers
// read it, game by game: its counter "peak MB" is the growth of the process's peak memory, which
// stays at a game's size, far below the file's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_games.h"

namespace {

std::string RealGames() {
    std::ifstream in(std::string(QORVEL_DATA_DIR) + "/pgn/iccs-1125-games.pgn", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 10,000 games: the real collection repeated, cut after the 10,000th game.
std::string TenThousandGames() {
    const std::string real = RealGames();
    std::string text;
    int games = 0;
    while (games < 10000) {
        size_t at = 0;
        while (games < 10000 && (at = real.find("[Event ", at)) != std::string::npos) {
            size_t next = real.find("[Event ", at + 1);
            text.append(real, at, next == std::string::npos ? std::string::npos : next - at);
            if (next == std::string::npos) text += "\n";
            at = next == std::string::npos ? real.size() : next;
            ++games;
        }
    }
    return text;
}

void ReadCollection(benchmark::State& state, const std::string& text) {
    auto game = std::make_unique<CChessGame>();
    int64_t games = 0, plies = 0;
    for (auto _ : state) {
        std::string_view rest = text;
        while (!rest.empty()) {
            CChessRecord record;
            size_t consumed = 0;
            const RecordReadResult result = record.ReadPgn(*game, rest, &consumed);
            if (!result.ok) state.SkipWithError("a game did not read");
            plies += game->m_nLastPly - 1;
            ++games;
            rest.remove_prefix(consumed);
        }
    }
    state.SetItemsProcessed(games);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["plies/game"] = static_cast<double>(plies) / static_cast<double>(games);
}

void BM_RealCollection(benchmark::State& state) {
    static const std::string text = RealGames();
    ReadCollection(state, text);
}
BENCHMARK(BM_RealCollection)->Unit(benchmark::kMillisecond);

void BM_TenThousandGames(benchmark::State& state) {
    static const std::string text = TenThousandGames();
    ReadCollection(state, text);
    state.SetLabel("goal: games/s >= 100k");
}
BENCHMARK(BM_TenThousandGames)->Unit(benchmark::kMillisecond);

// The process's peak resident memory so far, in MB.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A file of 100,125 games, 70 MB (the real collection 89 times), written a piece at a time.
std::string HundredThousandGameFile() {
    const std::string path = "/tmp/qorvel-bench-100000-games.pgn";
    const std::string real = RealGames();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int written = 0; written < 100000; written += 1125) out << real << "\n";
    return path;
}

void BM_HundredThousandGameFile(benchmark::State& state) {
    const std::string path = HundredThousandGameFile();
    auto game = std::make_unique<CChessGame>();
    const double before = PeakMegabytes();
    int64_t games = 0, bytes = 0;
    for (auto _ : state) {
        records::RecordFileGames file(path);
        std::string text;
        while (file.Next(text) == records::GameStep::GAME) {
            CChessRecord record;
            if (!record.ReadRecord(*game, text, path).ok) state.SkipWithError("a game did not read");
            bytes += static_cast<int64_t>(text.size());
            ++games;
        }
    }
    state.SetItemsProcessed(games);
    state.SetBytesProcessed(bytes);
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["games/file"] = static_cast<double>(games) / static_cast<double>(state.iterations());
    state.counters["file MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1048576.0;
    state.counters["peak MB"] = PeakMegabytes() - before;
    state.SetLabel("goal: peak MB a small part of file MB");
    std::remove(path.c_str());
}
BENCHMARK(BM_HundredThousandGameFile)->Unit(benchmark::kMillisecond);

}  // namespace
