// Reading speed of PGN collections: every game read into one reused game object, every move
// checked against the movement rules and given its Chinese notation on the way. Prints games
// per second ("games/s") and bytes per second for each notation: coordinate moves, Chinese moves
// in GBK (what the program writes) and Chinese moves in UTF-8 (what most other software writes).
// Goal: 100,000 games per second or more on one core in every notation, for the real games
// repeated to 10,000 and for generated games of random legal play (QORVEL_RECORD_GAMES of them,
// 100,000 by default), which reach positions and moves no master plays; the generated games also
// read from a file, cut game by game as the bulk readers cut one. A file of over 100,000
// games is read from the disk as the bulk readers read it, game by game: its counter "peak MB" is
// the growth of the process's peak memory, which stays at a game's size, far below the file's.
// The same games are read in Chinese notation and in coordinates, a round of each after the
// other on one thread: the median over the rounds of the Chinese reading's games/s over the
// coordinate reading's ("x coordinate", goal 0.8 or more, beside the coordinate reading's own
// games/s, its anchor), for the real games (the 15 Chinese-notation games and their coordinate
// twins) and for generated ones.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_scratch.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_codepage.h"
#include "core/records/record_games.h"
#include "generated_games.h"

namespace {

enum class Notation { Coordinate, ChineseGbk, ChineseUtf8 };

std::string FileText(const char* name) {
    std::ifstream in(std::string(QORVEL_DATA_DIR) + "/pgn/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The collection repeated, cut after the given number of games.
std::string Repeated(const std::string& real, int count) {
    std::string text;
    int games = 0;
    while (games < count) {
        size_t at = 0;
        while (games < count && (at = real.find("[Event ", at)) != std::string::npos) {
            size_t next = real.find("[Event ", at + 1);
            text.append(real, at, next == std::string::npos ? std::string::npos : next - at);
            if (next == std::string::npos) text += "\n";
            at = next == std::string::npos ? real.size() : next;
            ++games;
        }
    }
    return text;
}

// The real games: the 1,125 coordinate games, and the 15 Chinese-notation games as written
// (UTF-8) and in GBK.
std::string RealGames(Notation notation, int count) {
    if (notation == Notation::Coordinate) return Repeated(FileText("iccs-1125-games.pgn"), count);
    const std::string utf8 = Repeated(FileText("chinese-notation-utf8.pgn"), count);
    return notation == Notation::ChineseUtf8 ? utf8 : records::Utf8ToGbk(utf8);
}

// The 15 real Chinese-notation games repeated to `count`, in the notation asked for: their
// coordinate twins, as written (UTF-8), or in GBK.
std::string RealTwins(Notation notation, int count) {
    if (notation == Notation::Coordinate) return Repeated(FileText("chinese-notation-utf8.iccs.pgn"), count);
    return RealGames(notation, count);
}

int GeneratedGameCount() {
    const char* text = std::getenv("QORVEL_RECORD_GAMES");
    return text ? std::atoi(text) : 100000;
}

// Random legal play from the start position, 40 to 160 plies, written as the program writes a
// game in the notation asked for.
std::string GeneratedGames(Notation notation, int count = GeneratedGameCount()) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const GameSpec spec = RandomGameSpec(static_cast<std::uint64_t>(i) + 1);
        const std::unique_ptr<CChessGame> game = PlayGame(spec);
        CChessRecord record;
        record.m_strRed = spec.red;
        record.m_strBlack = spec.black;
        record.m_strDate = spec.date;
        record.m_strEvent = "Generated";
        record.m_nResult = spec.result;
        std::string bytes;
        record.WriteRecord(*game, bytes, "game.pgn", notation == Notation::Coordinate, false);
        text += bytes;
        text += "\r\n";
    }
    return notation == Notation::ChineseUtf8 ? records::GbkToUtf8(text) : text;
}

// One collection text at a time: the generated ones are about 100 MB each.
const std::string& Collection(bool generated, Notation notation) {
    static std::string text;
    static int held = -1;
    const int key = (generated ? 8 : 0) + static_cast<int>(notation);
    if (held != key) {
        text.clear();
        text.shrink_to_fit();
        text = generated ? GeneratedGames(notation) : RealGames(notation, 10000);
        held = key;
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
            if (!result.ok || !result.error.empty()) {
                state.SkipWithError("a game did not read whole");
                return;
            }
            plies += game->m_nLastPly - 1;
            ++games;
            rest.remove_prefix(consumed);
        }
    }
    state.SetItemsProcessed(games);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["plies/game"] = static_cast<double>(plies) / static_cast<double>(games);
    state.SetLabel("goal: games/s >= 100k");
}

void BM_RealGames(benchmark::State& state, Notation notation) { ReadCollection(state, Collection(false, notation)); }
void BM_GeneratedGames(benchmark::State& state, Notation notation) {
    ReadCollection(state, Collection(true, notation));
}

