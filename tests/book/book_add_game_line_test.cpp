// Adding a game to a book over made-up move lines: which plies are walked, which row each ply
// goes to, and the counts, scores, flags and comments each option combination writes.
#include <fstream>
#include <string>
#include <vector>

#include "base/program_folder.h"
#include "book/book_slot.h"
#include "book/book_statements.h"
#include "book_fixture.h"
#include "core/chess_types.h"

namespace {

// A game line with keys 1000 + k and mirror keys 5000 + k after k moves, moves 0x3300 + k.
struct Line {
    explicit Line(int moves, int startSide = 32) {
        history.assign(static_cast<size_t>(moves) + 2, 0);
        for (int k = 0; k <= moves; ++k) {
            keys.push_back(1000 + static_cast<BookKey>(k));
            mirrors.push_back(5000 + static_cast<BookKey>(k));
            if (k > 0) history[static_cast<size_t>(k)] = 0x3300u + static_cast<unsigned>(k);
        }
        view.startSide = startSide;
        view.lastPly = moves + 1;
    }
    const BookGameLine& View() {
        view.history = history.data();
        view.keys = keys.data();
        view.mirrorKeys = mirrors.data();
        return view;
    }
    std::vector<std::uint32_t> history;
    std::vector<BookKey> keys, mirrors;
    BookGameLine view;
};

// "key:move" for each stored row, in key order.
std::string KeysAndMoves(const std::filesystem::path& book) {
    return RunSqlite3(book,
                      "select group_concat(vkey||':'||vmove, ' ') from (select * from qvvyn order by vkey, vmove);");
}

std::string Pair(BookKey key, unsigned move) { return std::to_string(key) + ":" + std::to_string(move); }

using AddGameLineTest = BookFileTest;

}  // namespace

