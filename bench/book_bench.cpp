// Targets: at least 2,000 games per second added to a new book (with the synchronous setting an
// opened book runs with), as a collection goes in (a transaction per few thousand games), for the
// real games and for generated games of random legal play (10,000, 40 to 160 plies each: mostly
// positions no other game reached, so nearly every move is a new row); the same over every
// 10,000 games of a new book grown to 100,000; the real games (and as many generated ones) added
// to books of 10,000, 100,000 and 300,000 generated games just opened at no less than 0.8 times
// the rate SQLite alone writes their new rows; a first write to such a book in under a second;
// and under 200 microseconds per lookup with 8 open books.
// The books of 10,000, 100,000 and 300,000 generated games take minutes to grow: they are kept in
// qorvel-book-bench-books under TMPDIR (the system's temporary folder without it) and used again
// by the next run while they are there. Delete that folder after a change to the generated games
// or to what a book holds, and the next run grows them again.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/program_folder.h"
#include "bench_scratch.h"
#include "book/book_add_batch.h"
#include "book/book_file.h"
#include "book/book_lookup.h"
#include "book/book_slot.h"
#include "book/book_statements.h"
#include "core/chess_game.h"
#include "generated_games.h"
#include "platform/sqlite_db.h"
#include "recorded_line.h"

