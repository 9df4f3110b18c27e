// Target: a position query (listing, counts, next-move table) under 100 ms over a database of
// 100,000 games or more, at the start position (every game passes through it) and ten plies deep,
// the first one at the moment the file opens included.
// The first query of a position on a connection reads every one of its rows from the file; later
// ones find the rows of a much-played position kept in memory. The handle reads the much-played
// positions ahead in the background as it opens, or takes them from the rows it saved in the
// program folder at an earlier opening of the unchanged file; the "Plain" cases stop that to
// measure a read, the "saved:0" case measures an opening without saved rows (the first ever, or
// the first after a write). A much-played position is read by several readers at once, each
// over a stretch of the table, its table pages in batches where the system allows (io_uring).
// Timings are with the file in the system's cache. The database is
// the real games built by the builder and repeated under new numbers (SQLite copies the rows
// through the game-number index, so each copy lies game by game, a position's rows a game apart,
// as older builders and the program they come from write files), or with
// QORVEL_GAMEDB_DATA=random games of random legal play from the start position built by the
// builder (QORVEL_GAMEDB_GAMES of them, 100,000 by default): far more distinct positions, and
// few games share a position beyond the first plies. Either is made, with its saved rows, in the
// run's own scratch folder (bench_scratch.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "base/program_folder.h"
#include "bench_scratch.h"
#include "book/book_builder.h"
#include "core/fen.h"
#include "gamedb/djk_database.h"
#include "gamedb/djk_position_query.h"
#include "generated_games.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCopies = 90;  // 90 x 1,125 games

class QuietEvents : public BuilderEvents {
public:
    platform::Answer Ask(const platform::Question& question) override {
        return question.buttons == platform::Buttons::YesNo ? platform::Answer::Yes : platform::Answer::Ok;
    }
};

bool RandomPlay() {
    const char* data = std::getenv("QORVEL_GAMEDB_DATA");
    return data && std::string(data) == "random";
}

int RandomGameCount() {
    const char* text = std::getenv("QORVEL_GAMEDB_GAMES");
    return text ? std::atoi(text) : 100000;
}

// Printed with each figure, so that a run's lines tell what they were measured on.
std::string DataName() {
    return RandomPlay() ? std::to_string(RandomGameCount()) + " random-play games (builder's layout)"
                        : std::to_string(kCopies * 1125) + " real games (copies in game order)";
}

std::string Goal(const std::string& what = "") {
    return "goal: under 100 ms" + (what.empty() ? std::string() : ", " + what) + "; " + DataName();
}

fs::path DataFolder() {
    return BenchScratch::Folder() /
           (RandomPlay() ? "gamedb-random-" + std::to_string(RandomGameCount()) : std::string("gamedb"));
}

// The builder's game-database run over the record files of folder/records; returns the file it
// wrote.
fs::path BuildFromRecords(const fs::path& folder) {
    const fs::path building = folder / "building.db3";
    BookBuildSettings settings;
    settings.m_nType = kGameDatabaseType;
    settings.m_strFolder = (folder / "records").string();
    settings.m_strOutput = (folder / "book.vyn").string();
    settings.m_strFilterFile = (folder / "filter.txt").string();
    settings.m_strDjkFile = building.string();
    QuietEvents events;
    CBookBuilder(settings, events).Run();
    return building;
}

// The generated games, a file each in folders of a thousand, built into the file.
void BuildRandomPlay(const fs::path& folder, const fs::path& file) {
    const int count = RandomGameCount();
    for (int i = 0; i < count; ++i) {
        const fs::path part = folder / "records" / ("part" + std::to_string(i / 1000));
        if (i % 1000 == 0) fs::create_directories(part);
        WriteGameFile(part / ("game" + std::to_string(i) + ".pgn"), RandomGameSpec(static_cast<std::uint64_t>(i) + 1));
    }
    const fs::path building = BuildFromRecords(folder);
    fs::rename(building, file);
    fs::remove_all(folder / "records");
}