TEST_F(AddGameLineTest, WalksThePliesOfTheChosenSide) {
    struct WalkCase {
        const char* name;
        int moves, startSide, red, startPly, endPly;
        std::vector<int> plies;
    };
    const std::vector<WalkCase> cases = {
        {"red starts, red chosen", 6, 32, 1, 1, 100, {1, 3, 5}},
        {"red starts, black chosen", 6, 32, 0, 1, 100, {2, 4, 6}},
        {"black starts, red chosen", 6, 16, 1, 1, 100, {2, 4, 6}},
        {"black starts, black chosen from ply 2", 6, 16, 0, 2, 100, {3, 5}},
        {"end ply inside the game", 6, 32, 1, 1, 4, {1, 3}},
        {"start ply beyond the game", 6, 32, 1, 9, 100, {}},
        {"start ply below 1 counts from the first ply", 6, 32, 1, -5, 3, {1, 3}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunSqlite3(m_bookPath, "delete from qvvyn;");
        Line line(c.moves, c.startSide);
        ASSERT_TRUE(slot.AddGame(line.View(), c.red, c.startPly, c.endPly, AddGameOptions{}, RESULT_NONE));
        std::string expected;
        for (int ply : c.plies) expected += (expected.empty() ? "" : " ") + Pair(1000 + ply - 1, 0x3300u + ply);
        EXPECT_EQ(KeysAndMoves(m_bookPath), expected + "\n");
    }
    // A history entry without a move ends the walk early.
    RunSqlite3(m_bookPath, "delete from qvvyn;");
    Line gap(6);
    gap.history[3] = 0;
    ASSERT_TRUE(slot.AddGame(gap.View(), 1, 1, 100, AddGameOptions{}, RESULT_NONE));
    EXPECT_EQ(KeysAndMoves(m_bookPath), Pair(1000, 0x3301) + "\n");
}

TEST_F(AddGameLineTest, RepeatedPositionsInTheRangeAreSkipped) {
    Line line(8);
    line.keys[4] = line.keys[2];  // the position before ply 5 stood before ply 3
    line.keys[6] = line.keys[0];  // the position before ply 7 is the one before the start ply
    ASSERT_TRUE(slot.AddGame(line.View(), 1, 1, 100, AddGameOptions{}, RESULT_NONE));
    EXPECT_EQ(KeysAndMoves(m_bookPath),
              Pair(1000, 0x3301) + " " + Pair(1000, 0x3307) + " " + Pair(1002, 0x3303) + "\n");
    // Counted from a later start ply, the position before ply 3 is outside the range.
    RunSqlite3(m_bookPath, "delete from qvvyn;");
    ASSERT_TRUE(slot.AddGame(line.View(), 1, 4, 100, AddGameOptions{}, RESULT_NONE));
    EXPECT_EQ(KeysAndMoves(m_bookPath), Pair(1000, 0x3307) + " " + Pair(1002, 0x3305) + "\n");
}

// One ply (red's first move, key 1000, mirror key 5000) added over a prepared row.
struct OptionCase {
    const char* name;
    const char* before;  // values of a row stored beforehand (after NULL, key, move), or "" for none
    int result;
    AddGameOptions options;
    const char* after;  // "vscore|vwin|vdraw|vlost|vvalid|comment" of the row afterwards
};

TEST_F(AddGameLineTest, OptionCombinationsWriteThePartsRows) {
    auto opts = [](auto change) {
        AddGameOptions o;
        o.score = 7;
        change(o);
        return o;
    };
    const auto none = [](AddGameOptions&) {};
    const std::vector<OptionCase> cases = {
        {"new, win", "", RESULT_REDWIN, opts(none), "7|1|0|0|1|"},
        {"new, draw", "", RESULT_DRAW, opts(none), "7|0|1|0|1|"},
        {"new, loss", "", RESULT_BLACKWIN, opts(none), "7|0|0|1|0|"},
        {"new, loss, forced valid", "", RESULT_BLACKWIN, opts([](auto& o) { o.ForceValid = true; }), "7|0|0|1|1|"},
        {"new, no result", "", RESULT_NONE, opts(none), "7|0|0|0|0|"},
        {"new, no result, forced valid", "", RESULT_NONE, opts([](auto& o) { o.ForceValid = true; }), "7|0|0|0|1|"},
        {"new, memo", "", RESULT_REDWIN, opts([](auto& o) { o.memo = "m"; }), "7|1|0|0|1|m"},
        {"win counts", "3,2,1,1,0,'old'", RESULT_REDWIN, opts(none), "7|3|1|1|1|old"},
        {"win, counts kept", "3,2,1,1,0,'old'", RESULT_REDWIN, opts([](auto& o) { o.NCount = true; }), "7|2|1|1|1|old"},
        {"draw, score kept", "3,2,1,1,0,'old'", RESULT_DRAW, opts([](auto& o) { o.IgnoreScore = true; }),
         "3|2|2|1|1|old"},
        {"loss, new score 0 or more", "3,2,1,1,1,'old'", RESULT_BLACKWIN, opts(none), "7|2|1|2|1|old"},
        {"loss, score below 0", "3,2,1,1,1,'old'", RESULT_BLACKWIN, opts([](auto& o) { o.score = -1; }),
         "-1|2|1|2|0|old"},
        {"loss, score below 0, score kept", "3,2,1,1,1,'old'", RESULT_BLACKWIN, opts([](auto& o) {
             o.score = -1;
             o.IgnoreScore = true;
         }),
         "3|2|1|2|1|old"},
        {"loss, forced valid", "3,2,1,1,0,'old'", RESULT_BLACKWIN, opts([](auto& o) {
             o.score = -1;
             o.ForceValid = true;
         }),
         "-1|2|1|2|1|old"},
        {"no result keeps the flag", "3,2,1,1,0,'old'", RESULT_NONE, opts(none), "7|2|1|1|0|old"},
        {"no result, forced valid", "3,2,1,1,0,'old'", RESULT_NONE, opts([](auto& o) { o.ForceValid = true; }),
         "7|2|1|1|1|old"},
        {"memo replaces", "3,2,1,1,0,'old'", RESULT_DRAW, opts([](auto& o) { o.memo = "new"; }), "7|2|2|1|1|new"},
        {"memo appended", "3,2,1,1,0,'old'", RESULT_DRAW, opts([](auto& o) {
             o.memo = "new";
             o.AppendMemo = true;
         }),
         "7|2|2|1|1|old;new"},
        {"cumulated win", "3,2,1,1,1,''", RESULT_REDWIN, opts([](auto& o) { o.Cumulate = true; }), "5|3|1|1|1|"},
        {"cumulated loss below 0", "3,2,1,1,1,''", RESULT_BLACKWIN, opts([](auto& o) {
             o.Cumulate = true;
             o.nLostWeight = 5;
         }),
         "-2|2|1|2|0|"},
        {"cumulated on a new row", "", RESULT_DRAW, opts([](auto& o) {
             o.Cumulate = true;
             o.nDrawWeight = 4;
         }),
         "4|0|1|0|1|"},
        {"cap", "9,0,0,0,1,''", RESULT_REDWIN, opts([](auto& o) {
             o.Cumulate = o.MScore = o.bMaxScore = true;
             o.nMaxScore = 10;
         }),
         "10|1|0|0|1|"},
        {"cap not switched on", "9,0,0,0,1,''", RESULT_REDWIN, opts([](auto& o) {
             o.Cumulate = o.MScore = true;
             o.nMaxScore = 10;
         }),
         "11|1|0|0|1|"},
        {"fixed cap lets a step overshoot", "9,0,0,0,1,''", RESULT_REDWIN, opts([](auto& o) {
             o.Cumulate = o.MScore = o.bMaxScore = o.bFixScore = true;
             o.nMaxScore = 10;
         }),
         "11|1|0|0|1|"},
        {"fixed cap pins a score that reached it", "11,0,0,0,1,''", RESULT_REDWIN, opts([](auto& o) {
             o.Cumulate = o.MScore = o.bMaxScore = o.bFixScore = true;
             o.nMaxScore = 10;
         }),
         "10|1|0|0|1|"},
    };
    Line line(1);
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunSqlite3(m_bookPath, "delete from qvvyn;");
        if (*c.before)
            RunSqlite3(m_bookPath,
                       "insert into qvvyn values(NULL,1000," + std::to_string(0x3301) + "," + c.before + ",0);");
        ASSERT_TRUE(slot.AddGame(line.View(), 1, 1, 1, c.options, c.result));
        EXPECT_EQ(RunSqlite3(m_bookPath, "select vscore,vwin,vdraw,vlost,vvalid,cast(vmemo as text) from qvvyn;"),
                  std::string(c.after) + "\n");
    }
    // Comments are written as UTF-8 with a terminating zero byte, also an empty one.
    EXPECT_EQ(RunSqlite3(m_bookPath, "select hex(vmemo) from qvvyn;"), "00\n");
}

