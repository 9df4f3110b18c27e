// Targets: a book built in the in-memory mode end to end (folder walk, reading, statistics,
// writing, putting the file in place) at 2,000 games per second or more, and under 500 MB for
// 100,000 games. Each build runs in a child process, so its peak memory is its own.
// QORVEL_BUILDER_GAMES sets the number of generated games (20,000 by default); the generated
// files are kept under build/bench/data for the next run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book_builder.h"
#include "book/builder_texts.h"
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
    bool ok = false;
};

Figures BuildInChild(const BookBuildSettings& settings) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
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
    return f;
}

int GeneratedGameCount() {
    const char* text = std::getenv("QORVEL_BUILDER_GAMES");
    return text ? std::atoi(text) : 20000;
}

// Distinct random legal games of 40 to 160 plies, one PGN file each, 1,000 to a folder.
fs::path GeneratedGames(int count) {
    const fs::path folder = fs::path(QORVEL_BENCH_DATA) / ("builder-" + std::to_string(count));
    if (fs::exists(folder / "complete")) return folder;
    fs::remove_all(folder);
    for (int i = 0; i < count; ++i) {
        const fs::path sub = folder / ("part" + std::to_string(i / 1000));
        if (i % 1000 == 0) fs::create_directories(sub);
        WriteGameFile(sub / ("game" + std::to_string(i) + ".pgn"), RandomGameSpec(static_cast<std::uint64_t>(i) + 1));
    }
    std::ofstream(folder / "complete") << count;
    return folder;
}

fs::path RealGames() {
    const fs::path folder = fs::path(QORVEL_BENCH_DATA) / "builder-real-1125";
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

void Build(benchmark::State& state, const fs::path& records, bool unknownAsDraw) {
    const fs::path output = fs::temp_directory_path() / ("qorvel-builder-bench-" + std::to_string(getpid()) + ".vyn");
    BookBuildSettings settings;
    settings.m_strFolder = records.string();
    settings.m_strOutput = output.string();
    settings.m_strFilterFile = (records / "no-filter.txt").string();
    settings.m_bUnknownAsDraw = unknownAsDraw;
    Figures f;
    for (auto _ : state) {
        f = BuildInChild(settings);
        if (!f.ok) state.SkipWithError("the build failed");
        state.SetIterationTime(f.seconds);
    }
    state.counters["games"] = f.accepted;
    state.counters["positions"] = static_cast<double>(f.positions);
    state.counters["games/s"] = f.accepted / f.seconds;
    state.counters["peak_MB"] = static_cast<double>(f.peakKb) / 1024.0;
    fs::remove(output);
}

void BM_BuildGeneratedGames(benchmark::State& state) { Build(state, GeneratedGames(GeneratedGameCount()), false); }
BENCHMARK(BM_BuildGeneratedGames)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// The real games carry no result: they count as draws.
void BM_BuildRealGames(benchmark::State& state) { Build(state, RealGames(), true); }
BENCHMARK(BM_BuildRealGames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