std::string Database() {
    const fs::path folder = DataFolder();
    const fs::path file = folder / "djk100k.db3";
    // The rows the handle saves lie beside the database, not beside the benchmark.
    SetProgramFolder(folder.string());
    if (fs::exists(file)) return file.string();
    if (RandomPlay()) {
        BuildRandomPlay(folder, file);
        return file.string();
    }
    fs::create_directories(folder / "records");
    std::ifstream in(std::string(QORVEL_DATA_DIR) + "/pgn/iccs-1125-games.pgn", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    int count = 0;
    for (size_t start = text.find("[Event "); start != std::string::npos; ++count) {
        const size_t next = text.find("[Event ", start + 1);
        std::string game = text.substr(start, next == std::string::npos ? std::string::npos : next - start);
        static const char* kResults[3] = {"1-0", "1/2-1/2", "0-1"};
        game.insert(game.find('\n') + 1, std::string("[Result \"") + kResults[count % 3] + "\"]\n");
        char name[16];
        std::snprintf(name, sizeof name, "%04d.pgn", count);
        std::ofstream(folder / "records" / name, std::ios::binary) << game;
        start = next;
    }
    const fs::path building = BuildFromRecords(folder);
    SqliteDb db;
    db.open(building.string(), false);
    db.exec("PRAGMA synchronous = OFF;");
    db.exec("begin;");
    for (int copy = 1; copy < kCopies; ++copy) {
        const std::string offset = std::to_string(copy * 2000);
        db.exec("insert into djkii select vno+" + offset +
                ",vred,vblack,vecco,vdate,vdelete,vresult,vver,vsize,vunknown from djkii where vno<2000;");
        db.exec("insert into djkis select vno+" + offset + ",vfen,vstep from djkis where vno<2000;");
        db.exec("insert into djkbk select vkeyh,vkeyl,vno+" + offset + ",vstep,vnextmove from djkbk where vno<2000;");
    }
    db.exec("commit;");
    db.close();
    fs::rename(building, file);
    return file.string();
}

const std::vector<std::string> kOpening = {"h2e2", "b9c7", "h0g2", "h7f7", "g3g4",
                                           "h9g7", "b2c2", "i9h9", "b0a2", "a9b9"};

std::unique_ptr<CChessGame> GameAfter(size_t plies) {
    std::string text = START_FEN;
    if (plies > 0) text += " moves";
    for (size_t i = 0; i < plies; ++i) text += " " + kOpening[i];
    auto game = std::make_unique<CChessGame>();
    SetPosition(text.c_str(), game.get());
    return game;
}

// The same position again and again on one connection: what each new game at the start
// position costs once the position has been read.
void Query(benchmark::State& state, size_t plies) {
    CDjkDatabase djk;
    if (djk.Open(Database()) != 1) {
        state.SkipWithError("no game database");
        return;
    }
    djk.Fill().Stop();  // what is measured is the rows kept by the query itself
    auto game = GameAfter(plies);
    CDjkPositionQuery query;
    query.Rebuild(djk.Db(), *game, 0, "");
    for (auto _ : state) {
        query.Rebuild(djk.Db(), *game, 0, "");
        benchmark::DoNotOptimize(query.Counts().total);
    }
    state.counters["games"] = query.Counts().total;
    state.SetLabel(Goal());
}

void BM_QueryStart(benchmark::State& state) { Query(state, 0); }
void BM_QueryTenPlies(benchmark::State& state) { Query(state, kOpening.size()); }

void WaitForTheFill(CDjkDatabase& djk) {
    while (djk.Fill().Running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The first query on a connection just opened, without reading ahead (nothing read before; the
// file itself is in the system's cache after the first iteration).
void BM_QueryStartFirstPlain(benchmark::State& state) {
    auto game = GameAfter(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto djk = std::make_unique<CDjkDatabase>();
        djk->Open(Database());
        djk->Fill().Stop();
        CDjkPositionQuery query;
        state.ResumeTiming();
        query.Rebuild(djk->Db(), *game, 0, "");
        benchmark::DoNotOptimize(query.Counts().total);
        state.PauseTiming();
        djk.reset();
        state.ResumeTiming();
    }
    state.SetLabel(Goal());
}

// The first query of the start position once the handle has read ahead (as when the user first
// looks a moment after the file opened).
void BM_QueryStartFirstAfterTheFill(benchmark::State& state) {
    auto game = GameAfter(0);
    int filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto djk = std::make_unique<CDjkDatabase>();
        djk->Open(Database());
        WaitForTheFill(*djk);
        filled = djk->Fill().PositionsRead();
        CDjkPositionQuery query;
        state.ResumeTiming();
        query.Rebuild(djk->Db(), *game, 0, "", &djk->Fill());
        benchmark::DoNotOptimize(query.Counts().total);
        state.PauseTiming();
        djk.reset();
        state.ResumeTiming();
    }
    state.counters["filled"] = filled;
    state.SetLabel(Goal());
}

fs::path SavedRows() { return DataFolder() / "djkrows.dat"; }

// Opens the database once and lets the reader take its saved rows, or read and save them. Rows
// are saved only for a file not written in the last seconds.
bool SaveTheRows() {
    const std::string file = Database();
    const auto written = fs::last_write_time(file);
    if (fs::file_time_type::clock::now() - written < std::chrono::seconds(4))
        std::this_thread::sleep_for(std::chrono::seconds(4));
    CDjkDatabase djk;
    djk.Open(file);
    WaitForTheFill(djk);
    return fs::exists(SavedRows());
}

// The start position queried at once as the file opens, as the program does when it starts with
// a game database: the query waits for the reader's rows (taken from the saved ones) instead of
// reading them itself. Wall-clock time; the CPU time is that of every thread.
void BM_QueryStartRightAfterOpening(benchmark::State& state) {
    const bool saved = state.range(0) != 0;
    if (saved && !SaveTheRows()) {
        state.SkipWithError("the rows were not saved");
        return;
    }
    auto game = GameAfter(0);
    // The program opens its database once a run, in a process whose memory is still fresh: the
    // first iteration is that opening, the slowest one shows it.
    std::chrono::duration<double, std::milli> slowest{0};
    for (auto _ : state) {
        state.PauseTiming();
        auto djk = std::make_unique<CDjkDatabase>();
        const std::string file = Database();
        if (!saved) fs::remove(SavedRows());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        djk->Open(file);
        CDjkPositionQuery query;
        query.Rebuild(djk->Db(), *game, 0, "", &djk->Fill());
        benchmark::DoNotOptimize(query.Counts().total);
        slowest =
            std::max<std::chrono::duration<double, std::milli>>(slowest, std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        djk.reset();
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest.count();
    state.SetLabel(saved ? Goal() : Goal("no saved rows (the first opening ever or after a write)"));
}

// A second query object of the handle at the start position, once the first has listed it (two
// windows showing the same file): it lists the rows the handle read ahead, without a read.
void BM_QueryStartSecondQueryObject(benchmark::State& state) {
    auto game = GameAfter(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto djk = std::make_unique<CDjkDatabase>();
        djk->Open(Database());
        WaitForTheFill(*djk);
        CDjkPositionQuery first, second;
        first.Rebuild(djk->Db(), *game, 0, "", &djk->Fill());
        state.ResumeTiming();
        second.Rebuild(djk->Db(), *game, 0, "", &djk->Fill());
        benchmark::DoNotOptimize(second.Counts().total);
        state.PauseTiming();
        djk.reset();
        state.ResumeTiming();
    }
    state.SetLabel(Goal());
}

// How long the reading ahead takes in the background, from opening to its end.
void BM_FillInTheBackground(benchmark::State& state) {
    for (auto _ : state) {
        auto djk = std::make_unique<CDjkDatabase>();
        djk->Open(Database());
        WaitForTheFill(*djk);
        state.PauseTiming();
        djk.reset();
        state.ResumeTiming();
    }
    state.SetLabel("no goal (nobody waits for it); " + DataName());
}

// The first query of a position one to ten plies deep on a connection that has just read the
// start position: the next position change of a new game. The second argument 1 lets the handle
// read ahead first, 0 measures the plain read.
void BM_QueryFirstAfterStart(benchmark::State& state) {
    auto start = GameAfter(0);
    auto game = GameAfter(static_cast<size_t>(state.range(0)));
    const bool fill = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto djk = std::make_unique<CDjkDatabase>();
        djk->Open(Database());
        if (fill)
            WaitForTheFill(*djk);
        else
            djk->Fill().Stop();
        CDjkPositionQuery query;
        query.Rebuild(djk->Db(), *start, 0, "", &djk->Fill());
        state.ResumeTiming();
        query.Rebuild(djk->Db(), *game, 0, "", &djk->Fill());
        benchmark::DoNotOptimize(query.Counts().total);
        state.PauseTiming();
        state.counters["games"] = query.Counts().total;
        djk.reset();
        state.ResumeTiming();
    }
    state.SetLabel(Goal());
}

// The start position again after a write through the connection (a deletion, an import), which
// drops what was kept: the rows are read again, from pages the connection has mapped.
void BM_QueryStartAfterAWrite(benchmark::State& state) {
    CDjkDatabase djk;
    if (djk.Open(Database()) != 1) {
        state.SkipWithError("no game database");
        return;
    }
    auto game = GameAfter(0);
    CDjkPositionQuery query;
    query.Rebuild(djk.Db(), *game, 0, "");
    for (auto _ : state) {
        state.PauseTiming();
        djk.DbToWrite().exec("update djkii set vdelete=vdelete where vno=1;");
        state.ResumeTiming();
        query.Rebuild(djk.Db(), *game, 0, "");
        benchmark::DoNotOptimize(query.Counts().total);
    }
    state.SetLabel(Goal());
}

// The start position again after a game was added through the connection: the kept rows take
// the added rows instead of being read again.
void BM_QueryStartAfterAnAddedGame(benchmark::State& state) {
    CDjkDatabase djk;
    if (djk.Open(Database()) != 1) {
        state.SkipWithError("no game database");
        return;
    }
    auto game = GameAfter(0);
    CDjkPositionQuery query;
    query.Rebuild(djk.Db(), *game, 0, "", &djk.Fill());
    // The new numbers stay in this run: the file is put back as it was afterwards.
    djk.DbToWrite().exec("begin;");
    std::int64_t number = 10'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string vno = std::to_string(++number);
        djk.Db().exec("insert into djkii select " + vno +
                      ",vred,vblack,vecco,vdate,vdelete,vresult,vver,vsize,vunknown from djkii where vno=1;"
                      "insert into djkbk select vkeyh,vkeyl," +
                      vno + ",vstep,vnextmove from djkbk where vno=1;");
        state.ResumeTiming();
        query.Rebuild(djk.Db(), *game, 0, "", &djk.Fill());
        benchmark::DoNotOptimize(query.Counts().total);
    }
    djk.Db().exec("rollback;");
    state.counters["games"] = query.Counts().total;
    state.SetLabel(Goal());
}

// Eleven position changes along the opening, start to ten plies, on one connection.
void BM_QueryAlongTheOpening(benchmark::State& state) {
    CDjkDatabase djk;
    if (djk.Open(Database()) != 1) {
        state.SkipWithError("no game database");
        return;
    }
    djk.Fill().Stop();
    std::vector<std::unique_ptr<CChessGame>> positions;
    for (size_t plies = 0; plies <= kOpening.size(); ++plies) positions.push_back(GameAfter(plies));
    CDjkPositionQuery query;
    for (const auto& game : positions) query.Rebuild(djk.Db(), *game, 0, "");
    for (auto _ : state)
        for (const auto& game : positions) {
            query.Rebuild(djk.Db(), *game, 0, "");
            benchmark::DoNotOptimize(query.Counts().total);
        }
    state.SetLabel("goal: under 1,100 ms for the eleven (100 ms each); " + DataName());
}

}  // namespace

BENCHMARK(BM_QueryStartFirstPlain)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_QueryStartFirstAfterTheFill)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_QueryStartRightAfterOpening)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4)
    ->ArgNames({"saved"})
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_QueryStartSecondQueryObject)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_FillInTheBackground)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_QueryFirstAfterStart)->Unit(benchmark::kMillisecond)->Iterations(4)->ArgsProduct({{1, 2, 3, 10}, {0, 1}});
BENCHMARK(BM_QueryStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryStartAfterAWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryStartAfterAnAddedGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryTenPlies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryAlongTheOpening)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