TEST_F(AddGameLineTest, PlyGoesToTheRowOfTheKeyOrMirrorKeyTheBookAlreadyUses) {
    const unsigned m = 0x3301, mirror = MirrorBookMove(m);
    struct TargetCase {
        const char* name;
        BookKey key, mirrorKey;
        std::vector<std::pair<BookKey, unsigned>> before;
        std::string after;  // stored "key:move:vwin" rows in key, move order
    };
    auto row = [](BookKey key, unsigned move, int wins) {
        return std::to_string(key) + ":" + std::to_string(move) + ":" + std::to_string(wins);
    };
    const std::vector<TargetCase> cases = {
        {"nothing stored", 1000, 5000, {}, row(1000, m, 1)},
        {"other move under the mirror key",
         1000,
         5000,
         {{5000, 0x4444}},
         row(5000, mirror, 1) + " " + row(5000, 0x4444, 0)},
        {"the move under the mirror key", 1000, 5000, {{5000, mirror}}, row(5000, mirror, 1)},
        {"other move under the key", 1000, 5000, {{1000, 0x4444}}, row(1000, m, 1) + " " + row(1000, 0x4444, 0)},
        {"rows under both keys",
         1000,
         5000,
         {{1000, 0x4444}, {5000, 0x4444}},
         row(1000, 0x4444, 0) + " " + row(5000, 0x4444, 0)},
        {"symmetric, nothing stored", 1000, 1000, {}, row(1000, m, 1)},
        {"symmetric, mirror-image move stored", 1000, 1000, {{1000, mirror}}, row(1000, mirror, 1)},
        {"symmetric, both stored",
         1000,
         1000,
         {{1000, m}, {1000, mirror}},
         row(1000, m, 0) + " " + row(1000, mirror, 0)},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunSqlite3(m_bookPath, "delete from qvvyn;");
        for (auto [key, move] : c.before)
            RunSqlite3(m_bookPath, "insert into qvvyn values(NULL," + std::to_string(key) + "," + std::to_string(move) +
                                       ",0,0,0,0,1,x'00',0);");
        Line line(1);
        line.keys[0] = c.key;
        line.mirrors[0] = c.mirrorKey;
        ASSERT_TRUE(slot.AddGame(line.View(), 1, 1, 1, AddGameOptions{}, RESULT_REDWIN));
        EXPECT_EQ(RunSqlite3(m_bookPath,
                             "select group_concat(vkey||':'||vmove||':'||vwin, ' ') from "
                             "(select * from qvvyn order by vkey, vmove);"),
                  c.after + "\n");
    }
}

