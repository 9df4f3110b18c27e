// Targets for 100,000 different games, one file per game, in each mode of the builder, and at
// 300,000 games (QORVEL_BUILDER_GAMES=300000) as well: 2,000 games per second or more end to end
// (folder walk, reading, statistics or rows, writing, putting the file in place) in every mode,
// under 500 MB at the peak in the in-memory mode, and the large mode's peak the same for a fifth
// of the games as for all of them; the 1,125 real games in each mode too. Each build runs in a
// child process, so its peak memory is its own.
// The games are random legal play after an opening taken from a real game (4 to 20 plies of one
// of the 1,125 real games), as long as a real game (the length of another real game, drawn at
// random), with a random result. QORVEL_BUILDER_GAMES sets their number (100,000 by default).
// Every file, the games' included, is made in the run's own scratch folder (bench_scratch.h).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_folder.h"
#include "bench_scratch.h"
#include "book/book_builder.h"
#include "book/builder_texts.h"
#include "core/notation.h"
#include "core/records/record.h"
#include "generated_games.h"

namespace {

namespace fs = std::filesystem;

class QuietEvents : public BuilderEvents {
public:
    platform::Answer Ask(const platform::Question& question) override {
        const bool repair = question.text == builder_texts::kRepairQuestion;
        return repair ? platform::Answer::No : platform::Answer::Yes;
    }
};

struct Figures {
    double seconds = 0;
    int accepted = 0;
    long long positions = 0;
    long peakKb = 0;
    double cpuSeconds = 0;  // user and system time of every thread of the build
    bool ok = false;
};

double Seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

Figures BuildInChild(const BookBuildSettings& settings) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // A book built whole has its check's verdict kept in the program folder.
        SetProgramFolder(BenchScratch::Folder().string());
        QuietEvents events;
        CBookBuilder builder(settings, events);
        const auto start = std::chrono::steady_clock::now();
        builder.Run();
        Figures f;
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.accepted = builder.Counts().gamesAccepted;
        f.positions = builder.Counts().positions;
        f.ok = builder.Error().empty();
        if (write(pipeFds[1], &f, sizeof f) != sizeof f) _exit(2);
        _exit(0);
    }
    close(pipeFds[1]);
    Figures f;
    if (read(pipeFds[0], &f, sizeof f) != sizeof f) f.ok = false;
    close(pipeFds[0]);
    rusage usage{};
    int status = 0;
    wait4(child, &status, 0, &usage);
    f.peakKb = usage.ru_maxrss;
    f.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return f;
}

int GeneratedGameCount() {
    const char* text = std::getenv("QORVEL_BUILDER_GAMES");
    return text ? std::atoi(text) : 100000;
}

// The coordinate moves of each real game.
std::vector<std::vector<std::string>> RealGameMoves() {
    std::ifstream in(QORVEL_DATA_DIR "/pgn/iccs-1125-games.pgn", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::vector<std::string>> games;
    auto game = std::make_unique<CChessGame>();
    for (std::string_view rest = text; !rest.empty();) {
        CChessRecord record;
        size_t consumed = 0;
        if (record.ReadPgn(*game, rest, &consumed).ok) {
            std::vector<std::string> moves;
            for (int ply = 1; ply < game->m_nLastPly; ++ply)
                moves.push_back(MoveToIccs(static_cast<MOVE>(game->m_history[ply] & 0xFFFF)));
            games.push_back(std::move(moves));
        }
        if (consumed == 0) break;
        rest.remove_prefix(consumed);
    }
    return games;
}

GameSpec VariedGameSpec(std::uint64_t seed, const std::vector<std::vector<std::string>>& real) {
    std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 7);
    const std::vector<std::string>& opening = real[random() % real.size()];
    const std::vector<std::string>& lengthOf = real[random() % real.size()];
    GameSpec spec;
    spec.seed = seed;
    const size_t openingPlies = std::min<size_t>(4 + random() % 17, opening.size());
    spec.opening.assign(opening.begin(), opening.begin() + static_cast<std::ptrdiff_t>(openingPlies));
    spec.moves = std::max(static_cast<int>(lengthOf.size()), static_cast<int>(openingPlies));
    spec.result = 1 + static_cast<int>(random() % 3);
    return spec;
}

fs::path GeneratedGames(int count) {
    const fs::path folder = BenchScratch::Folder() / ("builder-varied-" + std::to_string(count));
    if (fs::exists(folder / "complete")) return folder;
    fs::remove_all(folder);
    const std::vector<std::vector<std::string>> real = RealGameMoves();
    for (int i = 0; i < count; ++i) {
        const fs::path sub = folder / ("part" + std::to_string(i / 1000));
        if (i % 1000 == 0) fs::create_directories(sub);
        WriteGameFile(sub / ("game" + std::to_string(i) + ".pgn"),
                      VariedGameSpec(static_cast<std::uint64_t>(i) + 1, real));
    }
    std::ofstream(folder / "complete") << count;
    return folder;
}