// The same generated games read from a file as the bulk readers and the collection pane read one:
// cut game by game from the stream, each game read as a record of its own.
void BM_GeneratedGamesFromFile(benchmark::State& state, Notation notation) {
    const std::string& text = Collection(true, notation);
    const std::string path = (BenchScratch::Folder() / "generated.pgn").string();
    std::ofstream(path, std::ios::binary) << text;
    auto game = std::make_unique<CChessGame>();
    int64_t games = 0;
    for (auto _ : state) {
        records::RecordFileGames file(path);
        std::string bytes;
        while (file.Next(bytes) == records::GameStep::GAME) {
            CChessRecord record;
            const RecordReadResult result = record.ReadRecord(*game, bytes, path);
            if (!result.ok || !result.error.empty()) {
                state.SkipWithError("a game did not read whole");
                break;
            }
            ++games;
        }
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(games);
    state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.SetLabel("goal: games/s >= 100k");
}

// This thread's processor time in seconds: the rounds compared are not charged for the time
// other processes of a loaded machine take.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every game of the text read once: the games per second of processor time; 0 when a game did
// not read whole.
double ReadingRate(const std::string& text, CChessGame& game) {
    const double start = ThreadSeconds();
    int64_t games = 0;
    std::string_view rest = text;
    while (!rest.empty()) {
        CChessRecord record;
        size_t consumed = 0;
        const RecordReadResult result = record.ReadPgn(game, rest, &consumed);
        if (!result.ok || !result.error.empty()) return 0;
        ++games;
        rest.remove_prefix(consumed);
    }
    return static_cast<double>(games) / (ThreadSeconds() - start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A round reads the coordinate text and the other once each, the first of them taking turns.
void CompareWithCoordinate(benchmark::State& state, const std::string& coordinate, const std::string& other) {
    auto game = std::make_unique<CChessGame>();
    std::vector<double> coordinateRates, otherRates, ratios;
    for (auto _ : state) {
        const bool coordinateFirst = ratios.size() % 2 == 0;
        const double first = ReadingRate(coordinateFirst ? coordinate : other, *game);
        const double second = ReadingRate(coordinateFirst ? other : coordinate, *game);
        if (first == 0 || second == 0) {
            state.SkipWithError("a game did not read whole");
            return;
        }
        coordinateRates.push_back(coordinateFirst ? first : second);
        otherRates.push_back(coordinateFirst ? second : first);
        ratios.push_back(otherRates.back() / coordinateRates.back());
    }
    state.counters["x coordinate"] = Median(ratios);
    state.counters["games/s"] = Median(otherRates);
    state.counters["coordinate games/s"] = Median(coordinateRates);
    state.SetLabel("goal: x coordinate >= 0.8");
}

// Held while the cases of one kind of games run: 10,000 games in each notation.
const std::string& SameGames(bool generated, Notation notation) {
    static std::string texts[2][3];
    std::string& text = texts[generated ? 1 : 0][static_cast<int>(notation)];
    if (text.empty()) text = generated ? GeneratedGames(notation, 10000) : RealTwins(notation, 10000);
    return text;
}

void BM_AgainstCoordinate(benchmark::State& state, bool generated, Notation notation) {
    CompareWithCoordinate(state, SameGames(generated, Notation::Coordinate), SameGames(generated, notation));
}

constexpr int kRounds = 9;
BENCHMARK_CAPTURE(BM_AgainstCoordinate, real_chinese_gbk, false, Notation::ChineseGbk)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstCoordinate, real_chinese_utf8, false, Notation::ChineseUtf8)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstCoordinate, generated_chinese_gbk, true, Notation::ChineseGbk)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AgainstCoordinate, generated_chinese_utf8, true, Notation::ChineseUtf8)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_RealGames, coordinate, Notation::Coordinate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealGames, chinese_gbk, Notation::ChineseGbk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealGames, chinese_utf8, Notation::ChineseUtf8)->Unit(benchmark::kMillisecond);
// Each file case follows the in-memory one of its notation, which made the collection it writes.
BENCHMARK_CAPTURE(BM_GeneratedGames, coordinate, Notation::Coordinate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneratedGamesFromFile, coordinate, Notation::Coordinate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneratedGames, chinese_gbk, Notation::ChineseGbk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneratedGamesFromFile, chinese_gbk, Notation::ChineseGbk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneratedGames, chinese_utf8, Notation::ChineseUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneratedGamesFromFile, chinese_utf8, Notation::ChineseUtf8)->Unit(benchmark::kMillisecond);

// The process's peak resident memory so far, in MB.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A file of 100,125 games, 70 MB (the real collection 89 times), written a piece at a time.
std::string HundredThousandGameFile() {
    const std::string path = (BenchScratch::Folder() / "100000-games.pgn").string();
    const std::string real = FileText("iccs-1125-games.pgn");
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
    std::filesystem::remove(path);
}
BENCHMARK(BM_HundredThousandGameFile)->Unit(benchmark::kMillisecond);

}  // namespace
