// A PGN file of many games in every builder run: each game read and counted as a file of one
// game is, and a run that drops every game fails and says why.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "book/book_check_memory.h"
#include "book/book_slot.h"
#include "builder_fixture.h"
#include "common/test_paths.h"
#include "core/chess_game.h"
#include "core/records/record.h"
#include "core/records/record_games.h"

namespace {
// Apart from the other files' helpers of the same names when compiled in one batch.
namespace builder_collection_cases {

namespace fs = std::filesystem;

const std::string kCollection = "pgn/iccs-1125-games.pgn";

// The move counts of the collection's games, read one by one outside the builder.
std::vector<int> MoveCounts(const std::string& path) {
    std::vector<int> counts;
    records::RecordFileGames games(path);
    std::string bytes;
    auto game = std::make_unique<CChessGame>();
    while (games.Next(bytes) == records::GameStep::GAME) {
        CChessRecord record;
        EXPECT_TRUE(record.ReadRecord(*game, bytes, path).ok);
        counts.push_back(game->m_nLastPly - 1);
    }
    return counts;
}

class BuilderCollectionTest : public BuilderTest {
protected:
    void CopyCollection() {
        fs::create_directories(Records());
        fs::copy_file(DataFolder() + "/" + kCollection, m_folder / "records" / "masters.pgn");
    }
};

TEST_F(BuilderCollectionTest, EveryGameOfACollectionGoesIntoTheBookAndTheGameDatabase) {
    CopyCollection();
    const std::vector<int> moves = MoveCounts(DataFolder() + "/" + kCollection);
    ASSERT_EQ(moves.size(), 1125u);
    // A book line needs 25 moves; the game database takes a game of 24.
    const auto atLeast = [&](int least) {
        return static_cast<int>(std::count_if(moves.begin(), moves.end(), [&](int m) { return m >= least; }));
    };
    const int bookLines = atLeast(25), stored = atLeast(24);
    ASSERT_GT(bookLines, 1000);
    // The collection's games carry no result: taken as draws here.
    m_settings.m_bUnknownAsDraw = 1;
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    const BuilderCounts& c = m_builder->Counts();
    EXPECT_EQ(c.filesFound, 1);
    EXPECT_EQ(c.gamesRead, 1125);
    EXPECT_EQ(c.linesKept, bookLines);
    EXPECT_EQ(c.draws, bookLines);
    EXPECT_EQ(c.droppedFiltered, 1125 - bookLines);
    // Every kept game starts from the start position with a first move stored there, a draw each.
    EXPECT_EQ(Sql("select sum(vdraw) from qvvyn where vkey = " + KeyAfter({}) + ";"), std::to_string(bookLines) + "\n");
    // The reading's bar counts the one file, to its end and never past it.
    const auto& progress = m_events.progress;
    EXPECT_NE(std::find(progress.begin(), progress.end(), std::make_pair(1, 1)), progress.end());
    for (const auto& [position, range] : progress) EXPECT_TRUE(range != 1 || position <= 1) << position;

    m_settings.m_nType = kGameDatabaseType;
    ASSERT_EQ(Run(), 0) << m_builder->Error();
    EXPECT_EQ(m_builder->Error(), "");
    EXPECT_EQ(Sql("select count(*) from djkii;", Djk()), std::to_string(stored) + "\n");
    EXPECT_EQ(Sql("select count(distinct vno) from djkbk;", Djk()), std::to_string(stored) + "\n");
}

// Games without a result are dropped unless taken as draws; a book of none is no success, and
// the book there before stays as it was.
TEST_F(BuilderCollectionTest, ABookOfNoGameFailsSaysWhyAndKeepsTheOldBook) {
    CopyCollection();
    fs::create_directories(m_folder / "out");
    WriteBytes(Book(), "the book before");
    EXPECT_EQ(Run(), 0);
    EXPECT_NE(m_builder->Error(), "");
    EXPECT_EQ(ReadBytes(Book()), "the book before");
    const BuilderCounts& c = m_builder->Counts();
    EXPECT_EQ(c.gamesRead, 1125);
    EXPECT_EQ(c.droppedNoResult, 1125);
    EXPECT_EQ(c.linesKept, 0);
    const std::string dropped =
        "未收入的棋谱：1125 局（无结果：1125 局  被过滤：0 局  无法读取或着法不合法：0 局）\r\n";
    const std::string failed = "制作失败：没有一局棋谱可收入开局库，开局库未生成，原有文件未改动！";
    const std::string log = Utf8(m_builder->Log());
    EXPECT_NE(log.find(dropped), std::string::npos) << log;
    EXPECT_NE(log.find(failed), std::string::npos) << log;
    EXPECT_EQ(log.find("开局库制作成功"), std::string::npos) << log;
    ASSERT_FALSE(m_events.questions.empty());
    const std::string message = Utf8(m_events.questions.back().text);
    EXPECT_NE(message.find(dropped), std::string::npos) << message;
    EXPECT_NE(message.find(failed), std::string::npos) << message;
    EXPECT_EQ(m_events.questions.back().icon, platform::Icon::Error);
    // Nothing was written into the records folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder / "records"), fs::directory_iterator()), 1);
}

// Games as other programs write them: a file saved with the UTF-8 mark, a game with a variation
// (read as its main line) and one with a move that cannot be played. That one is no whole game:
// it is not taken, but counted and listed with the games that cannot be read.
TEST_F(BuilderCollectionTest, AGameReadOnlyInPartIsListedAndNotTaken) {
    const std::string variation = "[Result \"1-0\"]\n1. h2e2 h9g7 (1... h7e7 2. h0g2) 2. h0g2 i9h9 3. i0h0 1-0\n";
    const std::string cutShort = "[Result \"1-0\"]\n1. h2e2 h9g7 2. h0g2 a9a5 3. i0h0 1-0\n";
    WriteBytes((m_folder / "records" / "others.pgn").string(), "\xEF\xBB\xBF" + variation + cutShort);
    m_settings.m_nLeastMoves = 1;
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    const BuilderCounts& c = m_builder->Counts();
    EXPECT_EQ(c.gamesRead, 1);
    EXPECT_EQ(c.gamesAccepted, 1);
    EXPECT_EQ(c.droppedUnreadable, 1);
    EXPECT_EQ(c.redWins, 1);
    EXPECT_EQ(ReadBytes(m_folder / "out" / "err.txt"), Records() + "/others.pgn #2\r\n");
    const std::string log = Utf8(m_builder->Log());
    EXPECT_NE(log.find("未收入的棋谱：1 局（无结果：0 局  被过滤：0 局  无法读取或着法不合法：1 局）"),
              std::string::npos)
        << log;
    // The main line's moves, each once: nothing of the variation or of the cut game.
    EXPECT_EQ(Sql("select vmove, vwin from qvvyn where vkey = " + KeyAfter({"h2e2", "h9g7"}) + ";"),
              std::to_string(MoveOf("h0g2")) + "|1\n");
    EXPECT_EQ(Sql("select count(*) from qvvyn where vkey = " + KeyAfter({"h2e2"}) + ";"), "1\n");
}

// A book the builder made whole opens with its check's verdict known, so its first write does not
// wait for a check of every row; a change since, or a book merged into the one there before (the
// copy keeps what the old book had), is checked again as usual.
TEST_F(BuilderCollectionTest, ANewBookOpensKnownSoundAChangedOrMergedOneIsCheckedAgain) {
    auto keptVerdict = [&] {
        const std::optional<BookFileVersion> version = SettledVersion(Book(), Book() + "-wal");
        return version ? RememberedVerdict(*version) : std::nullopt;
    };
    MakeTree();
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_EQ(keptVerdict(), std::optional<bool>(true));
    {
        CBookSlot slot;
        slot.Open(Book());
        ASSERT_TRUE(slot.IsOpen());
        ASSERT_TRUE(slot.Check());
        EXPECT_EQ(slot.Check()->Verdict(), std::optional<bool>(true)) << "known as the book opened";
    }
    EXPECT_EQ(keptVerdict(), std::optional<bool>(true)) << "an opening without a write keeps it";

    Sql("update qvvyn set vscore = vscore + 1 where id = 1;");
    EXPECT_EQ(keptVerdict(), std::nullopt) << "another program's write";

    ASSERT_EQ(Run(), 1) << m_builder->Error();
    ASSERT_EQ(keptVerdict(), std::optional<bool>(true));
    m_settings.m_bCombine = 1;
    ASSERT_EQ(Run(), 1) << m_builder->Error();
    EXPECT_EQ(keptVerdict(), std::nullopt) << "merged into the old book";
}

}  // namespace builder_collection_cases
}  // namespace