TEST_F(AddGameLineTest, KeysFrom2To63AreWrittenAndFoundAsTheirLiteral) {
    Line line(3);
    line.keys = {0xA0CE2AF90C452F58ull, 0xF000000000000001ull, 0x8000000000000000ull, 1};
    line.mirrors = {0xC2432E2EC5846BF6ull, 0xE000000000000001ull, 0x9000000000000000ull, 2};
    ASSERT_TRUE(slot.AddGame(line.View(), 1, 1, 100, AddGameOptions{}, RESULT_REDWIN));
    ASSERT_TRUE(slot.AddGame(line.View(), 1, 1, 100, AddGameOptions{}, RESULT_REDWIN));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select typeof(vkey), vmove, vwin from qvvyn order by vmove;"),
              "real|13057|2\nreal|13059|2\n");
    std::vector<BookMove> rows(kMaxBookRows);
    ASSERT_EQ(slot.QueryMoves(0x8000000000000000ull, rows.data()), 1);
    EXPECT_EQ(rows[0].wMove, 0x3303);
    EXPECT_EQ(rows[0].nWin, 2);
}

TEST_F(AddGameLineTest, AFailedWriteUndoesTheWholeGame) {
    RunSqlite3(m_bookPath, "create trigger refuse before insert on qvvyn when new.vmove=" + std::to_string(0x3305) +
                               " begin select raise(abort, 'refused'); end;");
    Line line(6);
    EXPECT_FALSE(slot.AddGame(line.View(), 1, 1, 100, AddGameOptions{}, RESULT_REDWIN));
    EXPECT_EQ(RunSqlite3(m_bookPath, "select count(*) from qvvyn;"), "0\n");
    CBookSlot closed;
    EXPECT_FALSE(closed.AddGame(line.View(), 1, 1, 100, AddGameOptions{}, RESULT_REDWIN));
}