fs::path RealGames() {
    const fs::path folder = BenchScratch::Folder() / "builder-real-1125";
    if (fs::exists(folder / "complete")) return folder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ifstream in(QORVEL_DATA_DIR "/pgn/iccs-1125-games.pgn", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    int count = 0;
    for (size_t start = text.find("[Event "); start != std::string::npos;) {
        const size_t next = text.find("[Event ", start + 1);
        std::ofstream(folder / ("game" + std::to_string(count++) + ".pgn"), std::ios::binary)
            << text.substr(start, next == std::string::npos ? std::string::npos : next - start);
        start = next;
    }
    std::ofstream(folder / "complete") << count;
    return folder;
}

enum class Mode { Memory, Large, Merge, GameDatabase };

fs::path TemporaryFile(const char* suffix) { return BenchScratch::Folder() / (std::string("output") + suffix); }

BookBuildSettings SettingsFor(Mode mode, const fs::path& records, bool unknownAsDraw) {
    BookBuildSettings settings;
    settings.m_strFolder = records.string();
    settings.m_strOutput = TemporaryFile(".vyn").string();
    settings.m_strDjkFile = TemporaryFile(".db3").string();
    settings.m_strFilterFile = (records / "no-filter.txt").string();
    settings.m_bUnknownAsDraw = unknownAsDraw;
    settings.m_bLarge = mode == Mode::Large;
    settings.m_bCombine = mode == Mode::Merge;
    if (mode == Mode::GameDatabase) settings.m_nType = kGameDatabaseType;
    return settings;
}

// The book a merge goes into: the real games' book, made once.
fs::path MergeTarget() {
    const fs::path seed = BenchScratch::Folder() / "builder-real-1125.vyn";
    if (fs::exists(seed)) return seed;
    BookBuildSettings settings = SettingsFor(Mode::Memory, RealGames(), true);
    settings.m_strOutput = seed.string();
    if (!BuildInChild(settings).ok) std::abort();
    return seed;
}

void Build(benchmark::State& state, const fs::path& records, Mode mode, bool unknownAsDraw) {
    const BookBuildSettings settings = SettingsFor(mode, records, unknownAsDraw);
    Figures f;
    for (auto _ : state) {
        if (mode == Mode::Merge)
            fs::copy_file(MergeTarget(), settings.m_strOutput, fs::copy_options::overwrite_existing);
        f = BuildInChild(settings);
        if (!f.ok) state.SkipWithError("the build failed");
        state.SetIterationTime(f.seconds);
        fs::remove(settings.m_strOutput);
        fs::remove(settings.m_strDjkFile);
    }
    state.counters["games"] = f.accepted;
    state.counters["positions"] = static_cast<double>(f.positions);
    state.counters["games/s"] = f.accepted / f.seconds;
    state.counters["peak_MB"] = static_cast<double>(f.peakKb) / 1024.0;
    // On a loaded machine the wall clock also counts the time the build waited for a processor.
    state.counters["cpu_ms/game"] = 1000.0 * f.cpuSeconds / f.accepted;
}

void BuildGenerated(benchmark::State& state, Mode mode, const char* goal) {
    const int count = GeneratedGameCount() / static_cast<int>(state.range(0));
    Build(state, GeneratedGames(count), mode, false);
    state.SetLabel(goal);
}

void BM_BuildMemoryMode(benchmark::State& state) {
    BuildGenerated(state, Mode::Memory, "goal: games/s >= 2000, peak_MB < 500");
}
void BM_BuildLargeMode(benchmark::State& state) {
    BuildGenerated(state, Mode::Large, "goal: games/s >= 2000, peak_MB the same for all games and a fifth");
}
void BM_BuildMergeMode(benchmark::State& state) { BuildGenerated(state, Mode::Merge, "goal: games/s >= 2000"); }
void BM_BuildGameDatabase(benchmark::State& state) {
    BuildGenerated(state, Mode::GameDatabase, "goal: games/s >= 2000");
}
// The argument divides the number of games: 1 all of them, 5 a fifth.
BENCHMARK(BM_BuildMemoryMode)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_BuildLargeMode)->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_BuildMergeMode)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_BuildGameDatabase)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The real games carry no result: they count as draws. The merge goes into their own book.
void BuildReal(benchmark::State& state, Mode mode) {
    Build(state, RealGames(), mode, true);
    state.SetLabel("goal: games/s >= 2000");
}
void BM_BuildRealGames(benchmark::State& state) { BuildReal(state, Mode::Memory); }
void BM_BuildRealGamesLargeMode(benchmark::State& state) { BuildReal(state, Mode::Large); }
void BM_BuildRealGamesMergeMode(benchmark::State& state) { BuildReal(state, Mode::Merge); }
BENCHMARK(BM_BuildRealGames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_BuildRealGamesLargeMode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_BuildRealGamesMergeMode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