namespace {

constexpr const char* kGamesPath = QORVEL_DATA_DIR "/pgn/iccs-1125-games.pgn";

// The real games as the lines that adding them reads.
const std::vector<RecordedLine>& Games() {
    static const auto lines = ReadRecordedLines(kGamesPath);
    return lines;
}

// A folder of its own for each use, inside the run's scratch folder.
std::filesystem::path ScratchFolder() {
    static int made = 0;
    const std::filesystem::path folder = BenchScratch::Folder() / ("part" + std::to_string(made++));
    std::filesystem::create_directories(folder);
    return folder;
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

// Every game's red moves, then its black moves, as the insert command writes a game with both
// sides chosen; false when the batch did not take one of them.
bool AddBothSides(BookAddBatch& batch, const std::vector<RecordedLine>& games) {
    bool allIn = true;
    for (const RecordedLine& game : games) {
        const int result = 1 + game.lastPly % 3;
        allIn = batch.AddGame(game.View(), 1, 1, game.lastPly - 1, AddGameOptions{}, result) && allIn;
        allIn = batch.AddGame(game.View(), 0, 1, game.lastPly - 1, AddGameOptions{}, result) && allIn;
    }
    return allIn;
}

// The games into a new book.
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
        const bool allIn = AddBothSides(batch, games);
        if (!batch.Finish() || !allIn) state.SkipWithError("the games were not added");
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

// Growing books: generated games added to one new book through one batch, as a collection goes
// in. The books at 10,000, 100,000 and (QORVEL_LARGE_BOOK_GAMES, 300,000 by default) games are
// kept (see the head of this file) for the benchmarks that add to a large book. Making the games
// is not timed.
class GrowingBook {
public:
    static GrowingBook& Get() {
        static GrowingBook book;
        return book;
    }
    // The kept book of `games` games, grown first when it is not there.
    std::string CopyAt(std::uint64_t games) {
        const std::string kept = KeptBook(games);
        if (!std::filesystem::exists(kept)) GrowTo(games);
        return kept;
    }
    double GamesPerSecond(std::uint64_t from, std::uint64_t to) const {
        double seconds = 0;
        for (std::uint64_t g = from / kStep; g < to / kStep; ++g) seconds += stepSeconds.at(g);
        return static_cast<double>(to - from) / seconds;
    }
    void GrowTo(std::uint64_t games) {
        if (!batch) {
            CreateBookFile(path);
            slot.Open(path);
            batch.emplace(slot);
        }
        while (added < games) {
            std::vector<RecordedLine> step;
            for (std::uint64_t seed = added + 1; seed <= added + kStep; ++seed)
                step.push_back(RecordedLine::Of(*PlayGame(RandomGameSpec(seed))));
            const auto start = std::chrono::steady_clock::now();
            const bool allIn = AddBothSides(*batch, step);
            added += kStep;
            // The batch commits as it sees fit, as for one collection; the book's file is made
            // whole only where it is kept, or where the growing stops.
            const bool kept = added == 10000 || added == 100000 || added == LargestBook();
            if (!allIn || ((kept || added >= games) && !batch->Finish())) std::abort();
            stepSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (kept) Keep();
        }
    }
    static std::uint64_t LargestBook() {
        const char* count = std::getenv("QORVEL_LARGE_BOOK_GAMES");
        return count ? std::strtoull(count, nullptr, 10) / kStep * kStep : 300000;
    }
    ~GrowingBook() {
        batch.reset();
        slot.Close();
        std::filesystem::remove_all(folder);
    }

private:
    static constexpr std::uint64_t kStep = 2000;
    GrowingBook() : folder(ScratchFolder()), path((folder / "growing.vyn").string()) {}
    static std::string KeptBook(std::uint64_t games) {
        const std::filesystem::path kept = std::filesystem::temp_directory_path() / "qorvel-book-bench-books";
        std::filesystem::create_directories(kept);
        return (kept / ("generated-" + std::to_string(games) + ".vyn")).string();
    }
    // A copy of the book as it is now, put in place whole: a run stopped half-way, or another
    // run growing the same book, leaves no part of a book where a run would take it up. The last
    // commits are still in the write-ahead log: the file and its log are copied together, and the
    // copy's log is moved into the copy. A checkpoint of the growing book from a second connection
    // would count for the batch as another program's write: it would go on without the keys it
    // wrote and look every key up in the book (after 10,000 games, 17 million look-ups).
    void Keep() {
        const std::string kept = KeptBook(added);
        const std::string part = kept + "." + folder.parent_path().filename().string() + ".part";
        std::filesystem::copy_file(path, part, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(part + "-wal");
        if (std::filesystem::exists(path + "-wal")) std::filesystem::copy_file(path + "-wal", part + "-wal");
        {
            SqliteDb copy;
            copy.open(part, /*create=*/false);
            copy.exec("PRAGMA wal_checkpoint(TRUNCATE);");
        }
        std::filesystem::remove(part + "-wal");
        std::filesystem::rename(part, kept);
    }
    std::filesystem::path folder;
    std::string path;
    CBookSlot slot;
    std::optional<BookAddBatch> batch;
    std::uint64_t added = 0;
    std::vector<double> stepSeconds;
};

void BM_NewBookTo100000Games(benchmark::State& state) {
    GrowingBook& book = GrowingBook::Get();
    for (auto _ : state) {
        book.GrowTo(100000);
        state.SetIterationTime(100000 / book.GamesPerSecond(0, 100000));
    }
    state.counters["games/s"] = book.GamesPerSecond(0, 100000);
    state.counters["first_10k_games/s"] = book.GamesPerSecond(0, 10000);
    state.counters["last_10k_games/s"] = book.GamesPerSecond(90000, 100000);
    state.SetLabel("goal: games/s >= 2000 over every 10,000");
}
BENCHMARK(BM_NewBookTo100000Games)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// A copy of a kept book, written through to the disk as a book long in use is: the commit's sync
// would otherwise write the whole fresh copy, not the pages the commit changed.
void CopyAtRest(const std::string& source, const std::string& path) {
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    const int file = ::open(path.c_str(), O_RDONLY);
    if (file < 0 || ::fsync(file) != 0) std::abort();
    ::close(file);
}

// How a large book was opened before the timed opening: 0 never (a fresh copy, checked as it
// opens), 1 and checked then, closed unchanged (its verdict kept; the timed opening takes it).
void OpenedBefore(const std::string& path, std::int64_t how) {
    // The kept verdicts go to the run's own folder.
    SetProgramFolder(BenchScratch::Folder().string());
    if (how == 0) return;
    CBookSlot earlier;
    earlier.Open(path);
    if (!earlier.Check() || !earlier.Check()->Sound()) std::abort();
}

std::int64_t LastId(const std::string& path) {
    SqliteDb book;
    book.open(path, /*create=*/false);
    return book.execScalar("select max(id) from qvvyn;");
}

// The rows that adding games gave a book beyond the copy it was made from (the ids above
// `lastId`), in the order of their keys: integers below 2^63, then the REALs of the keys above,
// which SQLite stores as the REALs of their texts and each of which is a whole number.
struct NewRow {
    BookKey key;
    std::int64_t move, score, win, draw, lost, valid;
    std::vector<unsigned char> memo;
};
std::vector<NewRow> NewRowsOf(const std::string& path, std::int64_t lastId) {
    SqliteDb book;
    book.open(path, /*create=*/false);
    SqliteStatement select =
        book.prepare("select vkey,vmove,vscore,vwin,vdraw,vlost,vvalid,vmemo from qvvyn where id>?1 order by vkey;");
    select.bind(1, lastId);
    std::vector<NewRow> rows;
    for (SqliteQuery row = select.query(); !row.eof(); row.nextRow()) {
        const std::optional<std::int64_t> integer = row.integerField(0);
        rows.push_back({integer ? static_cast<BookKey>(*integer) : static_cast<BookKey>(row.getDoubleField(0)),
                        row.getInt64Field(1), row.getInt64Field(2), row.getInt64Field(3), row.getInt64Field(4),
                        row.getInt64Field(5), row.getInt64Field(6), row.getBlobField(7)});
    }
    return rows;
}

// What SQLite alone takes to write the same new rows that the program wrote: bound as the book
// binds them (a key of the upper half as its text), in the order of their keys (the key index's
// best case) with the ids left to SQLite (the table's), into a copy of the book at rest in one
// transaction with the book's synchronous setting and cache, to the commit. Each new row lands on
// a page of the key index of its own, and every page changed is written to the log and again
// into the file.
double SqliteAloneSeconds(const std::string& source, const std::string& path, const std::vector<NewRow>& rows) {
    CopyAtRest(source, path);
    double seconds = 0;
    {
        SqliteDb book;
        book.open(path, /*create=*/false);
        book.exec("PRAGMA synchronous = FULL;");
        // The statement ends before the connection: a connection closed with a statement left
        // lives on until it ends, and leaves its log behind the file removed meanwhile.
        SqliteStatement insert = book.prepare(
            "insert into qvvyn(vkey,vmove,vscore,vwin,vdraw,vlost,vvalid,vmemo,vindex) "
            "values(?1,?2,?3,?4,?5,?6,?7,?8,0);");
        const auto start = std::chrono::steady_clock::now();
        book.exec("begin;");
        for (const NewRow& row : rows) {
            book_sql::BindKey(insert, 1, row.key);
            int parameter = 2;
            for (const std::int64_t value : {row.move, row.score, row.win, row.draw, row.lost, row.valid})
                insert.bind(parameter++, value);
            insert.bindBlobInPlace(parameter, row.memo.data(), static_cast<int>(row.memo.size()));
            insert.execDMLAndUnbind();
        }
        book.exec("commit;");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::filesystem::remove(path);
    return seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The system's load over the last minute, as the machine's other work weighs on a round.
double LoadAverage() {
    double load = 0;
    return ::getloadavg(&load, 1) == 1 ? load : -1;
}

// A collection added to a large book just opened: the opening, the first write and the commit
// (games/s). check_s is the part of it spent waiting for the book's check, add_games/s the rate without it,
// sqlite_alone_games/s the rate SQLite alone allows for the same new rows (see
// SqliteAloneSeconds), and to_sqlite_alone the ratio of the two rates. Each round measures both on
// fresh copies of the book, one right after the other, SQLite alone first in every other round
// (the first round's add makes the rows it writes); the figures are the medians of the rounds,
// so that a round slowed by the machine's other work (a sync held up for a second) does not
// count for all. load is the system's load when the rounds end. The second argument: see
// OpenedBefore.
void AddToLargeBook(benchmark::State& state, const std::vector<RecordedLine>& games) {
    const auto size = static_cast<std::uint64_t>(state.range(0)) == 300000 ? GrowingBook::LargestBook()
                                                                           : static_cast<std::uint64_t>(state.range(0));
    const std::string source = GrowingBook::Get().CopyAt(size);
    const std::string path = (ScratchFolder() / "added.vyn").string();
    std::vector<double> totalSeconds, checkSeconds, addSeconds, aloneSeconds, ratios;
    std::vector<NewRow> newRows;
    auto addAlone = [&] { aloneSeconds.push_back(SqliteAloneSeconds(source, path, newRows)); };
    for (auto _ : state) {
        const bool aloneFirst = !newRows.empty() && addSeconds.size() % 2 == 1;
        if (aloneFirst) addAlone();
        CopyAtRest(source, path);
        OpenedBefore(path, state.range(1));
        const auto start = std::chrono::steady_clock::now();
        {
            CBookSlot slot;
            slot.Open(path);
            slot.Check()->Sound();
            const auto checked = std::chrono::steady_clock::now();
            BookAddBatch batch(slot);
            const bool allIn = AddBothSides(batch, games);
            if (!batch.Finish() || !allIn) state.SkipWithError("the games were not added");
            const auto end = std::chrono::steady_clock::now();
            totalSeconds.push_back(std::chrono::duration<double>(end - start).count());
            state.SetIterationTime(totalSeconds.back());
            checkSeconds.push_back(std::chrono::duration<double>(checked - start).count());
            addSeconds.push_back(std::chrono::duration<double>(end - checked).count());
        }
        if (newRows.empty()) newRows = NewRowsOf(path, LastId(source));
        if (!aloneFirst) addAlone();
        ratios.push_back(aloneSeconds.back() / addSeconds.back());
    }
    const auto gamesAdded = static_cast<double>(games.size());
    state.counters["book_games"] = static_cast<double>(size);
    state.counters["new_rows"] = static_cast<double>(newRows.size());
    state.counters["games/s"] = gamesAdded / Median(totalSeconds);
    state.counters["check_s"] = Median(checkSeconds);
    state.counters["add_games/s"] = gamesAdded / Median(addSeconds);
    state.counters["sqlite_alone_games/s"] = gamesAdded / Median(aloneSeconds);
    state.counters["to_sqlite_alone"] = Median(ratios);
    state.counters["to_sqlite_alone_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["load"] = LoadAverage();
    state.SetLabel("goal: to_sqlite_alone >= 0.8 (add_games/s against sqlite_alone_games/s)");
}
void BM_AddGamesToLargeBook(benchmark::State& state) { AddToLargeBook(state, Games()); }
BENCHMARK(BM_AddGamesToLargeBook)
    ->ArgsProduct({{10000, 100000, 300000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
// As many generated games as there are real ones, none of them in the books.
void BM_AddGeneratedGamesToLargeBook(benchmark::State& state) {
    static const auto games = [] {
        std::vector<RecordedLine> made;
        for (std::uint64_t seed = 1; seed <= Games().size(); ++seed)
            made.push_back(RecordedLine::Of(*PlayGame(RandomGameSpec(1000000000 + seed))));
        return made;
    }();
    AddToLargeBook(state, games);
}
BENCHMARK(BM_AddGeneratedGamesToLargeBook)
    ->ArgsProduct({{10000, 100000, 300000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

// One game into a large book just opened, as the insert command writes it: the window waits this
// long. The second argument 1 lets the book's check end first (a book opened a while before), 2
// opens a book checked at an earlier opening and unchanged since.
void BM_FirstWriteToLargeBook(benchmark::State& state) {
    const auto size = static_cast<std::uint64_t>(state.range(0)) == 300000 ? GrowingBook::LargestBook()
                                                                           : static_cast<std::uint64_t>(state.range(0));
    const std::string source = GrowingBook::Get().CopyAt(size);
    const std::string path = (ScratchFolder() / "one.vyn").string();
    const RecordedLine& game = Games().front();
    for (auto _ : state) {
        CopyAtRest(source, path);
        OpenedBefore(path, state.range(1) == 2 ? 1 : 0);
        CBookSlot slot;
        auto start = std::chrono::steady_clock::now();
        slot.Open(path);
        if (state.range(1) == 1) {
            slot.Check()->Sound();
            start = std::chrono::steady_clock::now();
        }
        BookAddBatch batch(slot);
        batch.AddGame(game.View(), 1, 1, game.lastPly - 1, AddGameOptions{}, 1);
        batch.AddGame(game.View(), 0, 1, game.lastPly - 1, AddGameOptions{}, 1);
        if (!batch.Finish()) state.SkipWithError("the game was not added");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove(path);
    state.SetLabel("goal: < 1000 ms");
}
BENCHMARK(BM_FirstWriteToLargeBook)
    ->ArgsProduct({{10000, 100000, 300000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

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