TEST_F(AddGameLineTest, WeightsAndCapComeFromTheBuilderSettings) {
    SetProgramFolder(m_folder.string());
    AddGameOptions defaults;
    defaults.Cumulate = defaults.MScore = true;
    ReadAddGameSettings(defaults);  // no settings file: the keys' defaults
    EXPECT_EQ(defaults.nWinWeight, 2);
    EXPECT_EQ(defaults.nDrawWeight, 1);
    EXPECT_EQ(defaults.nLostWeight, 0);
    EXPECT_FALSE(defaults.bMaxScore);
    EXPECT_EQ(defaults.nMaxScore, 32767);

    std::ofstream(Scratch("setting.ini")) << "[EngingSet]\r\nnWinWeight=5\r\nnDrawWeight=4\r\nnLostWeight=3\r\n"
                                             "bMaxScore=1\r\nbFixScore=1\r\nnMaxScore=12\r\n";
    AddGameOptions weightsOnly;
    weightsOnly.Cumulate = true;
    ReadAddGameSettings(weightsOnly);
    EXPECT_EQ(weightsOnly.nWinWeight, 5);
    EXPECT_EQ(weightsOnly.nDrawWeight, 4);
    EXPECT_EQ(weightsOnly.nLostWeight, 3);
    EXPECT_FALSE(weightsOnly.bMaxScore);  // the cap is read only with MScore
    AddGameOptions capOnly;
    capOnly.MScore = true;
    ReadAddGameSettings(capOnly);
    EXPECT_EQ(capOnly.nWinWeight, 2);
    EXPECT_TRUE(capOnly.bMaxScore && capOnly.bFixScore);
    EXPECT_EQ(capOnly.nMaxScore, 12);
    SetProgramFolder("");
}

// A book whose two indexes hold each other's column, as a book whose index pages were mixed up:
// a lookup through them misses rows that are there. Writing then would update nothing and add
// every row of a game again, so the book takes no write at all.
TEST_F(AddGameLineTest, ABookWithADamagedIndexRefusesEveryWriteAndWritesNothing) {
    Line line(4);
    ASSERT_TRUE(slot.AddGame(line.View(), 1, 1, 100, AddGameOptions{}, RESULT_NONE));
    const std::string kRows = "select id, vkey, vmove, vscore, vwin, vvalid from qvvyn not indexed order by id;";
    const std::string before = RunSqlite3(m_bookPath, kRows);
    slot.Close();
    RunSqlite3(m_bookPath,
               "PRAGMA writable_schema=ON;"
               "UPDATE sqlite_master SET sql='CREATE INDEX idxkey on qvvyn(vmove)' WHERE name='idxkey';"
               "UPDATE sqlite_master SET sql='CREATE INDEX idxmv on qvvyn(vkey)' WHERE name='idxmv';");
    slot.Open(m_bookPath.string());
    ASSERT_TRUE(slot.IsOpen()) << "a damaged book is still read";

    EXPECT_FALSE(slot.AddGame(line.View(), 1, 1, 100, AddGameOptions{}, RESULT_NONE));
    EXPECT_FALSE(slot.UpdateMove(1000, BookRow(0x3301, 77), 5000, MirrorBookMove(0x3301)));
    EXPECT_FALSE(slot.InsertMove(1002, BookRow(0x3303), 5002, MirrorBookMove(0x3303)));
    EXPECT_FALSE(slot.DeleteMove(1000, 0x3301, 5000, MirrorBookMove(0x3301)));
    EXPECT_FALSE(slot.PurgeInvalidMoves());
    EXPECT_EQ(RunSqlite3(m_bookPath, kRows), before);

    // The same book mended takes writes again once it is opened anew.
    RunSqlite3(m_bookPath, "REINDEX qvvyn;");
    EXPECT_FALSE(slot.UpdateMove(1000, BookRow(0x3301, 77), 5000, MirrorBookMove(0x3301))) << "known for this opening";
    slot.Open(m_bookPath.string());
    EXPECT_TRUE(slot.UpdateMove(1000, BookRow(0x3301, 77), 5000, MirrorBookMove(0x3301)));
    EXPECT_EQ(
        RunSqlite3(m_bookPath, "select vscore from qvvyn where vkey=1000 and vmove=" + std::to_string(0x3301) + ";"),
        "77\n");
}
